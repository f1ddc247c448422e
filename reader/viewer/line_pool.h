// The pool of 80-byte text lines: taken once at start-up from whatever heap
// is left, reused for every section, released at shutdown.
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/issue_format/issue_format.h"
#include "common/platform/platform.h"

void fill_line_pool();
void release_line_pool();
void clear_line_pool();

// What start-up takes from the heap before the pool: the title picture and
// the two overlays.
inline constexpr int32_t kHeapBeforePool = 3 * int32_t{kPictureBytes};

// The lines fill_line_pool takes from `free_bytes` of heap: one for every
// 80 bytes while more than 80 are free, up to kMaxPoolLines.
constexpr uint16_t pool_lines_for(int32_t free_bytes) {
    if (free_bytes <= kLineBytes) return 0;
    return static_cast<uint16_t>(std::min<int32_t>((free_bytes - 1) / kLineBytes, kMaxPoolLines));
}

// The pool a reader started without --mem has: what a section can show.
inline constexpr uint16_t kDefaultPoolLines = pool_lines_for(kDefaultMemory - kHeapBeforePool);
