// PNG files through libpng: indexed pictures (the editable sources of the
// built-in art, title pictures) and RGB images (screen dumps, screenshots).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height indices
    std::vector<std::array<uint8_t, 3>> palette;  // 8-bit RGB, up to 256
};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3
};

// Reads a PNG of colour type "palette" (bit depth 1..8), keeping the indices.
// Any other PNG is refused with an error that says so.
bool read_png_indexed(const std::string& path, IndexedImage& image, std::string& error);
bool write_png_indexed(const std::string& path, const IndexedImage& image, std::string& error);
bool write_png_rgb(const std::string& path, const RgbImage& image, std::string& error);
// The same onto an open stream, which the caller flushes and closes; `name`
// is the file's name for the messages. Nothing is left allocated on failure.
bool write_png_indexed(std::FILE* out, const IndexedImage& image, const std::string& name, std::string& error);
bool write_png_rgb(std::FILE* out, const RgbImage& image, const std::string& name, std::string& error);
bool read_png_rgb(const std::string& path, RgbImage& image, std::string& error);

