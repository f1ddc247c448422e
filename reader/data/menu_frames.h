// Where the reader's menu lies on its screen, from the menu overlay itself:
// the overlay's pixels in the four frame colours (one colour per entry,
// which the highlight recolours) and the pixels the overlay covers. The
// menu is always drawn at this one place, so a host recognises it there
// (whatever colours the title picture holds elsewhere), and vorel-issue
// tells which pixels of the title picture in the frame colours show beside it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

constexpr int kMenuFrameCount = 4;

struct MenuFrames {
    // Offsets into the 320x200 screen of each entry's frame pixels.
    std::array<std::vector<uint16_t>, kMenuFrameCount> frame_pixels;
    // Per screen pixel: the overlay draws over it.
    std::vector<bool> covered;
};

const MenuFrames& menu_frames();
