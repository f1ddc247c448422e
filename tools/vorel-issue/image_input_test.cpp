#include "tools/vorel-issue/image_input.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <vector>

namespace {

// A JPEG of `height` lines, each the pixels of `row` (`components` bytes a
// pixel in `space`), as libjpeg writes it at `quality`.
std::string jpeg_of_rows(std::vector<unsigned char> row, int height, int components, J_COLOR_SPACE space, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(row.size() / components);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// A 16x8 CMYK JPEG as print software writes it (Adobe marker, inks stored
// inverted): the left half red (magenta and yellow ink), the right half
// white paper.
std::string cmyk_jpeg() {
    std::vector<unsigned char> row(16 * 4);
    for (int x = 0; x < 16; ++x) {
        // Inverted inks: 255 is none. Red is full magenta and yellow.
        const bool red = x < 8;
        row[x * 4 + 0] = 255;
        row[x * 4 + 1] = red ? 0 : 255;
        row[x * 4 + 2] = red ? 0 : 255;
        row[x * 4 + 3] = 255;
    }
    return jpeg_of_rows(row, 8, 4, JCS_CMYK, 95);
}

// A JPEG of `width` x `height`: a grey ramp from left to right.
std::string ramp_jpeg(int width, int height) {
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    for (int x = 0; x < width; ++x)
        row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = static_cast<unsigned char>(x * 255 / width);
    return jpeg_of_rows(row, height, 3, JCS_RGB, 75);
}

TEST(DecodeImage, ACmykJpegFromPrintIsRead) {
    RgbImage image;
    std::string error;
    ASSERT_TRUE(decode_image(cmyk_jpeg(), image, error)) << error;
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 8);
    const uint8_t* red = &image.rgb[(4 * 16 + 2) * 3];
    const uint8_t* white = &image.rgb[(4 * 16 + 13) * 3];
    EXPECT_GE(red[0], 245);
    EXPECT_LE(red[1], 10);
    EXPECT_LE(red[2], 10);
    EXPECT_GE(white[0], 245);
    EXPECT_GE(white[1], 245);
    EXPECT_GE(white[2], 245);
}

// A large JPEG is decoded at the smallest eighth that keeps it at least as
// large as asked; a small one, or one decoded without asking, at full size.
TEST(ImageInput, LargeJpegsAreDecodedReduced) {
    const struct {
        int width, height, at_least_width, at_least_height, decoded_width, decoded_height;
    } cases[] = {
        {5120, 3840, 640, 480, 640, 480},  // 1/8
        {5121, 3841, 640, 480, 641, 481},  // 1/8, rounded up
        {5000, 3000, 640, 480, 1250, 750},  // 1/4: 1/8 would be 625 wide
        {1600, 1200, 640, 480, 800, 600},  // 1/2
        {1200, 900, 640, 480, 1200, 900},  // 1/2 would be 600 wide
        {1600, 1200, 0, 0, 1600, 1200},  // not asked
    };
    for (const auto& c : cases) {
        RgbImage image;
        std::string error;
        ASSERT_TRUE(decode_image(ramp_jpeg(c.width, c.height), image, error, kMaxImagePixels, c.at_least_width,
                                 c.at_least_height))
            << error;
        EXPECT_EQ(image.width, c.decoded_width) << c.width << "x" << c.height;
        EXPECT_EQ(image.height, c.decoded_height) << c.width << "x" << c.height;
        EXPECT_EQ(image.rgb.size(), static_cast<size_t>(c.decoded_width) * c.decoded_height * 3);
        // Still the ramp: dark on the left, light on the right.
        EXPECT_LT(image.rgb[0], 16);
        EXPECT_GT(image.rgb[(c.decoded_width - 1) * 3], 230);
    }
}

}  // namespace
