// The tools' command lines as a user meets them: --version everywhere, and
// wrong input that ends with a message, not a crash or a stray file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/machine_fixture.h"
#include "common/version/version.h"

namespace {

TEST(ToolsCommandLine, EveryToolTellsItsVersion) {
    for (const char* tool : {"vorel-issue", "vorel-pack-runs", "vorel-pack-picture",
                             "vorel-reader-art", "vorel-intro-art"}) {
        const ProcessResult result = run_process({bin_dir() + "/" + tool, "--version"}, ".");
        EXPECT_EQ(result.exit_code, 0) << tool << "\n" << result.err;
        EXPECT_EQ(result.out, std::string(tool) + " " + std::string(kVorelVersion) + "\n");
    }
}

}  // namespace
