// The article viewer as a user reaches it: menu entry 2 of a real issue,
// paged and left with Esc, then the reader ended from the menu.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/png/png_io.h"
#include "tests/support/machine_fixture.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ViewerEndToEnd, OpensNewsletterPagesAndReturnsToTheMenu) {
    const std::string dir = make_temp_dir("viewer-e2e");
    std::string newsletter;
    for (int i = 1; i <= 150; ++i) {
        newsletter += "News line " + std::to_string(i);
        if (i < 150) newsletter += "\n";
    }
    write_file(dir + "/news.txt", newsletter);
    write_file(dir + "/other.txt", "other section");
    IndexedImage title;
    title.width = 320;
    title.height = 200;
    title.pixels.assign(320 * 200, 1);
    for (int entry = 0; entry < 256; ++entry) title.palette.push_back({0, 0, 0});
    std::string error;
    ASSERT_TRUE(write_png_indexed(dir + "/title.png", title, error)) << error;
    const std::string bin = bin_dir();
    const ProcessResult issue =
        run_process({bin + "/vorel-issue", "build", "-o", "Vorel.dat", "--number", "12", "--title", "title.png",
                     "--article", "other.txt", "--newsletter", "news.txt", "--memberlist", "other.txt"},
                    dir);
    ASSERT_EQ(issue.exit_code, 0) << issue.err;

    const std::string script = "wait:8000 Down Enter wait:3000 dump:" + dir + "/opened PgDn wait:200 dump:" + dir +
                               "/paged Esc wait:8000 Down Down Enter";
    const ProcessResult reader = run_process({bin + "/reader", "--headless", "--keys", script}, dir);
    EXPECT_EQ(reader.exit_code, 0) << reader.err;

    const std::vector<std::string> opened = lines_of(read_file(dir + "/opened.txt"));
    ASSERT_EQ(opened.size(), 25u);
    EXPECT_EQ(opened[0].rfind("Newsletter", 0), 0u) << opened[0];
    EXPECT_NE(opened[0].find("Vorel Digest  -  Issue #12"), std::string::npos) << opened[0];
    EXPECT_NE(opened[2].find("News line 1"), std::string::npos) << opened[2];
    EXPECT_NE(opened[24].find("Line: 1/130 (0%)"), std::string::npos) << opened[24];

    const std::vector<std::string> paged = lines_of(read_file(dir + "/paged.txt"));
    ASSERT_EQ(paged.size(), 25u);
    EXPECT_NE(paged[2].find("News line 22"), std::string::npos) << paged[2];
    EXPECT_NE(paged[24].find("Line: 22/130 (16%)"), std::string::npos) << paged[24];
}

}  // namespace
