#include "reader/viewer/section_loader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "reader/viewer/section_file_fixture.h"

namespace {

using namespace std::string_literals;

struct LayoutCase {
    std::string name;
    std::string bytes;  // the section's text
    std::vector<std::string> lines;  // lines 1..count; cells past the text hold 0
    uint16_t pool_lines = 0;  // 0: the whole pool
    int32_t unread = 0;  // section bytes never taken
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// Line i of a generated text: up to 80 letters, length varying with i.
std::string generated_line(int i) {
    std::string line;
    const int length = (i * 37) % 81;
    for (int j = 0; j < length; ++j) line += static_cast<char>('A' + (i + j) % 26);
    return line;
}

// A text of more than 75000 bytes in CR LF lines whose CR falls on the last
// byte of the first 30000-byte block and whose LF is the first of the next.
LayoutCase long_text_case() {
    LayoutCase c{"longer than one block equals byte-by-byte layout", "", {}};
    int i = 0;
    while (c.bytes.size() + 2 + 80 < 29999) {
        c.lines.push_back(generated_line(++i));
        c.bytes += c.lines.back() + "\r\n";
    }
    c.lines.push_back(std::string(29999 - c.bytes.size(), 'z'));
    c.bytes += c.lines.back() + "\r\n";
    while (c.bytes.size() < 75000) {
        c.lines.push_back(generated_line(++i));
        c.bytes += c.lines.back() + "\r\n";
    }
    c.lines.push_back("end");
    c.bytes += "end";
    return c;
}

std::vector<LayoutCase> layout_cases() {
    const std::string hundred = [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += static_cast<char>('!' + i % 90);
        return s;
    }();
    return {
        {"CR LF ends a line", "ab\r\ncd", {"ab", "cd"}},
        {"final CR LF opens an empty line", "ab\r\n", {"ab", ""}},
        {"no line end", "ab", {"ab"}},
        {"bare LF keeps the column", "ab\nxy", {"ab", "\0\0xy"s}},
        {"CR overwrites from column 1", "abc\rX", {"Xbc"}},
        {"backspace overwrites", "a\b_c", {"_c"}},
        {"NUL takes no cell", "a\0b"s, {"ab"}},
        {"BEL takes no cell", "a\ab", {"ab"}},
        {"tab is one cell", "a\tb", {"a\tb"}},
        {"26 and high bytes are cells", "\x1a\xb0\xff", {"\x1a\xb0\xff"}},
        {"100 characters cut at 80", hundred + "\r\nx", {hundred.substr(0, 80), "x"}},
        {"single LF gives two empty lines", "\n", {"", ""}},
        {"columns below 1 are dropped but advance", "\b\babc", {"c"}},
        {"wrapped 16-bit column overwrites from column 1", std::string(65536, 'x') + "Y", {"Y" + std::string(79, 'x')}},
        {"CR after a line past 32767 columns", std::string(40000, 'x') + "\rY", {"Y" + std::string(79, 'x')}},
        {"pool cut at its last line", "a\nb\nc\nd\ne", {"a", "\0b"s, "\0\0c"s}, 3, 3},
        {"pool cut with CR LF", "a\r\nb\r\nc\r\nd", {"a", "b", "c"}, 3, 1},
        {"pool cut at the section's last byte", "a\r\nb\r\nc\r\n", {"a", "b", "c"}, 3, 0},
        long_text_case(),
    };
}

class LoadSectionLayout : public SectionFileTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LoadSectionLayout, GivesTheseLines) {
    const LayoutCase& c = GetParam();
    const uint16_t whole_pool = line_pool.size;
    ASSERT_GE(whole_pool, 2000);
    open_with_section(2, c.bytes);
    if (c.pool_lines != 0) line_pool.size = c.pool_lines;

    const int32_t count = load_section(2);
    line_pool.size = whole_pool;

    ASSERT_EQ(count, static_cast<int32_t>(c.lines.size()));
    for (int32_t i = 1; i <= count; ++i) {
        EXPECT_EQ(pool_line(i), padded(c.lines[i - 1])) << "line " << i;
    }
    EXPECT_EQ(pool_line(count + 1), padded("")) << "nothing stored past the last line";
    EXPECT_EQ(text_reader.bytes_left, c.unread);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadSectionLayout, ::testing::ValuesIn(layout_cases()), [](const auto& info) {
    std::string name;
    for (char ch : info.param.name) name += isalnum(ch) ? ch : '_';
    return name;
});

using LoadSection = SectionFileTest;

TEST_F(LoadSection, ShortSectionAfterLongOneShowsNothingOfIt) {
    open_with_section(1, std::string(50, 'L') + "\r\n" + std::string(50, 'M'));
    load_section(1);
    directory.section_start[3] = directory.section_start[1];
    directory.section_length[3] = 1;
    clear_line_pool();
    EXPECT_EQ(load_section(3), 1);
    EXPECT_EQ(pool_line(1), padded("L"));
    EXPECT_EQ(pool_line(2), padded(""));
}

// A length of 0 or below: one empty line; nothing is taken from the file.
TEST_F(LoadSection, EmptyOrNegativeLengthShowsOneEmptyLine) {
    for (int32_t length : {0, -1, INT32_MIN}) {
        open_with_section(1, "text");
        directory.section_length[1] = length;
        clear_line_pool();
        EXPECT_EQ(load_section(1), 1) << length;
        EXPECT_EQ(pool_line(1), padded("")) << length;
        dos_close(data_file);
    }
}

// The section ends where the file ends; bytes the last read did not bring
// in are never taken, whatever the buffer held from the block before.
TEST_F(LoadSection, SectionRunningPastTheFileEndsThere) {
    // One full block, then a read of 1000 bytes; the rest of the buffer
    // still holds the first block's bytes.
    const std::string text = long_text_case().bytes.substr(0, 31000);
    open_data_file("HEAD" + text);
    directory.section_start[1] = 4;
    directory.section_length[1] = 100000;

    std::vector<std::string> expected;
    for (size_t from = 0; from <= text.size();) {
        const size_t end = std::min(text.find("\r\n", from), text.size());
        expected.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    ASSERT_EQ(load_section(1), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(pool_line(static_cast<int32_t>(i + 1)), padded(expected[i])) << i + 1;
    }
    EXPECT_EQ(pool_line(static_cast<int32_t>(expected.size() + 1)), padded(""));
    EXPECT_EQ(text_reader.bytes_left, 0);
    EXPECT_TRUE(text_reader.section_ended);
}

TEST_F(LoadSection, SectionPastTheFileInOneShortRead) {
    open_data_file("HEADab\r\ncd");
    directory.section_start[1] = 4;
    directory.section_length[1] = 5000;
    EXPECT_EQ(load_section(1), 2);
    EXPECT_EQ(pool_line(1), padded("ab"));
    EXPECT_EQ(pool_line(2), padded("cd"));
}

TEST_F(LoadSection, SectionStartingBeyondTheFileIsEmpty) {
    // The buffer holds an earlier section's bytes; none of them may show.
    open_with_section(1, "stale text");
    load_section(1);
    directory.section_start[2] = 1000000;
    directory.section_length[2] = 20;
    clear_line_pool();
    EXPECT_EQ(load_section(2), 1);
    EXPECT_EQ(pool_line(1), padded(""));
}

}  // namespace
