// vorel-issue interrupted at many moments while it writes: every output is
// the old one or the new one, never a mix, and nothing temporary is left.
// The tool runs with a shim (LD_PRELOAD) that slows its writes, syncs, links
// and renames, so that the moments fall inside its output.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

// Every entry under `dir` (recursively) by its relative name: mode, link
// count and, for a file, its bytes.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> entries;
    if (!std::filesystem::exists(dir)) return entries;
    struct stat top {};
    lstat(dir.c_str(), &top);
    entries["."] = std::to_string(top.st_mode);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string path = entry.path().string();
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) continue;
        std::string state = std::to_string(status.st_mode) + " " + std::to_string(status.st_nlink);
        if (S_ISREG(status.st_mode)) state += " " + read_file(path);
        entries[path.substr(dir.size() + 1)] = state;
    }
    return entries;
}

std::vector<std::string> temporary_names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".vorel-")) names.push_back(name);
    }
    return names;
}

struct Case {
    const char* what;
    std::vector<std::string> make_old;  // the command that writes the old output
    std::vector<std::string> make_new;  // the command under test
    std::string watched;  // the folder whose contents must be whole
    std::vector<int> signals;
};

class WholeOutputs : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir("whole-outputs");
        std::filesystem::create_directories(dir_ + "/old");
        std::filesystem::create_directories(dir_ + "/new");
        build_issue_with_tool(dir_ + "/old", 3, {"Old article\n", "Old news\n", "Old members\n"});
        std::string long_article;
        for (int line = 0; line < 300; ++line) long_article += "Line " + std::to_string(line) + " of the new article.\n";
        build_issue_with_tool(dir_ + "/new", 4, {long_article, "New news\n", "New members\n"});
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs the tool with `args` in the test folder, slowed, and sends
    // `signal_number` after `delay` (none when 0); returns the wait status.
    int run_slowed(const std::vector<std::string>& args, int signal_number, std::chrono::microseconds delay) {
        const std::string tool = bin_dir() + "/vorel-issue";
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(127);
            setenv("LD_PRELOAD", VOREL_SLOW_IO_SHIM, 1);
            setenv("VOREL_SLOW_IO_US", "1500", 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::vector<char*> argv{const_cast<char*>(tool.c_str())};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (signal_number != 0) {
            std::this_thread::sleep_for(delay);
            kill(child, signal_number);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    void reset(const Case& row) {
        std::filesystem::remove_all(dir_ + "/" + row.watched);
        for (const std::string& name : temporary_names(dir_)) std::filesystem::remove_all(dir_ + "/" + name);
        if (row.make_old.front() == "copy") {
            // A hard-linked issue file: old/Vorel.dat under two names.
            std::filesystem::create_directories(dir_ + "/" + row.watched);
            std::filesystem::copy_file(dir_ + "/old/Vorel.dat", dir_ + "/" + row.watched + "/Vorel.dat");
            ASSERT_EQ(link((dir_ + "/" + row.watched + "/Vorel.dat").c_str(),
                           (dir_ + "/" + row.watched + "/Vorel-hard.dat").c_str()),
                      0);
        } else {
            ASSERT_EQ(run_process(with_tool(row.make_old), dir_).exit_code, 0);
        }
        // A file of the user's own in the folder, kept through every rewrite.
        write_file(dir_ + "/" + row.watched + "/notes.txt", "mine\n");
    }

    static std::vector<std::string> with_tool(std::vector<std::string> args) {
        args.insert(args.begin(), bin_dir() + "/vorel-issue");
        return args;
    }

    std::string dir_;
};

TEST_F(WholeOutputs, AnInterruptLeavesTheOldSetOrTheNewOne) {
    const std::vector<Case> cases = {
        {"extract",
         {"extract", "old/Vorel.dat", "out"},
         {"extract", "new/Vorel.dat", "out", "--force"},
         "out",
         {SIGINT, SIGTERM, SIGHUP, SIGKILL}},
        {"html", {"html", "old/Vorel.dat", "site"}, {"html", "new/Vorel.dat", "site"}, "site",
         {SIGINT, SIGTERM, SIGHUP, SIGKILL}},
        // The one output rewritten in place; SIGKILL can cut it (said in the docs).
        {"build over a hard-linked issue",
         {"copy"},
         {"build", "-o", "issue/Vorel.dat", "--number", "4", "--title", "new/title.png", "--article",
          "new/article.txt", "--newsletter", "new/newsletter.txt", "--memberlist", "new/memberlist.txt"},
         "issue",
         {SIGINT, SIGTERM, SIGHUP}},
    };
    constexpr int kMoments = 24;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        reset(row);
        const auto old_set = snapshot(dir_ + "/" + row.watched);
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(run_slowed(row.make_new, 0, {}), 0);
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        const auto new_set = snapshot(dir_ + "/" + row.watched);
        ASSERT_NE(old_set, new_set);
        EXPECT_TRUE(temporary_names(dir_).empty());
        int old_seen = 0, new_seen = 0;
        for (int moment = 1; moment < kMoments; ++moment) {
            const int signal_number = row.signals[moment % row.signals.size()];
            SCOPED_TRACE("signal " + std::to_string(signal_number) + " at " + std::to_string(moment) + "/" +
                         std::to_string(kMoments));
            reset(row);
            run_slowed(row.make_new, signal_number, took * moment / kMoments);
            // Caught signals clean up; after SIGKILL a hidden folder may stay
            // (holding a second name of the user's file until it goes).
            if (signal_number == SIGKILL)
                for (const std::string& name : temporary_names(dir_)) std::filesystem::remove_all(dir_ + "/" + name);
            EXPECT_EQ(temporary_names(dir_), std::vector<std::string>{});
            const auto now = snapshot(dir_ + "/" + row.watched);
            EXPECT_TRUE(now == old_set || now == new_set);
            old_seen += now == old_set;
            new_seen += now == new_set;
        }
        std::cout << row.what << ": " << old_seen << " old, " << new_seen << " new of " << kMoments - 1
                  << " interrupts" << std::endl;
    }
}

// A failure part way (an output that is a folder) leaves the old set as it was.
TEST_F(WholeOutputs, AFailureLeavesTheOldSetUntouched) {
    for (const char* command : {"extract", "html"}) {
        SCOPED_TRACE(command);
        std::filesystem::remove_all(dir_ + "/out");
        std::vector<std::string> old_args = {command, "old/Vorel.dat", "out"};
        ASSERT_EQ(run_process(with_tool(old_args), dir_).exit_code, 0);
        const std::string blocked = std::string(command) == "extract" ? "memberlist.txt" : "index.html";
        std::filesystem::remove(dir_ + "/out/" + blocked);
        std::filesystem::create_directories(dir_ + "/out/" + blocked);
        const auto before = snapshot(dir_ + "/out");
        std::vector<std::string> new_args = {command, "new/Vorel.dat", "out"};
        if (std::string(command) == "extract") new_args.push_back("--force");
        const ProcessResult run = run_process(with_tool(new_args), dir_);
        EXPECT_EQ(run.exit_code, 1) << run.err;
        const std::string said = std::string(command) == "extract" ? "out/memberlist.txt: it is a folder"
                                                                   : "out/index.html is a folder, not a file";
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
        EXPECT_EQ(snapshot(dir_ + "/out"), before);
        EXPECT_TRUE(temporary_names(dir_).empty());
    }
}

}  // namespace
