// One pass of the intro's show loop: the globe drawn into the band, the band
// sent to video memory, the texture turned. Unpaced, as the PC ran it.
#include <benchmark/benchmark.h>

#include "common/platform/platform.h"
#include "common/platform/program.h"
#include "common/platform/machine_view.h"
#include "host/headless/headless_host.h"
#include "host/render/display_snapshot.h"
#include "intro/data/intro_data.h"
#include "intro/globe.h"
#include "intro/intro_state.h"
#include "intro/runs.h"

namespace {

void prepare() {
    boot_headless_machine();
    set_video_mode(kModeGraphics);
    globe_texture = allocate(kGlobeBufferBytes);
    globe_band = allocate(kGlobeBufferBytes);
    unpack_runs(texture_stream, texture_stream_length, globe_texture, kGlobeBufferBytes);
    unpack_runs(backdrop_stream, backdrop_stream_length, graphics_frame(), kPictureBytes);
    build_chord_table();
    block_copy(globe_band, graphics_frame() + kGlobeBandOffset, kGlobeBufferBytes);
}

void finish() {
    release(globe_texture, kGlobeBufferBytes);
    release(globe_band, kGlobeBufferBytes);
    shut_machine();
}

void BM_ShowLoopPass(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        draw_globe();
        block_copy(graphics_frame() + kGlobeBandOffset, globe_band, kGlobeBufferBytes);
        scroll_texture();
        benchmark::ClobberMemory();
    }
    finish();
}
BENCHMARK(BM_ShowLoopPass);

// A pass as a window sees it: the pass, then the display snapshot finding
// what changed (the window's one change detection, once per frame shown).
void BM_ShowLoopPassSnapshot(benchmark::State& state) {
    prepare();
    DisplaySnapshot snapshot;
    update_snapshot(snapshot, emulated_pc(), 0);
    int64_t rects = 0;
    int64_t pixels = 0;
    for (auto _ : state) {
        draw_globe();
        block_copy(graphics_frame() + kGlobeBandOffset, globe_band, kGlobeBufferBytes);
        scroll_texture();
        const ChangedArea area = update_snapshot(snapshot, emulated_pc(), 0);
        rects += area.rect_count;
        for (int i = 0; i < area.rect_count; ++i) {
            const ChangedRect& r = area.rects[i];
            pixels += (r.end_row - r.first_row) * (r.end_column - r.first_column);
        }
        benchmark::ClobberMemory();
    }
    // The rectangles told, and the pixels they cover, per pass.
    state.counters["rects"] = benchmark::Counter(rects, benchmark::Counter::kAvgIterations);
    state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    finish();
}
BENCHMARK(BM_ShowLoopPassSnapshot);

void BM_DrawGlobe(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        draw_globe();
        benchmark::ClobberMemory();
    }
    finish();
}
BENCHMARK(BM_DrawGlobe);

void BM_ScrollTexture(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        scroll_texture();
        benchmark::ClobberMemory();
    }
    finish();
}
BENCHMARK(BM_ScrollTexture);

}  // namespace

BENCHMARK_MAIN();
