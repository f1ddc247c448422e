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

}  // namespace
