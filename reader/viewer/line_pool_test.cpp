/*
 * Checks fill_line_pool against heap budgets set per case through the fixture's memory option. It
 * compares the resulting count with pool_lines_for, then checks that every taken line starts as 0
 * cells and that release_line_pool gives back every byte. Every test ends with line_pool.size at
 * 0, so the global pool does not leak into the next test.
 */
#include "reader/viewer/line_pool.h"

#include "reader/shell/reader_state.h"
#include "tests/support/machine_fixture.h"

namespace {

struct PoolCase {
    int32_t heap_bytes;
    uint16_t lines;
    int32_t left_free;
};

void PrintTo(const PoolCase& c, std::ostream* out) {
    *out << c.heap_bytes << " bytes of heap: " << c.lines << " lines, " << c.left_free << " bytes left";
}

class FillLinePool : public MachineTest, public ::testing::WithParamInterface<PoolCase> {
protected:
    HostOptions options() const override { return {.memory = GetParam().heap_bytes}; }
    // line_pool is global state that outlives the fixture; without this reset a later test could
    // walk lines of a pool that has already been released.
    void TearDown() override {
        line_pool.size = 0;
        MachineTest::TearDown();
    }
};

// The pool takes every 80-byte line while more than 80 bytes are free, up
// to 2048 lines; releasing it gives all of them back.
TEST_P(FillLinePool, SizeFollowsTheHeapBudget) {
    const PoolCase& c = GetParam();
    ASSERT_EQ(mem_available(), c.heap_bytes);
    fill_line_pool();
    EXPECT_EQ(line_pool.size, c.lines);
    EXPECT_EQ(pool_lines_for(c.heap_bytes), c.lines) << "the count the tools use";
    EXPECT_EQ(mem_available(), c.left_free);
    for (int32_t i = 1; i <= line_pool.size; ++i) {
        for (int32_t k = 1; k <= kLineBytes; ++k) ASSERT_EQ((*line_pool.lines[i])[k], 0);
    }
    release_line_pool();
    EXPECT_EQ(mem_available(), c.heap_bytes);
}

// 8000 bytes give 99 lines, not 100. A line is taken only while more than 80 bytes are free, so
// the loop stops with exactly 80 left. One byte more gives 100 lines and leaves 1. 81 bytes give
// one line, and 80 give none.
INSTANTIATE_TEST_SUITE_P(Budgets, FillLinePool,
                         ::testing::Values(PoolCase{100 * 80, 99, 80}, PoolCase{100 * 80 + 1, 100, 1},
                                           PoolCase{500000, 2048, 500000 - 2048 * 80}, PoolCase{80, 0, 80},
                                           PoolCase{81, 1, 1}),
                         [](const auto& info) { return "Heap" + std::to_string(info.param.heap_bytes); });

using LinePoolTest = MachineTest;

TEST_F(LinePoolTest, ClearEmptiesEveryLine) {
    fill_line_pool();
    // One cell per line is marked, with the column varying with i, so the clear has to reach every
    // line and not only the first ones.
    for (int32_t i = 1; i <= line_pool.size; ++i) (*line_pool.lines[i])[1 + i % 80] = 'x';
    clear_line_pool();
    for (int32_t i = 1; i <= line_pool.size; ++i) {
        for (int32_t k = 1; k <= kLineBytes; ++k) ASSERT_EQ((*line_pool.lines[i])[k], 0);
    }
    release_line_pool();
    line_pool.size = 0;
}

}  // namespace
