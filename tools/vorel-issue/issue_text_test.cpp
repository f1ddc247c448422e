/*
 * Checks the conversion from typed UTF-8 to code page 437 section bytes and back. Table-driven
 * cases feed utf8_to_pc_text with chosen TextOptions, then compare bytes or viewer lines and the
 * numbers and places of errors and warnings. Other tests build summaries with text_summary, push
 * the error cap and the size limit, and round-trip bytes through pc_text_to_utf8. Two helpers are
 * shared: viewer_lines splits the CR LF output back into UTF-8 lines, and with builds options from
 * the defaults with one change.
 */
#include "tools/vorel-issue/issue_text.h"

#include <gtest/gtest.h>

namespace {

// A name for failure messages, the typed text and the exact bytes expected.
struct ConversionCase {
    const char* name;
    std::string utf8;
    std::string pc;
};

TEST(IssueText, ConvertsToCodePage437WithCrLf) {
    // Each case must convert with no error and no warning. A bare LF and CR LF both end up as CR
    // LF, a text without a final line end keeps none, and a byte order mark at the very start
    // vanishes.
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

// Columns count characters, not bytes: in "price 5€" the sign is the eighth character, and after
// two é the emoji is at column 3. Each text holds exactly one fault, so exactly one error is
// expected. In "ab\xC3(" the broken sequence takes column 3 and the '(' after it converts.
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
        {"inverse square is backspace", "x\u25D8", 1, 2, "control byte"},
        {"note is carriage return", "\u266A", 1, 1, "control byte"},
        {"inverse circle is line feed", "\u25D9", 1, 1, "control byte"},
        {"control character", "a\x07", 1, 2, "U+0007"},
        {"malformed utf-8", "ab\xC3(", 1, 3, "UTF-8"},
        {"lone carriage return", "ab\rcd", 1, 3, "carriage return"},
    };
    // The message is checked only for a telling fragment and printed when it lacks it.
    for (const auto& c : cases) {
        const PcText text = utf8_to_pc_text(c.utf8);
        ASSERT_EQ(text.errors.size(), 1u) << c.name;
        EXPECT_EQ(text.errors[0].line, c.line) << c.name;
        EXPECT_EQ(text.errors[0].column, c.column) << c.name;
        EXPECT_NE(text.errors[0].message.find(c.mentions), std::string::npos)
            << c.name << ": " << text.errors[0].message;
    }
}

// The lines the viewer gets, each back in UTF-8 for reading.
std::vector<std::string> viewer_lines(const std::string& pc) {
    // Splits only on CR LF and always keeps the piece after the last one, so output ending in CR
    // LF gives a final empty line: "a\r\n\r\nb\r\n" becomes a, empty, b, empty.
    std::vector<std::string> lines;
    size_t from = 0;
    for (;;) {
        const size_t end = pc.find("\r\n", from);
        lines.push_back(pc_text_to_utf8(pc.substr(from, end == std::string::npos ? std::string::npos : end - from)));
        if (end == std::string::npos) return lines;
        from = end + 2;
    }
}

// Captureless lambdas convert to this function pointer; each call starts from default TextOptions.
TextOptions with(void (*change)(TextOptions&)) {
    TextOptions options;
    change(options);
    return options;
}

