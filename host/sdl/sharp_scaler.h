// Scales the emulated display into the window's pixels, sharp at any size:
// each display pixel is first taken as a block of the largest whole size
// that fits (the same for all pixels, so none is wider than another), and
// the blocks are then scaled smoothly to the final size, which blends only
// the window pixels on the edges between two blocks. With whole multiples
// only (--integer-scale) the final step picks the nearest pixel instead.
//
// Pixels are 32 bits of four 8-bit channels, mixed channel by channel.
#pragma once

#include <cstdint>
#include <vector>

// For each target pixel along one direction: the source pixel it shows,
// blended with the next one by `weight` / 256.
struct ScaleTaps {
    std::vector<int> source;
    std::vector<uint16_t> weight;
};

// The taps that scale `source_size` pixels to `target_size`, sharp (a
// whole-multiple prescale, then a smooth step) or nearest.
ScaleTaps sharp_taps(int source_size, int target_size);
ScaleTaps nearest_taps(int source_size, int target_size);
// The taps for text, drawn at the target's own resolution: each target pixel
// shows the source pixel that covers most of it, never a mix, so strokes
// stay the text's own colours (one or two target pixels wide where the
// factor is not whole; no edge moves by more than half a pixel). Smaller
// than the source: as sharp_taps.
ScaleTaps text_taps(int source_size, int target_size);

// Lines (or columns) first to end (exclusive).
struct LineSpan {
    int first = 0;
    int end = 0;
    bool empty() const { return end <= first; }
};

// Where sharp_scale reads the source: a whole image in memory, row after
// row, or a function that writes pixels `first`..`end` (exclusive) of
// source row `row` to out[first]..out[end - 1] when they are needed (a
// window's display, converted to its pixels a row at a time: a palette
// rotation then never writes a picture-sized copy of itself).
struct SourceRows {
    const uint32_t* image = nullptr;
    void (*write_row)(void* context, int row, int first, int end, uint32_t* out) = nullptr;
    void* context = nullptr;
};

struct SharpScaler {
    ScaleTaps columns;
    ScaleTaps rows;
    // Source rows written by a SourceRows function, the last two used: row,
    // columns and when last used.
    std::vector<uint32_t> source_line[2];
    int source_line_row[2] = {-1, -1};
    LineSpan source_line_columns[2];
    uint64_t source_line_used[2] = {0, 0};
    uint64_t uses = 0;
    // Source rows scaled across, the last two used.
    std::vector<uint32_t> line[2];
    int line_row[2] = {-1, -1};
    // A line mixed from two rows, before it goes to the target.
    std::vector<uint32_t> mixed;
    // Set by set_taps, for taps that stay: the source width they were made
    // for, and what sharp_scale would otherwise find out about them at every
    // call (taps assigned directly).
    int known_source_width = -1;
    struct Facts {
        int factor = 0;  // the whole multiple the columns repeat each source pixel by; 0: none
        bool columns_forward = false;  // each direction only moves on: the pixels
        bool rows_forward = false;  // showing a change are found by bisection
    } known;
};

// Gives `scaler` taps for a source `source_width` pixels wide, and what
// sharp_scale would otherwise find out about them for each rectangle.
void set_taps(SharpScaler& scaler, ScaleTaps columns, ScaleTaps rows, int source_width);

// A rectangle of an image: its lines and its columns.
struct ImageSpan {
    LineSpan lines;
    LineSpan columns;
    bool empty() const { return lines.empty() || columns.empty(); }
};

// Scales `source` (`source_width` x `source_height`) to `width` x `height`
// pixels at `target` (`pitch` bytes a line), by taps made for these sizes;
// only the target pixels that show source pixels in `changed` (partly, where
// blended) are written. Returns the rectangle written.
ImageSpan sharp_scale(SharpScaler& scaler, SourceRows source, int source_width, int source_height, ImageSpan changed,
                      uint8_t* target, int pitch, int width, int height);
inline ImageSpan sharp_scale(SharpScaler& scaler, const uint32_t* source, int source_width, int source_height,
                             ImageSpan changed, uint8_t* target, int pitch, int width, int height) {
    return sharp_scale(scaler, SourceRows{source}, source_width, source_height, changed, target, pitch, width, height);
}
