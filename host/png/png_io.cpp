/*
 * Reads and writes PNG files with libpng in two styles. Indexed pictures go through the low-level
 * read and write structs, whose errors arrive by longjmp to a setjmp in the same function. RGB
 * images go through the simplified png_image API, which reports failure by return value and
 * message. Each path-taking writer opens the file, hands the stream to its stream writer through
 * write_to_path, and deletes a half-written regular file when writing or closing fails.
 */
#include "host/png/png_io.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <cstdio>
#include <memory>

namespace {

// Deleter for File, so the input stream is closed on every return from read_png_indexed, including
// those after a longjmp.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool read_png_indexed(const std::string& path, IndexedImage& image, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    png_byte signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        error = path + " is not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory reading " + path;
        return false;
    }
    std::vector<png_bytep> rows;
    // rows is declared before this point so that a jump back from libpng lands where it still
    // exists and is freed on return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + " is a damaged PNG file";
        return false;
    }
    png_init_io(png, file.get());
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    const int colour_type = png_get_color_type(png, info);
    if (colour_type != PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + " is not an indexed (palette) PNG; only indexed PNGs are accepted";
        return false;
    }
    // Depths 1, 2 and 4 are unpacked to one byte per pixel, so a 4-bit image 320 wide still fills
    // 320 bytes per row of the buffer.
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
    rows.resize(image.height);
    // Row pointers into the flat pixel vector: with width 320, row 2 starts at offset 640.
    for (int y = 0; y < image.height; ++y) rows[y] = image.pixels.data() + y * image.width;
    png_read_image(png, rows.data());
    png_colorp colours = nullptr;
    int count = 0;
    image.palette.clear();
    // The palette stays empty when no PLTE chunk was read.
    if (png_get_PLTE(png, info, &colours, &count) == PNG_INFO_PLTE)
        for (int i = 0; i < count; ++i) image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

namespace {

// Writes through a stream opened for `path`, closing it and checking that close.
template <typename Write>
bool write_to_path(const std::string& path, std::string& error, Write write) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = write(out);
    // The close is checked even after a failed write; its errno replaces the message only when the
    // write itself succeeded.
    const bool closed = std::fclose(out) == 0;
    if (written && !closed) error = "cannot write " + path + ": " + std::strerror(errno);
    // No half picture stays behind (but a device stays a device).
    struct stat status {};
    // Only a regular file is removed, so a device such as /dev/full, or a path that stat cannot
    // reach, is left alone.
    if (!(written && closed) && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) std::remove(path.c_str());
    return written && closed;
}

}  // namespace

bool write_png_indexed(std::FILE* out, const IndexedImage& image, const std::string& name, std::string& error) {
    // The palette must hold 1 to 256 colours and the pixels exactly width times height bytes
    // (64000 for 320x200).
    if (image.palette.empty() || image.palette.size() > 256 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        error = "bad indexed image for " + name;
        return false;
    }
    // Everything that owns memory exists before the setjmp: a failed write
    // (a full disk) jumps back over whatever is made after it.
    std::vector<png_color> colours;
    for (const auto& c : image.palette) colours.push_back({c[0], c[1], c[2]});
    // libpng's own handler would print its message; the system's reason
    // (a full disk) says more, and the caller prints it.
    int write_errno = 0;
    // A captureless lambda, so it converts to libpng's error function pointer: it saves errno
    // through the error pointer and jumps to the setjmp below without printing anything.
    const png_error_ptr keep_reason = [](png_structp failed, png_const_charp) {
        *static_cast<int*>(png_get_error_ptr(failed)) = errno;
        png_longjmp(failed, 1);
    };
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &write_errno, keep_reason, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory writing " + name;
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // The system's reason is appended only when errno was nonzero at the failure.
        error = "cannot write " + name + (write_errno ? std::string(": ") + std::strerror(write_errno) : "");
        return false;
    }
    png_init_io(png, out);
    // Pixels are always written as 8-bit indices, whatever the palette size.
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.pixels.data() + y * image.width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Bytes still buffered by stdio reach the disk here, so a full disk that libpng did not meet
    // still fails; closing is left to the caller.
    if (std::fflush(out) != 0) {
        error = "cannot write " + name;
        return false;
    }
    return true;
}

bool write_png_indexed(const std::string& path, const IndexedImage& image, std::string& error) {
    return write_to_path(path, error, [&](std::FILE* out) { return write_png_indexed(out, image, path, error); });
}

bool write_png_rgb(std::FILE* out, const RgbImage& image, const std::string& name, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // A row stride of 0 means rows are packed at width times 3 bytes.
    if (!png_image_write_to_stdio(&png, out, 0, image.rgb.data(), 0, nullptr) || std::fflush(out) != 0) {
        error = "cannot write " + name + (png.message[0] ? std::string(": ") + png.message : std::string());
        // Releases what the simplified API may still hold after a failure.
        png_image_free(&png);
        return false;
    }
    return true;
}

bool write_png_rgb(const std::string& path, const RgbImage& image, std::string& error) {
    return write_to_path(path, error, [&](std::FILE* out) { return write_png_rgb(out, image, path, error); });
}

bool read_png_rgb(const std::string& path, RgbImage& image, std::string& error) {
    png_image in{};
    in.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&in, path.c_str())) {
        error = "cannot read " + path + ": " + in.message;
        return false;
    }
    in.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(in.width);
    image.height = static_cast<int>(in.height);
    // PNG_IMAGE_SIZE is taken after the format is set to RGB, giving width times height times 3
    // bytes (192000 for 320x200).
    image.rgb.assign(PNG_IMAGE_SIZE(in), 0);
    if (!png_image_finish_read(&in, nullptr, image.rgb.data(), 0, nullptr)) {
        error = "cannot read " + path + ": " + in.message;
        png_image_free(&in);
        return false;
    }
    return true;
}
