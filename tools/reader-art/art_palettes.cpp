/*
 * Builds the reader's two palettes as flat arrays of red, green and blue triples in 6-bit values,
 * and every entry is written through set at offset 3 * index. The text palette loads a palette
 * file and then overwrites 248..255. The graphics palette starts all black. It lays joined
 * straight ramps over 1..kLastCyclingColour, then gives the overlay entries named in the header
 * either fixed colours or anti-aliasing steps computed toward white.
 */
#include "tools/reader-art/art_palettes.h"

#include <cmath>

#include "common/issue_format/issue_format.h"

namespace {

// Components are ints so that rounding arithmetic can use them freely; set narrows each one to
// uint8_t and expects it to lie in 0..63.
struct Rgb {
    int r, g, b;
};

void set(Palette& palette, int index, Rgb c) {
    palette[3 * index] = static_cast<uint8_t>(c.r);
    palette[3 * index + 1] = static_cast<uint8_t>(c.g);
    palette[3 * index + 2] = static_cast<uint8_t>(c.b);
}

// Straight ramp from entry `first` (colour a) to entry `last` (colour b),
// both included. Rounding a straight line changes each component by at most
// one per entry as long as no component differs by more than last - first.
void ramp(Palette& palette, int first, int last, Rgb a, Rgb b) {
    const int steps = last - first;
    for (int i = 0; i <= steps; ++i) {
        // A ramp with first == last would divide by zero here, so it gets colour a.
        const double t = steps == 0 ? 0.0 : double(i) / steps;
        // floor(x + 0.5) rounds halves upward. For sky to deep_blue over 67 steps, i = 1 gives
        // green 27 - 19/67 = 26.72, which rounds to 27.
        auto lerp = [t](int from, int to) { return static_cast<int>(std::floor(from + (to - from) * t + 0.5)); };
        set(palette, first + i, {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b)});
    }
}

}  // namespace

bool make_text_palette(const std::string& vga_default, Palette& palette, std::string& error) {
    // If the file can't be read, the function returns false with read_palette_file's error.
    if (!read_palette_file(vga_default, palette, error)) return false;
    // Even entries become black and odd ones white, so 248 is black and 249 is white.
    for (int index = 248; index <= 255; ++index) {
        const int v = index % 2 == 0 ? 0 : 63;
        set(palette, index, {v, v, v});
    }
    return true;
}

Palette make_graphics_palette() {
    Palette palette{};
    const Rgb sky{0, 27, 63};
    const Rgb deep_blue{0, 8, 14};
    const Rgb grey{27, 27, 27};
    const Rgb dusk{17, 17, 22};
    const Rgb purple{20, 6, 26};
    const Rgb bright_purple{37, 10, 43};

    set(palette, 0, {0, 0, 0});
    ramp(palette, 1, 68, sky, deep_blue);
    // Neighbouring ramps share their end entry (68, 70, 100, 164, 178), and both ramps write the
    // same colour there. This one holds 68..70 at a single blue.
    ramp(palette, 68, 70, deep_blue, deep_blue);
    ramp(palette, 70, 100, deep_blue, grey);
    ramp(palette, 100, 164, grey, dusk);
    ramp(palette, 164, 178, dusk, purple);
    ramp(palette, 178, kLastCyclingColour, purple, bright_purple);

    const Rgb label{0, 14, 3};
    const Rgb entry{4, 28, 8};
    const Rgb white{63, 63, 63};
    set(palette, kEllipseFill, {59, 63, 59});
    set(palette, kEllipseRing, {10, 10, 13});
    set(palette, kFrameFirst, {0, 45, 0});
    // Entries 227..230 are almost white, so against the white paper only the first frame (226,
    // green) shows until the palette changes.
    for (int index = kFrameFirst + 1; index <= 230; ++index) set(palette, index, {63, 63, 62});
    set(palette, kLabelGreen, label);
    // Anti-aliasing steps of the dark green and the entry green on white,
    // evenly between the two ends (the ends themselves excluded).
    for (int i = 1; i <= 7; ++i) {
        // t = i/8 for i = 1..7 gives seven steps strictly between the two ends, filling 232..238.
        // For i = 4, green is 14 + 49 * 0.5 = 38.5, and lround gives 39.
        const double t = i / 8.0;
        set(palette, kNameRampFirst + i - 1,
            {int(std::lround(label.r + (white.r - label.r) * t)), int(std::lround(label.g + (white.g - label.g) * t)),
             int(std::lround(label.b + (white.b - label.b) * t))});
    }
    set(palette, kEntryText, entry);
    for (int i = 1; i <= 6; ++i) {
        // Six steps at i/7 fill 240..245. For i = 1, green is 28 + 35/7 = 33.
        const double t = i / 7.0;
        set(palette, kEntryRampFirst + i - 1,
            {int(std::lround(entry.r + (white.r - entry.r) * t)), int(std::lround(entry.g + (white.g - entry.g) * t)),
             int(std::lround(entry.b + (white.b - entry.b) * t))});
    }
    set(palette, kMidGreen, {8, 36, 12});
    set(palette, kLightGreen, {18, 46, 20});
    set(palette, kPaleGreen, {34, 54, 36});
    set(palette, kMintWhite, {52, 61, 53});
    set(palette, kDeepGreen, {0, 24, 6});
    set(palette, kGrey, {38, 40, 39});
    set(palette, kLightGrey, {50, 52, 51});
    set(palette, kPaperGrey, {58, 60, 59});
    set(palette, kDarkGrey, {22, 24, 23});
    set(palette, kWhite, white);
    return palette;
}
