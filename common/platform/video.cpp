// BIOS video: mode sets, the mode byte and the two frame buffers.
#include <cstring>

#include "common/platform/default_palettes.h"
#include "common/platform/machine.h"
#include "common/platform/session.h"

namespace {

void load_text_mode(Machine& m) {
    for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
        m.text[cell * 2] = ' ';
        m.text[cell * 2 + 1] = 0x07;
    }
    std::memcpy(m.dac.entries.data(), kDefaultPaletteMode03h.data(), kDefaultPaletteMode03h.size());
    m.attribute_palette = kDefaultAttributePalette;
    m.cursor_column = 0;
    m.cursor_row = 0;
}

void load_graphics_mode(Machine& m) {
    m.graphics.fill(0);
    m.dac.entries = kDefaultPaletteMode13h;
    m.cursor_column = 0;
    m.cursor_row = 0;
}

}  // namespace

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
    if (mode == kModeText)
        load_text_mode(m);
    else
        load_graphics_mode(m);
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

void reset_machine(const HostOptions& options) {
    Machine& m = machine();
    m = Machine{};
    m.vga_present = !options.no_vga;
    m.tick_every_call = options.tick_every_call;
    m.heap_free = options.memory >= 0 ? options.memory : kDefaultMemory;
    m.timer_vector = bios_timer_handler;
    m.next_tick_ns = timer_tick_ns(1);
    // Power-on DAC is black; DOS left the machine in mode 03h with its palette.
    m.bios_mode = kModeText;
    load_text_mode(m);
}
