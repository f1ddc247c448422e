// Authoring an issue as people write: typed text through `vorel-issue build`,
// what `info` says a reader will show, the one size limit at its edge in
// build, info and the reader, and the sample's extract/build round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/issue_format/issue_format.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

std::string lines_of(int count, int width, char fill = 'x') {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(width, fill) + "\n";
    return text;
}

class IssueAuthoring : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir("authoring");
        ASSERT_TRUE(write_flat_title_png(dir_ + "/title.png", 1));
        write_file(dir_ + "/short.txt", "Short\n");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    ProcessResult tool(std::vector<std::string> args) {
        args.insert(args.begin(), bin_dir() + "/vorel-issue");
        return run_process(args, dir_);
    }
    ProcessResult build(const std::string& output, const std::string& article, const std::string& newsletter,
                        const std::string& memberlist, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"build",    "-o",           output,      "--number", "3",
                                         "--title",  "title.png",    "--article", article,    "--newsletter",
                                         newsletter, "--memberlist", memberlist};
        args.insert(args.end(), extra.begin(), extra.end());
        return tool(args);
    }
    ProcessResult reader(const std::string& data, const std::string& keys) {
        return run_process(
            {bin_dir() + "/reader", "--headless", "--data", data, "--keys", keys, "--idle-limit", "1000"}, dir_);
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_ + "/" + name); }

    std::string dir_;
};

