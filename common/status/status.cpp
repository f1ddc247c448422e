/*
 * Writes status messages to the console as a prefix mark and a space in the prefix colour, then
 * the message in the text colour, and checks start-up needs. Both memory and VGA checks print a
 * status line and halt with code 1 when unmet.
 */
#include "common/status/status.h"

#include "common/platform/platform.h"

std::string status_prefix(1, static_cast<char>(kStatusMark));
uint8_t status_prefix_colour = 0x07;
uint8_t status_text_colour = 0x07;

namespace {

// A short string holds at most 255 characters.
std::string_view short_string(std::string_view text) {
    // Keeps only the first 255 characters; shorter text passes unchanged.
    return text.substr(0, 255);
}

void write_status(std::string_view text) {
    text_colour = status_prefix_colour;
    write_text(short_string(status_prefix));
    write_char(' ');
    // The colour switches after the space, so the space keeps the prefix colour.
    text_colour = status_text_colour;
    write_text(short_string(text));
}

}  // namespace

void status_line(std::string_view text) {
    write_status(text);
    write_newline();
    // Restores the console colour to 7 only after the newline, so the newline is written in the
    // text colour.
    text_colour = 0x07;
}

void status_text(std::string_view text) {
    write_status(text);
    text_colour = 0x07;
}

void check_memory(int32_t threshold) {
    const int32_t available = mem_available();
    if (available >= threshold) return;
    // Integer division drops partial kilobytes: 200000 needed with 198976 free gives 1024 / 1024 =
    // 1, so "(1K)"; 199999 free gives 0.
    const int32_t shortfall = (threshold - available) / 1024;
    status_line("\a(" + std::to_string(shortfall) + "K) of additional memory REQUIRED");
    halt(1);
}

void check_vga() {
    set_video_mode(kModeGraphics);
    // Mode 13h counts as present only if the BIOS reports it after the set; otherwise text mode is
    // restored before the message.
    if (bios_video_mode() == kModeGraphics) return;
    set_video_mode(kModeText);
    status_line("\aVGA REQUIRED");
    halt(1);
}
