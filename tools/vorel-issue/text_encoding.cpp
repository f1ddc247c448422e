#include "tools/vorel-issue/text_encoding.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
std::string how_to_save(const std::string& encoding) {
    return "the text is " + encoding +
           "; save it as UTF-8 (most editors offer it under Save As, Encoding; or: iconv -f " + encoding + " -t UTF-8)";
}

// Without a byte-order mark, UTF-16 text of Latin letters is every other byte zero.
bool looks_like_utf16(std::string_view bytes) {
    const size_t sample = std::min<size_t>(bytes.size(), 512);
    if (sample < 4) return false;
    const auto zeros = std::count(bytes.begin(), bytes.begin() + static_cast<long>(sample), '\0');
    return zeros * 4 >= static_cast<long>(sample);
}

}  // namespace

bool accept_text_encoding(std::string& bytes, std::string& problem) {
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
    if (view.starts_with(kUtf8Mark)) bytes.erase(0, kUtf8Mark.size());
    return true;
}
