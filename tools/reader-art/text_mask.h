// Text set with FreeType as a coverage mask (0..1 per pixel), cropped to its
// ink, so that callers place letters by where the ink is.
#pragma once

#include <string>
#include <vector>

struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<double> coverage;
    double at(int row, int column) const {
        if (row < 0 || column < 0 || row >= height || column >= width) return 0;
        return coverage[row * width + column];
    }
};

// `pixel_size` is the em size in pixels; `tracking` extra pixels between
// letters. With `supersample` > 1 the text is set that many times larger,
// unhinted, and reduced, which keeps large letters true to their outlines.
bool render_text(const std::string& font_path, double pixel_size, const std::string& text, double tracking,
                 int supersample, TextMask& mask, std::string& error);

// The largest size (in steps of 0.25 px) whose ink is at most `width` wide
// and `height` tall.
bool fit_text(const std::string& font_path, const std::string& text, double tracking, int supersample, int width,
              int height, TextMask& mask, std::string& error);
