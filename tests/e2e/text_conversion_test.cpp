// Authors' text from anywhere through `vorel-issue build`, then paged in the
// headless reader: accents in any Unicode form, names in many languages,
// characters with no form in code page 437, links that must stay whole, a
// word too long for any line, a text in another encoding, and a text too
// large for any issue.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

// Each test gets a fresh folder holding a flat title picture and short.txt, which fills both the
// newsletter and the member list so only text.txt, the Article, varies; TearDown removes the
// folder.
class TextConversion : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir("conversion");
        ASSERT_TRUE(write_flat_title_png(dir_ + "/title.png", 1));
        write_file(dir_ + "/short.txt", "Short\n");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The fixed build command for issue 3 writing Vorel.dat; a case's extra options are appended
    // after the inputs.
    std::vector<std::string> build_args(const std::vector<std::string>& extra) const {
        std::vector<std::string> args = {bin_dir() + "/vorel-issue", "build", "-o", "Vorel.dat", "--number", "3",
                                         "--title", "title.png", "--article", "text.txt", "--newsletter", "short.txt",
                                         "--memberlist", "short.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // The Article's first page as the viewer shows it, rows without their
    // trailing spaces.
    std::vector<std::string> first_page() {
        // Waits for the menu, opens its first entry with Enter, and dumps the page the viewer
        // shows to page.txt in the test's folder.
        const ProcessResult run =
            run_process({bin_dir() + "/reader", "--headless", "--data", "Vorel.dat", "--keys",
                         "wait:8000 Enter wait:3000 dump:page", "--idle-limit", "1000"},
                        dir_);
        std::vector<std::string> rows;
        std::istringstream screen(read_file(dir_ + "/page.txt"));
        // An all-blank row gives npos from find_last_not_of, and npos + 1 wraps to 0, so it
        // becomes an empty string rather than staying blank.
        for (std::string row; std::getline(screen, row);) rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
        return rows;
    }

    std::string dir_;
};

// Rows must match exactly, so an expected row's leading spaces matter.
bool has_row(const std::vector<std::string>& rows, const std::string& row) {
    for (const std::string& r : rows)
        if (r == row) return true;
    return false;
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Searching again from at + 1 counts overlapping matches: "aa" occurs twice in "aaa"; an empty
    // text gives 0.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(TextConversion, TextFromAnywhereBuildsAndReadsAsExpected) {
    const std::string url = "https://lists.example.org/pipermail/vorel-dev/2022-September/048352.html#thread";
    // The link is 79 columns: moved from 10 spaces of indent, 89 columns, to 1, it fills exactly
    // 80 and stays whole.
    ASSERT_EQ(url.size(), 79u);
    // For the 90-column word under 3 spaces of indent, the expected rows keep the indent: 3 + 77 =
    // 80 columns, then 3 + 13, since 77 + 13 = 90.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> options;
        int exit_code;
        size_t error_lines;  // lines of standard error about text.txt, on failure
        std::string said;  // on standard error
        std::vector<std::string> rows;  // on the Article's first page
    } cases[] = {
        {"decomposed accents", "Cafe\u0301 Sekleta\u0301r\n", {}, 0, 0, "", {"Caf\u00E9 Seklet\u00E1r"}},
        {"Czech names",
         "Anton\u00EDn Dvo\u0159\u00E1k, \u0160koda\n",
         {},
         0,
         0,
         "text.txt: 2 characters replaced: \u0159 \u2192 r \u00D71, \u0160 \u2192 S \u00D71\n",
         {"Anton\u00EDn Dvor\u00E1k, Skoda"}},
        {"Polish names",
         "\u0141ukasz Pawe\u0142, \u017B\u00F3\u0142w\n",
         {},
         0,
         0,
         "text.txt: 4 characters replaced: \u0142 \u2192 l \u00D72, \u0141 \u2192 L \u00D71, \u017B \u2192 Z \u00D71\n",
         {"Lukasz Pawel, Z\u00F3lw"}},
        {"Hungarian names",
         "Erd\u0151s P\u00E1l, M\u0171egyetem\n",
         {},
         0,
         0,
         "text.txt: 2 characters replaced: \u0151 \u2192 \u00F6 \u00D71, \u0171 \u2192 \u00FC \u00D71\n",
         {"Erd\u00F6s P\u00E1l, M\u00FCegyetem"}},
        {"French names",
         "\u00C8ve Lef\u00E8vre, \u0152uvre\n",
         {},
         0,
         0,
         "text.txt: 2 characters replaced: \u00C8 \u2192 E \u00D71, \u0152 \u2192 OE \u00D71\n",
         {"Eve Lef\u00E8vre, OEuvre"}},
        {"German names kept exactly", "J\u00FCrgen M\u00FC\u00DFig, \u00C4rger\n", {}, 0, 0, "", {"J\u00FCrgen M\u00FC\u00DFig, \u00C4rger"}},
        {"CJK and emoji: an error naming the way out",
         "ok\n\u4E2D\u6587 \U0001F600\n",
         {},
         1,
         3,
         "vorel-issue: text.txt:2:1: '\u4E2D' (U+4E2D) has no code page 437 character and no nearer form "
         "(--replace-unshowable writes ? for each such character)\n",
         {}},
        {"CJK and emoji as question marks",
         "\u4E2D\u6587 \U0001F600 ok\n",
         {"--replace-unshowable"},
         0,
         0,
         "text.txt: 3 characters replaced: \u4E2D \u6587 \U0001F600 \u2192 ? \u00D73\n",
         {"?? ? ok"}},
        {"indented 79-column link whole",
         std::string(10, ' ') + url + "\n",
         {},
         0,
         0,
         "text.txt: indentation moved left to keep a word whole on 1 line: text.txt:1\n",
         {" " + url}},
        {"90-column word cut and said",
         "   " + std::string(90, 'w') + "\n",
         {},
         0,
         0,
         "text.txt: a word wider than 80 columns cut on 1 line: text.txt:1\n",
         {"   " + std::string(77, 'w'), "   " + std::string(13, 'w')}},
        {"Latin-1: one line with the way out",
         "Gr\xFC\xDF" "e\naus M\xFCnchen\n",
         {},
         1,
         1,
         "vorel-issue: text.txt: not valid UTF-8: 3 bytes on 2 lines, the first at line 1, column 3; the text "
         "looks like Latin-1 (ISO-8859-1); convert it with: iconv -f LATIN1 -t UTF-8 text.txt > text-utf8.txt\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the previous case's output first keeps a failing case's check that no Vorel.dat
        // exists from seeing a file built earlier.
        std::filesystem::remove(dir_ + "/Vorel.dat");
        write_file(dir_ + "/text.txt", c.text);
        const ProcessResult built = run_process(build_args(c.options), dir_);
        EXPECT_EQ(built.exit_code, c.exit_code) << built.err;
        // The expected message need only appear somewhere in standard error.
        if (!c.said.empty()) {
            EXPECT_NE(built.err.find(c.said), std::string::npos) << built.err;
        }
        if (c.exit_code != 0) {
            // Counts lines starting with "vorel-issue: text.txt": those after a newline, plus one
            // if standard error opens with one; the Latin-1 case expects a single line though it
            // has 3 bad bytes on 2 lines.
            EXPECT_EQ(occurrences(built.err, "\nvorel-issue: text.txt") + built.err.starts_with("vorel-issue: text.txt"),
                      c.error_lines)
                << built.err;
            EXPECT_FALSE(std::filesystem::exists(dir_ + "/Vorel.dat"));
            continue;
        }
        // With nothing expected to be said, standard error must not mention a replacement at all,
        // as for the decomposed accents and the German names.
        if (c.said.empty()) {
            EXPECT_EQ(built.err.find("replaced"), std::string::npos) << built.err;
        }
        const std::vector<std::string> rows = first_page();
        // Each expected row must appear somewhere on the first page, not at a fixed row.
        for (const std::string& row : c.rows) EXPECT_TRUE(has_row(rows, row)) << row;
    }
}

// Errors past the first 20 are one line with the count.
TEST_F(TextConversion, ManyErrorsEndInOneCountLine) {
    // 500 lines of one euro sign each: 20 errors are named by code point and the other 500 − 20 =
    // 480 fold into the count line.
    std::string euros;
    for (int i = 0; i < 500; ++i) euros += "\u20AC\n";
    write_file(dir_ + "/text.txt", euros);
    const ProcessResult built = run_process(build_args({}), dir_);
    EXPECT_EQ(built.exit_code, 1);
    EXPECT_EQ(occurrences(built.err, "(U+20AC)"), 20u) << built.err;
    EXPECT_NE(built.err.find("vorel-issue: text.txt: and 480 errors more\n"), std::string::npos) << built.err;
}

// A text that could never fit an issue is refused before it is expanded, and
// one that grows past the limit while its tabs are expanded stops there:
// under a memory limit either is a clear error, exit 1. (Sanitizer builds
// reserve far more address space than any such limit allows.)
#if defined(__SANITIZE_ADDRESS__)
#define VOREL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// VOREL_SANITIZED is set by GCC's __SANITIZE_ADDRESS__ or by clang's
// __has_feature(address_sanitizer); either alone suffices.
#define VOREL_SANITIZED 1
#endif
#endif
// With --tab-size 80, 5,000,000 tabs would expand to 400,000,000 columns and 2,000,000 to
// 160,000,000; the first is refused before expansion, the second stops during it, and both must
// fail with exit 1 and no Vorel.dat.
TEST_F(TextConversion, HugeTabTextsAreRefusedUnderAMemoryLimit) {
    const struct {
        const char* name;
        size_t tabs;
        std::string said;
    } cases[] = {
        {"5 MB of tabs", 5'000'000, "more than any issue could hold after conversion"},
        {"2 MB of tabs", 2'000'000, "more than an issue can hold; conversion stopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir_ + "/text.txt", std::string(c.tabs, '\t'));
        std::vector<std::string> args = build_args({"--tab-size", "80"});
#ifndef VOREL_SANITIZED
        // bash limits virtual memory to 800000 KiB, then exec "$@" replaces it with the tool; the
        // "bash" argument fills $0 so the tool's path becomes $1. Sanitizer builds skip the limit
        // and run the tool directly.
        args.insert(args.begin(), {"/bin/bash", "-c", "ulimit -v 800000 && exec \"$@\"", "bash"});
#endif
        const ProcessResult built = run_process(args, dir_);
        EXPECT_EQ(built.exit_code, 1) << built.err;
        EXPECT_NE(built.err.find(c.said), std::string::npos) << built.err;
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/Vorel.dat"));
    }
}

}  // namespace
