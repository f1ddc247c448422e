// Lays one section of the data file out into pool lines.
#pragma once

#include <cstdint>

uint8_t read_text_byte();
// s is the section number 1..3; returns the number of lines, 1..pool size.
int32_t load_section(uint8_t s);
