#include "tools/vorel-issue/stand_ins.h"

#include <array>
#include <cstdio>

#include "common/cp437/cp437.h"

namespace {

using namespace std::string_view_literals;

// Only characters with a stand-in that reads the same. Letters code page 437
// lacks (ł, ő) are transliterated instead (transliteration.h); a sign such
// as the euro has no stand-in that reads the same and stays an error.
constexpr std::array kStandIns = {
    StandIn{0x2018, "'"sv, "left single quotation mark"},
    StandIn{0x2019, "'"sv, "right single quotation mark, apostrophe"},
    StandIn{0x201A, "'"sv, "single low-9 quotation mark"},
    StandIn{0x201B, "'"sv, "single high-reversed-9 quotation mark"},
    StandIn{0x2032, "'"sv, "prime"},
    StandIn{0x201C, "\""sv, "left double quotation mark"},
    StandIn{0x201D, "\""sv, "right double quotation mark"},
    StandIn{0x201E, "\""sv, "double low-9 quotation mark"},
    StandIn{0x201F, "\""sv, "double high-reversed-9 quotation mark"},
    StandIn{0x2033, "\""sv, "double prime"},
    StandIn{0x2039, "<"sv, "single left-pointing angle quotation mark"},
    StandIn{0x203A, ">"sv, "single right-pointing angle quotation mark"},
    StandIn{0x2010, "-"sv, "hyphen"},
    StandIn{0x2011, "-"sv, "non-breaking hyphen"},
    StandIn{0x2012, "-"sv, "figure dash"},
    StandIn{0x2013, "-"sv, "en dash"},
    StandIn{0x2014, "-"sv, "em dash"},
    StandIn{0x2015, "-"sv, "horizontal bar"},
    StandIn{0x2212, "-"sv, "minus sign"},
    StandIn{0x2026, "..."sv, "horizontal ellipsis"},
    StandIn{0x2002, " "sv, "en space"},
    StandIn{0x2003, " "sv, "em space"},
    StandIn{0x2004, " "sv, "three-per-em space"},
    StandIn{0x2005, " "sv, "four-per-em space"},
    StandIn{0x2006, " "sv, "six-per-em space"},
    StandIn{0x2007, " "sv, "figure space"},
    StandIn{0x2008, " "sv, "punctuation space"},
    StandIn{0x2009, " "sv, "thin space"},
    StandIn{0x200A, " "sv, "hair space"},
    StandIn{0x202F, " "sv, "narrow no-break space"},
    StandIn{0x205F, " "sv, "medium mathematical space"},
    StandIn{0x3000, " "sv, "ideographic space"},
    StandIn{0x00AD, ""sv, "soft hyphen"},
    StandIn{0x200B, ""sv, "zero width space"},
    StandIn{0x200C, ""sv, "zero width non-joiner"},
    StandIn{0x200D, ""sv, "zero width joiner"},
    StandIn{0x2060, ""sv, "word joiner"},
    StandIn{0xFEFF, ""sv, "zero width no-break space (a byte order mark inside the text)"},
    // Code page 437 has the bullet only at byte 07h, which the reader takes
    // as the bell; the bullet operator at F9h looks the same.
    StandIn{0x2022, "\u2219"sv, "bullet"},
    StandIn{0x2023, "\u2219"sv, "triangular bullet"},
    StandIn{0x2043, "-"sv, "hyphen bullet"},
    StandIn{0x00A9, "(c)"sv, "copyright sign"},
    StandIn{0x00AE, "(R)"sv, "registered sign"},
    StandIn{0x2122, "TM"sv, "trade mark sign"},
    StandIn{0x00D7, "x"sv, "multiplication sign"},
    StandIn{0x00BE, "3/4"sv, "vulgar fraction three quarters"},
    StandIn{0xFB01, "fi"sv, "latin small ligature fi"},
    StandIn{0xFB02, "fl"sv, "latin small ligature fl"},
};

// This is a range check, independent of the table. It covers the ordinary and no-break spaces,
// U+2000..U+200F, the soft hyphen, the narrow no-break space, U+205F..U+2064, the ideographic
// space and U+FEFF, none of which would be visible inside a message.
bool shows_nothing(char32_t c) {
    return c == ' ' || c == 0xA0 || (c >= 0x2000 && c <= 0x200F) || c == 0x00AD || c == 0x202F ||
           (c >= 0x205F && c <= 0x2064) || c == 0x3000 || c == 0xFEFF;
}

}  // namespace

// The span views a static constexpr array, so it stays valid for the whole program.
std::span<const StandIn> stand_in_table() {
    return kStandIns;
}

std::optional<std::string_view> stand_in_for(char32_t c) {
    for (const StandIn& entry : kStandIns)
        if (entry.character == c) return entry.replacement;
    return std::nullopt;
}

std::string shown_character(char32_t c) {
    if (shows_nothing(c)) {
        char name[16];
        // %04X pads to at least four hex digits: a space gives "U+0020" and 0x3000 gives "U+3000".
        // Sixteen bytes hold even "U+10FFFF" with its terminator.
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
        return name;
    }
    std::string shown;
    // Any character that shows something is returned as its own UTF-8 bytes.
    append_utf8(shown, c);
    return shown;
}

std::string shown_replacement(std::string_view replacement) {
    // These words match the wording the guide test expects. Every other replacement, such as "..."
    // or "(c)", is returned unchanged.
    if (replacement.empty()) return "nothing";
    if (replacement == " ") return "space";
    return std::string(replacement);
}
