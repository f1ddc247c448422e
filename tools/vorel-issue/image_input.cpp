/*
 * Decodes a PNG or JPEG held in memory into a packed RGB image, choosing the decoder by the file's
 * first bytes. Both decoders read the header first and refuse a picture over `max_pixels` before
 * allocating its pixels. PNG goes through libpng's simplified reader; JPEG through libjpeg, whose
 * fatal errors and warnings are both turned into a longjmp back to one error path, and which may
 * shrink the picture while decoding when minimum sizes are given. On any failure the image is left
 * empty and `error` says why.
 */
#include "tools/vorel-issue/image_input.h"

// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1A\n", 8};
constexpr std::string_view kJpegSignature{"\xFF\xD8\xFF", 3};

std::string too_large(int64_t width, int64_t height, int64_t max_pixels) {
    // max_pixels is shown in whole millions, truncated: 40'000'000 reads as 40.
    return "the picture is " + std::to_string(width) + "x" + std::to_string(height) + ", more than the " +
           std::to_string(max_pixels / 1'000'000) + " million pixels this tool takes; make it smaller first";
}

bool decode_png(std::string_view bytes, RgbImage& image, std::string& error, int64_t max_pixels) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = std::string("not a PNG libpng can read: ") + png.message;
        return false;
    }
    const int64_t width = png.width, height = png.height;
    // Both sides are 64-bit, so the product cannot overflow for any size libpng reports.
    if (width * height > max_pixels) {
        png_image_free(&png);
        error = too_large(width, height, max_pixels);
        return false;
    }
    // Asks libpng for 3 bytes per pixel whatever the file holds; rows are packed with no padding
    // (stride 0).
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgb.assign(static_cast<size_t>(width * height * 3), 0);
    // Transparent parts are composed over black.
    png_color black{0, 0, 0};
    if (!png_image_finish_read(&png, &black, image.rgb.data(), 0, nullptr)) {
        error = std::string("the PNG is damaged or cut short: ") + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

// The libjpeg error manager comes first, so the pointer libjpeg holds to it can be cast back to
// the whole struct in jpeg_fail.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpeg_fail(j_common_ptr info) {
    // Keeps libjpeg's text for the error before jumping back to decode_jpeg's setjmp.
    auto* state = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, state->message);
    std::longjmp(state->jump, 1);
}

// libjpeg only warns about data that ends early or is corrupt, and shows
// grey where the picture is missing; here that is an error.
void jpeg_message(j_common_ptr info, int level) {
    // A negative level is a warning, so one warning is enough to end the decode.
    if (level < 0) jpeg_fail(info);
}

// The largest reduction libjpeg offers (it scales by scale_num/8 while it
// decodes) that keeps the picture at least `at_least_width` x `at_least_height`.
unsigned reduction_for(int64_t width, int64_t height, int at_least_width, int at_least_height) {
    // Doubles the denominator while a further halving, rounded up, still meets both minimums. For
    // 4000x3000 at least 1280x960: 2000x1500 fits, so 2; 1000x750 does not, so it stays 2.
    unsigned denominator = 1;
    while (denominator < 8 && (width + 2 * denominator - 1) / (2 * denominator) >= at_least_width &&
           (height + 2 * denominator - 1) / (2 * denominator) >= at_least_height)
        denominator *= 2;
    return denominator;
}

bool decode_jpeg(std::string_view bytes, RgbImage& image, std::string& error, int64_t max_pixels, int at_least_width,
                 int at_least_height) {
    jpeg_decompress_struct info{};
    JpegError state{};
    info.err = jpeg_std_error(&state.manager);
    state.manager.error_exit = jpeg_fail;
    state.manager.emit_message = jpeg_message;
    // Nothing with a destructor lives between setjmp and longjmp.
    if (setjmp(state.jump)) {
        error = std::string("the JPEG is damaged or cut short: ") + state.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const int64_t width = info.image_width, height = info.image_height;
    if (width * height > max_pixels) {
        jpeg_destroy_decompress(&info);
        error = too_large(width, height, max_pixels);
        return false;
    }
    info.out_color_space = JCS_RGB;
    // Scaling is asked for only when both minimums are positive; otherwise the picture decodes at
    // full size.
    if (at_least_width > 0 && at_least_height > 0) {
        info.scale_num = 1;
        info.scale_denom = reduction_for(width, height, at_least_width, at_least_height);
    }
    jpeg_start_decompress(&info);
    // A JPEG whose colour space libjpeg cannot convert to RGB gives other than 3 components.
    if (info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        error = "a JPEG in a colour space that cannot be turned into RGB";
        return false;
    }
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 0);
    while (info.output_scanline < info.output_height) {
        // Each scanline goes straight to its row of the packed buffer, at row number times width
        // times 3.
        JSAMPROW row = &image.rgb[static_cast<size_t>(info.output_scanline) * image.width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool decode_image(std::string_view bytes, RgbImage& image, std::string& error, int64_t max_pixels, int at_least_width,
                  int at_least_height) {
    // Cleared first, so no earlier image survives; cleared again on failure so a half-decoded one
    // is not returned.
    image = {};
    bool decoded = false;
    if (bytes.empty()) {
        error = "the file is empty; give a PNG or JPEG picture";
    } else if (bytes.starts_with(kPngSignature)) {
        decoded = decode_png(bytes, image, error, max_pixels);
    } else if (bytes.starts_with(kJpegSignature)) {
        decoded = decode_jpeg(bytes, image, error, max_pixels, at_least_width, at_least_height);
    } else {
        error = "not a PNG or JPEG picture";
    }
    if (!decoded) image = {};
    return decoded;
}