// Text as people type it, through the default options and each switch.
TEST(IssueText, TypedTextBecomesViewerLines) {
    // Three spaces and 79 characters of words make 82 columns, two past a viewer line. So "night"
    // wraps onto a line that repeats the three-space indentation. Behind a tab the indentation is
    // eight spaces, and it is kept the same way.
    const std::string words = "   Members met in the hall on Friday and talked about the disk until late at night";
    // 100 columns with no boundary inside: cut into 80 and 20.
    const std::string long_word(100, 'x');
    const TextOptions defaults;
    const TextOptions strict = with([](TextOptions& o) { o.strict = true; });
    const TextOptions keep_tabs = with([](TextOptions& o) { o.keep_tabs = true; });
    const TextOptions tab_4 = with([](TextOptions& o) { o.tab_size = 4; });
    const TextOptions no_wrap = with([](TextOptions& o) { o.wrap = false; });
    // Tabs land on multiples of 8: after "Name" (4 wide) Role starts at the ninth column, and
    // after "abcdefgh" (8 wide) y starts at the seventeenth. In the strict case “, ” and — each
    // give an error and are left out, leaving "Hi ". "5€" keeps the 5 and errors even with the
    // defaults. Seventy-eight letters and five spaces are 83 wide yet come out as the letters
    // alone.
    const struct {
        const char* name;
        std::string text;
        TextOptions options;
        std::vector<std::string> lines;
        size_t warnings;
        size_t errors;
    } cases[] = {
        {"curly quotes and apostrophe",
         "\u201CHi\u201D, it\u2019s \u2018ok\u2019",
         defaults,
         {"\"Hi\", it's 'ok'"},
         0,
         0},
        {"dashes, minus and ellipsis", "a \u2013 b \u2014 c \u2212 1\u2026", defaults, {"a - b - c - 1..."}, 0, 0},
        {"primes", "5\u2032 10\u2033", defaults, {"5' 10\""}, 0, 0},
        {"unicode spaces; no-break space is in code page 437",
         "a\u2009b\u202Fc\u00A0d",
         defaults,
         {"a b c\u00A0d"},
         0,
         0},
        {"invisible characters dropped", "co\u00ADop\u200Bera\uFEFFtive", defaults, {"cooperative"}, 0, 0},
        {"bullet becomes the bullet operator", "\u2022 item", defaults, {"\u2219 item"}, 0, 0},
        {"signs", "\u00A9 Vorel\u2122 3\u00D74", defaults, {"(c) VorelTM 3x4"}, 0, 0},
        {"no stand-in: still an error", "5\u20AC", defaults, {"5"}, 0, 1},
        {"strict: every stand-in an error", "\u201CHi\u201D \u2014", strict, {"Hi "}, 0, 3},
        {"tabs to the next multiple of 8",
         "Name\tRole\n\tx\nabcdefgh\ty",
         defaults,
         {"Name    Role", "        x", "abcdefgh        y"},
         0,
         0},
        {"tab size 4", "ab\tc\td", tab_4, {"ab  c   d"}, 0, 0},
        {"tabs kept: one warning for all", "a\tb\tc", keep_tabs, {"a\u25CBb\u25CBc"}, 1, 0},
        {"a line of 80 stays", std::string(80, 'e'), defaults, {std::string(80, 'e')}, 0, 0},
        {"wrapped at a word, indentation kept",
         words,
         defaults,
         {"   Members met in the hall on Friday and talked about the disk until late at", "   night"},
         0,
         0},
        {"a tab's indentation kept too",
         "\t" + words.substr(3) + " again and again",
         defaults,
         {"        Members met in the hall on Friday and talked about the disk until late",
          "        at night again and again"},
         0,
         0},
        {"a word wider than the screen is cut",
         "a " + long_word,
         defaults,
         {"a", std::string(80, 'x'), std::string(20, 'x')},
         0,
         0},
        {"too wide only by trailing spaces",
         std::string(78, 'e') + "     \nz",
         defaults,
         {std::string(78, 'e'), "z"},
         0,
         0},
        {"no wrap: kept, one warning for all", words + "\n" + words, no_wrap, {words, words}, 1, 0},
        {"line ends kept", "a\n\nb\n", defaults, {"a", "", "b", ""}, 0, 0},
    };
    // Each case compares the viewer lines and the warning and error counts.
    for (const auto& c : cases) {
        const PcText text = utf8_to_pc_text(c.text, c.options);
        EXPECT_EQ(viewer_lines(text.bytes), c.lines) << c.name;
        EXPECT_EQ(text.warnings.size(), c.warnings) << c.name;
        EXPECT_EQ(text.errors.size(), c.errors) << c.name;
    }
}

