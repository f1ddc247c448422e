#include "reader/graphics/unpack_picture.h"

#include <algorithm>

namespace {

constexpr uint8_t kMethodStored = 0;
constexpr uint8_t kMethodRunPairs = 1;
constexpr uint8_t kMethodColourTable = 2;
constexpr uint8_t kMethodEscapedRuns = 3;

constexpr uint32_t kHeaderBytes = 3;  // method byte and 16-bit count
constexpr uint32_t kColourTableOffset = 3;  // 16 table entries
constexpr uint32_t kColourDataOffset = 19;  // packed 4-bit codes
constexpr uint32_t kEscapeOffset = 3;
constexpr uint32_t kStreamOffset = 4;

uint16_t count_field(const uint8_t* item) {
    return static_cast<uint16_t>(item[1] | (item[2] << 8));
}

// Writes `run` copies of `value` after the `written` bytes already there,
// cutting the run so that at most `limit` bytes are ever written.
void write_run(uint8_t* destination, int32_t& written, int32_t limit, uint8_t value, int32_t run) {
    if (written + run > limit) run = limit - written;
    if (run <= 0) return;
    std::fill_n(destination + written, run, value);
    written += run;
}

void unpack_stored(const uint8_t* item, uint32_t item_length, uint8_t* destination, uint16_t capacity) {
    if (item_length < kHeaderBytes) return;
    uint32_t n = std::min<uint32_t>(capacity, count_field(item));
    n = std::min(n, item_length - kHeaderBytes);  // an item cut short gives what it has
    std::copy_n(item + kHeaderBytes, n, destination);
}

// Pairs of (value, count). The last destination byte is never written.
void unpack_run_pairs(const uint8_t* item, uint32_t item_length, uint8_t* destination, uint16_t capacity) {
    const int32_t limit = int32_t{capacity} - 1;
    int32_t written = 0;
    for (uint32_t p = 1; p <= capacity; ++p) {
        const uint32_t value_offset = 2 * p + 1;
        if (value_offset + 1 >= item_length) return;  // no whole pair left
        if (written >= limit) return;  // every later pair writes nothing
        write_run(destination, written, limit, item[value_offset], item[value_offset + 1]);
    }
}

// Two 4-bit codes per byte, high nibble first; whole pairs only.
void unpack_colour_table(const uint8_t* item, uint32_t item_length, uint8_t* destination, uint16_t capacity) {
    if (item_length < kHeaderBytes) return;
    const uint32_t limit = std::min<uint32_t>(capacity, 2u * count_field(item));
    uint32_t j = 1;
    uint32_t k = 0;
    while (j + 1 <= limit) {
        if (kColourDataOffset + k >= item_length) return;
        const uint8_t packed = item[kColourDataOffset + k];
        destination[j - 1] = item[kColourTableOffset + (packed >> 4)];
        destination[j] = item[kColourTableOffset + (packed & 15)];
        j += 2;
        k += 1;
    }
}

// A stream that starts in literal mode; the escape byte toggles between
// literal bytes and (value, count) runs. Stops after capacity - 1 bytes
// written or capacity - 1 stream bytes taken.
void unpack_escaped_runs(const uint8_t* item, uint32_t item_length, uint8_t* destination, uint16_t capacity) {
    if (item_length <= kEscapeOffset) return;
    const uint8_t escape = item[kEscapeOffset];
    const uint32_t stream_length = std::min<uint32_t>(count_field(item), item_length - kStreamOffset);
    const uint8_t* stream = item + kStreamOffset;
    const int32_t limit = int32_t{capacity} - 1;
    bool run_mode = false;
    int32_t written = 0;
    uint32_t consumed = 0;
    while (consumed < stream_length) {
        const uint8_t value = stream[consumed++];
        if (value == escape) {
            run_mode = !run_mode;
        } else {
            int32_t run = 1;
            if (run_mode) {
                if (consumed >= stream_length) return;  // a value without its count
                run = stream[consumed++];
            }
            write_run(destination, written, limit, value, run);
        }
        if (int32_t(consumed) + 1 >= capacity || written + 1 >= capacity) return;
    }
}

}  // namespace

void unpack_picture(const uint8_t* item, uint32_t item_length, uint8_t* destination, uint16_t capacity) {
    if (item_length == 0) return;
    switch (item[0]) {
        case kMethodStored:
            unpack_stored(item, item_length, destination, capacity);
            break;
        case kMethodRunPairs:
            unpack_run_pairs(item, item_length, destination, capacity);
            break;
        case kMethodColourTable:
            unpack_colour_table(item, item_length, destination, capacity);
            break;
        case kMethodEscapedRuns:
            unpack_escaped_runs(item, item_length, destination, capacity);
            break;
        default:
            break;  // unknown method: nothing
    }
}