// What a word processor makes: curly quotes, dashes, an ellipsis, a bullet,
// tabs, a long paragraph. It builds, saying once what was changed.
TEST_F(IssueAuthoring, TypedTextBuildsWithOneLinePerChange) {
    write_file(dir_ + "/typed.txt",
               "\u201CHello,\u201D she said \u2014 \u201Cwelcome\u2026\u201D\n"
               "\u2022 Name\tRole\tSince\n"
               "   This paragraph was typed in one go, the way a word processor keeps it, and it runs on past "
               "the edge.\n");
    const ProcessResult built = build("Vorel.dat", "typed.txt", "short.txt", "short.txt");
    ASSERT_EQ(built.exit_code, 0) << built.err;
    EXPECT_NE(built.err.find("typed.txt: 7 characters replaced: \u201C \u201D \u2192 \" \u00D74, \u2014 \u2192 - "
                             "\u00D71, \u2026 \u2192 ... \u00D71, \u2022 \u2192 \u2219 \u00D71\n"),
              std::string::npos)
        << built.err;
    EXPECT_NE(built.err.find("typed.txt: 2 tabs turned into spaces (tab stops every 8 columns)\n"), std::string::npos);
    EXPECT_NE(built.err.find("typed.txt: 1 line wider than 80 columns wrapped at word boundaries (1 line added)\n"),
              std::string::npos);
    EXPECT_EQ(built.err.find("warning: typed.txt"), std::string::npos) << built.err;
    ASSERT_EQ(tool({"extract", "Vorel.dat", "out"}).exit_code, 0);
    EXPECT_EQ(read_file(dir_ + "/out/article.txt"),
              "\"Hello,\" she said - \"welcome...\"\n"
              "\u2219 Name  Role    Since\n"
              "   This paragraph was typed in one go, the way a word processor keeps it, and it\n"
              "   runs on past the edge.\n");
    EXPECT_EQ(tool({"info", "Vorel.dat"}).exit_code, 0);

    // The list of stand-ins, as build uses it.
    const ProcessResult list = tool({"info", "--stand-ins"});
    EXPECT_EQ(list.exit_code, 0);
    EXPECT_NE(list.out.find("U+2014  \u2014  \u2192 -  (em dash)\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("U+2009  U+2009  \u2192 space  (thin space)\n"), std::string::npos) << list.out;

    // --strict: each replaced character is an error, and nothing is written.
    const ProcessResult strict = build("Strict.dat", "typed.txt", "short.txt", "short.txt", {"--strict"});
    EXPECT_EQ(strict.exit_code, 1);
    EXPECT_NE(strict.err.find("typed.txt:1:1: '\u201C' (U+201C) has no code page 437 character (--strict"),
              std::string::npos)
        << strict.err;
    EXPECT_NE(strict.err.find("nothing written to Strict.dat"), std::string::npos);
    EXPECT_FALSE(exists("Strict.dat"));

    // --keep-tabs and --no-wrap: one warning each, with the count.
    const ProcessResult kept =
        build("Kept.dat", "typed.txt", "short.txt", "short.txt", {"--keep-tabs", "--no-wrap", "--tab-size", "4"});
    ASSERT_EQ(kept.exit_code, 0) << kept.err;
    EXPECT_NE(kept.err.find("warning: typed.txt:2:7: 2 tabs kept (--keep-tabs)"), std::string::npos) << kept.err;
    EXPECT_NE(kept.err.find("warning: typed.txt:3: 1 line wider than 80 columns (--no-wrap)"), std::string::npos);
    const ProcessResult info = tool({"info", "Kept.dat"});
    EXPECT_EQ(info.exit_code, 1);
    EXPECT_NE(info.out.find("problem: section 1 (Article) has 1 line wider than 80 columns (the first is line 3, "
                            "the widest 103 columns): the viewer cuts them at column 80\n"),
              std::string::npos)
        << info.out;
}

// info tells what a reader with the default memory will not show: the
// columns past 80 and the lines past its pool. The reader agrees: End shows
// line 2048 at the foot of its last page.
TEST_F(IssueAuthoring, InfoTellsWhatTheViewerCutsAndThePoolLeavesOut) {
    std::string long_section;
    for (int i = 1; i <= 2301; ++i) long_section += "line " + std::to_string(i) + "\n";
    write_file(dir_ + "/long.txt", long_section);
    write_file(dir_ + "/wide.txt", "ok\n" + std::string(195, 'w') + "\n" + std::string(81, 'v') + "\n");
    const ProcessResult built = build("Vorel.dat", "wide.txt", "long.txt", "short.txt", {"--no-wrap"});
    ASSERT_EQ(built.exit_code, 0) << built.err;
    EXPECT_NE(built.err.find("warning: long.txt has 2301 lines, more than the line pool holds with the default "
                             "memory: the reader shows lines 1..2048 of 2301; move 253 lines into another section or a next "
                             "issue, or shorten the text\n"),
              std::string::npos)
        << built.err;

    const ProcessResult info = tool({"info", "Vorel.dat"});
    EXPECT_EQ(info.exit_code, 1);
    EXPECT_NE(info.out.find("problem: section 1 (Article) has 2 lines wider than 80 columns (the first is line 2, "
                            "the widest 195 columns): the viewer cuts them at column 80\n"),
              std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("problem: section 2 (Newsletter) has 2301 lines, more than the line pool holds with "
                            "the default memory: the reader shows lines 1..2048 of 2301; move 253 lines into another "
                            "section or a next issue, or shorten the text\n"),
              std::string::npos)
        << info.out;
    // The table counts the lines as the problem does, as an editor does.
    EXPECT_NE(info.out.find("Newsletter  start"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("lines   2301\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("2 problems: the reader cannot show this file as intended\n"), std::string::npos);

    reader("Vorel.dat", "wait:8000 Down Enter wait:3000 End wait:500 dump:end");
    const std::string screen = read_file(dir_ + "/end.txt");
    EXPECT_NE(screen.find("line 2048 "), std::string::npos) << screen;
    EXPECT_EQ(screen.find("line 2049"), std::string::npos) << screen;
}

// The largest issue: three sections of 2048 lines of 80 columns with their
// CR LF behind the head, 567,858 bytes. build writes it, info takes it, the
// reader opens it; one byte more is refused by each, in the same words.
TEST_F(IssueAuthoring, TheOneSizeLimitAtItsEdge) {
    const std::string full = lines_of(2048, 80);
    write_file(dir_ + "/full.txt", full);
    write_file(dir_ + "/over.txt", full + "x");
    const ProcessResult edge = build("Edge.dat", "full.txt", "full.txt", "full.txt");
    ASSERT_EQ(edge.exit_code, 0) << edge.err;
    EXPECT_EQ(edge.out, "Edge.dat: issue #3, 567858 bytes\n");
    EXPECT_EQ(tool({"info", "Edge.dat"}).exit_code, 0);

    const std::string words =
        " bytes, larger than an issue file can be (at most 567,858 bytes: the title picture and three sections of "
        "2048 lines of 80 columns, all that the reader can show)";
    const ProcessResult over = build("Over.dat", "full.txt", "full.txt", "over.txt");
    EXPECT_EQ(over.exit_code, 1);
    EXPECT_NE(over.err.find("vorel-issue: Over.dat: 567,859" + words + "; nothing written\n"), std::string::npos)
        << over.err;
    EXPECT_FALSE(exists("Over.dat"));

    write_file(dir_ + "/Over.dat", read_file(dir_ + "/Edge.dat") + "!");
    const ProcessResult info = tool({"info", "Over.dat"});
    EXPECT_EQ(info.exit_code, 1);
    EXPECT_NE(info.out.find("problem: Over.dat: 567,859" + words + "\n"), std::string::npos) << info.out;

    const ProcessResult opened = reader("Edge.dat", "wait:8000 Enter wait:3000 dump:edge");
    EXPECT_EQ(opened.err.find("larger"), std::string::npos) << opened.err;
    EXPECT_NE(read_file(dir_ + "/edge.txt").find("\n" + std::string(80, 'x') + "\n"), std::string::npos);
    const ProcessResult refused = reader("Over.dat", "");
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.out.find("Error Loading Vorel.Dat"), std::string::npos) << refused.out;
    EXPECT_EQ(refused.err, "reader: Over.dat: 567,859" + words + "\n");
}

// The sample issue, extracted, gives back its texts as written (the default
// conversion changes nothing in them), and built again is the same file to
// the byte.
TEST_F(IssueAuthoring, SampleExtractedAndBuiltAgainIsTheSameFile) {
    const std::string sample = bin_dir() + "/../Vorel.dat";
    ASSERT_TRUE(std::filesystem::exists(sample));
    ASSERT_EQ(tool({"extract", sample, "out"}).exit_code, 0);
    const std::string samples = std::string(VOREL_E2E_DATA) + "/../../../samples/";
    for (const char* text : {"article.txt", "newsletter.txt", "memberlist.txt"})
        EXPECT_EQ(read_file(dir_ + "/out/" + text), read_file(samples + text)) << text;
    const ProcessResult again =
        tool({"build", "-o", "Again.dat", "--number", "12", "--title", "out/title.png", "--article", "out/article.txt",
              "--newsletter", "out/newsletter.txt", "--memberlist", "out/memberlist.txt"});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(read_file(dir_ + "/Again.dat"), read_file(sample));
}

}  // namespace
