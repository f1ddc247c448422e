// What drawing one whole frame into the window costs the scaler: the
// 320x200 picture (as on a palette change, every line) scaled to the
// default window of a 1920x1080 desktop (960x720), to a 1440x1080
// fullscreen, and with whole multiples only.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/sdl/sharp_scaler.h"

namespace {

void scale_whole_frame(benchmark::State& state, bool sharp) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::vector<uint32_t> source(320 * 200);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i * 2654435761u);
    std::vector<uint8_t> target(static_cast<size_t>(width) * height * 4);
    SharpScaler scaler;
    scaler.columns = sharp ? sharp_taps(320, width) : nearest_taps(320, width);
    scaler.rows = sharp ? sharp_taps(200, height) : nearest_taps(200, height);
    for (auto _ : state) {
        sharp_scale(scaler, source.data(), 320, 200, ImageSpan{{0, 200}, {0, 320}}, target.data(), width * 4, width,
                    height);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 4);
}

void BM_SharpScaleWholeFrame(benchmark::State& state) {
    scale_whole_frame(state, true);
}
void BM_NearestScaleWholeFrame(benchmark::State& state) {
    scale_whole_frame(state, false);
}

BENCHMARK(BM_SharpScaleWholeFrame)->Args({960, 720})->Args({1440, 1080})->Args({1000, 750});
BENCHMARK(BM_NearestScaleWholeFrame)->Args({960, 720});

}  // namespace

BENCHMARK_MAIN();
