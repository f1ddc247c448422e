// The article viewer as a user reaches it: menu entry 2 of a real issue,
// paged and left with Esc, then the reader ended from the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

// The newsletter has 150 numbered lines without a final newline, so "News line N" on a row shows
// which line the page starts at.
TEST(ViewerEndToEnd, OpensNewsletterPagesAndReturnsToTheMenu) {
    const std::string dir = make_temp_dir("viewer-e2e");
    std::string newsletter;
    for (int i = 1; i <= 150; ++i) {
        newsletter += "News line " + std::to_string(i);
        if (i < 150) newsletter += "\n";
    }
    build_issue_with_tool(dir, 12, {"other section", newsletter, "other section"});
    const std::string bin = bin_dir();

    // Down Enter opens menu entry 2, the Newsletter; PgDn moves one page; Esc returns to the menu,
    // and Down Down Enter ends the reader with exit 0.
    const std::string script = "wait:8000 Down Enter wait:3000 dump:" + dir + "/opened PgDn wait:200 dump:" + dir +
                               "/paged Esc wait:8000 Down Down Enter";
    const ProcessResult reader = run_process({bin + "/reader", "--headless", "--keys", script}, dir);
    EXPECT_EQ(reader.exit_code, 0) << reader.err;

    const std::vector<std::string> opened = lines_of(read_file(dir + "/opened.txt"));
    // 25 rows: the title on row 0, the text from row 2, the status line on row 24.
    ASSERT_EQ(opened.size(), 25u);
    EXPECT_EQ(opened[0].rfind("Newsletter", 0), 0u) << opened[0];
    EXPECT_NE(opened[0].find("Vorel Digest  -  Issue #12"), std::string::npos) << opened[0];
    EXPECT_NE(opened[2].find("News line 1"), std::string::npos) << opened[2];
    EXPECT_NE(opened[24].find("Line: 1/130 (0%)"), std::string::npos) << opened[24];

    const std::vector<std::string> paged = lines_of(read_file(dir + "/paged.txt"));
    ASSERT_EQ(paged.size(), 25u);
    EXPECT_NE(paged[2].find("News line 22"), std::string::npos) << paged[2];
    // PgDn moves 21 lines, from 1 to 22; the percentage matches (line − 1) × 100 / 130 rounded
    // down: 21 × 100 / 130 = 16.
    EXPECT_NE(paged[24].find("Line: 22/130 (16%)"), std::string::npos) << paged[24];
}

}  // namespace
