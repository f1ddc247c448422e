// Any PNG or JPEG, of any size up to a limit and any colour type, decoded to
// 8-bit RGB by libpng and libjpeg-turbo: the input of `vorel-issue title`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/png/png_io.h"

// Larger pictures are refused before they are decoded (about 16000 x 12000).
inline constexpr int64_t kMaxImagePixels = 200'000'000;

// Decodes `bytes`, a PNG or JPEG file's contents. Transparent parts of a PNG
// become black. A damaged or cut short file, or one of more than
// `max_pixels` pixels, is an error that says what is wrong. A JPEG larger
// than `at_least_width` x `at_least_height` (0: any size) is decoded at the
// smallest of 1/2, 1/4, 1/8 of its size that is still at least that large:
// far less memory and time for a photograph that becomes 320x200.
bool decode_image(std::string_view bytes, RgbImage& image, std::string& error, int64_t max_pixels = kMaxImagePixels,
                  int at_least_width = 0, int at_least_height = 0);
