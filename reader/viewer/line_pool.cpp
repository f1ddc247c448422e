#include "reader/viewer/line_pool.h"

#include <new>

#include "common/platform/platform.h"
#include "reader/shell/reader_state.h"

// Takes every 80-byte line the heap can give, up to 2048, leaving at most
// 80 bytes free. Runs once at start-up while the free memory is one block,
// so counting the total free bytes is enough.
void fill_line_pool() {
    line_pool.size = 0;
    while (line_pool.size < kMaxPoolLines && mem_available() > kLineBytes) {
        line_pool.size = line_pool.size + 1;
        // Value-initialised: all 80 cells start as 0 (empty).
        line_pool.lines[line_pool.size] = new (allocate(kLineBytes)) Line{};
    }
}

// Gives the lines back in the order they were taken. The size stays: the
// program ends right after.
void release_line_pool() {
    for (int32_t i = 1; i <= line_pool.size; ++i) {
        release(reinterpret_cast<uint8_t*>(line_pool.lines[i]), kLineBytes);
    }
}

// Empties every line, not only those the last section used, so a short
// section never shows the rest of a longer one.
void clear_line_pool() {
    for (int32_t i = 1; i <= line_pool.size; ++i) {
        block_fill(line_pool.lines[i]->data(), kLineBytes, 0);
    }
}
