// The emulated PC's clocks: the VGA's line and frame rate with its vertical
// retrace, the timer chip's tick, and what an I/O port access costs. Every
// part of the project that reasons about emulated time takes its figures from
// here (see docs/hardware.md for the sources).
#pragma once

#include <cstdint>

constexpr uint64_t kNsPerUs = 1000;
constexpr uint64_t kNsPerMs = 1000000;
constexpr uint64_t kNsPerSecond = 1000000000;

// ---- VGA: 449 lines of 31469 Hz make a 70.086 Hz frame in both modes -----

constexpr uint64_t kVgaLineHz = 31469;
constexpr uint64_t kVgaLinesPerFrame = 449;
// The vertical retrace (bit 3 of 3DAh) runs for lines 412 and 413.
constexpr uint64_t kVgaRetraceFirstLine = 412;
constexpr uint64_t kVgaRetraceLines = 2;
// The text cursor and blinking characters toggle every 16 frames.
constexpr uint64_t kVgaBlinkFrames = 16;

// The scan line (counted from the start) that is being drawn at `t_ns`.
constexpr uint64_t vga_line_at(uint64_t t_ns) {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t_ns) * kVgaLineHz / kNsPerSecond);
}

// The first nanosecond at which `line` has begun.
constexpr uint64_t vga_line_start_ns(uint64_t line) {
    return static_cast<uint64_t>((static_cast<unsigned __int128>(line) * kNsPerSecond + kVgaLineHz - 1) / kVgaLineHz);
}

// The frame being drawn at `t_ns`, counted from 0.
constexpr uint64_t vga_frame_at(uint64_t t_ns) {
    return vga_line_at(t_ns) / kVgaLinesPerFrame;
}

// The moment frame `frame` begins.
constexpr uint64_t vga_frame_start_ns(uint64_t frame) {
    return vga_line_start_ns(frame * kVgaLinesPerFrame);
}

// A frame's length, rounded to the nanosecond: for pacing a host's own
// presentation, never for deciding what the emulated display shows.
constexpr uint64_t kVgaFrameNs = kVgaLinesPerFrame * kNsPerSecond / kVgaLineHz;

constexpr bool vga_in_retrace(uint64_t t_ns) {
    const uint64_t in_frame = vga_line_at(t_ns) % kVgaLinesPerFrame;
    return in_frame >= kVgaRetraceFirstLine && in_frame < kVgaRetraceFirstLine + kVgaRetraceLines;
}

// The start of the first retrace that begins after `t_ns`.
constexpr uint64_t vga_next_retrace_ns(uint64_t t_ns) {
    const uint64_t line = vga_line_at(t_ns);
    uint64_t start = line / kVgaLinesPerFrame * kVgaLinesPerFrame + kVgaRetraceFirstLine;
    if (start <= line) start += kVgaLinesPerFrame;
    return vga_line_start_ns(start);
}

// The text blink phase at `t_ns` (even: cursor and blinking characters shown).
constexpr uint64_t vga_blink_phase_at(uint64_t t_ns) {
    return vga_frame_at(t_ns) / kVgaBlinkFrames;
}

// The moment the blink phase turns next after `t_ns`.
constexpr uint64_t vga_next_blink_turn_ns(uint64_t t_ns) {
    return vga_frame_start_ns((vga_blink_phase_at(t_ns) + 1) * kVgaBlinkFrames);
}

// ---- Timer: channel 0 of the 8253/8254 counts 1193182 Hz down from 65536 ---

constexpr uint64_t kTimerInputHz = 1193182;
constexpr uint64_t kTimerDivisor = 65536;

// The moment timer tick k falls due, rounded up to the first whole
// nanosecond at which it has come.
constexpr uint64_t timer_tick_ns(uint64_t k) {
    return static_cast<uint64_t>(
        (static_cast<unsigned __int128>(k) * kTimerDivisor * kNsPerSecond + kTimerInputHz - 1) / kTimerInputHz);
}

// How many ticks have fallen due by `t_ns`.
constexpr uint64_t timer_ticks_by(uint64_t t_ns) {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t_ns) * kTimerInputHz / (kTimerDivisor * kNsPerSecond));
}

// ---- I/O ports --------------------------------------------------------------

// An IN or OUT crosses the ISA bus: about one microsecond on a PC of the VGA's
// time, whatever the processor's speed. A program that writes the whole DAC
// (768 port writes) therefore spends longer than a retrace lasts.
constexpr uint64_t kPortAccessNs = 1 * kNsPerUs;

// ---- PC speaker ----------------------------------------------------------------

// The bell (character 07h, a full keyboard buffer): a square wave through the
// speaker, as every backend that can sound it plays it.
constexpr int kBellHz = 800;
constexpr int kBellMs = 150;

// ---- Keyboard polls ------------------------------------------------------------

// A keyboard poll that finds nothing lets this much time pass in every host:
// a program that polls in a loop sees its clock move.
constexpr uint64_t kIdleStepNs = 10 * kNsPerUs;
// Polls in a row that find nothing, with nothing else in between, after which
// a host that runs in real time counts the program as waiting for a key.
constexpr int kIdleStreakForLongSleep = 3;
