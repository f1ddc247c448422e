/*
 * Examines a file's raw bytes before they are decoded. Byte-order marks and the share of zero
 * bytes reveal UTF-32 and UTF-16. A full UTF-8 decode pass finds any other encoding and guesses
 * which one from the bytes that fail. Each case produces a single message that names the encoding
 * and the command that converts the file. Only text that is accepted loses its UTF-8 byte-order
 * mark.
 */
#include "tools/vorel-issue/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "common/cp437/cp437.h"

namespace {

// These three bytes are U+FEFF encoded in UTF-8.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
std::string how_to_save(const std::string& encoding) {
    return "the text is " + encoding +
           "; save it as UTF-8 (most editors offer it under Save As, Encoding; or: iconv -f " + encoding + " -t UTF-8)";
}

// Without a byte-order mark, UTF-16 text of Latin letters is every other byte zero.
bool looks_like_utf16(std::string_view bytes) {
    // Only the first 512 bytes are sampled, and fewer than 4 never count. Example:
    // "H\0e\0l\0l\0o\0\n\0" has 6 zeros in 12 bytes, and 24 >= 12 makes it UTF-16. "Hello,
    // world\0\n" has 1 zero in 14 bytes, and 4 < 14 does not.
    const size_t sample = std::min<size_t>(bytes.size(), 512);
    if (sample < 4) return false;
    const auto zeros = std::count(bytes.begin(), bytes.begin() + static_cast<long>(sample), '\0');
    return zeros * 4 >= static_cast<long>(sample);
}

// A path as a shell takes it.
std::string quoted(const std::string& path) {
    // A path is left bare only when it is non-empty and uses just these characters. Any other path
    // is single-quoted, and each embedded quote becomes '\'', so it's.txt becomes 'it'\''s.txt'.
    if (!path.empty() && path.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._/-+") ==
                             std::string::npos)
        return path;
    std::string out = "'";
    for (char ch : path) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

// "notes.txt" -> "notes-utf8.txt".
std::string converted_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // When there is no slash, slash + 1 wraps to 0, so a leading dot also counts as no extension.
    // "dir.v2/notes" and ".profile" therefore just get "-utf8" appended.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return path + "-utf8";
    return path.substr(0, dot) + "-utf8" + path.substr(dot);
}

bool is_box_drawing_byte(uint8_t b) {
    // B0h..DFh is code page 437's block of shades and box-drawing characters.
    return (b >= 0xB0 && b <= 0xDF);
}

// Bytes that are not UTF-8, said once: how many, where the first is, what
// the text most likely is and the command that converts it.
std::string not_utf8(std::string_view bytes, const std::string& path) {
    // Each decode step, whether a valid character or a bad byte, advances one column. A line feed
    // starts the next line at column 1.
    long bad = 0, bad_lines = 0, windows_only = 0, box_drawing = 0;
    long line = 1, column = 1, first_line = 0, first_column = 0, last_bad_line = 0;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t at = pos;
        const std::optional<char32_t> c = next_utf8(bytes, pos);
        if (c && *c == '\n') {
            ++line;
            column = 1;
            continue;
        }
        if (!c) {
            const auto b = static_cast<uint8_t>(bytes[at]);
            if (bad++ == 0) {
                first_line = line;
                first_column = column;
            }
            // Bad bytes arrive in line order, so comparing with the previous bad line counts each
            // affected line once.
            if (last_bad_line != line) ++bad_lines;
            last_bad_line = line;
            if (b >= 0x80 && b <= 0x9F) ++windows_only;
            if (is_box_drawing_byte(b)) ++box_drawing;
        }
        ++column;
    }
    if (bad == 0) return {};
    // Windows-1252 holds printable characters (curly quotes, dashes) at
    // 80h..9Fh, where Latin-1 has none; old DOS texts are mostly frames.
    std::string name = "Windows-1252 (Latin-1 as Windows writes it)", iconv = "WINDOWS-1252";
    // Box-drawing bytes must make up a strict majority: with 10 bad bytes, 6 such bytes choose
    // code page 437, but 5 do not. Otherwise, no byte in 80h..9Fh means Latin-1, and anything else
    // means Windows-1252.
    if (box_drawing * 2 > bad) {
        name = "code page 437 (a DOS text)";
        iconv = "CP437";
    } else if (windows_only == 0) {
        name = "Latin-1 (ISO-8859-1)";
        iconv = "LATIN1";
    }
    return "not valid UTF-8: " + std::to_string(bad) + (bad == 1 ? " byte" : " bytes") + " on " +
           std::to_string(bad_lines) + (bad_lines == 1 ? " line" : " lines") + ", the first at line " +
           std::to_string(first_line) + ", column " + std::to_string(first_column) + "; the text looks like " + name +
           "; convert it with: iconv -f " + iconv + " -t UTF-8 " + quoted(path) + " > " +
           quoted(converted_name(path));
}

}  // namespace

// The order of checks matters. The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16
// little-endian mark, so UTF-32 is tested first. UTF-16 is tested before the UTF-8 pass, so its
// bytes get one UTF-16 message rather than an invalid-UTF-8 report.
bool accept_text_encoding(std::string& bytes, const std::string& path, std::string& problem) {
    const std::string_view view = bytes;
    if (view.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
        view.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
        problem = how_to_save("UTF-32");
        return false;
    }
    if (view.starts_with("\xFF\xFE") || view.starts_with("\xFE\xFF") || looks_like_utf16(view)) {
        problem = how_to_save("UTF-16");
        return false;
    }
    problem = not_utf8(view, path);
    if (!problem.empty()) return false;
    // The mark is removed only after every check has passed, so rejected bytes are never modified.
    if (view.starts_with(kUtf8Mark)) bytes.erase(0, kUtf8Mark.size());
    return true;
}
