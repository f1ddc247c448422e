// Loading a 4 MB section into the pool, and drawing one page.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/platform/bios_keys.h"
#include "common/platform/machine.h"
#include "common/platform/machine_view.h"
#include "common/platform/platform.h"
#include "common/platform/program.h"
#include "host/headless/headless_host.h"
#include "reader/shell/reader_state.h"
#include "reader/viewer/line_pool.h"
#include "reader/viewer/page_view.h"
#include "reader/viewer/section_loader.h"

namespace {

constexpr int32_t kSectionBytes = 4 * 1024 * 1024;
constexpr int32_t kSectionStart = 10;

// Lines of 2100 bytes, so that the whole 4 MB lands in fewer than 2048 pool
// lines and every byte is taken; tabs, NULs and backspaces mixed in.
std::string section_text() {
    std::string text;
    text.reserve(kSectionBytes);
    for (int32_t i = 0; static_cast<int32_t>(text.size()) < kSectionBytes; ++i) {
        const int32_t in_line = i % 2100;
        if (in_line == 2098)
            text += '\r';
        else if (in_line == 2099)
            text += '\n';
        else if (i % 97 == 0)
            text += '\t';
        else if (i % 211 == 0)
            text += '\0';
        else if (i % 307 == 0)
            text += '\b';
        else
            text += static_cast<char>('a' + i % 26);
    }
    text.resize(kSectionBytes);
    return text;
}

// A booted machine with a full pool and the data file open, for the whole run.
struct ViewerSetUp {
    std::string temp_dir;
    ViewerSetUp() {
        char path[] = "/tmp/vorel-viewer-bench-XXXXXX";
        temp_dir = mkdtemp(path);
        std::ofstream(temp_dir + "/Vorel.dat", std::ios::binary)
            << std::string(kSectionStart, 'H') << section_text() << std::string(30000, 'Q');
        if (chdir(temp_dir.c_str()) != 0) std::abort();
        boot_headless_machine();
        fill_line_pool();
        if (dos_open(data_file, "Vorel.dat", DosAccess::read_only) != 0) std::abort();
        directory.section_start[1] = kSectionStart;
        directory.section_length[1] = kSectionBytes;
    }
    ~ViewerSetUp() {
        dos_close(data_file);
        release_line_pool();
        shut_machine();
        std::remove((temp_dir + "/Vorel.dat").c_str());
        rmdir(temp_dir.c_str());
    }
};

ViewerSetUp& set_up() {
    static ViewerSetUp once;
    return once;
}

void BM_LoadSection4MB(benchmark::State& state) {
    set_up();
    int32_t lines = 0;
    for (auto _ : state) {
        clear_line_pool();
        lines = load_section(1);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
    state.SetBytesProcessed(state.iterations() * int64_t{kSectionBytes});
}
BENCHMARK(BM_LoadSection4MB)->Unit(benchmark::kMillisecond);

void BM_DrawPage(benchmark::State& state) {
    set_up();
    // Open the section once (Esc leaves at once) so the view is set up.
    keyboard_push(bios_key_word(kScanEsc, KeyModifier::none));
    view_section(1);
    for (auto _ : state) {
        draw_page();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
