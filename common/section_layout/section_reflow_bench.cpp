// The reflow's time for the largest issue the size limit allows: three
// sections of as many lines as the pool holds (2048), each line 80 columns
// and its CR LF. Two kinds of text: the sample newsletter repeated (every
// kind of block) and 80-column prose only (one paragraph of 2048 lines). A
// whole issue is three sections: three times one iteration here.
//   cmake --build build --target sample_issue section_reflow_bench && build/bench/section_reflow_bench
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/section_layout/section_reflow.h"

namespace {

// The sample issue's newsletter (build/Vorel.dat), repeated to a full
// section.
std::string full_sample_section() {
    std::ifstream in(VOREL_SAMPLE_ISSUE, std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    const std::string bytes = file.str();
    const std::string one(section_in_file(bytes, 2));
    if (one.empty()) return {};
    std::string section;
    int lines = 0;
    while (lines < kMaxPoolLines - 1) {
        for (size_t at = 0; at < one.size() && lines < kMaxPoolLines - 1; ++at) {
            section += one[at];
            if (one[at] == '\n') ++lines;
        }
    }
    return section;
}

std::string full_prose_section() {
    const std::string words = "the quick brown fox jumps over the lazy dog and ";
    std::string section;
    for (int line = 0; line < kMaxPoolLines - 1; ++line) {
        std::string text;
        while (text.size() < kLineBytes) text += words;
        section += text.substr(0, kLineBytes - 1) + "x\r\n";
    }
    return section;
}

void reflow(benchmark::State& state, const std::string& section) {
    size_t blocks = 0;
    for (auto _ : state) {
        const std::vector<ReflowBlock> result = reflow_section_bytes(section);
        blocks = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["blocks"] = static_cast<double>(blocks);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(section.size()));
}

void BM_ReflowFullSampleSection(benchmark::State& state) { reflow(state, full_sample_section()); }
void BM_ReflowFullProseSection(benchmark::State& state) { reflow(state, full_prose_section()); }

// What the page asks of its WebAssembly: the blocks as JSON.
void BM_BlocksJsonFullSampleSection(benchmark::State& state) {
    const std::string section = full_sample_section();
    for (auto _ : state) {
        const std::string json = blocks_json(reflow_section_bytes(section));
        benchmark::DoNotOptimize(json.data());
    }
}

BENCHMARK(BM_ReflowFullSampleSection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReflowFullProseSection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlocksJsonFullSampleSection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
