// vorel-issue site and search as a keeper of an archive runs them: issues
// added to an archive that is there, files that are no issues, and the
// search's lines ready for the reader's --goto.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/platform/host_interface.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the vorel-issue tool's site and search commands, and the reader, as child processes in a
// temporary folder, then checks what they print and leave on disk. SetUp builds three issue files
// with the tool, each with a word of its own in its first text, plus the web files that site
// copies. Each test calls site, which writes the archive into "out". files() snapshots each
// archive file with its inode, so two snapshots taken around a second site run show which files
// that run rewrote. TearDown removes the whole folder.
class ArchiveSite : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir("archive-site");
        // What the tool takes from the browser edition's build: it copies
        // the files as they are.
        fs::create_directory(dir_ + "/web");
        // Each file holds only a comment line with its own name.
        for (const char* name : {"index.html", "sw.js", "archive-search.js", "shelf.js", "shelf.css",
                                 "search-results.js", "archive-offline.js", "archive-sw.js", "issue-facts.js"})
            write_file(dir_ + "/web/" + name, std::string("// ") + name + "\n");
        const char* words[] = {"aardvark", "bandicoot", "capybara"};
        // Issue i+1's first text is "Issue A", "Issue B" or "Issue C", then "the <word> speaks",
        // so each word is found in exactly one issue. Its second text, "News\nof the week", is the
        // same in all three.
        for (int i = 0; i < 3; ++i) {
            const std::string folder = dir_ + "/" + std::to_string(i + 1);
            fs::create_directory(folder);
            build_issue_with_tool(folder, static_cast<uint16_t>(i + 1),
                                  {std::string("Issue ") + char('A' + i) + "\nthe " + words[i] + " speaks\n",
                                   "News\nof the week", "Members"});
            // The tool writes Vorel.dat into the folder; the rename moves it up as issue1.dat to
            // issue3.dat, the names that site is given.
            fs::rename(folder + "/Vorel.dat", dir_ + "/issue" + std::to_string(i + 1) + ".dat");
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The tool's path goes first and the process runs in dir_, so relative arguments such as "out"
    // and "web" resolve there.
    ProcessResult tool(std::vector<std::string> args) {
        args.insert(args.begin(), bin_dir() + "/vorel-issue");
        return run_process(args, dir_);
    }
    ProcessResult site(std::vector<std::string> issues) {
        std::vector<std::string> args = {"site", "out", "--web", "web"};
        args.insert(args.end(), issues.begin(), issues.end());
        return tool(args);
    }
    // Every file of the archive and its inode: a file replaced gets a new one.
    std::map<std::string, ino_t> files() const {
        std::map<std::string, ino_t> out;
        for (const auto& entry : fs::recursive_directory_iterator(dir_ + "/out"))
            if (entry.is_regular_file()) {
                struct stat status {};
                stat(entry.path().c_str(), &status);
                // Keys are paths relative to out, such as "reader/issue2.dat".
                out[fs::relative(entry.path(), dir_ + "/out").string()] = status.st_ino;
            }
        return out;
    }
    std::string dir_;
};

TEST_F(ArchiveSite, AddingAnIssueRewritesOnlyWhatItMust) {
    const ProcessResult first = site({"issue1.dat", "issue2.dat"});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const auto before = files();
    ASSERT_TRUE(before.contains("reader/issue2.dat"));
    ASSERT_TRUE(before.contains("covers/issue1.dat.png"));
    ASSERT_TRUE(before.contains("html/issue1.dat/index.html"));

    // This run names only issue3.dat, yet later searches still find issues 1 and 2, so the tool
    // adds to the archive already in out.
    const ProcessResult added = site({"issue3.dat"});
    ASSERT_EQ(added.exit_code, 0) << added.err;
    const auto after = files();
    std::set<std::string> changed;
    for (const auto& [name, inode] : after)
        if (!before.contains(name) || before.at(name) != inode) changed.insert(name);
    const std::set<std::string> expected = {
        "reader/issue3.dat", "covers/issue3.dat.png", "html/issue3.dat/index.html", "html/issue3.dat/title.png",
        "epub/issue3.dat.epub",
        "search/t/2.txt", "search/s/000.bin", "search/issues/0.json", "search/meta.json",
        "index.html", "archive.json"};
    EXPECT_EQ(changed, expected);
    // Six of the eleven changed names are new files, so the other five are existing files that
    // were replaced.
    EXPECT_EQ(after.size(), before.size() + 6);

    // All three are on the shelf, and each word is found in its own issue.
    const auto search = tool({"search", "out", "capybara"});
    EXPECT_EQ(search.exit_code, 0) << search.err;
    // Each hit is one tab-separated line: the issue file's path in the archive, its number, the
    // place in --goto form, and the line that matched.
    EXPECT_EQ(search.out, "out/reader/issue3.dat\t#3\tarticle:2\tthe capybara speaks\n");
    EXPECT_EQ(tool({"search", "out", "aardvark"}).out, "out/reader/issue1.dat\t#1\tarticle:2\tthe aardvark speaks\n");
    // A phrase over a line end.
    EXPECT_EQ(tool({"search", "out", "news of"}).out,
              "out/reader/issue1.dat\t#1\tnewsletter:1\tNews\n"
              "out/reader/issue2.dat\t#2\tnewsletter:1\tNews\n"
              "out/reader/issue3.dat\t#3\tnewsletter:1\tNews\n");
    const auto none = tool({"search", "out", "zebra"});
    // A search with no hit exits with 1 and prints nothing.
    EXPECT_EQ(none.exit_code, 1);
    EXPECT_EQ(none.out, "");
}

TEST_F(ArchiveSite, AFileThatIsNoIssueIsNamedAndSkipped) {
    write_file(dir_ + "/notes.txt", "just some notes\n");
    const ProcessResult result = site({"issue1.dat", "notes.txt", "issue2.dat"});
    // The file that is no issue makes the exit code 1, but the issues named around it are still
    // added.
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("notes.txt: not an issue file"), std::string::npos) << result.err;
    const auto archive = files();
    EXPECT_TRUE(archive.contains("reader/issue1.dat"));
    EXPECT_TRUE(archive.contains("reader/issue2.dat"));
    EXPECT_FALSE(archive.contains("reader/notes.txt"));
    // No name containing ".building" is left in the archive after the run.
    for (const auto& [name, inode] : archive) EXPECT_EQ(name.find(".building"), std::string::npos) << name;
}

TEST_F(ArchiveSite, TheReaderOpensAnArchivesIssueByName) {
    ASSERT_EQ(site({"issue1.dat", "issue2.dat"}).exit_code, 0);
    // The issue is named by its file name within the out archive; the page dump from "dump:page"
    // is read back from page.txt in dir_.
    const ProcessResult run = run_process({bin_dir() + "/reader", "--headless", "--archive", "out", "--data",
                                           "issue2.dat", "--goto", "article:2", "--idle-limit", "1000", "--keys",
                                           "dump:page"},
                                          dir_);
    EXPECT_EQ(run.exit_code, kExitScriptIdle) << run.err;
    const std::string page = read_file(dir_ + "/page.txt");
    EXPECT_NE(page.find("the bandicoot speaks"), std::string::npos) << page;
}

}  // namespace
