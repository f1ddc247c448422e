// The status line both programs speak in: a prefix mark and a space in one
// colour, the message in another, then the console colour back to 7.
// And the two start-up checks: free memory and the presence of a VGA.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The prefix mark: FEh (a small filled square in code page 437). The reader
// empties it while it prints its help; the intro never changes it.
extern std::string status_prefix;
extern uint8_t status_prefix_colour;
extern uint8_t status_text_colour;

// Texts longer than 255 characters are cut to 255, as a short string would.
void status_line(std::string_view text);
void status_text(std::string_view text);

// Returns when at least `threshold` bytes are free; otherwise the shortfall
// line and exit code 1.
void check_memory(int32_t threshold);

// Returns in mode 13h; otherwise back to mode 03h, "VGA REQUIRED", exit 1.
void check_vga();

constexpr uint8_t kStatusMark = 0xFE;
