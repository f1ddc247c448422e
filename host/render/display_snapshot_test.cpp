#include "host/render/display_snapshot.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplaySnapshot, ChangesOnlyWithWhatIsShown) {
    static Machine m;  // large; not on the stack
    m.bios_mode = kModeGraphics;
    static DisplaySnapshot snapshot;
    EXPECT_TRUE(update_snapshot(snapshot, m, 0));
    EXPECT_FALSE(update_snapshot(snapshot, m, 0));
    m.graphics[63999] = 5;
    EXPECT_TRUE(update_snapshot(snapshot, m, 0));
    m.dac.entries[767] = 1;
    EXPECT_TRUE(update_snapshot(snapshot, m, 0));
    // Text memory is not shown in mode 13h.
    m.text[0] = 'A';
    EXPECT_FALSE(update_snapshot(snapshot, m, 0));
    m.bios_mode = kModeText;
    EXPECT_TRUE(update_snapshot(snapshot, m, 0));
    m.cursor_row = 3;
    EXPECT_TRUE(update_snapshot(snapshot, m, 0));
    // In text mode the blink phase turns every 16 frames.
    EXPECT_FALSE(update_snapshot(snapshot, m, 200000000));
    EXPECT_TRUE(update_snapshot(snapshot, m, 240000000));
}

}  // namespace
