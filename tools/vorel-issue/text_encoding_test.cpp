/*
 * Runs accept_text_encoding over a table of byte strings: plain UTF-8, each byte-order mark,
 * UTF-16 without a mark, and a lone zero byte. Each case checks the result, the exact message,
 * and, when accepted, the bytes that remain.
 */
#include "tools/vorel-issue/text_encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEncoding, Utf16AndUtf32AreNamedAndAUtf8MarkIsDropped) {
    using namespace std::string_literals;
    const std::string utf16 =
        "the text is UTF-16; save it as UTF-8 (most editors offer it under Save As, Encoding; "
        "or: iconv -f UTF-16 -t UTF-8)";
    const std::string utf32 =
        "the text is UTF-32; save it as UTF-8 (most editors offer it under Save As, Encoding; "
        "or: iconv -f UTF-32 -t UTF-8)";
    struct Case {
        const char* what;
        std::string bytes;
        std::string kept;  // what stays of the bytes when accepted
        std::string problem;  // empty: accepted
    } cases[] = {
        {"plain UTF-8", "caf\xC3\xA9\n", "caf\xC3\xA9\n", ""},
        {"UTF-8 with its mark", "\xEF\xBB\xBFHi\n", "Hi\n", ""},
        {"UTF-16 little-endian", "\xFF\xFEH\0i\0"s, "", utf16},
        {"UTF-16 big-endian", "\xFE\xFF\0H\0i"s, "", utf16},
        {"UTF-16 without a mark", "H\0e\0l\0l\0o\0\n\0"s, "", utf16},
        {"UTF-32 little-endian", "\xFF\xFE\0\0H\0\0\0"s, "", utf32},
        {"a lone zero byte", "Hello, world\0\n"s, "Hello, world\0\n"s, ""},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's name.
        SCOPED_TRACE(c.what);
        std::string bytes = c.bytes, problem;
        EXPECT_EQ(accept_text_encoding(bytes, problem), c.problem.empty());
        EXPECT_EQ(problem, c.problem);
        if (c.problem.empty()) {
            EXPECT_EQ(bytes, c.kept);
        }
    }
}

}  // namespace
