// Where the emulated display goes in the window: the largest picture of the
// monitor's shape that fits, in whole multiples of the source's width where
// at least one fits, centred.
#pragma once

struct PlacedRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// `source_width` x `source_height` is the emulated display (320x200, 720x400).
// With `aspect` it is shown at 4:3 as a CRT showed both modes; otherwise with
// square pixels. `target` is the drawable size in device pixels.
PlacedRect place_image(int source_width, int source_height, bool aspect, int target_width,
                       int target_height);

// The shown size (before scaling) of a source: 4:3 with `aspect`.
void shown_size(int source_width, int source_height, bool aspect, int& width, int& height);
