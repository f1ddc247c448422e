// What one timer tick costs the main line (two rotation passes of 669 DAC
// bytes each), the menu highlight, and composing and removing the menu.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/platform/program.h"
#include "host/headless/headless_host.h"
#include "reader/graphics/composition.h"
#include "reader/graphics/palette_control.h"
#include "reader/shell/reader_state.h"

namespace {

// Shared setup: a headless machine, a title picture made only of cycling colours, an overlay with
// a zero at every third pixel, and a font with a transparent cell wherever the index is not a
// multiple of three.
struct GraphicsSetUp {
    std::vector<uint8_t> title = std::vector<uint8_t>(kPictureBytes);
    std::vector<uint8_t> overlay = std::vector<uint8_t>(kPictureBytes);
    GraphicsSetUp() {
        boot_headless_machine();
        for (int32_t i = 0; i < kPictureBytes; ++i) {
            title[i] = static_cast<uint8_t>(kFirstCyclingColour + i % kCyclingColourCount);
            overlay[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : 230 + i % 20);
        }
        title_picture = title.data();
        menu_overlay = overlay.data();
        for (int i = 0; i < 768; ++i) graphics_palette[i] = static_cast<uint8_t>(i % 64);
        for (int i = 0; i < 250; ++i) digit_font_table[i] = i % 3 == 0 ? 231 : 0;
        // The widest issue number gives five glyphs, so draw_digits does the most work per menu
        // draw.
        directory.issue_number = 65535;
        // A value below 100 makes rotate_palette scale and truncate every component.
        brightness = 57;
    }
    ~GraphicsSetUp() { shut_machine(); }
};

GraphicsSetUp& set_up() {
    // Built on the first benchmark that calls it and shared by all three; its destructor shuts the
    // machine at program exit.
    static GraphicsSetUp s;
    return s;
}

void BM_RotatePalette(benchmark::State& state) {
    set_up();
    for (auto _ : state) rotate_palette();
}
BENCHMARK(BM_RotatePalette);

void BM_HighlightMenuEntry(benchmark::State& state) {
    set_up();
    int8_t selected = 1;
    for (auto _ : state) {
        highlight_menu_entry(selected);
        // Cycles 1, 2, 3, 4, so each call moves the green frame to another entry.
        selected = static_cast<int8_t>(selected % 4 + 1);
    }
}
BENCHMARK(BM_HighlightMenuEntry);

void BM_DrawAndRestoreMenu(benchmark::State& state) {
    set_up();
    for (auto _ : state) {
        draw_menu_overlay();
        restore_menu_area();
    }
}
BENCHMARK(BM_DrawAndRestoreMenu);

}  // namespace

BENCHMARK_MAIN();
