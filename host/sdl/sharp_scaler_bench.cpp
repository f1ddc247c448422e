// What drawing one whole frame into the window costs the scaler: the
// 320x200 picture (as after a resize, every line) scaled to the default
// window of a 1920x1080 desktop (960x720), to 1280x960, to a 1440x1080
// fullscreen, to 1000x750 (no whole multiple across), and with whole
// multiples only; the 720x400 text screen to the same sizes. The "Cold"
// cases write a different frame each time, out of 24 (more than the caches
// hold), as a window's surface is when the next frame comes: the figures
// nearer to what the program spends.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/sdl/sharp_scaler.h"

namespace {

enum class Taps { sharp, nearest, text };

void scale_whole_frame(benchmark::State& state, Taps kind, int frames = 1) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int source_width = kind == Taps::text ? 720 : 320;
    const int source_height = kind == Taps::text ? 400 : 200;
    std::vector<uint32_t> source(static_cast<size_t>(source_width) * source_height);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i * 2654435761u);
    std::vector<std::vector<uint8_t>> targets(frames, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4));
    size_t next = 0;
    SharpScaler scaler;
    auto taps = [&](int from, int to) {
        return kind == Taps::sharp  ? sharp_taps(from, to)
               : kind == Taps::text ? text_taps(from, to)
                                    : nearest_taps(from, to);
    };
    scaler.columns = taps(source_width, width);
    scaler.rows = taps(source_height, height);
    for (auto _ : state) {
        std::vector<uint8_t>& target = targets[next];
        next = (next + 1) % targets.size();
        sharp_scale(scaler, source.data(), source_width, source_height,
                    ImageSpan{{0, source_height}, {0, source_width}}, target.data(), width * 4, width, height);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 4);
}

void BM_SharpScaleWholeFrame(benchmark::State& state) {
    scale_whole_frame(state, Taps::sharp);
}
void BM_SharpScaleWholeFrameCold(benchmark::State& state) {
    scale_whole_frame(state, Taps::sharp, 24);
}
void BM_NearestScaleWholeFrame(benchmark::State& state) {
    scale_whole_frame(state, Taps::nearest);
}
void BM_TextScaleWholeFrame(benchmark::State& state) {
    scale_whole_frame(state, Taps::text);
}

BENCHMARK(BM_SharpScaleWholeFrame)->Args({960, 720})->Args({1280, 960})->Args({1440, 1080})->Args({1000, 750});
BENCHMARK(BM_SharpScaleWholeFrameCold)->Args({960, 720})->Args({1280, 960})->Args({1440, 1080});
BENCHMARK(BM_NearestScaleWholeFrame)->Args({960, 720});
BENCHMARK(BM_TextScaleWholeFrame)->Args({960, 720})->Args({1280, 960})->Args({1440, 1080});

}  // namespace

BENCHMARK_MAIN();
