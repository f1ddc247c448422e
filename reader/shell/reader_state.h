// The reader's program-wide state. Every variable lives in static storage
// except the three pictures and the pool's lines, which are heap blocks.
// Each is defined in reader_state.cpp; the comment names who writes it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/indexed_array.h"
#include "common/issue_format/issue_format.h"
#include "common/platform/platform.h"
#include "common/platform/types.h"

static_assert(std::endian::native == std::endian::little, "the data file is read straight into little-endian records");

// ---- Shell ------------------------------------------------------------------

// The reader's version: printed by the start-up banner and drawn as digits
// in the menu's logo box.
inline constexpr int32_t kVersionMajor = 1;
inline constexpr int32_t kVersionMinor = 0;

// Cleared by /- (parse_switches); read by hook_timer and viewer_to_menu.
extern bool use_interrupts;

// Percent 0..100. The main line writes it as single bytes; the timer handler
// reads it.
extern uint8_t brightness;

// 64000-byte heap blocks, allocated at start-up in this order.
extern uint8_t* title_picture;
extern uint8_t* menu_overlay;
extern uint8_t* title_overlay;

extern Palette text_palette;
extern Palette graphics_palette;

// ---- Data file ------------------------------------------------------------------

// The 28-byte directory of the data file, read straight from file offset 22
// (its layout: common/issue_format/issue_format.h).
struct DataDirectory {
    uint16_t unused;  // never read
    uint16_t issue_number;
    IndexedArray<int32_t, 1, kSectionCount> section_length;
    IndexedArray<int32_t, 1, kSectionCount> section_start;
};
static_assert(sizeof(DataDirectory) == kDirectoryBytes);
static_assert(offsetof(DataDirectory, issue_number) == kIssueNumberField);
static_assert(offsetof(DataDirectory, section_length) == kSectionLengthField);
static_assert(offsetof(DataDirectory, section_start) == kSectionStartField);

extern DosFile data_file;
extern DataDirectory directory;

// ---- Viewer ---------------------------------------------------------------------

// An 80-byte text line; columns 1..80. 0 is an empty cell.
using Line = IndexedArray<uint8_t, 1, kLineBytes>;
static_assert(sizeof(Line) == kLineBytes);

struct LinePool {
    uint16_t size;  // lines 1..size exist
    IndexedArray<Line*, 1, kMaxPoolLines> lines;
};
extern LinePool line_pool;

constexpr uint16_t kReadBufferBytes = 30000;

// The text reader's state: one section is read at a time.
struct TextReader {
    IndexedArray<uint8_t, 1, kReadBufferBytes> read_buffer;
    bool section_ended;
    int32_t bytes_left;
    uint16_t buffer_pos;  // above 30000: refill before the next byte
};
extern TextReader text_reader;

// ---- Graphics -------------------------------------------------------------------

constexpr uint16_t kDigitFontBytes = 250;
// The working copy of the digit font that draw_digits reads.
extern IndexedArray<uint8_t, 0, kDigitFontBytes - 1> digit_font_table;

// Timer hook state.
extern InterruptHandler saved_timer_vector;
extern uint16_t rotation_index;
