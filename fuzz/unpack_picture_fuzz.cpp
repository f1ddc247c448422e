// Any packed item into a destination of any capacity: the decoder must never
// read past the item nor write past the capacity. Both live in heap blocks
// of exactly their size, so AddressSanitizer sees a single byte too far.
//
// Input: two bytes of capacity (little-endian), then the item.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "reader/graphics/unpack_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint16_t capacity = static_cast<uint16_t>(data[0] | (data[1] << 8));
    const size_t item_length = size - 2;
    auto item = std::make_unique<uint8_t[]>(item_length);
    if (item_length > 0) std::memcpy(item.get(), data + 2, item_length);
    auto destination = std::make_unique<uint8_t[]>(capacity);
    unpack_picture(item.get(), static_cast<uint32_t>(item_length), destination.get(), capacity);
    return 0;
}
