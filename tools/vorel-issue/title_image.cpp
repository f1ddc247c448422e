/*
 * Wraps the title picture's bytes, one palette entry per pixel, as a screen-sized indexed image
 * that carries the reader's graphics palette, ready to be written as a picture file.
 */
#include "tools/vorel-issue/title_image.h"

#include "common/platform/types.h"
#include "tools/vorel-issue/title_maker.h"

IndexedImage title_picture_image(std::string_view title_picture) {
    IndexedImage image;
    image.width = kScreenWidth;
    image.height = kScreenHeight;
    image.pixels.assign(title_picture.begin(), title_picture.end());
    image.palette = reader_graphics_palette_rgb();
    return image;
}
