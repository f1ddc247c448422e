// vorel-issue on an unlucky machine and under careless commands: a failing
// read, a folder, a pipe or a device where a file belongs, an output that is
// one of the inputs (by any name), a link, a private file, a TMPDIR that is
// missing or holds a blank, a full disk. Each row gives the line the tool must
// say and its exit code; every file that was there before (inputs and old
// outputs) must be byte for byte and mode for mode as it was, apart from the
// outputs a successful row writes, which keep their mode and links.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/png/png_io.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

const std::string kEio = std::strerror(EIO);
const std::string kNoSpace = std::strerror(ENOSPC);

// Every entry under `dir` by its relative name: kind, mode and, for a
// file, its bytes.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string path = entry.path().string();
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) continue;
        std::string state = std::to_string(status.st_mode);
        if (S_ISREG(status.st_mode)) state += " " + read_file(path);
        if (S_ISLNK(status.st_mode)) state += " -> " + std::filesystem::read_symlink(entry.path()).string();
        entries[path.substr(dir.size() + 1)] = state;
    }
    return entries;
}

bool is_character_device(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

struct Row {
    const char* what;
    std::vector<std::string> args;
    std::string err_line;  // a line the tool must print on standard error ("" for none)
    int exit_code;
    std::set<std::string> written = {};  // outputs that may change (a successful row)
    std::string tmpdir = "";  // TMPDIR for the run, "" to leave it as it is
};

class VorelIssueFailures : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir("vorel-issue-failures");
        write_file(dir_ + "/a.txt", "Article\n");
        write_file(dir_ + "/b.txt", "Newsletter\n");
        write_file(dir_ + "/c.txt", "Members\n");
        ASSERT_TRUE(write_flat_title_png(dir_ + "/title.png", 7));
        std::string error;
        RgbImage photo;
        photo.width = 64;
        photo.height = 40;
        for (int i = 0; i < 64 * 40 * 3; ++i) photo.rgb.push_back(static_cast<uint8_t>(i * 7));
        ASSERT_TRUE(write_png_rgb(dir_ + "/photo.png", photo, error)) << error;
        ASSERT_EQ(link((dir_ + "/photo.png").c_str(), (dir_ + "/photo-link.gif").c_str()), 0);
        ASSERT_EQ(tool(build_args("Vorel.dat")).exit_code, 0);
        // The old output: private, with a second name and a link to it.
        ASSERT_EQ(chmod((dir_ + "/Vorel.dat").c_str(), 0600), 0);
        ASSERT_EQ(link((dir_ + "/Vorel.dat").c_str(), (dir_ + "/Vorel-hard.dat").c_str()), 0);
        ASSERT_EQ(symlink("Vorel.dat", (dir_ + "/issue-link").c_str()), 0);
        write_file(dir_ + "/private.dat", "an older issue");
        ASSERT_EQ(chmod((dir_ + "/private.dat").c_str(), 0600), 0);
        ASSERT_EQ(link((dir_ + "/a.txt").c_str(), (dir_ + "/a-hard.txt").c_str()), 0);
        ASSERT_EQ(symlink("a.txt", (dir_ + "/a-link.txt").c_str()), 0);
        ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0755), 0);
        ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0644), 0);
        // An earlier extract, to be kept.
        ASSERT_EQ(mkdir((dir_ + "/out").c_str(), 0755), 0);
        write_file(dir_ + "/out/article.txt", "edited by hand\n");
        ASSERT_EQ(mkdir((dir_ + "/half").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((dir_ + "/half/memberlist.txt").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((dir_ + "/issue-copy").c_str(), 0755), 0);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static std::vector<std::string> build_args(const std::string& output, const std::string& article = "a.txt",
                                               const std::string& title = "title.png",
                                               const std::string& newsletter = "b.txt") {
        return {"build", "-o",           output,     "--number",     "3",    "--title", title, "--article",
                article, "--newsletter", newsletter, "--memberlist", "c.txt"};
    }
    ProcessResult tool(std::vector<std::string> args, const std::string& tmpdir = "") {
        args.insert(args.begin(), bin_dir() + "/vorel-issue");
        if (!tmpdir.empty()) args.insert(args.begin(), {"/usr/bin/env", "TMPDIR=" + tmpdir});
        return run_process(args, dir_);
    }

    std::string dir_;
};

TEST_F(VorelIssueFailures, EachRowSaysItsLineAndLosesNothing) {
    const std::string missing_tmp = dir_ + "/no-such-tmp";
    const std::string blank_tmp = dir_ + "/tmp with blanks";
    ASSERT_EQ(mkdir(blank_tmp.c_str(), 0755), 0);
    const std::string kNoneWritten = "vorel-issue: nothing written to Vorel.dat";
    const std::vector<Row> rows = {
        // build
        {"build: a text whose read fails", build_args("Vorel.dat", "/proc/self/mem"),
         "vorel-issue: cannot read /proc/self/mem: " + kEio, 1},
        {"build: a folder as a text", build_args("Vorel.dat", "folder"), "vorel-issue: folder is a folder, not a file",
         1},
        {"build: a named pipe as a text", build_args("Vorel.dat", "a.txt", "title.png", "pipe"),
         "vorel-issue: pipe is a named pipe, not a file", 1},
        {"build: a device as the picture", build_args("Vorel.dat", "a.txt", "/dev/zero"),
         "vorel-issue: /dev/zero is a character device, not a file", 1},
        {"build: the output is the article", build_args("a.txt"),
         "vorel-issue: a.txt is both an input and the output; give another output", 1},
        {"build: the output is a hard link to the article", build_args("a-hard.txt"),
         "vorel-issue: a-hard.txt is the same file as the input a.txt; give another output", 1},
        {"build: the output is a symbolic link to the article", build_args("a-link.txt"),
         "vorel-issue: a-link.txt is the same file as the input a.txt; give another output", 1},
        {"build: the output is the picture", build_args("./title.png"),
         "vorel-issue: ./title.png is the same file as the input title.png; give another output", 1},
        {"build: a full disk", build_args("/dev/full"), "vorel-issue: cannot write /dev/full: " + kNoSpace, 1},
        {"build: a pipe nobody reads", build_args("pipe"), "vorel-issue: cannot write pipe: no program reads the pipe",
         1},
        {"build: a missing folder", build_args("nowhere/Vorel.dat"),
         "vorel-issue: cannot write nowhere/Vorel.dat: the folder nowhere does not exist", 1},
        {"build: a folder as the output", build_args("folder"), "vorel-issue: cannot write folder: it is a folder", 1},
        {"build: a device written, not replaced", build_args("/dev/null"), "", 0},
        {"build: over the private file with two names",
         build_args("Vorel.dat"),
         "",
         0,
         {"Vorel.dat", "Vorel-hard.dat"}},
        {"build: over a private file", build_args("private.dat"), "", 0, {"private.dat"}},
        {"build: through the link", build_args("issue-link"), "", 0, {"Vorel.dat", "Vorel-hard.dat"}},
        // title
        {"title: the output is the input",
         {"title", "photo.png", "-o", "photo.png"},
         "vorel-issue: photo.png is both an input and the output; give another output",
         1},
        {"title: the preview is the input under another name",
         {"title", "photo.png", "-o", "new.png", "--preview", "photo-link.gif"},
         "vorel-issue: photo-link.gif is the same file as the input photo.png; give another output",
         1},
        {"title: a picture whose read fails",
         {"title", "/proc/self/mem", "-o", "new.png"},
         "vorel-issue: cannot read /proc/self/mem: " + kEio,
         1},
        {"title: a folder", {"title", "folder", "-o", "new.png"}, "vorel-issue: folder is a folder, not a file", 1},
        {"title: a named pipe", {"title", "pipe", "-o", "new.png"}, "vorel-issue: pipe is a named pipe, not a file", 1},
        {"title: a full disk",
         {"title", "photo.png", "-o", "/dev/full"},
         "vorel-issue: cannot write /dev/full: " + kNoSpace,
         1},
        {"title: a full disk for the preview",
         {"title", "photo.png", "-o", "new.png", "--preview", "/dev/full"},
         "vorel-issue: cannot write /dev/full: " + kNoSpace + "; nothing written",
         1,
         {},
         blank_tmp},
        {"title: a missing TMPDIR",
         {"title", "photo.png", "-o", "new.png", "--preview", "new.gif"},
         "vorel-issue: warning: TMPDIR=" + missing_tmp + " cannot be used (" + std::strerror(ENOENT) + "); using /tmp",
         0,
         {"new.png", "new.gif"},
         missing_tmp},
        {"title: a TMPDIR with blanks",
         {"title", "photo.png", "-o", "new.png", "--preview", "new.gif"},
         "",
         0,
         {"new.png", "new.gif"},
         blank_tmp},
        // extract
        {"extract: keeps what is there",
         {"extract", "Vorel.dat", "out"},
         "vorel-issue: out/article.txt already there; nothing written (--force replaces them)",
         1},
        {"extract: all or nothing",
         {"extract", "Vorel.dat", "half", "--force"},
         "vorel-issue: cannot write half/memberlist.txt: it is a folder; nothing written",
         1},
        {"extract: a folder as the issue",
         {"extract", "folder", "x"},
         "vorel-issue: folder is a folder, not a file",
         1},
        // info
        {"info: a read that fails", {"info", "/proc/self/mem"}, "vorel-issue: cannot read /proc/self/mem: " + kEio, 1},
        {"info: a named pipe", {"info", "pipe"}, "vorel-issue: pipe is a named pipe, not a file", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto before = snapshot(dir_);
        const ProcessResult run = tool(row.args, row.tmpdir);
        EXPECT_EQ(run.exit_code, row.exit_code) << run.err;
        if (row.err_line.empty())
            EXPECT_EQ(run.err.find("vorel-issue: cannot"), std::string::npos) << run.err;
        else
            EXPECT_NE(run.err.find(row.err_line + "\n"), std::string::npos) << run.err;
        const auto after = snapshot(dir_);
        for (const auto& [name, state] : before) {
            const std::string now = after.count(name) ? after.at(name) : "(gone)";
            // A rewritten old output keeps its kind and mode.
            if (row.written.contains(name))
                EXPECT_EQ(now.substr(0, now.find(' ')), state.substr(0, state.find(' '))) << name;
            else
                EXPECT_EQ(now, state) << name;
        }
        // Nothing new but the row's outputs: no temporary file, no half extract.
        for (const auto& [name, state] : after) {
            if (!before.count(name)) {
                EXPECT_TRUE(row.written.contains(name)) << "new: " << name;
            }
        }
        EXPECT_TRUE(is_character_device("/dev/null"));
        EXPECT_TRUE(is_character_device("/dev/full"));
        // An old output that was rewritten keeps its mode and both its names,
        // and the link stays a link.
        struct stat issue {};
        ASSERT_EQ(stat((dir_ + "/Vorel.dat").c_str(), &issue), 0);
        EXPECT_EQ(issue.st_mode & 07777, 0600u);
        EXPECT_EQ(issue.st_nlink, 2u);
        EXPECT_EQ(read_file(dir_ + "/Vorel-hard.dat"), read_file(dir_ + "/Vorel.dat"));
        for (const char* made : {"new.png", "new.gif"}) std::filesystem::remove(dir_ + "/" + made);
    }
}

// The same file given twice as the output of extract: the issue file is
// among the four names.
TEST_F(VorelIssueFailures, ExtractRefusesToWriteOverItsInput) {
    ASSERT_EQ(std::filesystem::copy_file(dir_ + "/Vorel.dat", dir_ + "/issue-copy/title.png"), true);
    const auto before = snapshot(dir_);
    const ProcessResult run = tool({"extract", "issue-copy/title.png", "issue-copy", "--force"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "vorel-issue: issue-copy/title.png is both an input and the output; give another output\n");
    EXPECT_EQ(snapshot(dir_), before);
}

// Extract with --force replaces exactly the four files; without a failure
// they are all there.
TEST_F(VorelIssueFailures, ExtractWithForceReplacesAll) {
    const ProcessResult run = tool({"extract", "Vorel.dat", "out", "--force"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(read_file(dir_ + "/out/article.txt"), "Article\n");
    for (const char* name : {"title.png", "newsletter.txt", "memberlist.txt"})
        EXPECT_TRUE(std::filesystem::exists(dir_ + "/out/" + name)) << name;
}

}  // namespace

namespace {

// Ctrl-C or SIGTERM while the preview runs the reader: the tool ends of the
// signal, and its temporary folder goes with it.
TEST_F(VorelIssueFailures, AnInterruptedPreviewLeavesNoTemporaryFolder) {
    const std::string tmp = dir_ + "/tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 0755), 0);
    const std::string tool_path = bin_dir() + "/vorel-issue";
    for (int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(127);
            setenv("TMPDIR", tmp.c_str(), 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(tool_path.c_str(), tool_path.c_str(), "title", "photo.png", "-o", "new.png", "--preview", "new.gif",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Until the reader has written its first frame (only a hang lasts a minute).
        bool running = false;
        for (int wait = 0; wait < 6000 && !running; ++wait) {
            for (const auto& entry : std::filesystem::directory_iterator(tmp))
                running = running || std::filesystem::exists(entry.path() / "f000.png");
            if (!running) usleep(10'000);
        }
        ASSERT_TRUE(running);
        kill(child, signal_number);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/new.png"));
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/new.gif"));
    }
}

}  // namespace

namespace {

// Standard output as the output (a pipe here): the file's bytes and nothing
// else; the summary goes to standard error.
TEST_F(VorelIssueFailures, StandardOutputGetsTheFileOnly) {
    const ProcessResult run = tool(build_args("/dev/stdout"));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, read_file(dir_ + "/Vorel.dat"));
    EXPECT_NE(run.err.find("/dev/stdout: issue #3"), std::string::npos) << run.err;
}

}  // namespace
