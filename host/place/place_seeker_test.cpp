#include "host/place/place_seeker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/platform/machine.h"
#include "common/platform/platform.h"
#include "reader/screen/reader_screen.h"
#include "tests/support/machine_fixture.h"

namespace {

class PlaceSeekerTest : public MachineTest {};

// A graphics screen that never becomes the menu (a title picture that stays):
// the seek presses a thousand keys, then stops for good.
TEST_F(PlaceSeekerTest, ASeekThatGetsNowhereStopsAfterItsKeys) {
    set_video_mode(kModeGraphics);
    PlaceSeeker seeker{&kReaderScreenModel};
    seeker.aim_from_option("newsletter:40");
    int pressed = 0;
    for (int call = 0; call < 5000; ++call) pressed += seeker.next_key(machine()) != 0;
    EXPECT_EQ(pressed, 1000);
    EXPECT_EQ(seeker.state(), PlaceSeeker::State::gave_up);
}

// A text screen that is not the viewer's: asked on it a few times (a screen
// between two others) the seek goes on; asked on it for long (the DOS
// prompt) it stops, without a key pressed.
TEST_F(PlaceSeekerTest, AnUnknownTextScreenEndsTheSeekOnlyWhenItStays) {
    set_video_mode(kModeText);
    PlaceSeeker seeker{&kReaderScreenModel};
    seeker.aim_from_option("newsletter:40");
    for (int call = 0; call < 100; ++call) EXPECT_EQ(seeker.next_key(machine()), 0);
    EXPECT_EQ(seeker.state(), PlaceSeeker::State::seeking);
    for (int call = 0; call < 5000; ++call) EXPECT_EQ(seeker.next_key(machine()), 0);
    EXPECT_EQ(seeker.state(), PlaceSeeker::State::gave_up);
}

}  // namespace
