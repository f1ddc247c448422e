// A title picture with pixels in the menu's frame colours beside the menu:
// the menu is still found where it is drawn, so --goto arrives; `info` names
// the pixels; a seek is bounded by --idle-limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/issue_format/issue_format.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

// An issue whose newsletter has 150 lines and whose title picture has two
// pixels of frame colours 227 and 228 far from the menu.
std::string make_stray_issue(const std::string& dir) {
    std::string newsletter;
    for (int i = 1; i <= 150; ++i) newsletter += "News line " + std::to_string(i) + (i < 150 ? "\n" : "");
    const std::string path = build_issue_with_tool(dir, 3, {"The article", newsletter, "The members"});
    std::string bytes = read_file(path);
    bytes[kTitlePictureOffset + 190 * 320 + 300] = static_cast<char>(227);
    bytes[kTitlePictureOffset + 5 * 320 + 5] = static_cast<char>(228);
    write_file(path, bytes);
    return path;
}

TEST(StrayHighlightPixels, GotoArrivesInfoNamesThemAndTheIdleLimitBoundsASeek) {
    const std::string dir = make_temp_dir("stray-highlight");
    make_stray_issue(dir);
    const ProcessResult arrived = run_process({bin_dir() + "/reader", "--headless", "--goto", "newsletter:40",
                                               "--idle-limit", "1000", "--keys", "dump:" + dir + "/at"},
                                              dir, 60);
    EXPECT_NE(read_file(dir + "/at.txt").find("Line: 40/130 (30%)"), std::string::npos) << arrived.err;

    const ProcessResult info = run_process({bin_dir() + "/vorel-issue", "info", "Vorel.dat"}, dir);
    EXPECT_NE(info.out.find("problem: the title picture has 2 pixels in the menu's frame colours 226..229 outside "
                            "the menu, which change with its highlight\n"),
              std::string::npos)
        << info.out;

    // The opening alone takes longer than 100 ms of the program's time.
    const ProcessResult bounded = run_process(
        {bin_dir() + "/reader", "--headless", "--goto", "newsletter:40", "--idle-limit", "100", "--keys", "Esc"}, dir,
        60);
    EXPECT_EQ(bounded.exit_code, 124);
    EXPECT_NE(bounded.err.find("headless: the --goto place was not reached in 100 ms; stopping"), std::string::npos)
        << bounded.err;
}

}  // namespace
