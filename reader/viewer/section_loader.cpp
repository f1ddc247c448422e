#include "reader/viewer/section_loader.h"

#include "common/platform/platform.h"
#include "reader/shell/reader_state.h"

namespace {

constexpr uint8_t kNul = 0;
constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

// The column is a 16-bit counter, as on the PC: past 32767 it wraps to
// -32768 and climbs back. The conversion from int is modular, not undefined.
int16_t column_step(int16_t column, int delta) {
    return static_cast<int16_t>(column + delta);
}

}  // namespace

// Hands out the section's bytes one at a time, refilling the buffer from the
// file in 30000-byte blocks.
uint8_t read_text_byte() {
    TextReader& reader = text_reader;
    // Nothing left to hand out (a length of 0 or below, or the file ended):
    // give the ignored byte 0 and end the section instead of reading on.
    if (reader.bytes_left <= 0) {
        reader.section_ended = true;
        return 0;
    }
    if (reader.buffer_pos > kReadBufferBytes) {
        reader.buffer_pos = 1;
        const uint16_t bytes_read = dos_read(data_file, reader.read_buffer.data(), kReadBufferBytes);
        // A short read means the file has ended. A section that runs past
        // it ends there: only bytes this read put into the buffer are ever
        // handed out, never what an earlier read left behind them.
        if (bytes_read < kReadBufferBytes && bytes_read < reader.bytes_left) {
            reader.bytes_left = bytes_read;
        }
        if (reader.bytes_left == 0) {
            reader.section_ended = true;
            return 0;
        }
    }
    const uint8_t b = reader.read_buffer[reader.buffer_pos];
    reader.buffer_pos = reader.buffer_pos + 1;
    reader.bytes_left = reader.bytes_left - 1;
    reader.section_ended = (reader.bytes_left == 0);
    return b;
}

// Lays section s out into pool lines 1, 2, ...: a line feed starts the next
// line at the same column, a carriage return goes back to column 1, a
// backspace moves one column left, 0 and 7 are dropped, every other byte
// takes one column and is kept when it lands in columns 1..80. Stops at the
// line feed that would open a line beyond the pool. The pool must be clear.
int32_t load_section(uint8_t s) {
    int32_t current_line = 1;
    int32_t line_count = 1;
    int16_t column = 1;

    dos_seek(data_file, directory.section_start[s]);
    text_reader.buffer_pos = kReadBufferBytes + 1;  // first byte refills
    text_reader.bytes_left = directory.section_length[s];
    text_reader.section_ended = false;

    for (;;) {
        const uint8_t b = read_text_byte();
        switch (b) {
            case kNul:
            case kBell:
                break;
            case kBackspace:
                column = column_step(column, -1);
                break;
            case kLineFeed:
                current_line = current_line + 1;
                break;
            case kCarriageReturn:
                column = 1;
                break;
            default:
                // Columns below 1 (after backspaces, or a wrapped counter)
                // are off the line: the byte is dropped there too.
                if (column >= 1 && column <= kLineBytes) {
                    (*line_pool.lines[current_line])[column] = b;
                }
                column = column_step(column, 1);
                break;
        }
        if (current_line > line_count) line_count = current_line;
        if (text_reader.section_ended) break;
        if (line_count > line_pool.size) break;
    }
    if (line_count > line_pool.size) line_count = line_pool.size;
    return line_count;
}
