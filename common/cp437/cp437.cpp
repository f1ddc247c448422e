/*
 * Converts between code-page-437 bytes and Unicode, and between code points and UTF-8. A byte maps
 * to its character by range: 00h..1Fh through kLow, 20h..7Eh as ASCII, and 7Fh..FFh through kHigh.
 * The reverse direction searches the same tables linearly. cp437_to_utf8 chains the byte lookup
 * with append_utf8, and next_utf8 is the decoder a caller loops over to read UTF-8 text one code
 * point at a time.
 */
#include "common/cp437/cp437.h"

#include <array>

namespace {

// The glyphs of bytes 00h..1Fh and 7Fh..FFh; 20h..7Eh are ASCII.
constexpr std::array<char32_t, 32> kLow = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                           0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                           0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                           0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// 129 entries, one for each byte from 7Fh to FFh.
constexpr std::array<char32_t, 129> kHigh = {
    0x2302,  // 7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

char32_t cp437_to_unicode(uint8_t code) {
    if (code < 0x20) return kLow[code];
    if (code < 0x7F) return code;
    // Offset from 7Fh: byte 80h reads kHigh[1].
    return kHigh[code - 0x7F];
}

std::optional<uint8_t> unicode_to_cp437(char32_t c) {
    // Tab, LF and CR keep their control meaning here, although the byte lookup shows them as
    // glyphs, so line breaks survive the conversion.
    if (c == 0x09 || c == 0x0A || c == 0x0D) return static_cast<uint8_t>(c);
    if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
    // Starts at 1: byte 00h shows as a space, and a space already maps to 20h above.
    for (int code = 1; code < 0x20; ++code)
        if (kLow[code] == c) return static_cast<uint8_t>(code);
    // A linear search; the first matching byte wins.
    for (int i = 0; i < static_cast<int>(kHigh.size()); ++i)
        if (kHigh[i] == c) return static_cast<uint8_t>(0x7F + i);
    // Common stand-ins that the PC shows with the same glyph.
    if (c == 0x2219) return 0xF9;
    if (c == 0x03B2) return 0xE1;  // beta drawn as sharp s
    return std::nullopt;
}

void append_utf8(std::string& out, char32_t c) {
    // One to four bytes by the size of c; U+0800, for example, becomes E0 A0 80.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string cp437_to_utf8(std::string_view pc_text) {
    std::string out;
    // Every byte becomes at least one, so the input size is a lower bound.
    out.reserve(pc_text.size());
    for (char ch : pc_text) append_utf8(out, cp437_to_unicode(static_cast<uint8_t>(ch)));
    return out;
}

std::optional<char32_t> next_utf8(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    // pos must be below text.size(); the lead byte is read before any check.
    const uint8_t lead = byte(pos);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        ++pos;
        return std::nullopt;
    }
    // All continuation bytes must lie inside `text`.
    if (pos + extra >= text.size()) {
        ++pos;
        return std::nullopt;
    }
    for (int i = 1; i <= extra; ++i) {
        // A byte outside 80h..BFh ends the sequence early.
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 decodes to 0, below the 80h a two-byte form needs),
    // surrogates, and values past U+10FFFF.
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    // Only a valid sequence is consumed whole; each failure above moves one byte, so the caller
    // can resume at the next byte.
    pos += 1 + extra;
    return c;
}
