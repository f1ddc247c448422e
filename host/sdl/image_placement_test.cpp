#include "host/sdl/image_placement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct PlacementCase {
    const char* name;
    int source_width, source_height;
    bool aspect;
    Scaling scaling;
    int target_width, target_height;
    PlacedRect expected;
};

// Named by its case in test listings.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, FitsCentred) {
    const PlacementCase& c = GetParam();
    PlacedRect r = place_image(c.source_width, c.source_height, c.aspect, c.scaling, c.target_width, c.target_height);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlacementCase{"Graphics4to3Exact", 320, 200, true, Scaling::integer, 1280, 960, {0, 0, 1280, 960}},
        PlacementCase{"Text4to3Exact", 720, 400, true, Scaling::integer, 1440, 1080, {0, 0, 1440, 1080}},
        PlacementCase{"GraphicsSquarePixels", 320, 200, false, Scaling::integer, 640, 400, {0, 0, 640, 400}},
        // A wide fullscreen: pillar-boxed, whole multiple of the width.
        PlacementCase{"GraphicsOnWideScreen", 320, 200, true, Scaling::integer, 1920, 1080, {320, 60, 1280, 960}},
        PlacementCase{"TextOnWideScreen", 720, 400, true, Scaling::integer, 1920, 1080, {240, 0, 1440, 1080}},
        // Between multiples: the smaller one, centred.
        PlacementCase{"GraphicsBetween", 320, 200, true, Scaling::integer, 1000, 800, {20, 40, 960, 720}},
        // A maximised window: integer scaling leaves text at its own size,
        // filling takes the whole height in both modes.
        PlacementCase{"TextMaximisedInteger", 720, 400, true, Scaling::integer, 1920, 1061, {600, 260, 720, 540}},
        PlacementCase{"TextMaximisedFill", 720, 400, true, Scaling::fill, 1920, 1061, {252, 0, 1415, 1061}},
        PlacementCase{"GraphicsMaximisedFill", 320, 200, true, Scaling::fill, 1920, 1061, {252, 0, 1415, 1061}},
        PlacementCase{"GraphicsBetweenFill", 320, 200, true, Scaling::fill, 1000, 800, {0, 25, 1000, 750}},
        PlacementCase{"TallWindowFill", 720, 400, true, Scaling::fill, 800, 1000, {0, 200, 800, 600}},
        PlacementCase{"SquarePixelsFill", 320, 200, false, Scaling::fill, 1000, 800, {0, 87, 1000, 625}},
        // Smaller than the display itself: shrunk to fit either way.
        PlacementCase{"TextInSmallWindow", 720, 400, false, Scaling::integer, 640, 400, {0, 22, 640, 356}},
        PlacementCase{"TextInSmallWindowFill", 720, 400, false, Scaling::fill, 640, 400, {0, 22, 640, 356}},
        PlacementCase{"EmptyTarget", 320, 200, true, Scaling::fill, 0, 0, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

struct PrescaleCase {
    const char* name;
    int source_width, source_height;
    PlacedRect rect;
    int width, height;
};

// Named by its case in test listings.
void PrintTo(const PrescaleCase& c, std::ostream* os) {
    *os << c.name;
}

class Prescale : public ::testing::TestWithParam<PrescaleCase> {};

TEST_P(Prescale, LargestWholeMultipleInEachDirection) {
    const PrescaleCase& c = GetParam();
    int width = 0;
    int height = 0;
    prescaled_size(c.source_width, c.source_height, c.rect, width, height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, Prescale,
                         ::testing::Values(
                             // The default window: three times across, three times down, then
                             // stretched from 600 to 720 lines.
                             PrescaleCase{"GraphicsDefaultWindow", 320, 200, {0, 0, 960, 720}, 960, 600},
                             PrescaleCase{"TextMaximised", 720, 400, {252, 0, 1415, 1061}, 720, 800},
                             PrescaleCase{"GraphicsMaximised", 320, 200, {252, 0, 1415, 1061}, 1280, 1000},
                             PrescaleCase{"WholeMultiple", 320, 200, {0, 0, 640, 400}, 640, 400},
                             // Smaller than the source: no prescale, the smooth step shrinks.
                             PrescaleCase{"Shrunk", 720, 400, {0, 0, 640, 356}, 720, 400}),
                         [](const ::testing::TestParamInfo<PrescaleCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

// The text screen's cells for the 4:3 pictures of the usual window and
// screen sizes: 9-dot cells where 720 is a whole factor, 8-dot where 640 is
// or the picture is narrower than 720.
TEST(NarrowTextCells, WhereTheyKeepStrokesWhole) {
    const struct {
        int placed_width;
        bool narrow;
    } cases[] = {
        {640, true},     // 640x480: one for one
        {960, false},    // 960x720: neither whole; the VGA's own cells
        {1280, true},    // 1280x960: 640 twice
        {1440, false},   // 1920x1080 full screen: 720 twice
        {2880, false},   // 3840x2160 full screen: 720 four times
        {1920, true},    // 640 three times; 720 is not whole
        {500, true},     // narrower than both: the smaller squeeze
    };
    for (const auto& c : cases) EXPECT_EQ(narrow_text_cells(c.placed_width), c.narrow) << c.placed_width;
}
