/*
 * Times unpack_picture on two built-in overlays and on the graphics palette. Each is decoded again
 * and again into one zeroed buffer of its picture's or palette's size.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "reader/data/builtin_items.h"
#include "reader/graphics/unpack_picture.h"

namespace {

void unpack_item(benchmark::State& state, const PackedItem& item, uint16_t capacity) {
    std::vector<uint8_t> destination(capacity, 0);
    for (auto _ : state) {
        unpack_picture(item.bytes, item.length, destination.data(), capacity);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    // Throughput counts the whole capacity on each pass, however many bytes the stream fills.
    state.SetBytesProcessed(int64_t(state.iterations()) * capacity);
}

void BM_UnpackMenuOverlay(benchmark::State& state) {
    // 64000 bytes hold one 320 by 200 picture.
    unpack_item(state, menu_overlay_item, 64000);
}
void BM_UnpackTitleOverlay(benchmark::State& state) {
    unpack_item(state, title_overlay_item, 64000);
}
void BM_UnpackGraphicsPalette(benchmark::State& state) {
    unpack_item(state, graphics_palette_item, 768);
}

BENCHMARK(BM_UnpackMenuOverlay);
BENCHMARK(BM_UnpackTitleOverlay);
BENCHMARK(BM_UnpackGraphicsPalette);

}  // namespace

BENCHMARK_MAIN();
