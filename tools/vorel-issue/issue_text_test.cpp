#include "tools/vorel-issue/issue_text.h"

#include <gtest/gtest.h>

namespace {

struct ConversionCase {
    const char* name;
    std::string utf8;
    std::string pc;
};

TEST(IssueText, ConvertsToCodePage437WithCrLf) {
    const ConversionCase cases[] = {
        {"lf", "ab\ncd\n", "ab\r\ncd\r\n"},
        {"crlf", "ab\r\ncd\r\n", "ab\r\ncd\r\n"},
        {"mixed", "a\r\nb\nc", "a\r\nb\r\nc"},
        {"no final line end", "ab", "ab"},
        {"empty lines", "\n\n", "\r\n\r\n"},
        {"byte order mark dropped", "\xEF\xBB\xBFhi\n", "hi\r\n"},
        {"box drawing", "\u2554\u2550\u2557 \u2502", "\xC9\xCD\xBB \xB3"},
        {"accents and shades", "caf\u00E9 \u2591\u2593\u2588", "caf\x82 \xB0\xB2\xDB"},
        {"smiley and arrow", "\u263A\u2192", "\x01\x1A"},
        {"non-breaking space", "\u00A0", "\xFF"},
    };
    for (const ConversionCase& c : cases) {
        const PcText text = utf8_to_pc_text(c.utf8);
        EXPECT_EQ(text.bytes, c.pc) << c.name;
        EXPECT_TRUE(text.errors.empty()) << c.name;
        EXPECT_TRUE(text.warnings.empty()) << c.name;
    }
}

TEST(IssueText, UnshowableCharactersAreErrorsWithLineAndColumn) {
    const struct {
        const char* name;
        std::string utf8;
        int line;
        int column;
        const char* mentions;
    } cases[] = {
        {"euro sign", "ok\nprice 5\u20AC\n", 2, 8, "U+20AC"},
        {"emoji after accents", "\u00E9\u00E9\U0001F600", 1, 3, "U+1F600"},
        {"bullet is the bell byte", "\u2022 item", 1, 1, "control byte"},
        {"inverse square is backspace", "x\u25D8", 1, 2, "control byte"},
        {"note is carriage return", "\u266A", 1, 1, "control byte"},
        {"inverse circle is line feed", "\u25D9", 1, 1, "control byte"},
        {"control character", "a\x07", 1, 2, "U+0007"},
        {"malformed utf-8", "ab\xC3(", 1, 3, "UTF-8"},
        {"lone carriage return", "ab\rcd", 1, 3, "carriage return"},
    };
    for (const auto& c : cases) {
        const PcText text = utf8_to_pc_text(c.utf8);
        ASSERT_EQ(text.errors.size(), 1u) << c.name;
        EXPECT_EQ(text.errors[0].line, c.line) << c.name;
        EXPECT_EQ(text.errors[0].column, c.column) << c.name;
        EXPECT_NE(text.errors[0].message.find(c.mentions), std::string::npos)
            << c.name << ": " << text.errors[0].message;
    }
}

TEST(IssueText, WideLinesAndTabsAreWarnings) {
    const std::string wide(81, 'w');
    const std::string exact(80, 'e');
    const PcText text = utf8_to_pc_text(exact + "\n" + wide + "\n\u2550" + exact + "\na\tb");
    EXPECT_TRUE(text.errors.empty());
    ASSERT_EQ(text.warnings.size(), 3u);
    EXPECT_EQ(text.warnings[0].line, 2);
    EXPECT_NE(text.warnings[0].message.find("81 columns"), std::string::npos);
    EXPECT_EQ(text.warnings[1].line, 3);  // a box character takes one column
    EXPECT_EQ(text.warnings[2].line, 4);
    EXPECT_EQ(text.warnings[2].column, 2);
    EXPECT_EQ(text.bytes.substr(text.bytes.size() - 3), "a\tb");
}

// Byte 09h comes back from extract as its glyph; built again, it is the same
// byte and no tab warning, since the text holds no tab.
TEST(IssueText, TheTabGlyphRoundTripsWithoutAWarning) {
    const std::string extracted = pc_text_to_utf8("a\tb");
    EXPECT_EQ(extracted, "a\u25CBb");
    const PcText text = utf8_to_pc_text(extracted);
    EXPECT_TRUE(text.warnings.empty());
    EXPECT_EQ(text.bytes, "a\tb");
}

TEST(IssueText, BackToUtf8GivesTheAuthorsText) {
    const std::string original =
        "\u2554\u2550\u2550\u2557 Vorel Digest #12\n\u00AB greets \u00BB \u263A\n\n"
        "\u03B1\u00DF \u2591\u2592\u2593\u2588 \u00A0end\n";
    const PcText text = utf8_to_pc_text(original);
    ASSERT_TRUE(text.errors.empty());
    EXPECT_EQ(pc_text_to_utf8(text.bytes), original);
}

TEST(IssueText, EveryShowableByteSurvivesTheRoundTrip) {
    std::string pc;
    for (int code = 1; code < 256; ++code)
        if (code != 7 && code != 8 && code != 9 && code != 10 && code != 13) pc += static_cast<char>(code);
    const PcText back = utf8_to_pc_text(pc_text_to_utf8(pc));
    EXPECT_TRUE(back.errors.empty());
    EXPECT_EQ(back.bytes, pc);
}

TEST(IssueText, CountsLinesAsTheReaderDoes) {
    EXPECT_EQ(count_reader_lines("ab\r\ncd"), 2);
    EXPECT_EQ(count_reader_lines("ab\r\n"), 2);
    EXPECT_EQ(count_reader_lines("ab"), 1);
    EXPECT_EQ(count_reader_lines("\n"), 2);
    EXPECT_EQ(count_reader_lines(""), 1);
}

}  // namespace
