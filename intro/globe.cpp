#include "intro/globe.h"

#include <array>
#include <cmath>

#include "common/platform/platform.h"
#include "intro/intro_state.h"

namespace {

// For each half-width w a row can have (1..kGlobeRadius), the texture column
// (counted from 0) that each of the row's 2w pixels takes: 80 j / w for pixel
// j. A frame would otherwise make a division for each of the disc's pixels.
struct SourceColumns {
    std::array<uint16_t, kGlobeRadius + 1> first{};  // where w's columns start
    std::array<uint8_t, kGlobeRadius*(kGlobeRadius + 1)> column{};
};

constexpr SourceColumns make_source_columns() {
    SourceColumns table;
    int32_t next = 0;
    for (int32_t w = 1; w <= kGlobeRadius; ++w) {
        table.first[w] = static_cast<uint16_t>(next);
        for (int32_t j = 1; j <= 2 * w; ++j) table.column[next++] = static_cast<uint8_t>((kGlobeRadius * j) / w - 1);
    }
    return table;
}

constexpr SourceColumns kSourceColumns = make_source_columns();

}  // namespace

void build_chord_table() {
    for (int32_t i = -kGlobeRadius; i <= kGlobeRadius; ++i) {
        const int16_t square = static_cast<int16_t>(kGlobeRadius * kGlobeRadius - i * i);
        // Truncating the floating-point root gives the integer root here:
        // every value is below 2^13, far inside double precision.
        chord_width[i] = static_cast<uint8_t>(std::trunc(std::sqrt(static_cast<double>(square))));
    }
}

void draw_globe() {
    for (int32_t i = -kGlobeRadius; i <= kGlobeRadius; ++i) {
        const int32_t w = chord_width[i];
        const int32_t row = i + kGlobeRadius;
        // Each row squeezes texture columns up to 160 into its 2w pixels,
        // centred on the middle of the band; w = 0 draws nothing.
        if (w == 0) continue;
        const uint8_t* column = &kSourceColumns.column[kSourceColumns.first[w]];
        const uint8_t* texture_row = &texture_pixel(row, 1);
        uint8_t* band_row = &band_pixel(row, 1 + 2 * kGlobeRadius - w);
        for (int32_t j = 0; j < 2 * w; ++j) band_row[j] = texture_row[column[j]];
    }
}

void scroll_texture() {
    uint8_t kept[2];
    for (int32_t row = 1; row <= kGlobeRows; ++row) {
        block_copy(kept, &texture_pixel(row, 1), 2);
        block_copy(&texture_pixel(row, 1), &texture_pixel(row, 3), kGlobeColumns - 2);
        block_copy(&texture_pixel(row, kGlobeColumns - 1), kept, 2);
    }
}