// Letters in any Unicode form and names from any language: composed first,
// then what code page 437 lacks becomes its nearest letter; what has none is
// an error, or '?' when asked.
TEST(IssueText, NamesFromAnyLanguageReadAsTheirNearestLetters) {
    const TextOptions defaults;
    const TextOptions questions = with([](TextOptions& o) { o.replace_unshowable = true; });
    const TextOptions strict = with([](TextOptions& o) { o.strict = true; });
    // replaced counts characters written as something else. Czech gives 2, only ř and Š, since í
    // and á exist in code page 437. q with a combining tilde has no composed letter, so only the
    // tilde is dropped and counted. CJK and emoji give three errors and keep only the space, or
    // three question marks with --replace-unshowable.
    const struct {
        const char* name;
        std::string text;
        TextOptions options;
        std::string pc;
        long replaced;
        size_t errors;
    } cases[] = {
        {"decomposed accent", "Cafe\u0301 Sekleta\u0301r", defaults, "Caf\x82 Seklet\xA0r", 0, 0},
        {"Czech", "Anton\u00EDn Dvo\u0159\u00E1k, \u0160koda", defaults, "Anton\xA1n Dvor\xA0k, Skoda", 2, 0},
        {"Polish", "\u0141ukasz Pawe\u0142, \u017B\u00F3\u0142w", defaults, "Lukasz Pawel, Z\xA2lw", 4, 0},
        {"Hungarian double acute nearest as diaeresis", "Erd\u0151s P\u00E1l, \u0170r", defaults, "Erd\x94s P\xA0l, \x9Ar", 2, 0},
        {"French", "\u00C8ve Lef\u00E8vre, \u0152uvre", defaults, "Eve Lef\x8Avre, OEuvre", 2, 0},
        {"German kept exactly", "J\u00FCrgen M\u00FC\u00DFig, \u00C4rger", defaults, "J\x81rgen M\x81\xE1ig, \x8Erger", 0, 0},
        {"accent with no letter of its own dropped", "q\u0303", defaults, "q", 1, 0},
        {"CJK and emoji are errors", "\u4E2D\u6587 \U0001F600", defaults, " ", 0, 3},
        {"CJK and emoji as question marks", "\u4E2D\u6587 \U0001F600", questions, "?? ?", 3, 0},
        {"strict refuses a nearest letter", "\u0160koda", strict, "koda", 0, 1},
    };
    // Bytes, summed replacement counts and error count per case.
    for (const auto& c : cases) {
        const PcText text = utf8_to_pc_text(c.text, c.options);
        EXPECT_EQ(text.bytes, c.pc) << c.name;
        long replaced = 0;
        for (const ReplacementCount& r : text.replacements) replaced += r.count;
        EXPECT_EQ(replaced, c.replaced) << c.name;
        EXPECT_EQ(text.errors.size(), c.errors) << c.name;
    }
    const PcText cjk = utf8_to_pc_text("ok\nab \u4E2D");
    ASSERT_EQ(cjk.errors.size(), 1u);
    EXPECT_EQ(cjk.errors[0].line, 2);
    EXPECT_EQ(cjk.errors[0].column, 4);
    EXPECT_NE(cjk.errors[0].message.find("--replace-unshowable writes ?"), std::string::npos) << cjk.errors[0].message;
    // Under --strict the error still says what the nearest letter would have been.
    const PcText strict_s = utf8_to_pc_text("\u0160", strict);
    ASSERT_EQ(strict_s.errors.size(), 1u);
    EXPECT_NE(strict_s.errors[0].message.find("\u0160 becomes S"), std::string::npos) << strict_s.errors[0].message;
}

// Stand-ins, nearest letters and question marks share the one summary line;
// lines whose indentation gave way or whose word was cut are named.
TEST(IssueText, SummaryCountsEveryReplacementAndNamesWrappedLines) {
    const TextOptions questions = with([](TextOptions& o) { o.replace_unshowable = true; });
    const std::string url79(79, 'u');
    const PcText text = utf8_to_pc_text(
        "\u201CDvo\u0159\u00E1k\u201D \u4E2D\n" + std::string(10, ' ') + url79 + "\nx\n" + std::string(90, 'w'),
        questions);
    EXPECT_EQ(text_summary(text, questions, "a.txt"),
              (std::vector<std::string>{
                  "4 characters replaced: \u201C \u201D \u2192 \" \u00D72, \u0159 \u2192 r \u00D71, \u4E2D \u2192 ? \u00D71",
                  "1 line wider than 80 columns wrapped at word boundaries (1 line added)",
                  "indentation moved left to keep a word whole on 1 line: a.txt:2",
                  "a word wider than 80 columns cut on 1 line: a.txt:4",
              }));
}

// Whatever the text, the errors shown and the bytes made stay bounded.
TEST(IssueText, ErrorsAndSizeStayBounded) {
    std::string euros;
    for (int i = 0; i < 30; ++i) euros += "\u20AC\n";
    const PcText many = utf8_to_pc_text(euros);
    ASSERT_EQ(many.errors.size(), 21u);
    EXPECT_EQ(many.errors[19].line, 20);
    EXPECT_EQ(many.errors[20].line, 0);
    EXPECT_EQ(many.errors[20].message, "and 10 errors more");

    // Each tab under tab_size 80 adds 80 spaces to a line that never ends, so the size limit is
    // what stops the conversion. Its error is the only one, and the bytes stay under a fixed
    // ceiling.
    TextOptions wide_tabs;
    wide_tabs.tab_size = 80;
    const PcText tabs = utf8_to_pc_text(std::string(100000, '\t'), wide_tabs);
    ASSERT_EQ(tabs.errors.size(), 1u);
    EXPECT_NE(tabs.errors[0].message.find("more than an issue can hold; conversion stopped"), std::string::npos)
        << tabs.errors[0].message;
    EXPECT_LE(tabs.bytes.size(), 567858u);
}

