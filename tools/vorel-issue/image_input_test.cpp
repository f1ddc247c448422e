#include "tools/vorel-issue/image_input.h"

#include <gtest/gtest.h>

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// A 16x8 CMYK JPEG as print software writes it (Adobe marker, inks stored
// inverted): the left half red (magenta and yellow ink), the right half
// white paper.
std::string cmyk_jpeg() {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    unsigned char row[16 * 4];
    for (int x = 0; x < 16; ++x) {
        // Inverted inks: 255 is none. Red is full magenta and yellow.
        const bool red = x < 8;
        row[x * 4 + 0] = 255;
        row[x * 4 + 1] = red ? 0 : 255;
        row[x * 4 + 2] = red ? 0 : 255;
        row[x * 4 + 3] = 255;
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row;
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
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

}  // namespace
