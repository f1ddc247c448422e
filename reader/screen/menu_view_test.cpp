#include "reader/screen/menu_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/platform/types.h"
#include "tests/support/machine_fixture.h"
#include "reader/data/builtin_items.h"
#include "reader/graphics/composition.h"
#include "reader/graphics/palette_control.h"
#include "reader/graphics/unpack_picture.h"
#include "reader/shell/reader_state.h"

namespace {

// The reader's own menu, drawn by its own procedures over a title picture
// and lit by its own highlight, with its built-in palette and overlay.
class MenuViewTest : public MachineTest {
protected:
    std::vector<uint8_t> title = std::vector<uint8_t>(kPictureBytes);
    std::vector<uint8_t> overlay = std::vector<uint8_t>(kPictureBytes);

    void SetUp() override {
        MachineTest::SetUp();
        unpack_picture(graphics_palette_item.bytes, graphics_palette_item.length, graphics_palette.data(),
                       static_cast<uint16_t>(graphics_palette.size()));
        unpack_picture(menu_overlay_item.bytes, menu_overlay_item.length, overlay.data(), kPictureBytes);
        // A title picture in the cycling colours, as any issue's.
        for (int32_t i = 0; i < kPictureBytes; ++i) title[i] = static_cast<uint8_t>(1 + i % 223);
        title_picture = title.data();
        menu_overlay = overlay.data();
        set_video_mode(kModeGraphics);
        set_palette(graphics_palette);
        std::copy(title.begin(), title.end(), graphics_frame());
    }
    void TearDown() override {
        title_picture = nullptr;
        menu_overlay = nullptr;
        MachineTest::TearDown();
    }
};

TEST_F(MenuViewTest, EntriesLieWhereTheMenuDrawsThemAndTheHighlightIsRead) {
    EXPECT_FALSE(read_menu_view(machine()).shown) << "the title picture alone is no menu";
    // The frames' colours scattered over a picture, as the intro's globe has
    // them, are no menu either.
    for (int i = 0; i < kPictureBytes; i += 97) graphics_frame()[i] = static_cast<uint8_t>(kFirstFrameEntry + i % 4);
    EXPECT_FALSE(read_menu_view(machine()).shown) << "frame colours all over the picture";
    // Around the menu they do not hide it.
    draw_menu_overlay();
    EXPECT_TRUE(read_menu_view(machine()).shown) << "frame colours beside the menu";
    std::copy(title.begin(), title.end(), graphics_frame());
    draw_menu_overlay();
    // Each frame: columns 91..225, 16 rows from its top.
    const int tops[kMenuEntries] = {91, 107, 123, 139};
    for (int8_t selected = 1; selected <= kMenuEntries; ++selected) {
        highlight_menu_entry(selected);
        const MenuView view = read_menu_view(machine());
        ASSERT_TRUE(view.shown);
        EXPECT_EQ(view.highlighted, selected);
        for (int entry = 0; entry < kMenuEntries; ++entry) {
            const MenuEntryBox& box = view.entries[entry];
            EXPECT_EQ(box.left, 91) << entry;
            EXPECT_EQ(box.right, 225) << entry;
            EXPECT_EQ(box.top, tops[entry]) << entry;
            EXPECT_EQ(box.bottom, tops[entry] + 15) << entry;
        }
    }
    // Palette loads and fades change the DAC under the menu: what stands out
    // is still the highlight, or nothing.
    highlight_menu_entry(0);
    EXPECT_EQ(read_menu_view(machine()).highlighted, 0) << "no frame lit";

    restore_menu_area();
    EXPECT_FALSE(read_menu_view(machine()).shown) << "the menu taken away for the closing";
    draw_menu_overlay();
    set_video_mode(kModeText);
    EXPECT_FALSE(read_menu_view(machine()).shown) << "text mode";
}

}  // namespace
