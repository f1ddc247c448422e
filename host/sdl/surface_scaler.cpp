#include "host/sdl/surface_scaler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Rows are compared in blocks of this many pixels.
constexpr int kBlock = 8;

// Whether pixels x.. of the block starting there are the same in `a` and `b`.
bool same_block(const uint32_t* a, const uint32_t* b, int x, int width) {
#if defined(__SSE2__)
    if (x + kBlock <= width) {
        const __m128i low = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)));
        const __m128i high = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x + 4)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x + 4)));
        return _mm_movemask_epi8(_mm_and_si128(low, high)) == 0xFFFF;
    }
#endif
    return std::memcmp(a + x, b + x, static_cast<size_t>(std::min(kBlock, width - x)) * 4) == 0;
}

// Writes `count` pixels into the target. The display server reads the target
// from another core after every frame: streaming stores write its lines
// without first fetching them back into our cache, which costs less than the
// copy itself.
void stream_pixels(uint32_t* out, const uint32_t* in, int count) {
#if defined(__SSE2__)
    while (count > 0 && (reinterpret_cast<uintptr_t>(out) & 15) != 0) {
        *out++ = *in++;
        --count;
    }
    for (; count >= 4; count -= 4, out += 4, in += 4) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
    }
#endif
    for (; count > 0; --count) *out++ = *in++;
}

uint32_t* line_at(const ScaleTarget& target, int y) {
    return reinterpret_cast<uint32_t*>(target.pixels + static_cast<size_t>(target.rect.y + y) * target.pitch) +
           target.rect.x;
}

// The first target line or column that shows source line or column `s`
// (target t shows source t * source_size / target_size).
int first_target_of(int s, int source_size, int target_size) {
    return static_cast<int>((static_cast<int64_t>(s) * target_size + source_size - 1) / source_size);
}

// Writes `count` pixels of `in`, each `k` times.
void widen_whole(const uint32_t* in, int count, int k, uint32_t* out) {
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time, spread over k 16-byte stores.
    if (k == 2) {
        for (; x + 4 <= count; x += 4, out += 8) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(p, p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi32(p, p));
        }
    } else if (k == 3) {
        for (; x + 4 <= count; x += 4, out += 12) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 0, 0, 0)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 2, 1, 1)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 2)));
        }
    } else if (k == 4) {
        for (; x + 4 <= count; x += 4, out += 16) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi32(p, _MM_SHUFFLE(0, 0, 0, 0)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 1, 1, 1)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 2, 2, 2)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 3)));
        }
    }
#endif
    for (; x < count; ++x) {
        const uint32_t colour = in[x];
        for (int j = 0; j < k; ++j) *out++ = colour;
    }
}

