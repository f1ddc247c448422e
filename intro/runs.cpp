#include "intro/runs.h"

#include "common/platform/platform.h"

void unpack_runs(const uint8_t* source, uint16_t source_length, uint8_t* destination, uint16_t limit) {
    // p names the next destination byte, counted from 1. Kept in 32 bits so
    // that p + count cannot wrap, and a limit of 0 writes nothing at all.
    int32_t p = 1;
    const int32_t pairs = source_length / 2;  // an odd last byte is ignored
    for (int32_t k = 1; k <= pairs; ++k) {
        const uint8_t value = source[2 * k - 2];
        int32_t count = source[2 * k - 1];
        if (p + count > limit) count = limit > p ? limit - p : 0;
        block_fill(destination + (p - 1), static_cast<uint32_t>(count), value);
        p += count;
    }
}
