// The title picture as a picture file takes it.
#pragma once

#include <string_view>

#include "host/png/png_io.h"

// The title picture as an indexed image with the reader's graphics palette.
IndexedImage title_picture_image(std::string_view title_picture);
