/*
 * Checks that names skip existing files and that the counter keeps the last number handed out.
 */
#include "host/sdl/screenshot_file.h"

#include <gtest/gtest.h>

#include "tests/support/machine_fixture.h"

namespace {

TEST(ScreenshotFile, NeverNamesAnExistingFile) {
    const std::string dir = make_temp_dir("screenshots");
    write_file(dir + "/vorel_0001.png", "x");
    write_file(dir + "/vorel_0003.png", "x");
    int counter = 0;
    EXPECT_EQ(next_screenshot_path(dir, counter), dir + "/vorel_0002.png");
    write_file(dir + "/vorel_0002.png", "x");
    // 0002 exists now and 0003 already did, so the search goes on to 0004.
    EXPECT_EQ(next_screenshot_path(dir, counter), dir + "/vorel_0004.png");
    EXPECT_EQ(counter, 4);
}

}  // namespace
