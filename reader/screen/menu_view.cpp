#include "reader/screen/menu_view.h"

#include <algorithm>

#include "reader/graphics/palette_control.h"

static_assert(kLastFrameEntry - kFirstFrameEntry + 1 == kMenuEntries, "one frame colour per menu entry");

MenuView read_menu_view(const Machine& m) {
    MenuView view;
    if (m.bios_mode != kModeGraphics) return view;
    auto& boxes = view.entries;
    for (MenuEntryBox& box : boxes) box = MenuEntryBox{kScreenWidth, kScreenHeight, -1, -1};
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint8_t* row = m.graphics.data() + y * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x) {
            if (row[x] < kFirstFrameEntry || row[x] > kLastFrameEntry) continue;
            MenuEntryBox& box = boxes[row[x] - kFirstFrameEntry];
            box.left = static_cast<int16_t>(std::min<int>(box.left, x));
            box.right = static_cast<int16_t>(std::max<int>(box.right, x));
            box.top = static_cast<int16_t>(std::min<int>(box.top, y));
            box.bottom = static_cast<int16_t>(std::max<int>(box.bottom, y));
        }
    }
    // The menu is a column of frames, one under the other; the same colours
    // scattered over another picture (the intro's globe) are no menu.
    view.shown = boxes[0].left <= boxes[0].right;
    for (int entry = 1; entry < kMenuEntries; ++entry) {
        const MenuEntryBox& above = boxes[entry - 1];
        const MenuEntryBox& box = boxes[entry];
        view.shown = view.shown && box.left == above.left && box.right == above.right && box.top > above.bottom;
    }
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
