/*
 * Turns the emulated machine's display state into pixels: mode 13h bytes go through the DAC into
 * an RGB picture, and text cells are drawn from the VGA font with their attribute colours, cursor
 * and blink. Backends either take the whole RGB image (render_display, render_text_rows) or pack
 * lines and spans into 32-bit pixels of their own layout, with mode 13h packed straight from video
 * memory through the 256-entry table that dac_colours builds. The text screen is also read back as
 * UTF-8, plain or with ANSI colours, for a terminal or the clipboard.
 */
#include "host/render/render.h"

#include <algorithm>
#include <string>

#include "common/cp437/cp437.h"
#include "common/platform/timing.h"
#include "common/platform/types.h"
#include "host/render/vga_font.h"

namespace {

constexpr int kCellWidth = kTextCellWidth;
constexpr int kCellHeight = kTextCellHeight;

// Writes the three 8-bit channels of DAC entry `entry`, read from its three consecutive bytes:
// entry 7 reads bytes 21..23.
void put_dac_colour(const Machine& m, uint8_t entry, uint8_t* out) {
    out[0] = dac_to_8bit(m.dac.entries[entry * 3]);
    out[1] = dac_to_8bit(m.dac.entries[entry * 3 + 1]);
    out[2] = dac_to_8bit(m.dac.entries[entry * 3 + 2]);
}

// One RGB triple per byte of video memory, each byte an index into the DAC; the whole picture is
// redrawn on every call.
void render_graphics(const Machine& m, RgbImage& image) {
    image.width = kScreenWidth;
    image.height = kScreenHeight;
    image.rgb.resize(kPictureBytes * 3);
    for (int i = 0; i < kPictureBytes; ++i) put_dac_colour(m, m.graphics[i], &image.rgb[i * 3]);
}

// The image is always sized for the whole 80x25 screen, so rows outside first_row..end_row keep
// what an earlier call drew (a resize to the same size keeps the bytes); the row range is clamped
// to 0..kTextRows and every column of a row is drawn.
void render_text(const Machine& m, uint64_t now_ns, RgbImage& image, int first_row, int end_row) {
    image.width = kTextColumns * kCellWidth;
    image.height = kTextRows * kCellHeight;
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    const VgaFont& font = vga_font();
    // The cursor and blinking characters toggle every 16 frames.
    const bool blink_on = vga_blink_phase_at(now_ns) % 2 == 0;
    for (int row = std::max(first_row, 0); row < std::min(end_row, kTextRows); ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            // Each cell is two bytes, character then attribute: row 2, column 3 starts at (2 * 80
            // + 3) * 2 = 326.
            const int at = (row * kTextColumns + column) * 2;
            const uint8_t character = m.text[at];
            const uint8_t attribute = m.text[at + 1];
            uint8_t fg[3], bg[3];
            // Attribute bits 0..3 choose the foreground and bits 4..6 the background, each through
            // the attribute palette and then the DAC; 0x1F gives palette entry 15 on entry 1.
            put_dac_colour(m, m.attribute_palette[attribute & 0x0F], fg);
            put_dac_colour(m, m.attribute_palette[(attribute >> 4) & 0x07], bg);
            // A blinking character shows only its background during the off phase, and the cursor
            // is drawn only during the on phase.
            const bool hidden = (attribute & kBlinkBit) && !blink_on;
            const bool cursor = blink_on && row == m.cursor_row && column == m.cursor_column;
            // Line-drawing characters C0h..DFh extend into the ninth column.
            const bool extend = character >= 0xC0 && character <= 0xDF;
            for (int y = 0; y < kCellHeight; ++y) {
                const uint8_t bits = hidden ? 0 : font[character][y];
                const bool cursor_line = cursor && (y == 13 || y == 14);
                uint8_t* out = &image.rgb[((row * kCellHeight + y) * image.width + column * kCellWidth) * 3];
                for (int x = 0; x < kCellWidth; ++x) {
                    // Bit 7 of a glyph row is pixel 0; the ninth pixel copies bit 0 for
                    // line-drawing characters and is background for all others.
                    bool on = x < 8 ? (bits & (0x80 >> x)) != 0 : extend && (bits & 0x01);
                    if (cursor_line) on = true;
                    const uint8_t* c = on ? fg : bg;
                    out[x * 3] = c[0];
                    out[x * 3 + 1] = c[1];
                    out[x * 3 + 2] = c[2];
                }
            }
        }
    }
}

// Zero bytes become spaces before the CP437 conversion; with `trim` the trailing spaces go, and an
// all-blank row comes back empty.
std::string row_utf8(const Machine& m, int row, bool trim) {
    std::string bytes;
    for (int column = 0; column < kTextColumns; ++column) {
        const uint8_t c = m.text[(row * kTextColumns + column) * 2];
        bytes += static_cast<char>(c == 0 ? ' ' : c);
    }
    if (trim) {
        const size_t end = bytes.find_last_not_of(' ');
        bytes.resize(end == std::string::npos ? 0 : end + 1);
    }
    return cp437_to_utf8(bytes);
}

// CGA colour order to ANSI colour order.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// Builds the lookup that pack_graphics_pixels reads, so a mode 13h picture costs one table read
// per pixel; the table holds the DAC only as it was at this call.
void dac_colours(const Machine& machine, const PixelLayout& layout, uint32_t (&colours)[256]) {
    for (int entry = 0; entry < 256; ++entry) {
        const uint8_t* rgb = &machine.dac.entries[entry * 3];
        colours[entry] = layout.pack(dac_to_8bit(rgb[0]), dac_to_8bit(rgb[1]), dac_to_8bit(rgb[2]));
    }
}

