// What drawing one whole frame into the window costs the scaler: the
// 320x200 picture (as after a resize, every line) scaled to the default
// window of a 1920x1080 desktop (960x720), to 1280x960, to a 1440x1080
// fullscreen, to 1000x750 (no whole multiple across), and with whole
// multiples only; the 720x400 text screen to the same sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/sdl/sharp_scaler.h"

namespace {

enum class Taps { sharp, nearest, text };

void scale_whole_frame(benchmark::State& state, Taps kind) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int source_width = kind == Taps::text ? 720 : 320;
    const int source_height = kind == Taps::text ? 400 : 200;
    std::vector<uint32_t> source(static_cast<size_t>(source_width) * source_height);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i * 2654435761u);
    std::vector<uint8_t> target(static_cast<size_t>(width) * height * 4);
    SharpScaler scaler;
    auto taps = [&](int from, int to) {
        return kind == Taps::sharp  ? sharp_taps(from, to)
               : kind == Taps::text ? text_taps(from, to)
                                    : nearest_taps(from, to);
    };
    scaler.columns = taps(source_width, width);
    scaler.rows = taps(source_height, height);
    for (auto _ : state) {
        sharp_scale(scaler, source.data(), source_width, source_height,
                    ImageSpan{{0, source_height}, {0, source_width}}, target.data(), width * 4, width, height);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 4);
}

void BM_SharpScaleWholeFrame(benchmark::State& state) {
    scale_whole_frame(state, Taps::sharp);
}
void BM_NearestScaleWholeFrame(benchmark::State& state) {
    scale_whole_frame(state, Taps::nearest);
}
void BM_TextScaleWholeFrame(benchmark::State& state) {
    scale_whole_frame(state, Taps::text);
}

BENCHMARK(BM_SharpScaleWholeFrame)->Args({960, 720})->Args({1280, 960})->Args({1440, 1080})->Args({1000, 750});
BENCHMARK(BM_NearestScaleWholeFrame)->Args({960, 720});
BENCHMARK(BM_TextScaleWholeFrame)->Args({960, 720})->Args({1280, 960})->Args({1440, 1080});

}  // namespace

BENCHMARK_MAIN();