TEST(IssueText, OneSummaryLinePerKindOfChange) {
    const TextOptions defaults;
    // 163 columns: "a", 79 b, "c" and 79 d cannot share any 80-column line, so each such line
    // wraps into four pieces, three added; two lines make the 6 added.
    const std::string wide = "a " + std::string(79, 'b') + " c " + std::string(79, 'd');
    const PcText text =
        utf8_to_pc_text("\u201Ca\u201D \u201Cb\u201D \u2014 c\u2026\n\tx\ty\n" + wide + "\n" + wide, defaults);
    EXPECT_EQ(text_summary(text, defaults), (std::vector<std::string>{
                                                "6 characters replaced: \u201C \u201D \u2192 \" \u00D74, "
                                                "\u2014 \u2192 - \u00D71, \u2026 \u2192 ... \u00D71",
                                                "2 tabs turned into spaces (tab stops every 8 columns)",
                                                "2 lines wider than 80 columns wrapped at word boundaries "
                                                "(6 lines added)",
                                            }));
    const PcText spaces = utf8_to_pc_text("a\u2009b\u00ADc");
    EXPECT_EQ(
        text_summary(spaces, defaults),
        std::vector<std::string>{"2 characters replaced: U+2009 \u2192 space \u00D71, U+00AD \u2192 nothing \u00D71"});
    // A text needing no change gives no summary lines.
    EXPECT_TRUE(text_summary(utf8_to_pc_text("plain\n"), defaults).empty());
}

// Where a switch keeps a thing, the one warning says how many and where the
// first is; --strict says what the stand-in would have been.
TEST(IssueText, WarningsAndStrictErrorsNameThePlace) {
    const TextOptions keep = [] {
        TextOptions o;
        o.keep_tabs = true;
        o.wrap = false;
        return o;
    }();
    const std::string wide(81, 'w');
    const PcText text = utf8_to_pc_text("ok\n" + wide + "\nx\ty\n" + wide + "ww\t", keep);
    EXPECT_TRUE(text.errors.empty());
    ASSERT_EQ(text.warnings.size(), 2u);
    EXPECT_EQ(text.warnings[0].line, 3);
    EXPECT_EQ(text.warnings[0].column, 2);
    EXPECT_NE(text.warnings[0].message.find("2 tabs"), std::string::npos) << text.warnings[0].message;
    EXPECT_EQ(text.warnings[1].line, 2);
    EXPECT_NE(text.warnings[1].message.find("2 lines wider than 80 columns"), std::string::npos);
    EXPECT_NE(text.warnings[1].message.find("widest 84"), std::string::npos) << text.warnings[1].message;

    TextOptions strict;
    strict.strict = true;
    const PcText errors = utf8_to_pc_text("ok\n \u2014 \u2022", strict);
    ASSERT_EQ(errors.errors.size(), 2u);
    EXPECT_EQ(errors.errors[0].line, 2);
    EXPECT_EQ(errors.errors[0].column, 2);
    EXPECT_NE(errors.errors[0].message.find("has no code page 437 character"), std::string::npos);
    EXPECT_NE(errors.errors[0].message.find("becomes -"), std::string::npos) << errors.errors[0].message;
    EXPECT_NE(errors.errors[1].message.find("control byte and does not show; use \u2219 or \u00B7 for a bullet"),
              std::string::npos)
        << errors.errors[1].message;
}

// Byte 09h comes back from extract as its glyph; built again, it is the same
// byte and no tab warning, since the text holds no tab.
TEST(IssueText, TheTabGlyphRoundTripsWithoutAWarning) {
    // Byte 09h comes out as ○, and ○ converts back to 09h. No tab character was met, so tabs stays
    // 0 and no warning appears.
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
    // Bytes 1 to 255 except 7, 8, 9, 10 and 13 give 250 bytes on one line. Wrapping is off to keep
    // them on that line.
    std::string pc;
    for (int code = 1; code < 256; ++code)
        if (code != 7 && code != 8 && code != 9 && code != 10 && code != 13) pc += static_cast<char>(code);
    TextOptions one_line;
    one_line.wrap = false;
    const PcText back = utf8_to_pc_text(pc_text_to_utf8(pc), one_line);
    EXPECT_TRUE(back.errors.empty());
    EXPECT_EQ(back.bytes, pc);
}

TEST(IssueText, CountsLinesAsTheReaderDoes) {
    // LF bytes plus one: a trailing CR LF starts an empty second line, and the empty text is one
    // line.
    EXPECT_EQ(count_reader_lines("ab\r\ncd"), 2);
    EXPECT_EQ(count_reader_lines("ab\r\n"), 2);
    EXPECT_EQ(count_reader_lines("ab"), 1);
    EXPECT_EQ(count_reader_lines("\n"), 2);
    EXPECT_EQ(count_reader_lines(""), 1);
}

}  // namespace
