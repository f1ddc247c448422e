// What a host backend may read of the emulated PC, and what it may put in:
// key words, and the count of the timer ticks it slept through while only
// the BIOS counts them. Backends render from this view (video memory, mode,
// DAC, attribute palette, cursor), plan their sleeps by the next timer tick,
// and never reach into the programs' variables or the platform's internals.
#pragma once

#include <cstdint>

#include "common/platform/machine.h"

// The machine as real hardware holds it now.
const Machine& emulated_pc();

// The emulated clock (nanoseconds since start); 0 while no machine runs.
uint64_t platform_now_ns();

// When the next timer tick falls due (emulated nanoseconds).
uint64_t next_timer_tick_ns();

// True while the timer interrupt's handler runs: what it writes (a palette
// rotation) is not finished yet, so a host shows nothing of it until it ends.
bool timer_handler_running();

// True while a timer tick only counts: the BIOS's own handler is installed,
// so no program code runs at a tick and a host waiting for a key need not
// wake for one, if it counts the ticks it slept through when it wakes.
bool timer_ticks_only_counted();
// Counts, one by one as the BIOS's handler does, each timer tick due by now
// (while timer_ticks_only_counted(), and interrupts are enabled).
void count_timer_ticks_due();

// Puts a key word into the BIOS buffer as the keyboard interrupt would: the
// word it stores (bios_keys.h), grey keys in their E0h form. A full buffer
// drops the key and sounds the bell; returns false then.
bool keyboard_push(uint16_t key_word);
