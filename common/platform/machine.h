// The emulated PC's state, as real hardware keeps it. The programs reach it
// only through platform.h and backends only through machine_view.h; the
// platform's own code and its tests use it here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/platform/platform.h"

struct DacState {
    Palette entries{};  // 6-bit values
    uint8_t write_index = 0;
    uint8_t read_index = 0;
    uint8_t write_component = 0;  // 0 red, 1 green, 2 blue
    uint8_t read_component = 0;
};

struct KeyboardBuffer {
    static constexpr int kCapacity = 15;
    std::array<uint16_t, kCapacity> words{};  // (scan code << 8) | character
    int head = 0;
    int count = 0;
    bool scan_code_pending = false;  // read_key returned 0, scan code next
    uint8_t pending_scan_code = 0;
};

struct Machine {
    // Video
    uint8_t bios_mode = kModeText;
    std::array<uint8_t, kPictureBytes> graphics{};
    std::array<uint8_t, kTextScreenBytes> text{};
    uint8_t cursor_column = 0;  // counted from 0
    uint8_t cursor_row = 0;
    std::array<uint8_t, 16> attribute_palette{};  // text colour -> DAC entry
    bool vga_present = true;
    DacState dac;

    // Keyboard
    KeyboardBuffer keyboard;

    // Timer and interrupts
    InterruptHandler timer_vector = nullptr;
    uint32_t tick_count = 0;
    int interrupt_guard_depth = 0;  // > 0: interrupts disabled
    bool in_interrupt = false;
    uint64_t next_tick_ns = 0;
    bool tick_every_call = false;  // debug: a pending tick at every service call

    // Heap
    int32_t heap_free = 0;

    // Counted for tests: bells sounded
    uint32_t bell_count = 0;
};

// The one machine of this process.
Machine& machine();

// The BIOS's own interrupt 08h handler: counts the tick.
void bios_timer_handler();

// Text-mode facts the renderers need.
constexpr uint8_t kBlinkBit = 0x80;
