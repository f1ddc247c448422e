// Conventional memory as a byte budget. Each block is a host allocation of
// its own, so the sanitizers see every access past a block's end.
#include <cstring>

#include "common/platform/machine.h"
#include "common/platform/session.h"

int32_t mem_available() {
    service_call();
    return machine().heap_free;
}

uint8_t* allocate(uint16_t bytes) {
    service_call();
    Machine& m = machine();
    if (bytes == 0 || bytes > kLargestBlock || bytes > m.heap_free || session().options.fail_alloc)
        run_time_error(kErrorHeapOverflow);
    HeapBlock block{std::make_unique<uint8_t[]>(bytes), bytes};
    uint8_t* address = block.bytes.get();
    std::memset(address, 0, bytes);
    session().heap_blocks.emplace(address, std::move(block));
    m.heap_free -= bytes;
    return address;
}

void release(uint8_t* block, uint16_t bytes) {
    service_call();
    auto& blocks = session().heap_blocks;
    const auto found = blocks.find(block);
    if (found == blocks.end() || found->second.size != bytes) run_time_error(kErrorInvalidPointer);
    blocks.erase(found);
    machine().heap_free += bytes;
}
