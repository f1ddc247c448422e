// Arrays indexed as the programs index them: from 1 (or from -80 for the
// globe's chord table) instead of from 0. The mapping to storage lives here
// and nowhere else; an index outside the range is a range-check run-time
// error instead of a stray memory access.
#pragma once

#include <cstdint>

#include "common/platform/platform.h"

template <typename T, int32_t First, int32_t Last>
struct IndexedArray {
    static_assert(Last >= First);
    static constexpr int32_t first = First;
    static constexpr int32_t last = Last;
    static constexpr int32_t count = Last - First + 1;

    T items[count];

    static constexpr bool in_range(int32_t i) { return i >= First && i <= Last; }

    T& operator[](int32_t i) {
        if (!in_range(i)) run_time_error(kErrorRangeCheck);
        return items[i - First];
    }
    const T& operator[](int32_t i) const {
        if (!in_range(i)) run_time_error(kErrorRangeCheck);
        return items[i - First];
    }
    T* data() { return items; }
    const T* data() const { return items; }
};
