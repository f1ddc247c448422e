#include "tools/vorel-issue/issue_text.h"

#include <cstdint>
#include <cstdio>

#include "common/cp437/cp437.h"

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kBullet = 0x2022;
constexpr char32_t kTab = 0x09;  // code page 437 byte 09h, shown as its glyph ○
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;

std::string code_point_name(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    std::string shown;
    if (c >= 0x20 && c != 0x7F) {
        shown = "'";
        append_utf8(shown, c);
        shown += "' ";
    }
    return shown + "(" + name + ")";
}

// Code page 437 has glyphs for 07h, 08h, 0Ah and 0Dh, but the reader acts on
// those bytes instead of showing them (and drops 00h), so their characters
// cannot appear in a section.
bool is_reader_control(uint8_t code) {
    return code == 0x00 || code == 0x07 || code == 0x08 || code == kLineFeed || code == kCarriageReturn;
}

}  // namespace

PcText utf8_to_pc_text(std::string_view utf8) {
    PcText result;
    int line = 1;
    int column = 1;  // of the next character, in characters
    int width = 0;  // bytes on this line so far
    auto end_line = [&] {
        if (width > kLineBytes)
            result.warnings.push_back(
                {line, 0,
                 std::to_string(width) + " columns wide; the reader shows the first " + std::to_string(kLineBytes)});
        ++line;
        column = 1;
        width = 0;
    };

    size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> c = next_utf8(utf8, pos);
        if (!c) {
            result.errors.push_back({line, column, "not valid UTF-8"});
            ++column;
            continue;
        }
        if (*c == kByteOrderMark && line == 1 && column == 1) continue;
        if (*c == kLineFeed) {
            result.bytes += "\r\n";
            end_line();
            continue;
        }
        if (*c == kCarriageReturn && pos < utf8.size() && utf8[pos] == '\n') continue;
        if (*c == kCarriageReturn) {
            result.errors.push_back({line, column, "carriage return without a line feed; end lines with LF or CR LF"});
            ++column;
            continue;
        }
        const std::optional<uint8_t> code = unicode_to_cp437(*c);
        if (!code) {
            result.errors.push_back({line, column, code_point_name(*c) + " has no code page 437 character"});
        } else if (is_reader_control(*code)) {
            char byte_name[8];
            std::snprintf(byte_name, sizeof byte_name, "%02Xh", *code);
            std::string message = code_point_name(*c) + " is code page 437 byte " + byte_name +
                                  ", which the reader takes as a control byte and does not show";
            if (*c == kBullet) message += "; use \u2219 or \u00B7 for a bullet";
            result.errors.push_back({line, column, message});
        } else {
            // Only a real tab: the circle itself (as extract writes the byte)
            // is what the author sees and gets.
            if (*c == kTab)
                result.warnings.push_back({line, column, "tab: the reader does not expand tabs, it shows one circle"});
            result.bytes += static_cast<char>(*code);
            ++width;
        }
        ++column;
    }
    if (width > 0) end_line();
    return result;
}

std::string pc_text_to_utf8(std::string_view pc_text) {
    std::string out;
    out.reserve(pc_text.size() + pc_text.size() / 4);
    for (size_t i = 0; i < pc_text.size(); ++i) {
        const auto code = static_cast<uint8_t>(pc_text[i]);
        if (code == kCarriageReturn && i + 1 < pc_text.size() && pc_text[i + 1] == '\n') continue;
        if (code == kLineFeed) {
            out += '\n';
            continue;
        }
        append_utf8(out, cp437_to_unicode(code));
    }
    return out;
}

long count_reader_lines(std::string_view pc_text) {
    long lines = 1;
    for (char ch : pc_text)
        if (ch == '\n') ++lines;
    return lines;
}
