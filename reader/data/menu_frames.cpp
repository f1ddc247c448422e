/*
 * Unpacks the built-in menu overlay once, at the first call, into a function-local static that
 * holds two things: for each screen pixel, whether its overlay colour is non-zero, and for each
 * frame colour, the offsets of the pixels drawn in it.
 */
#include "reader/data/menu_frames.h"

#include "common/platform/types.h"
#include "reader/data/builtin_items.h"
#include "reader/graphics/palette_control.h"
#include "reader/graphics/unpack_picture.h"

static_assert(kLastFrameEntry - kFirstFrameEntry + 1 == kMenuFrameCount, "one frame colour per menu entry");

const MenuFrames& menu_frames() {
    static const MenuFrames frames = [] {
        std::vector<uint8_t> overlay(kPictureBytes);
        unpack_picture(menu_overlay_item.bytes, menu_overlay_item.length, overlay.data(), kPictureBytes);
        MenuFrames made;
        made.covered.resize(kPictureBytes);
        for (uint32_t offset = 0; offset < kPictureBytes; ++offset) {
            const uint8_t colour = overlay[offset];
            made.covered[offset] = colour != 0;
            // Colour 227, for example, gives index 1, so its offsets go to frame_pixels[1].
            if (colour >= kFirstFrameEntry && colour <= kLastFrameEntry)
                made.frame_pixels[colour - kFirstFrameEntry].push_back(static_cast<uint16_t>(offset));
        }
        return made;
    }();
    return frames;
}
