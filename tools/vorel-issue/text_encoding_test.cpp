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
        SCOPED_TRACE(c.what);
        std::string bytes = c.bytes, problem;
        EXPECT_EQ(accept_text_encoding(bytes, "notes.txt", problem), c.problem.empty());
        EXPECT_EQ(problem, c.problem);
        if (c.problem.empty()) {
            EXPECT_EQ(bytes, c.kept);
        }
    }
}

// Bytes that are not UTF-8 are one problem, naming the likely encoding and
// the command that converts the file.
TEST(TextEncoding, OtherEightBitEncodingsAreNamedOnceWithTheCommand) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string path;
        std::string problem;
    } cases[] = {
        {"Latin-1 German", "Gr\xFC\xDF" "e\nan M\xFCller\n", "notes.txt",
         "not valid UTF-8: 3 bytes on 2 lines, the first at line 1, column 3; the text looks like Latin-1 "
         "(ISO-8859-1); convert it with: iconv -f LATIN1 -t UTF-8 notes.txt > notes-utf8.txt"},
        {"Windows quotes", "\x93Hi\x94 caf\xE9", "my notes.txt",
         "not valid UTF-8: 3 bytes on 1 line, the first at line 1, column 1; the text looks like Windows-1252 "
         "(Latin-1 as Windows writes it); convert it with: iconv -f WINDOWS-1252 -t UTF-8 'my notes.txt' > "
         "'my notes-utf8.txt'"},
        {"a DOS frame", "ok\n\xC4\xC4\xC4 \xB3\n", "dir/art",
         "not valid UTF-8: 4 bytes on 1 line, the first at line 2, column 1; the text looks like code page 437 "
         "(a DOS text); convert it with: iconv -f CP437 -t UTF-8 dir/art > dir/art-utf8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = c.bytes, problem;
        EXPECT_FALSE(accept_text_encoding(bytes, c.path, problem));
        EXPECT_EQ(problem, c.problem);
    }
}

}  // namespace