// `out` points at the start of the line, not at `first`: pixel x lands in out[x].
void pack_rgb_pixels(const RgbImage& image, const PixelLayout& layout, int line, int first, int end, uint32_t* out) {
    const uint8_t* rgb = image.rgb.data() + (static_cast<size_t>(line) * image.width + first) * 3;
    for (int x = first; x < end; ++x, rgb += 3) out[x] = layout.pack(rgb[0], rgb[1], rgb[2]);
}

// Drops the ninth column of every text cell: x = 17 reads image pixel 17 / 8 * 9 + 17 % 8 = 19.
void pack_rgb_pixels_narrow(const RgbImage& image, const PixelLayout& layout, int line, int first, int end,
                            uint32_t* out) {
    const uint8_t* row = image.rgb.data() + static_cast<size_t>(line) * image.width * 3;
    for (int x = first; x < end; ++x) {
        const uint8_t* rgb =
            row + static_cast<size_t>(x / kTextNarrowCellWidth * kCellWidth + x % kTextNarrowCellWidth) * 3;
        out[x] = layout.pack(rgb[0], rgb[1], rgb[2]);
    }
}

// Each video-memory byte picks its packed colour from `colours`; as in pack_rgb_pixels, `out` is
// the line's start.
void pack_graphics_pixels(const Machine& machine, const uint32_t (&colours)[256], int line, int first, int end,
                          uint32_t* out) {
    const uint8_t* pixel = machine.graphics.data() + static_cast<size_t>(line) * kScreenWidth;
    for (int x = first; x < end; ++x) out[x] = colours[pixel[x]];
}

// Lines lie image.width pixels apart in `pixels`, so the buffer must span the whole image even
// when only a few lines are packed.
void pack_rgb_lines(const RgbImage& image, const PixelLayout& layout, int first_line, int end_line, uint32_t* pixels) {
    for (int line = first_line; line < end_line; ++line) {
        pack_rgb_pixels(image, layout, line, 0, image.width, pixels + static_cast<size_t>(line) * image.width);
    }
}

// Lines lie kScreenWidth pixels apart in `pixels`, so the buffer must span the whole picture.
void pack_graphics_lines(const Machine& machine, const uint32_t (&colours)[256], int first_line, int end_line,
                         uint32_t* pixels) {
    for (int line = first_line; line < end_line; ++line) {
        pack_graphics_pixels(machine, colours, line, 0, kScreenWidth,
                             pixels + static_cast<size_t>(line) * kScreenWidth);
    }
}

// Any mode other than mode 13h is drawn as text.
void render_display(const Machine& machine, uint64_t now_ns, RgbImage& image) {
    if (machine.bios_mode == kModeGraphics)
        render_graphics(machine, image);
    else
        render_text(machine, now_ns, image, 0, kTextRows);
}

void render_text_rows(const Machine& machine, uint64_t now_ns, RgbImage& image, int first_row, int end_row) {
    render_text(machine, now_ns, image, first_row, end_row);
}

std::string text_screen_utf8(const Machine& machine) {
    std::string out;
    for (int row = 0; row < kTextRows; ++row) out += row_utf8(machine, row, false) + "\n";
    return out;
}

std::string text_screen_for_terminal(const Machine& machine, bool colour) {
    // Empty in any mode other than text; rows after the last non-blank one are left out, so an
    // all-blank screen gives an empty string.
    if (machine.bios_mode != kModeText) return {};
    int last = -1;
    for (int row = 0; row < kTextRows; ++row)
        if (!row_utf8(machine, row, true).empty()) last = row;
    std::string out;
    for (int row = 0; row <= last; ++row) {
        if (!colour) {
            out += row_utf8(machine, row, true) + "\n";
            continue;
        }
        // `current` starts at -1, which no attribute byte equals, so each row opens with its own
        // colour sequence.
        int current = -1;
        std::string bytes;
        int end = kTextColumns;
        // Trailing spaces and zero bytes are cut whatever their attribute, so a coloured
        // background past the last character is not sent.
        while (end > 0 && (machine.text[(row * kTextColumns + end - 1) * 2] == ' ' ||
                           machine.text[(row * kTextColumns + end - 1) * 2] == 0))
            --end;
        for (int column = 0; column < end; ++column) {
            const int at = (row * kTextColumns + column) * 2;
            const uint8_t attribute = machine.text[at + 1];
            if (attribute != current) {
                current = attribute;
                // Attribute 0x1E gives foreground 6, bright, on background 1, mapped to ANSI as 93
                // and 44, so ESC[0;93;44m is sent; background 0 adds no code, leaving the
                // terminal's own background, and bit 7 is ignored.
                const int fg = attribute & 0x07;
                const bool bright = (attribute & 0x08) != 0;
                const int bg = (attribute >> 4) & 0x07;
                out += "\x1b[0;" + std::to_string((bright ? 90 : 30) + kAnsiColour[fg]);
                if (bg) out += ";" + std::to_string(40 + kAnsiColour[bg]);
                out += "m";
            }
            const uint8_t c = machine.text[at];
            append_utf8(out, cp437_to_unicode(c == 0 ? ' ' : c));
        }
        // Resetting at each line's end keeps the colours from running into the newline and the
        // next row.
        out += "\x1b[0m\n";
    }
    return out;
}
