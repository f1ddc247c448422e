// The tools' command lines as a user meets them: --version everywhere, and
// wrong input that ends with a message, not a crash or a stray file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/version/version.h"
#include "tests/support/machine_fixture.h"

namespace {

TEST(ToolsCommandLine, EveryToolTellsItsVersion) {
    for (const char* tool :
         {"vorel-issue", "vorel-pack-runs", "vorel-pack-picture", "vorel-reader-art", "vorel-intro-art"}) {
        const ProcessResult result = run_process({bin_dir() + "/" + tool, "--version"}, ".");
        EXPECT_EQ(result.exit_code, 0) << tool << "\n" << result.err;
        EXPECT_EQ(result.out, std::string(tool) + " " + std::string(kVorelVersion) + "\n");
    }
}

// A word where a number belongs, and a picture that is not there: a message
// and exit code, and no file (not even a temporary one) left behind.
TEST(ToolsCommandLine, PackRunsRefusesBadInputAndLeavesNothing) {
    const std::string dir = make_temp_dir("pack-runs");
    const struct {
        std::vector<std::string> args;
        int exit_code;
        const char* mentions;
    } cases[] = {
        {{"out.cpp", "--header", "h.h", "--stream", "s", "pic.png", "two hundred"}, 2, "--stream"},
        {{"out.cpp", "--header", "h.h", "--stream", "s", "pic.png", "200x"}, 2, "--stream"},
        {{"out.cpp", "--header", "h.h", "--stream", "s", "pic.png"}, 2, "--stream"},
        {{"out.cpp", "--header", "h.h", "--stream", "s", "missing.png", "200"}, 1, "missing.png"},
        {{"out.cpp", "--header", "h.h", "--palette", "p", "missing.txt"}, 1, "missing.txt"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = c.args;
        argv.insert(argv.begin(), bin_dir() + "/vorel-pack-runs");
        const ProcessResult result = run_process(argv, dir);
        EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << result.err;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
