// What a monitor shows of the emulated VGA: mode 13h as 320x200 and text mode
// as 720x400 (9x16 cells), every colour through the DAC.
#pragma once

#include <cstdint>

#include "common/platform/machine_view.h"
#include "host/png/png_io.h"

// A text cell of the rendered screen: 9x16 pixels, the VGA's own. Its 9th
// column repeats the 8th for the line-drawing characters (C0h..DFh) and is
// blank for all others, so leaving it out gives the VGA's 8-dot cells.
inline constexpr int kTextCellWidth = 9;
inline constexpr int kTextCellHeight = 16;
inline constexpr int kTextNarrowCellWidth = 8;

// Renders the current display into `image` (resized as needed). `now_ns`
// decides the cursor and blink phases.
void render_display(const Machine& machine, uint64_t now_ns, RgbImage& image);

// Text mode only: renders character rows first_row..end_row (exclusive) into
// `image`, whose other rows keep what an earlier render put there.
void render_text_rows(const Machine& machine, uint64_t now_ns, RgbImage& image, int first_row, int end_row);

// A backend's 32-bit pixels: each 8-bit channel at its shift, `fixed` set in
// every pixel (an opaque alpha, say).
struct PixelLayout {
    int red_shift = 16;
    int green_shift = 8;
    int blue_shift = 0;
    uint32_t fixed = 0;
    uint32_t pack(uint8_t red, uint8_t green, uint8_t blue) const {
        return (uint32_t{red} << red_shift) | (uint32_t{green} << green_shift) | (uint32_t{blue} << blue_shift) | fixed;
    }
};

// RGBA bytes in memory, as a canvas's ImageData holds them (little-endian).
constexpr PixelLayout kRgbaBytes{0, 8, 16, 0xFF000000u};

// The DAC's 256 colours as `layout` pixels.
void dac_colours(const Machine& machine, const PixelLayout& layout, uint32_t (&colours)[256]);

// A backend's frame in 32-bit pixels, `pixels` holding a whole picture line
// after line: only lines first_line..end_line (exclusive) are written, the
// lines a changed area covers.
// - from the rendered picture `image` (text mode), one pixel per RGB pixel;
void pack_rgb_lines(const RgbImage& image, const PixelLayout& layout, int first_line, int end_line, uint32_t* pixels);
// - from mode 13h's video memory, each byte through `colours` (dac_colours).
void pack_graphics_lines(const Machine& machine, const uint32_t (&colours)[256], int first_line, int end_line,
                         uint32_t* pixels);
// The same for pixels first..end (exclusive) of one line, written to
// out[first]..out[end - 1].
void pack_rgb_pixels(const RgbImage& image, const PixelLayout& layout, int line, int first, int end, uint32_t* out);
void pack_graphics_pixels(const Machine& machine, const uint32_t (&colours)[256], int line, int first, int end,
                          uint32_t* out);
// As pack_rgb_pixels for a text screen shown in 8-dot cells: pixel x of the
// line is pixel x / 8 * 9 + x % 8 of `image`.
void pack_rgb_pixels_narrow(const RgbImage& image, const PixelLayout& layout, int line, int first, int end,
                            uint32_t* out);

// Writes the text screen as 25 lines of 80 characters in UTF-8 (a 0 byte as a
// space), each line ended by '\n'.
std::string text_screen_utf8(const Machine& machine);

// The text screen as a DOS prompt would show it after the program: rows up to
// the last non-blank one or the cursor row, trailing blanks cut; with ANSI
// colours when `colour` is set.
std::string text_screen_for_terminal(const Machine& machine, bool colour);
