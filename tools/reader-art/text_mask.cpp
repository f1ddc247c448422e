/*
 * Sets a line of text with FreeType on a large greyscale canvas at the supersampled scale,
 * box-filters it down to 0..1 coverage, and crops it to the pixels with ink. Library owns the
 * FreeType handles, so every return from render_text releases them. fit_text calls render_text at
 * growing sizes and keeps the last mask that fits.
 */
#include "tools/reader-art/text_mask.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace {

// The destructor frees the face before the library it was created from; the reverse order would
// use a freed library.
struct Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

}  // namespace

bool render_text(const std::string& font_path, double pixel_size, const std::string& text, double tracking,
                 int supersample, TextMask& mask, std::string& error) {
    Library ft;
    if (FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, font_path.c_str(), 0, &ft.face) != 0) {
        error = font_path + ": cannot load font";
        return false;
    }
    // A supersample of zero or below acts as 1, which also keeps the later divisions by scale
    // safe.
    const int scale = std::max(1, supersample);
    // The size is in 26.6 fixed point, hence the factor 64; at 72 dpi points equal pixels. For
    // example, 10 px at scale 4 gives 2560, a 40 px em.
    FT_Set_Char_Size(ft.face, 0, static_cast<FT_F26Dot6>(std::lround(pixel_size * scale * 64)), 72, 72);
    const FT_Int32 load_flags = FT_LOAD_RENDER | (scale > 1 ? FT_LOAD_NO_HINTING : FT_LOAD_TARGET_LIGHT);

    // Big canvas at the supersampled scale; the baseline sits at 2 em.
    const int em = static_cast<int>(std::ceil(pixel_size * scale));
    const int big_height = 4 * em;
    // Each letter plus two margins gets 2 em, plus the tracking, plus 8. For example, 5 letters
    // with em 40 and tracking 4 at scale 4 give 560 + 80 + 8 = 648.
    const int big_width =
        static_cast<int>(text.size() + 2) * 2 * em + static_cast<int>(text.size() * std::abs(tracking) * scale) + 8;
    std::vector<uint8_t> big(static_cast<size_t>(big_width) * big_height, 0);
    double pen = em;
    const int baseline = 2 * em;
    FT_UInt previous = 0;
    // Each byte is looked up as its own character code.
    for (unsigned char ch : text) {
        const FT_UInt glyph = FT_Get_Char_Index(ft.face, ch);
        if (previous && glyph && FT_HAS_KERNING(ft.face)) {
            FT_Vector kerning;
            FT_Get_Kerning(ft.face, previous, glyph, FT_KERNING_UNFITTED, &kerning);
            pen += kerning.x / 64.0;
        }
        if (FT_Load_Glyph(ft.face, glyph, load_flags) != 0) {
            error = "cannot render a glyph";
            return false;
        }
        const FT_GlyphSlot slot = ft.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int x0 = static_cast<int>(std::lround(pen)) + slot->bitmap_left;
        const int y0 = baseline - slot->bitmap_top;
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            for (unsigned c = 0; c < bitmap.width; ++c) {
                const int x = x0 + static_cast<int>(c);
                const int y = y0 + static_cast<int>(r);
                if (x < 0 || y < 0 || x >= big_width || y >= big_height) continue;
                uint8_t& cell = big[static_cast<size_t>(y) * big_width + x];
                // Taking the maximum rather than the sum keeps kerned or tracked overlaps within
                // 0..255.
                cell = std::max(cell, bitmap.buffer[r * bitmap.pitch + c]);
            }
        }
        pen += slot->advance.x / 64.0 + tracking * scale;
        previous = glyph;
    }

    // Reduce by the supersampling factor, then crop to the ink.
    const int width = big_width / scale;
    const int height = big_height / scale;
    std::vector<double> small(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int sy = 0; sy < scale; ++sy) {
                for (int sx = 0; sx < scale; ++sx) {
                    sum += big[static_cast<size_t>(y * scale + sy) * big_width + x * scale + sx];
                }
            }
            // This is the block's mean coverage. For example, at scale 4 a sum of 2040 gives 2040
            // / (255 × 16) = 0.5.
            small[static_cast<size_t>(y) * width + x] = sum / (255.0 * scale * scale);
        }
    }
    int top = height, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Coverage of 0.02 or less is faint antialiasing fringe and does not widen the crop.
            if (small[static_cast<size_t>(y) * width + x] > 0.02) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        }
    }
    // Text with no ink, empty text included, yields a 0 by 0 mask and still succeeds.
    if (bottom < 0) {
        mask = TextMask{};
        return true;
    }
    mask.width = right - left + 1;
    mask.height = bottom - top + 1;
    mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            mask.coverage[static_cast<size_t>(y) * mask.width + x] =
                small[static_cast<size_t>(y + top) * width + x + left];
        }
    }
    return true;
}

bool fit_text(const std::string& font_path, const std::string& text, double tracking, int supersample, int width,
              int height, TextMask& mask, std::string& error) {
    TextMask best;
    // The loop stops at the first size that overflows. If even 4 px is too big, the mask is empty
    // and the call still succeeds.
    for (double size = 4; size < 200; size += 0.25) {
        TextMask trial;
        if (!render_text(font_path, size, text, tracking, supersample, trial, error)) return false;
        if (trial.width > width || trial.height > height) break;
        best = trial;
    }
    mask = best;
    return true;
}
