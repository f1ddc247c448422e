// The intro's run-length format: (colour, count) byte pairs, count 1..255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Encodes `count` bytes as runs of at most 255 equal bytes each.
std::vector<uint8_t> encode_runs(const uint8_t* bytes, size_t count);

// Lays runs out again, without any limit; for checks of the encoder.
std::vector<uint8_t> decode_runs(const std::vector<uint8_t>& stream);
