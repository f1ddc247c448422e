#include "host/sdl/surface_scaler.h"

#include <algorithm>
#include <cstring>

namespace {

// The first target line or column that shows source line or column `s`
// (target t shows source t * source_size / target_size).
int first_target_of(int s, int source_size, int target_size) {
    return static_cast<int>((static_cast<int64_t>(s) * target_size + source_size - 1) / source_size);
}

// Writes source columns first..last of `row` into the target line.
void widen(ScalerState& state, const uint32_t* row, int width, int first, int last, uint32_t* line,
           int target_width, int target_first, int target_end) {
    if (target_width % width == 0) {
        // Whole multiples (the usual case): every source pixel k times.
        const int k = target_width / width;
        uint32_t* out = line + first * k;
        for (int x = first; x <= last; ++x) {
            const uint32_t colour = row[x];
            for (int j = 0; j < k; ++j) *out++ = colour;
        }
        return;
    }
    if (state.columns_target_width != target_width || state.columns.size() != static_cast<size_t>(target_width)) {
        state.columns.resize(static_cast<size_t>(target_width));
        for (int x = 0; x < target_width; ++x) {
            state.columns[x] = static_cast<int>(static_cast<int64_t>(x) * width / target_width);
        }
        state.columns_target_width = target_width;
    }
    const int* columns = state.columns.data();
    for (int x = target_first; x < target_end; ++x) line[x] = row[columns[x]];
}

// `convert_row(source_row, out)` writes one source row as pixels.
template <typename ConvertRow>
PlacedRect scale(ScalerState& state, int width, int height, const ScaleTarget& target, bool whole,
                 ConvertRow convert_row) {
    const PlacedRect& rect = target.rect;
    PlacedRect written{rect.x, rect.y, 0, 0};
    if (width <= 0 || height <= 0 || rect.width <= 0 || rect.height <= 0) return written;
    if (state.source_width != width || state.source_height != height) {
        state.source_width = width;
        state.source_height = height;
        state.shown.assign(static_cast<size_t>(width) * height, 0);
        whole = true;
    }
    state.row.resize(static_cast<size_t>(width));
    uint32_t* row = state.row.data();
    int left = rect.width;
    int right = 0;
    int top = rect.height;
    int bottom = 0;
    for (int s = 0; s < height; ++s) {
        const int y_first = first_target_of(s, height, rect.height);
        const int y_end = std::min(first_target_of(s + 1, height, rect.height), rect.height);
        if (y_first >= y_end) continue;  // a shrunk picture leaves this row out
        convert_row(s, row);
        uint32_t* shown = state.shown.data() + static_cast<size_t>(s) * width;
        int first = 0;
        int last = width - 1;
        if (!whole) {
            while (first < width && row[first] == shown[first]) ++first;
            if (first == width) continue;
            while (row[last] == shown[last]) --last;
        }
        std::memcpy(shown + first, row + first, static_cast<size_t>(last - first + 1) * 4);
        const int x_first = first_target_of(first, width, rect.width);
        const int x_end = std::min(first_target_of(last + 1, width, rect.width), rect.width);
        if (x_first >= x_end) continue;
        auto line_at = [&](int y) {
            return reinterpret_cast<uint32_t*>(target.pixels + static_cast<size_t>(rect.y + y) * target.pitch) +
                   rect.x;
        };
        uint32_t* line = line_at(y_first);
        widen(state, row, width, first, last, line, rect.width, x_first, x_end);
        const size_t bytes = static_cast<size_t>(x_end - x_first) * 4;
        for (int y = y_first + 1; y < y_end; ++y) std::memcpy(line_at(y) + x_first, line + x_first, bytes);
        left = std::min(left, x_first);
        right = std::max(right, x_end);
        top = std::min(top, y_first);
        bottom = std::max(bottom, y_end);
    }
    if (right <= left) return written;
    return PlacedRect{rect.x + left, rect.y + top, right - left, bottom - top};
}

}  // namespace

uint32_t pack_pixel(const PixelFormat32& format, uint8_t red, uint8_t green, uint8_t blue) {
    return (static_cast<uint32_t>(red >> format.red_loss) << format.red_shift) |
           (static_cast<uint32_t>(green >> format.green_loss) << format.green_shift) |
           (static_cast<uint32_t>(blue >> format.blue_loss) << format.blue_shift) | format.alpha;
}

void dac_colour_table(const uint8_t* dac, const PixelFormat32& format, ColourTable& table) {
    for (int entry = 0; entry < 256; ++entry) {
        const uint8_t* rgb = dac + entry * 3;
        table[entry] = pack_pixel(format, dac_to_8bit(rgb[0]), dac_to_8bit(rgb[1]), dac_to_8bit(rgb[2]));
    }
}

PlacedRect scale_indexed(ScalerState& state, const uint8_t* indexes, int width, int height,
                         const ColourTable& colours, const ScaleTarget& target, bool whole) {
    return scale(state, width, height, target, whole, [&](int s, uint32_t* out) {
        const uint8_t* in = indexes + static_cast<size_t>(s) * width;
        for (int x = 0; x < width; ++x) out[x] = colours[in[x]];
    });
}

PlacedRect scale_rgb(ScalerState& state, const RgbImage& image, const PixelFormat32& format,
                     const ScaleTarget& target, bool whole) {
    return scale(state, image.width, image.height, target, whole, [&](int s, uint32_t* out) {
        const uint8_t* in = image.rgb.data() + static_cast<size_t>(s) * image.width * 3;
        for (int x = 0; x < image.width; ++x, in += 3) out[x] = pack_pixel(format, in[0], in[1], in[2]);
    });
}
