#include "host/png/png_io.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

IndexedImage indexed_picture() {
    IndexedImage image;
    image.width = 320;
    image.height = 200;
    // Noise, which does not compress: libpng itself meets the full disk
    // while writing rows, not only the final flush.
    uint32_t state = 1;
    for (int i = 0; i < 320 * 200; ++i) {
        state = state * 1664525u + 1013904223u;
        image.pixels.push_back(static_cast<uint8_t>(state >> 24));
    }
    image.palette.assign(256, {1, 2, 3});
    return image;
}

RgbImage rgb_picture() {
    RgbImage image;
    image.width = 320;
    image.height = 200;
    for (int i = 0; i < 320 * 200 * 3; ++i) image.rgb.push_back(static_cast<uint8_t>(i * 7));
    return image;
}

// A disk that is full from the first byte: every writer fails, says so, and
// (under the sanitizers) leaves nothing allocated; the device stays a device.
TEST(PngWrite, AFullDiskIsAFailureAndLeaksNothing) {
    std::string error;
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(write_png_indexed(full, indexed_picture(), "title.png", error));
    EXPECT_EQ(error, "cannot write title.png: " + std::string(std::strerror(ENOSPC)));
    std::fclose(full);
    full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(write_png_rgb(full, rgb_picture(), "shot.png", error));
    EXPECT_EQ(error.rfind("cannot write shot.png", 0), 0u) << error;
    std::fclose(full);

    EXPECT_FALSE(write_png_indexed("/dev/full", indexed_picture(), error));
    EXPECT_FALSE(write_png_rgb("/dev/full", rgb_picture(), error));
    EXPECT_EQ(error.rfind("cannot write /dev/full", 0), 0u) << error;
    struct stat status {};
    ASSERT_EQ(stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

}  // namespace
