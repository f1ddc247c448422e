// The intro's run-length pictures: (colour, count) byte pairs, no header.
#pragma once

#include <cstdint>

// Lays the runs of `source` out into `destination`, byte after byte. Writes at
// most limit - 1 bytes: a run that would reach byte `limit` is cut short, and
// every run after that writes nothing. Bytes no run reaches keep their value.
void unpack_runs(const uint8_t* source, uint16_t source_length, uint8_t* destination, uint16_t limit);
