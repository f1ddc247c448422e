// BIOS video: mode sets, the mode byte and the two frame buffers.
#include <cstring>

#include "common/platform/machine.h"
#include "common/platform/session.h"

void set_video_mode(uint8_t mode) {
    service_call();
    Machine& m = machine();
    // An adapter without mode 13h ignores the request and keeps its mode.
    if (mode == kModeGraphics && !m.vga_present) {
        trace_event("mode 13 refused");
        return;
    }
    if (mode != kModeGraphics && mode != kModeText) return;
    m.bios_mode = mode;
    m.dac.write_component = 0;
    m.dac.read_component = 0;
    load_mode_memory(m, mode);
    trace_event(mode == kModeText ? "mode 03" : "mode 13");
    host().video_mode_set(mode);
}

uint8_t bios_video_mode() {
    service_call();
    return machine().bios_mode;
}

uint8_t* graphics_frame() {
    return machine().graphics.data();
}

uint8_t* text_frame() {
    return machine().text.data();
}

void block_copy(void* destination, const void* source, uint32_t count) {
    service_call();
    // Like Move: overlapping ranges copy as if through a buffer, so the
    // destination ends up holding what the source held.
    std::memmove(destination, source, count);
}

void block_fill(void* destination, uint32_t count, uint8_t value) {
    service_call();
    std::memset(destination, value, count);
}
