// Any run-length stream with any limit: at most limit - 1 bytes are written,
// and nothing is read past the stream. The destination is a heap block of
// exactly `limit` bytes whose last byte must keep its value.
//
// Input: two bytes of limit (little-endian), then the stream (at most 65535).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/platform/program.h"
#include "host/headless/headless_host.h"
#include "intro/runs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // block_fill is a platform service: it needs a running machine.
    boot_headless_machine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint16_t limit = static_cast<uint16_t>(data[0] | (data[1] << 8));
    const size_t length = size - 2 > 65535 ? 65535 : size - 2;
    auto source = std::make_unique<uint8_t[]>(length);
    if (length > 0) std::memcpy(source.get(), data + 2, length);
    auto destination = std::make_unique<uint8_t[]>(limit);
    constexpr uint8_t kUntouched = 0xA5;
    std::memset(destination.get(), kUntouched, limit);
    unpack_runs(source.get(), static_cast<uint16_t>(length), destination.get(), limit);
    if (limit > 0 && destination[limit - 1] != kUntouched) std::abort();
    return 0;
}
