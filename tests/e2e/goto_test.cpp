// --goto: the reader opened at a place by the keys a reader would press,
// read off the screen; the key script starts once the place is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

// An issue whose newsletter has 150 lines "News line N" (last top line 130)
// and whose other sections are one line each.
std::string make_issue(const std::string& dir) {
    std::string newsletter;
    for (int i = 1; i <= 150; ++i) newsletter += "News line " + std::to_string(i) + (i < 150 ? "\n" : "");
    return build_issue_with_tool(dir, 3, {"The article", newsletter, "The members"});
}

struct GotoCase {
    const char* place;
    const char* title_row_start;
    const char* first_page_row;  // text on screen row 3
    const char* status;
    const char* to_exit;  // menu keys from the section's entry to the last
};

TEST(GotoEndToEnd, OpensTheReaderAtThePlace) {
    const std::string dir = make_temp_dir("goto-e2e");
    make_issue(dir);
    const GotoCase cases[] = {
        {"newsletter:40", "Newsletter", "News line 40", "Line: 40/130 (30%)", "Up Up"},
        {"newsletter", "Newsletter", "News line 1", "Line: 1/130 (0%)", "Up Up"},
        {"newsletter:130", "Newsletter", "News line 130", "Line: 130/130 (100%)", "Up Up"},
        {"newsletter:5000", "Newsletter", "News line 130", "Line: 130/130 (100%)", "Up Up"},  // past the end
        {"newsletter:17", "Newsletter", "News line 17", "Line: 17/130 (13%)", "Up Up"},
        {"memberlist", "Memberlist", "The members", "Line: 1/1 (100%)", "Down"},
        {"article:9", "Article", "The article", "Line: 1/1 (100%)", "Up"},
    };
    for (const GotoCase& c : cases) {
        // After the place, the script leaves the viewer and the reader.
        const ProcessResult reader = run_process({bin_dir() + "/reader", "--headless", "--goto", c.place, "--keys",
                                                  "dump:" + dir + "/at Esc wait:3000 " + c.to_exit + " Enter"},
                                                 dir);
        EXPECT_EQ(reader.exit_code, 0) << c.place << ": " << reader.err;
        const std::vector<std::string> screen = lines_of(read_file(dir + "/at.txt"));
        ASSERT_EQ(screen.size(), 25u) << c.place;
        EXPECT_EQ(screen[0].rfind(c.title_row_start, 0), 0u) << c.place << ": " << screen[0];
        EXPECT_EQ(screen[2].rfind(c.first_page_row, 0), 0u) << c.place << ": " << screen[2];
        EXPECT_NE(screen[24].find(c.status), std::string::npos) << c.place << ": " << screen[24];
    }
}

// A value that names no place, whatever its shape, is said and ignored: the
// reader starts as usual (its opening, then the graphics menu).
TEST(GotoEndToEnd, AValueThatNamesNoPlaceIsSaidAndIgnored) {
    const std::string dir = make_temp_dir("goto-bad-e2e");
    make_issue(dir);
    for (const char* value : {"letters:4", "Newsletter", "newsletter:0", "x:1", "newsletter:", "newsletter:4x"}) {
        SCOPED_TRACE(value);
        std::filesystem::remove(dir + "/menu.txt");
        const ProcessResult run = run_process({bin_dir() + "/reader", "--headless", "--goto", value, "--keys",
                                               "wait:8000 dump:" + dir + "/menu Up Enter"},
                                              dir);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.err.find(std::string("--goto: no section is called '") + value + "'"), std::string::npos)
            << run.err;
        EXPECT_FALSE(std::ifstream(dir + "/menu.txt").good());  // the graphics menu: no text dump
    }
}

}  // namespace
