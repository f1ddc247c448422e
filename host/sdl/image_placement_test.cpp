#include "host/sdl/image_placement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* name;
    int source_width, source_height;
    bool aspect;
    int target_width, target_height;
    PlacedRect expected;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, FitsCentredInWholeMultiples) {
    const PlacementCase& c = GetParam();
    PlacedRect r = place_image(c.source_width, c.source_height, c.aspect, c.target_width, c.target_height);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlacementCase{"Graphics4to3Exact", 320, 200, true, 1280, 960, {0, 0, 1280, 960}},
        PlacementCase{"Text4to3Exact", 720, 400, true, 1440, 1080, {0, 0, 1440, 1080}},
        PlacementCase{"GraphicsSquarePixels", 320, 200, false, 640, 400, {0, 0, 640, 400}},
        // A wide fullscreen: pillar-boxed, whole multiple of the width.
        PlacementCase{"GraphicsOnWideScreen", 320, 200, true, 1920, 1080, {320, 60, 1280, 960}},
        PlacementCase{"TextOnWideScreen", 720, 400, true, 1920, 1080, {240, 0, 1440, 1080}},
        // Between multiples: the smaller one, centred.
        PlacementCase{"GraphicsBetween", 320, 200, true, 1000, 800, {20, 40, 960, 720}},
        // Smaller than the display itself: shrunk to fit.
        PlacementCase{"TextInSmallWindow", 720, 400, false, 640, 400, {0, 22, 640, 356}},
        PlacementCase{"EmptyTarget", 320, 200, true, 0, 0, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

}  // namespace
