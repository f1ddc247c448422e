#include "reader/screen/menu_view.h"

#include <algorithm>

#include "reader/data/menu_frames.h"
#include "reader/graphics/palette_control.h"

static_assert(kMenuFrameCount == kMenuEntries, "one frame per menu entry");

MenuView read_menu_view(const Machine& m) {
    MenuView view;
    if (m.bios_mode != kModeGraphics) return view;
    // The menu is drawn at one place: it is on the screen when every pixel
    // of its four frames is, in its frame's colour. The same colours
    // anywhere else (a title picture's, the intro's globe) do not count.
    const MenuFrames& frames = menu_frames();
    view.shown = true;
    for (int entry = 0; entry < kMenuEntries; ++entry) {
        MenuEntryBox& box = view.entries[entry];
        box = MenuEntryBox{kScreenWidth, kScreenHeight, -1, -1};
        const auto colour = static_cast<uint8_t>(kFirstFrameEntry + entry);
        for (const uint16_t offset : frames.frame_pixels[entry]) {
            view.shown = view.shown && m.graphics[offset] == colour;
            const int x = offset % kScreenWidth, y = offset / kScreenWidth;
            box.left = static_cast<int16_t>(std::min<int>(box.left, x));
            box.right = static_cast<int16_t>(std::max<int>(box.right, x));
            box.top = static_cast<int16_t>(std::min<int>(box.top, y));
            box.bottom = static_cast<int16_t>(std::max<int>(box.bottom, y));
        }
        view.shown = view.shown && !frames.frame_pixels[entry].empty();
    }
    if (!view.shown) view.entries = {};
    if (!view.shown) return view;
    // The highlighted frame's colour is the one the other three do not share.
    auto colour = [&m](int entry) {
        const uint8_t* rgb = &m.dac.entries[(kFirstFrameEntry + entry) * 3];
        return rgb[0] << 16 | rgb[1] << 8 | rgb[2];
    };
    int standing_out = 0;
    for (int entry = 0; entry < kMenuEntries; ++entry) {
        int same = 0;
        for (int other = 0; other < kMenuEntries; ++other) same += colour(other) == colour(entry);
        if (same == 1) {
            ++standing_out;
            view.highlighted = static_cast<int8_t>(entry + 1);
        }
    }
    if (standing_out != 1) view.highlighted = 0;
    return view;
}
