/*
 * Checks that lay_out_section_lines places bytes as the reader's loader does: each case pairs
 * input bytes with the expected lines, compared through shown(). Two further tests cover a pool
 * that fills up and columns pushed below one.
 */
#include "common/section_layout/section_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A line as text, empty cells as '.', trailing empty cells cut.
std::string shown(const LaidOutLine& line) {
    std::string text;
    for (const uint8_t b : line) text += b == 0 ? '.' : static_cast<char>(b);
    // For an all-empty line find_last_not_of returns npos, and npos + 1 wraps to 0, so the result
    // is "".
    return text.substr(0, text.find_last_not_of('.') + 1);
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(SectionLayout, LaysOutAsTheReaderDoes) {
    const std::string hundred(100, 'z');
    const Case cases[] = {
        {"CR LF ends a line", "ab\r\ncd", {"ab", "cd"}},
        {"a last line feed opens an empty line", "ab\r\n", {"ab", ""}},
        {"no line end", "ab", {"ab"}},
        {"LF alone keeps the column", "ab\nxy", {"ab", "..xy"}},
        {"CR alone overwrites", "abc\rX", {"Xbc"}},
        {"backspace", std::string("a\b_"), {"_"}},
        {"NUL and BEL leave no gap", std::string("a\0\ab", 4), {"ab"}},
        {"tab takes one cell", "a\tb", {"a\tb"}},
        {"long lines are cut at 80", hundred + "\r\nx", {std::string(80, 'z'), "x"}},
        {"one line feed", "\n", {"", ""}},
        {"nothing", "", {""}},
        {"code page bytes kept", "\xC9\xCD\xBB", {"\xC9\xCD\xBB"}},
    };
    for (const Case& c : cases) {
        const std::vector<LaidOutLine> lines = lay_out_section_lines(c.bytes);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(shown(lines[i]), c.lines[i]) << c.name << " line " << i + 1;
    }
}

TEST(SectionLayout, AFullPoolEndsAtTheLineFeedBeyondIt) {
    const std::vector<LaidOutLine> lines = lay_out_section_lines("a\nb\nc\nd\n", 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(shown(lines[2]), "..c");
}

TEST(SectionLayout, AColumnBelowOneStoresNothing) {
    // Two backspaces take the column from 1 to -1, so x (column -1) and y (column 0) are cut and z
    // lands in column 1.
    const std::vector<LaidOutLine> lines = lay_out_section_lines(std::string("\b\bxyz"));
    EXPECT_EQ(shown(lines[0]), "z");
}

}  // namespace
