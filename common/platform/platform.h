// The services of the PC that both programs call: BIOS video, the VGA's DAC
// and status ports, the frame buffers, the timer interrupt vector, the console,
// the keyboard, delays, the heap, DOS files, the command line and halt.
//
// This is the only header the programs' logic includes from the platform.
// Behind it sits an emulated PC (machine.h); behind that, a host backend.
//
// Interrupts: the timer interrupt is delivered between "instructions", which
// here means at the start of a service call while interrupts are enabled.
// Every function below except the frame-buffer accessors and arg_* is such a
// service call. Plain memory reads and writes (into the frames or the heap)
// are not, exactly as on the PC.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/platform/scan_codes.h"
#include "common/platform/types.h"

// ---- Video (BIOS int 10h, BIOS data area, frame buffers) ------------------

constexpr uint8_t kModeText = 0x03;  // 80x25 colour text
constexpr uint8_t kModeGraphics = 0x13;  // 320x200, 256 colours

// BIOS video service 00h: clears the new mode's memory, loads its default DAC
// contents and homes the cursor.
void set_video_mode(uint8_t mode);

// The current-mode byte at 0040:0049.
uint8_t bios_video_mode();

// A000:0000, 64000 bytes; pixel (x, y) counted from 0 at y * 320 + x.
uint8_t* graphics_frame();

// B800:0000, 4000 bytes of (character, attribute) pairs.
uint8_t* text_frame();

// Block moves (Move/FillChar): a service call, then a plain memory operation.
// Overlapping ranges are copied as Move copies them: the destination ends up
// holding what the source held before (for a move downwards, the same as a
// copy from the lowest byte up).
void block_copy(void* destination, const void* source, uint32_t count);
void block_fill(void* destination, uint32_t count, uint8_t value);

// ---- VGA ports ------------------------------------------------------------

constexpr uint16_t kDacReadIndex = 0x3C7;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
constexpr uint16_t kInputStatus = 0x3DA;
constexpr uint8_t kRetraceBit = 0x08;

void port_out(uint16_t port, uint8_t value);
uint8_t port_in(uint16_t port);

// Start index to 3C8h, then entries * 3 bytes to 3C9h.
void dac_write(uint8_t first_entry, const uint8_t* rgb, uint16_t entries);
// Start index to 3C7h, then entries * 3 bytes from 3C9h.
void dac_read(uint8_t first_entry, uint8_t* rgb, uint16_t entries);

// Polls 3DAh until the vertical-retrace bit is set; returns at once while a
// retrace is already running.
void wait_retrace();

// ---- Interrupts -------------------------------------------------------------

constexpr uint8_t kTimerInterrupt = 0x08;

using InterruptHandler = void (*)();

// DOS services 35h and 25h.
InterruptHandler get_interrupt_vector(uint8_t number);
void set_interrupt_vector(uint8_t number, InterruptHandler handler);

// Calls a handler as the CPU would on "pushf; call far": with interrupts
// disabled. A replacement timer handler chains to the previous one this way.
void call_interrupt_handler(InterruptHandler handler);

// The cli/sti pair as a scope: no interrupt is delivered while a guard lives;
// a tick that fell due meanwhile is delivered when the outermost guard ends.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
};

// BIOS tick count at 0040:006C.
uint32_t bios_tick_count();

// ---- Console ----------------------------------------------------------------

// The attribute of the following console writes (TextAttr).
extern uint8_t text_colour;

// Teletype writes at the cursor, scrolling at the bottom row. BEL (07h)
// sounds the bell and takes no cell; CR, LF and BS move the cursor.
void write_text(std::string_view text);
void write_char(uint8_t character);
void write_number(int32_t value);  // decimal, no padding
void write_newline();  // CR LF

// Column and row counted from 1.
void goto_xy(uint8_t column, uint8_t row);
void clear_screen();

// ---- Keyboard (BIOS int 16h) -----------------------------------------------

// True while a key, or the pending scan code of an extended key, waits.
bool key_waiting();
// Waits for a key and returns its character; a key without one returns 0 and
// the next call returns its scan code.
uint8_t read_key();

// ---- Time ---------------------------------------------------------------------

void delay_ms(uint16_t milliseconds);

// Animation pacing for today's fast machines, which the PC programs never
// needed: waits for as many fresh retraces as the host option --pace (or the
// program's default) asks; returns at once when unpaced.
void pace_frame();

// ---- Heap -------------------------------------------------------------------------

// The nominal free conventional memory of a 640 KiB PC with DOS loaded: what
// a program has without --mem.
constexpr int32_t kDefaultMemory = 540000;

constexpr uint16_t kLargestBlock = 65520;

// Total free bytes.
int32_t mem_available();
// A block of `bytes` (at most 65520); run-time error 203 when it cannot be met.
uint8_t* allocate(uint16_t bytes);
// Gives a block back; `bytes` must be the size it was allocated with.
void release(uint8_t* block, uint16_t bytes);

// ---- DOS files ----------------------------------------------------------------------

struct DosFile {
    int handle = -1;  // host descriptor; -1 while closed
};

enum class DosAccess : uint8_t { read_only, read_write };

// DOS error codes that an open can return.
constexpr int16_t kDosFileNotFound = 2;
constexpr int16_t kDosAccessDenied = 5;

// Opens an existing file in the current directory, the name matched without
// regard to letter case. Returns 0, or the DOS error code.
int16_t dos_open(DosFile& file, std::string_view name, DosAccess access);
// Reads exactly `count` bytes; a short read is run-time error 100.
void dos_read_exact(DosFile& file, void* destination, uint16_t count);
// Reads at most `count` bytes and returns how many were read.
uint16_t dos_read(DosFile& file, void* destination, uint16_t count);
// Moves to an absolute byte position.
void dos_seek(DosFile& file, int32_t position);
void dos_close(DosFile& file);

// ---- Program --------------------------------------------------------------------------

// The program's own arguments (host options taken out); i counts from 1.
int arg_count();
std::string arg_text(int i);

// Ends the program with this exit code.
[[noreturn]] void halt(uint8_t exit_code);

// Ends the program with a run-time error report and the error number as exit
// code: 100 short read, 103 file not open, 201 range, 203 heap exhausted,
// 204 invalid block release.
[[noreturn]] void run_time_error(uint8_t error_number);

constexpr uint8_t kErrorDiskRead = 100;
constexpr uint8_t kErrorFileNotOpen = 103;
constexpr uint8_t kErrorRangeCheck = 201;
constexpr uint8_t kErrorHeapOverflow = 203;
constexpr uint8_t kErrorInvalidPointer = 204;
