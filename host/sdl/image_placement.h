// Where the emulated display goes in the window, centred on black: the
// largest picture of the monitor's shape that fits, or with whole-multiple
// scaling the largest whole multiple of the source's width that fits.
#pragma once

struct PlacedRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class Scaling {
    fill,  // any size: a whole-multiple prescale, then a smooth step
    integer,  // --integer-scale: whole multiples of the width
};

// `source_width` x `source_height` is the emulated display (320x200, 720x400).
// With `aspect` it is shown at 4:3 as a CRT showed both modes; otherwise with
// square pixels. `target` is the drawable size in device pixels. A window
// smaller than the shown display gets a shrunk picture either way.
PlacedRect place_image(int source_width, int source_height, bool aspect, Scaling scaling, int target_width,
                       int target_height);

// The shown size (before scaling) of a source: 4:3 with `aspect`.
void shown_size(int source_width, int source_height, bool aspect, int& width, int& height);

// The sharp picture a smooth step scales to `rect`: the source multiplied in
// each direction by the largest whole factor that does not exceed the rect
// (at least 1), so every source pixel becomes an equal block and only the
// edges between blocks are blended.
void prescaled_size(int source_width, int source_height, const PlacedRect& rect, int& width, int& height);

// Whether a text screen 720 pixels wide (9-dot cells) is shown crisper in
// 8-dot cells, 640 wide, in a 4:3 picture `placed_width` wide: where 720 is
// not a whole factor of it but 640 is (1280: twice), and where the picture
// is narrower than 720 (640x480 shows the 640 one for one, where 720 would
// be squeezed).
bool narrow_text_cells(int placed_width);
