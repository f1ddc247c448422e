// Writes generated C++ sources: constant byte tables for the programs.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// A source that defines `const PackedItem <symbol>` over `bytes`.
std::string packed_item_source(const std::string& symbol, const std::string& origin, std::span<const uint8_t> bytes);
// A source that defines `const uint8_t <symbol>[N]` with `bytes`.
std::string byte_table_source(const std::string& symbol, const std::string& origin, std::span<const uint8_t> bytes);
