// Our encoders for the packed picture format that unpack_picture reads: a
// method byte, a 16-bit little-endian count, then the body of the method.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class PackMethod : uint8_t { stored = 0, run_pairs = 1, colour_table = 2, escaped_runs = 3 };

// Method 0: the bytes as they are (at most 65535).
bool pack_stored(std::span<const uint8_t> data, std::vector<uint8_t>& item, std::string& error);

// Method 1: (value, count) pairs of maximal runs cut at 255. The count field
// holds the number of pairs (the decoder does not read it).
bool pack_run_pairs(std::span<const uint8_t> data, std::vector<uint8_t>& item, std::string& error);

// Method 2: at most 16 distinct values, two 4-bit codes a byte. An odd
// length is padded with one more copy of the last value.
bool pack_colour_table(std::span<const uint8_t> data, std::vector<uint8_t>& item, std::string& error);

// Method 3: literal bytes and (value, count) runs, switched by an escape byte
// that the data does not use (1 when free, else the smallest free value).
// The stream is the shortest one these rules allow.
bool pack_escaped_runs(std::span<const uint8_t> data, std::vector<uint8_t>& item, std::string& error);

// The escape byte pack_escaped_runs picks, or -1 when every value is used.
int choose_escape_byte(std::span<const uint8_t> data);

// Packs a whole destination area of `area.size()` bytes (its capacity).
// Methods 1 and 3 never write the area's last byte, so they carry all bytes
// but the last. The result is decoded again and compared before it is given.
bool pack_area(PackMethod method, std::span<const uint8_t> area, std::vector<uint8_t>& item, std::string& error);

// How many bytes of an area of `capacity` bytes a packed item of `method`
// reproduces: the capacity, less one for methods 1 and 3 (and for method 2
// with an odd capacity).
size_t carried_bytes(PackMethod method, size_t capacity);
