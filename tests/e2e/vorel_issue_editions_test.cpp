// vorel-issue html and epub, run as a user runs them: the web edition keeps
// a page it did not write unless forced, takes only web addresses for the
// browser edition, and rewrites its own; the e-book is a ZIP whose first
// entry is its uncompressed mimetype, and is never written over its input.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

class VorelIssueEditions : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir("vorel-issue-editions");
        issue_ = build_issue_with_tool(dir_, 12, {"Article\r\n", "Newsletter\r\n", "Members\r\n"});
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    ProcessResult tool(std::vector<std::string> args) {
        args.insert(args.begin(), bin_dir() + "/vorel-issue");
        return run_process(args, dir_);
    }

    std::string dir_;
    std::string issue_;
};

TEST_F(VorelIssueEditions, HtmlKeepsAPageItDidNotWrite) {
    ASSERT_EQ(std::filesystem::create_directory(dir_ + "/site"), true);
    write_file(dir_ + "/site/index.html", "<!DOCTYPE html><title>The browser edition</title>\n");
    const ProcessResult refused = tool({"html", "Vorel.dat", "site"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("site/index.html was not written by vorel-issue html"), std::string::npos)
        << refused.err;
    EXPECT_EQ(read_file(dir_ + "/site/index.html"), "<!DOCTYPE html><title>The browser edition</title>\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/site/title.png"));

    // Its own page it rewrites; another's only with --force.
    ASSERT_EQ(tool({"html", "Vorel.dat", "web"}).exit_code, 0);
    EXPECT_EQ(tool({"html", "Vorel.dat", "web"}).exit_code, 0);
    const ProcessResult forced = tool({"html", "--force", "Vorel.dat", "site"});
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_NE(read_file(dir_ + "/site/index.html").find("Vorel Digest, issue #12"), std::string::npos);
}

TEST_F(VorelIssueEditions, HtmlLinksTheBrowserEditionByDefaultOneFolderUp) {
    ASSERT_EQ(tool({"html", "Vorel.dat", "web"}).exit_code, 0);
    const std::string page = read_file(dir_ + "/web/index.html");
    EXPECT_NE(page.find("href=\"../?issue=Vorel.dat#article\""), std::string::npos);
    const struct {
        const char* site;
        int exit_code;
    } rows[] = {{"https://example.org/vorel/", 0}, {"javascript:alert(1)", 1}, {"../?issue=x", 1}};
    for (const auto& row : rows)
        EXPECT_EQ(tool({"html", "Vorel.dat", "web2", "--site", row.site}).exit_code, row.exit_code) << row.site;
}

TEST_F(VorelIssueEditions, EpubIsAZipWithItsMimetypeFirstAndNeverOverItsInput) {
    const ProcessResult made = tool({"epub", "Vorel.dat", "issue.epub"});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const std::string book = read_file(dir_ + "/issue.epub");
    // A local file header, stored (method 0), named "mimetype", no extra
    // field, then the media type itself.
    ASSERT_GT(book.size(), 58u);
    EXPECT_EQ(book.substr(0, 4), std::string("PK\x03\x04", 4));
    EXPECT_EQ(book[8], 0);
    EXPECT_EQ(book[9], 0);
    EXPECT_EQ(book[28], 0);
    EXPECT_EQ(book.substr(30, 8), "mimetype");
    EXPECT_EQ(book.substr(38, 20), "application/epub+zip");

    const std::string before = read_file(issue_);
    const ProcessResult over = tool({"epub", "Vorel.dat", "./Vorel.dat"});
    EXPECT_EQ(over.exit_code, 2) << over.err;  // not an .epub name: wrong usage
    ASSERT_EQ(symlink("Vorel.dat", (dir_ + "/book.epub").c_str()), 0);
    const ProcessResult linked = tool({"epub", "Vorel.dat", "book.epub"});
    EXPECT_EQ(linked.exit_code, 1);
    EXPECT_NE(linked.err.find("is the same file as the input"), std::string::npos) << linked.err;
    EXPECT_EQ(read_file(issue_), before);
}

}  // namespace
