// The window's drawing without the display server: one mode 13h frame into
// a 960x720 buffer (the default window), every colour changed as by a
// palette rotation, and a frame where nothing changed. A loop this hot keeps
// the target in cache, which a window never does (the display server reads
// it between frames): the streaming stores that pay off there cost here.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/sdl/surface_scaler.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct Frame {
    std::vector<uint8_t> indexes = std::vector<uint8_t>(kWidth * kHeight);
    std::vector<uint8_t> dac = std::vector<uint8_t>(768);
    std::vector<uint32_t> surface = std::vector<uint32_t>(960 * 720);
    ScaleTarget target{reinterpret_cast<uint8_t*>(surface.data()), 960 * 4, PlacedRect{0, 0, 960, 720}};
    ScalerState state;
    ColourTable colours{};
    Frame() {
        for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<uint8_t>(1 + (i * 7 + i / kWidth) % 223);
    }
};

void BM_ScaleIndexed_AllColoursChanged(benchmark::State& state) {
    Frame frame;
    uint8_t step = 0;
    for (auto _ : state) {
        for (int entry = 1; entry < 224; ++entry) frame.dac[entry * 3] = static_cast<uint8_t>((entry + step) & 63);
        ++step;
        dac_colour_table(frame.dac.data(), PixelFormat32{}, frame.colours);
        PlacedRect drawn = scale_indexed(frame.state, frame.indexes.data(), kWidth, kHeight, frame.colours,
                                         frame.target, false);
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(BM_ScaleIndexed_AllColoursChanged);

void BM_ScaleIndexed_Unchanged(benchmark::State& state) {
    Frame frame;
    dac_colour_table(frame.dac.data(), PixelFormat32{}, frame.colours);
    scale_indexed(frame.state, frame.indexes.data(), kWidth, kHeight, frame.colours, frame.target, true);
    for (auto _ : state) {
        PlacedRect drawn = scale_indexed(frame.state, frame.indexes.data(), kWidth, kHeight, frame.colours,
                                         frame.target, false);
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(BM_ScaleIndexed_Unchanged);

}  // namespace

BENCHMARK_MAIN();
