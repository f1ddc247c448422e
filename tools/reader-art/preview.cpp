/*
 * Composes previews of the overlays. A backdrop is filled with cycling colours, a copy of the menu
 * gets its digits stamped in, and write_preview lays overlay pixels over the backdrop, looks each
 * index up in the palette and writes a PNG enlarged by nearest-neighbour scaling.
 */
#include "tools/reader-art/preview.h"

#include <cmath>

#include "common/issue_format/issue_format.h"
#include "common/platform/types.h"
#include "host/png/png_io.h"

IndexedPicture test_backdrop() {
    IndexedPicture backdrop;
    for (int row = 0; row < kArtHeight; ++row) {
        for (int column = 0; column < kArtWidth; ++column) {
            const double wave = 12 * std::sin(row / 17.0) + 9 * std::sin(column / 23.0);
            // Diagonal bands bent by two sine waves decide which cycling colour a pixel takes.
            const int band = static_cast<int>(std::floor(column * 0.55 + row * 0.8 + wave));
            // The double modulo keeps negative band values in range; with band -1 the offset is
            // kCyclingColourCount - 1.
            backdrop.at(row, column) = static_cast<uint8_t>(
                kFirstCyclingColour + ((band % kCyclingColourCount) + kCyclingColourCount) % kCyclingColourCount);
        }
    }
    return backdrop;
}

namespace {

void stamp_digits(IndexedPicture& picture, const GlyphBytes& font, const std::string& text, int row, int column) {
    for (size_t k = 0; k < text.size(); ++k) {
        // The text is expected to hold only the digits 0..9, which index the font directly.
        const int glyph = text[k] - '0';
        for (int r = 0; r < kGlyphSide; ++r) {
            for (int j = 0; j < kGlyphSide; ++j) {
                // The font bytes are ordered by glyph, then row, then column. For digit 2, row 1
                // and column 3, the byte is at (2 * kGlyphSide + 1) * kGlyphSide + 3.
                const uint8_t colour = font[(glyph * kGlyphSide + r) * kGlyphSide + j];
                // A zero byte leaves the picture as it is, matching the '.' of the font text.
                if (colour != 0) picture.at(row + r, column + kGlyphSide * int(k) + j) = colour;
            }
        }
    }
}

}  // namespace

void stamp_menu_digits(IndexedPicture& picture, const GlyphBytes& font, const std::string& issue) {
    // The issue number starts at column 144, and the version digits 1 and 0 sit at columns 91 and
    // 101, all on row 57.
    stamp_digits(picture, font, issue, 57, 144);
    stamp_digits(picture, font, "1", 57, 91);
    stamp_digits(picture, font, "0", 57, 101);
}

bool write_preview(const std::string& path, const IndexedPicture& backdrop, const IndexedPicture& overlay,
                   const Palette& palette, int scale, std::string& error) {
    RgbImage image;
    image.width = kArtWidth * scale;
    image.height = kArtHeight * scale;
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Integer division repeats each source pixel in a scale-by-scale block; with scale 2,
            // x = 0 and x = 1 both read column 0.
            const int row = y / scale, column = x / scale;
            const uint8_t over = overlay.at(row, column);
            // Overlay index 0 is transparent, so the backdrop shows through it.
            const uint8_t index = over != 0 ? over : backdrop.at(row, column);
            for (int k = 0; k < 3; ++k) {
                // Each 6-bit palette component goes through dac_to_8bit before it is stored.
                image.rgb[(static_cast<size_t>(y) * image.width + x) * 3 + k] = dac_to_8bit(palette[3 * index + k]);
            }
        }
    }
    return write_png_rgb(path, image, error);
}
