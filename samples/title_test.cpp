// The sample issue's title picture: its colours must cycle as one picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/png/png_io.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kCycle = 223;  // colours 1..223 rotate; 0 never does

IndexedImage title() {
    IndexedImage image;
    std::string error;
    EXPECT_TRUE(read_png_indexed(std::string(VOREL_SAMPLES_DIR) + "/title.png", image, error)) << error;
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    return image;
}

TEST(SampleTitle, NoAreaOfColourZeroOverFiftyPixels) {
    const IndexedImage image = title();
    std::vector<bool> seen(image.pixels.size(), false);
    int largest = 0;
    for (size_t start = 0; start < image.pixels.size(); ++start) {
        if (image.pixels[start] != 0 || seen[start]) continue;
        std::vector<size_t> stack{start};
        seen[start] = true;
        int area = 0;
        while (!stack.empty()) {
            const size_t p = stack.back();
            stack.pop_back();
            ++area;
            const int x = static_cast<int>(p % kWidth), y = static_cast<int>(p / kWidth);
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= kWidth || n[1] >= kHeight) continue;
                const size_t q = static_cast<size_t>(n[1]) * kWidth + n[0];
                if (image.pixels[q] == 0 && !seen[q]) seen[q] = true, stack.push_back(q);
            }
        }
        largest = std::max(largest, area);
    }
    EXPECT_LE(largest, 50);
}

TEST(SampleTitle, IndicesFlowBetweenNeighbours) {
    // Counted round the cycle (223 is next to 1), neighbouring pixels are a
    // few colour steps apart at most (8: three turns of the ramp across the
    // screen make steep rings), so the cycling shows no hard borders but the
    // one where entry 223 meets entry 1.
    const IndexedImage image = title();
    int largest = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int here = image.pixels[y * kWidth + x];
            const int right = x + 1 < kWidth ? image.pixels[y * kWidth + x + 1] : here;
            const int below = y + 1 < kHeight ? image.pixels[(y + 1) * kWidth + x] : here;
            for (int other : {right, below}) {
                if (here == 0 || other == 0) continue;
                const int d = std::abs(here - other);
                largest = std::max(largest, std::min(d, kCycle - d));
            }
        }
    }
    EXPECT_LE(largest, 8);
}

}  // namespace