// Writes source columns first..last of `row` into the target line.
void widen(ScalerState& state, const uint32_t* row, int width, int first, int last, uint32_t* line,
           int target_width, int target_first, int target_end) {
    if (target_width % width == 0) {
        // Whole multiples (the usual case): every source pixel k times.
        const int k = target_width / width;
        widen_whole(row + first, last - first + 1, k, line + first * k);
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

// `convert_row(source_row, out, first, last)` writes columns first..last of
// a source row as pixels.
// Whether the state holds nothing of a picture of this kind and size: the
// next frame is drawn whole.
bool starts_afresh(const ScalerState& state, int width, int height, bool indexed) {
    return state.source_width != width || state.source_height != height || state.indexed != indexed;
}

// `row_changed(s)` says whether source row s may differ from what is shown:
// no, yes (in its changed blocks), or whole (every pixel).
// `block_same(s, row, x)`: the block at column x of row s (converted in
// `row`) is shown as it is.
enum class RowChange { none, blocks, whole };

template <typename ConvertRow, typename RowChanged, typename BlockSame>
PlacedRect scale(ScalerState& state, int width, int height, const ScaleTarget& target, bool whole,
                 bool indexed, ConvertRow convert_row, RowChanged row_changed, BlockSame block_same) {
    const PlacedRect& rect = target.rect;
    PlacedRect written{rect.x, rect.y, 0, 0};
    if (width <= 0 || height <= 0 || rect.width <= 0 || rect.height <= 0) return written;
    const bool compare_pixels = !indexed;
    if (starts_afresh(state, width, height, indexed)) {
        state.source_width = width;
        state.source_height = height;
        state.indexed = indexed;
        state.shown.assign(compare_pixels ? static_cast<size_t>(width) * height : 0, 0);
        whole = true;
    }
    state.row.resize(static_cast<size_t>(width));
    uint32_t* row = state.row.data();
    state.wide.resize(static_cast<size_t>(rect.width));
    uint32_t* wide = state.wide.data();
    int left = rect.width;
    int right = 0;
    int top = rect.height;
    int bottom = 0;
    for (int s = 0; s < height; ++s) {
        const int y_first = first_target_of(s, height, rect.height);
        const int y_end = std::min(first_target_of(s + 1, height, rect.height), rect.height);
        if (y_first >= y_end) continue;  // a shrunk picture leaves this row out
        const RowChange change = row_changed(s);
        if (change == RowChange::none) continue;
        // RGB rows are compared as pixels, so converted first; mode 13h
        // converts only what it draws.
        if (compare_pixels) convert_row(s, row, 0, width - 1);
        uint32_t* shown = compare_pixels ? state.shown.data() + static_cast<size_t>(s) * width : nullptr;
        // Source columns first..last, changed, onto every target line of the row.
        auto draw_run = [&](int first, int last) {
            if (compare_pixels) {
                std::memcpy(shown + first, row + first, static_cast<size_t>(last - first + 1) * 4);
            } else {
                convert_row(s, row, first, last);
            }
            const int x_first = first_target_of(first, width, rect.width);
            const int x_end = std::min(first_target_of(last + 1, width, rect.width), rect.width);
            if (x_first >= x_end) return;
            widen(state, row, width, first, last, wide, rect.width, x_first, x_end);
            for (int y = y_first; y < y_end; ++y) {
                stream_pixels(line_at(target, y) + x_first, wide + x_first, x_end - x_first);
            }
            left = std::min(left, x_first);
            right = std::max(right, x_end);
            top = std::min(top, y_first);
            bottom = std::max(bottom, y_end);
        };
        if (whole || change == RowChange::whole) {
            draw_run(0, width - 1);
            continue;
        }
        // Runs of changed blocks of pixels, found a block at a time; one
        // unchanged block between two changed ones is redrawn with them.
        int x = 0;
        for (;;) {
            while (x < width && block_same(s, row, x)) x += kBlock;
            if (x >= width) break;
            const int first = x;
            int end = std::min(x + kBlock, width);
            for (x = end; x < width; x += kBlock) {
                if (!block_same(s, row, x)) {
                    end = std::min(x + kBlock, width);
                } else if (x - end >= kBlock) {
                    break;
                }
            }
            draw_run(first, end - 1);
        }
    }
#if defined(__SSE2__)
    _mm_sfence();  // the streamed pixels are in memory before the server is told
#endif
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
    // A row is drawn again when its indexes changed or one of the colours it
    // uses did: a palette rotation costs a look at each row's colour set,
    // and rows it does not touch are left alone.
    const bool afresh = whole || starts_afresh(state, width, height, true) ||
                        state.indexes.size() != static_cast<size_t>(width) * height;
    if (afresh) {
        state.indexes.assign(static_cast<size_t>(width) * height, 0);
        state.row_colours.assign(static_cast<size_t>(height), ColourSet{});
    }
    ColourSet changed{};
    std::array<uint8_t, 256> colour_changed{};
    for (int entry = 0; entry < 256; ++entry) {
        if (colours[entry] == state.colours[entry]) continue;
        changed[entry / 64] |= uint64_t{1} << (entry % 64);
        colour_changed[entry] = 1;
    }
    state.colours = colours;
    // The row's indexes as shown before this frame, while it is drawn.
    state.old_indexes.resize(static_cast<size_t>(width));
    uint8_t* old = state.old_indexes.data();
    bool indexes_changed = false;
    auto row_changed = [&](int s) {
        const uint8_t* now = indexes + static_cast<size_t>(s) * width;
        uint8_t* before = state.indexes.data() + static_cast<size_t>(s) * width;
        ColourSet& used = state.row_colours[s];
        if (afresh) {
            std::memcpy(before, now, static_cast<size_t>(width));
            for (int x = 0; x < width; ++x) used[now[x] / 64] |= uint64_t{1} << (now[x] % 64);
            return RowChange::whole;
        }
        indexes_changed = std::memcmp(now, before, static_cast<size_t>(width)) != 0;
        if (indexes_changed) {
            std::memcpy(old, before, static_cast<size_t>(width));
            std::memcpy(before, now, static_cast<size_t>(width));
            used = ColourSet{};
            for (int x = 0; x < width; ++x) used[now[x] / 64] |= uint64_t{1} << (now[x] % 64);
            return RowChange::blocks;
        }
        const bool touched =
            ((used[0] & changed[0]) | (used[1] & changed[1]) | (used[2] & changed[2]) | (used[3] & changed[3])) != 0;
        return touched ? RowChange::blocks : RowChange::none;
    };
    // A block changed when one of its indexes or one of their colours did.
    auto block_same = [&](int s, const uint32_t*, int x) {
        const uint8_t* in = indexes + static_cast<size_t>(s) * width + x;
        const int end = std::min(kBlock, width - x);
        if (indexes_changed && std::memcmp(in, old + x, static_cast<size_t>(end)) != 0) return false;
        uint8_t any = 0;
        for (int i = 0; i < end; ++i) any |= colour_changed[in[i]];
        return any == 0;
    };
    return scale(
        state, width, height, target, whole, true,
        [&](int s, uint32_t* out, int first, int last) {
            const uint8_t* in = indexes + static_cast<size_t>(s) * width;
            for (int x = first; x <= last; ++x) out[x] = colours[in[x]];
        },
        row_changed, block_same);
}

PlacedRect scale_rgb(ScalerState& state, const RgbImage& image, const PixelFormat32& format,
                     const ScaleTarget& target, bool whole) {
    const bool afresh = whole || starts_afresh(state, image.width, image.height, false) ||
                        state.rgb.size() != image.rgb.size();
    if (afresh) state.rgb.assign(image.rgb.size(), 0);
    return scale(
        state, image.width, image.height, target, whole, false,
        [&](int s, uint32_t* out, int first, int last) {
            const uint8_t* in = image.rgb.data() + (static_cast<size_t>(s) * image.width + first) * 3;
            for (int x = first; x <= last; ++x, in += 3) out[x] = pack_pixel(format, in[0], in[1], in[2]);
        },
        [&](int s) {
            // Rows equal to the last picture's bytes are skipped before any
            // conversion: a blink or a cursor move changes a few rows.
            const size_t bytes = static_cast<size_t>(image.width) * 3;
            const uint8_t* now = image.rgb.data() + s * bytes;
            uint8_t* before = state.rgb.data() + s * bytes;
            if (!afresh && std::memcmp(now, before, bytes) == 0) return RowChange::none;
            std::memcpy(before, now, bytes);
            return RowChange::blocks;
        },
        [&](int s, const uint32_t* row, int x) {
            return same_block(row, state.shown.data() + static_cast<size_t>(s) * image.width, x, image.width);
        });
}
