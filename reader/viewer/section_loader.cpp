#include "reader/viewer/section_loader.h"

#include "common/platform/platform.h"
#include "common/section_layout/section_layout.h"
#include "reader/shell/reader_state.h"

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

// Lays section s out into pool lines 1, 2, ... by the layout rules of
// common/section_layout. Stops at the line feed that would open a line
// beyond the pool. The pool must be clear.
int32_t load_section(uint8_t s) {
    LayoutPen pen;  // the current line and the column, both from 1
    int32_t line_count = 1;

    dos_seek(data_file, directory.section_start[s]);
    text_reader.buffer_pos = kReadBufferBytes + 1;  // first byte refills
    text_reader.bytes_left = directory.section_length[s];
    text_reader.section_ended = false;

    for (;;) {
        const uint8_t b = read_text_byte();
        lay_out_byte(pen, b, [&](int32_t line, int16_t column) { (*line_pool.lines[line])[column] = b; });
        if (pen.line > line_count) line_count = pen.line;
        if (text_reader.section_ended) break;
        if (line_count > line_pool.size) break;
    }
    if (line_count > line_pool.size) line_count = line_pool.size;
    return line_count;
}
