#include "host/sdl/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// `p` and `q` mixed, `w` / 256 of `q`, byte by byte (bytes 0 and 2
// together, 1 and 3 together, so no byte carries into the next).
inline uint32_t mix(uint32_t p, uint32_t q, uint32_t w) {
    const uint32_t even = (((p & 0x00FF00FFu) * (256 - w) + (q & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t odd = (((p >> 8) & 0x00FF00FFu) * (256 - w) + ((q >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return even | odd;
}

// Two lines mixed byte by byte, `w` / 256 of `lower`: a loop the compiler
// turns into vector instructions.
void mix_lines(const uint8_t* upper, const uint8_t* lower, uint32_t w, uint8_t* out, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        out[i] = static_cast<uint8_t>((upper[i] * (256 - w) + lower[i] * w) >> 8);
    }
}

// A finished line copied into the target. The target is memory the display
// server reads next, not this process, and rarely still in the cache a frame
// later: the stores go past the cache, so that its old contents are never
// read in first (nor kept, pushing out what this process uses).
void copy_out(uint8_t* out, const uint8_t* line, size_t bytes) {
#if defined(__SSE2__)
    while ((reinterpret_cast<uintptr_t>(out) & 15) != 0 && bytes >= 4) {
        std::memcpy(out, line, 4);
        out += 4;
        line += 4;
        bytes -= 4;
    }
    for (; bytes >= 64; bytes -= 64, out += 64, line += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 48), d);
    }
    for (; bytes >= 16; bytes -= 16, out += 16, line += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(line)));
    }
#endif
    std::memcpy(out, line, bytes);
}

// The copies of copy_out seen by whoever reads the target next.
void copies_done() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Source row `s` scaled across into `out`, target columns `span`.
void scale_row(const ScaleTaps& columns, LineSpan span, const uint32_t* row, uint32_t* out) {
    for (int x = span.first; x < span.end; ++x) {
        const int s = columns.source[x];
        const uint32_t w = columns.weight[x];
        out[x] = w == 0 ? row[s] : mix(row[s], row[s + 1], w);
    }
}

// Each of `count` source pixels `factor` times in a row: what the taps do
// when the width is a whole multiple, without a lookup per target pixel.
template <int kFactor>
void repeat_pixels(const uint32_t* row, int count, uint32_t* out) {
    for (int x = 0; x < count; ++x, out += kFactor) {
        for (int k = 0; k < kFactor; ++k) out[k] = row[x];
    }
}

#if defined(__SSE2__)
// The common factors four source pixels at a time, by shuffles (the
// compiler does not find them for a repeat).
template <>
void repeat_pixels<2>(const uint32_t* row, int count, uint32_t* out) {
    int x = 0;
    for (; x + 4 <= count; x += 4, out += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 1, 0, 0)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 2, 2)));
    }
    for (; x < count; ++x, out += 2) out[0] = out[1] = row[x];
}

template <>
void repeat_pixels<3>(const uint32_t* row, int count, uint32_t* out) {
    int x = 0;
    for (; x + 4 <= count; x += 4, out += 12) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 0, 0, 0)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 2, 1, 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 2)));
    }
    for (; x < count; ++x, out += 3) out[0] = out[1] = out[2] = row[x];
}

template <>
void repeat_pixels<4>(const uint32_t* row, int count, uint32_t* out) {
    int x = 0;
    for (; x + 4 <= count; x += 4, out += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi32(p, _MM_SHUFFLE(0, 0, 0, 0)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 1, 1, 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 2, 2, 2)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 3)));
    }
    for (; x < count; ++x, out += 4) out[0] = out[1] = out[2] = out[3] = row[x];
}
#endif

void repeat_pixels(const uint32_t* row, int count, int factor, uint32_t* out) {
    switch (factor) {
        case 1:
            std::memcpy(out, row, static_cast<size_t>(count) * 4);
            return;
        case 2:
            repeat_pixels<2>(row, count, out);
            return;
        case 3:
            repeat_pixels<3>(row, count, out);
            return;
        case 4:
            repeat_pixels<4>(row, count, out);
            return;
        case 5:
            repeat_pixels<5>(row, count, out);
            return;
        case 6:
            repeat_pixels<6>(row, count, out);
            return;
        default:
            for (int x = 0; x < count; ++x, out += factor) std::fill(out, out + factor, row[x]);
            return;
    }
}

// The whole multiple the columns' taps repeat each source pixel by, or 0
// when they do something else (blend, or repeat unevenly).
int whole_factor(const ScaleTaps& columns, int source_width) {
    const int width = static_cast<int>(columns.source.size());
    if (source_width <= 0 || width % source_width != 0) return 0;
    const int factor = width / source_width;
    for (int x = 0; x < width; ++x) {
        if (columns.weight[x] != 0 || columns.source[x] != x / factor) return 0;
    }
    return factor;
}

}  // namespace

ScaleTaps sharp_taps(int source_size, int target_size) {
    ScaleTaps taps;
    if (source_size <= 0 || target_size <= 0) return taps;
    // The prescaled size; target pixel t samples it at its centre.
    const int factor = std::max(1, target_size / source_size);
    const int64_t prescaled = static_cast<int64_t>(source_size) * factor;
    for (int t = 0; t < target_size; ++t) {
        const double at = std::clamp((t + 0.5) * static_cast<double>(prescaled) / target_size - 0.5, 0.0,
                                     static_cast<double>(prescaled - 1));
        const int64_t p = static_cast<int64_t>(at);
        const int s = static_cast<int>(p / factor);
        // Blended only where the sample falls between two blocks.
        const bool edge = p + 1 < prescaled && (p + 1) / factor != s;
        taps.source.push_back(s);
        taps.weight.push_back(edge ? static_cast<uint16_t>(std::lround((at - p) * 256)) : 0);
    }
    return taps;
}

ScaleTaps nearest_taps(int source_size, int target_size) {
    ScaleTaps taps;
    for (int t = 0; t < target_size; ++t) {
        taps.source.push_back(static_cast<int>(static_cast<int64_t>(t) * source_size / target_size));
        taps.weight.push_back(0);
    }
    return taps;
}

ScaleTaps text_taps(int source_size, int target_size) {
    if (source_size <= 0 || target_size < source_size) return sharp_taps(source_size, target_size);
    ScaleTaps taps;
    for (int t = 0; t < target_size; ++t) {
        // The source pixel under the target pixel's centre, (t + 1/2) times
        // source/target: the one that covers most of it.
        taps.source.push_back(static_cast<int>((2 * static_cast<int64_t>(t) + 1) * source_size / (2 * target_size)));
        taps.weight.push_back(0);
    }
    return taps;
}

namespace {

// The last source pixel target pixel `t` shows: the next one too when blended.
int last_shown(const ScaleTaps& taps, int t) {
    return taps.source[t] + (taps.weight[t] != 0 ? 1 : 0);
}

// True when both the first and the last source pixel shown never move back.
bool moves_forward(const ScaleTaps& taps) {
    for (size_t t = 1; t < taps.source.size(); ++t) {
        const int i = static_cast<int>(t);
        if (taps.source[t] < taps.source[t - 1] || last_shown(taps, i) < last_shown(taps, i - 1)) return false;
    }
    return true;
}

// The target lines or columns that show source lines or columns `changed`
// (partly, where blended), by the taps along that direction; by bisection
// when they move forward.
LineSpan shown_span(const ScaleTaps& taps, LineSpan changed, bool forward) {
    const int size = static_cast<int>(taps.source.size());
    if (forward) {
        int low = 0;
        int high = size;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (last_shown(taps, mid) < changed.first) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        const int first = low;
        high = size;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (taps.source[mid] < changed.end) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        return LineSpan{first, low};
    }
    int first = 0;
    // The last source pixel a target pixel shows: the next one too when blended.
    while (first < size && taps.source[first] + (taps.weight[first] != 0) < changed.first) ++first;
    int end = size;
    while (end > first && taps.source[end - 1] >= changed.end) --end;
    return LineSpan{first, end};
}

// Pixels `columns` of source row `row`, as a pointer to the row's pixel 0.
// What a SourceRows function wrote stays valid while one other row is
// asked for.
const uint32_t* source_row(SharpScaler& scaler, const SourceRows& source, int source_width, int row, LineSpan columns) {
    if (source.image != nullptr) return source.image + static_cast<size_t>(row) * source_width;
    ++scaler.uses;
    for (int i = 0; i < 2; ++i) {
        if (scaler.source_line_row[i] == row && scaler.source_line_columns[i].first <= columns.first &&
            scaler.source_line_columns[i].end >= columns.end) {
            scaler.source_line_used[i] = scaler.uses;
            return scaler.source_line[i].data();
        }
    }
    const int i = scaler.source_line_used[0] <= scaler.source_line_used[1] ? 0 : 1;
    source.write_row(source.context, row, columns.first, columns.end, scaler.source_line[i].data());
    scaler.source_line_row[i] = row;
    scaler.source_line_columns[i] = columns;
    scaler.source_line_used[i] = scaler.uses;
    return scaler.source_line[i].data();
}

// What sharp_scale needs to know about the taps.
SharpScaler::Facts tap_facts(const SharpScaler& scaler, int source_width) {
    return SharpScaler::Facts{whole_factor(scaler.columns, source_width), moves_forward(scaler.columns),
                              moves_forward(scaler.rows)};
}

// The target pixels of sharp_scale in `columns` of `lines`, with
// `scale_row(row, out)` scaling one source row across (one instance per way
// of scaling a row, each compiled for its own loop).
template <typename ScaleRow>
void scale_lines(SharpScaler& scaler, const SourceRows& source, int source_width, LineSpan lines, LineSpan columns,
                 uint8_t* target, int pitch, ScaleRow scale_row) {
    // The source columns the target columns read.
    LineSpan read{source_width, 0};
    for (int x = columns.first; x < columns.end; ++x) {
        read.first = std::min(read.first, scaler.columns.source[x]);
        read.end = std::max(read.end, last_shown(scaler.columns, x) + 1);
    }
    // The scaled source row `s`, made once per frame: rows are visited in order.
    auto scaled = [&](int s) -> const uint32_t* {
        for (int i = 0; i < 2; ++i) {
            if (scaler.line_row[i] == s) return scaler.line[i].data();
        }
        const int i = scaler.line_row[0] < scaler.line_row[1] ? 0 : 1;
        scale_row(source_row(scaler, source, source_width, s, read), scaler.line[i].data());
        scaler.line_row[i] = s;
        return scaler.line[i].data();
    };
    const size_t offset = static_cast<size_t>(columns.first) * 4;
    const size_t bytes = static_cast<size_t>(columns.end - columns.first) * 4;
    uint8_t* mixed = reinterpret_cast<uint8_t*>(scaler.mixed.data()) + offset;
    for (int y = lines.first; y < lines.end; ++y) {
        uint8_t* out = target + static_cast<size_t>(y) * pitch + offset;
        const int s = scaler.rows.source[y];
        const uint32_t w = scaler.rows.weight[y];
        const uint8_t* upper = reinterpret_cast<const uint8_t*>(scaled(s)) + offset;
        if (w == 0) {
            copy_out(out, upper, bytes);
            continue;
        }
        const uint8_t* lower = reinterpret_cast<const uint8_t*>(scaled(s + 1)) + offset;  // keeps row s
        mix_lines(upper, lower, w, mixed, bytes);
        copy_out(out, mixed, bytes);
    }
}

// sharp_scale where the width is a whole multiple `factor` of the source's:
// a source row is repeated across once into a line of its own, copied to
// each window line that shows it alone; a line on the edge between two
// blocks is the mix of two source rows, mixed at the source's width (a
// factor fewer pixels) and then repeated.
void scale_lines_whole(SharpScaler& scaler, const SourceRows& source, int source_width, LineSpan lines,
                       LineSpan columns, int factor, uint8_t* target, int pitch) {
    const int first = columns.first / factor;
    const int count = (columns.end - columns.first) / factor;
    const LineSpan read{first, first + count};
    const size_t bytes = static_cast<size_t>(columns.end - columns.first) * 4;
    uint32_t* repeated = scaler.line[0].data() + columns.first;
    uint32_t* mixed = scaler.mixed.data();
    uint32_t* mixed_repeated = scaler.line[1].data() + columns.first;
    int repeated_row = -1;
    for (int y = lines.first; y < lines.end; ++y) {
        uint8_t* out = target + static_cast<size_t>(y) * pitch + static_cast<size_t>(columns.first) * 4;
        const int s = scaler.rows.source[y];
        const uint32_t w = scaler.rows.weight[y];
        if (w == 0) {
            if (repeated_row != s) {
                repeat_pixels(source_row(scaler, source, source_width, s, read) + first, count, factor, repeated);
                repeated_row = s;
            }
            copy_out(out, reinterpret_cast<const uint8_t*>(repeated), bytes);
            continue;
        }
        const uint32_t* upper = source_row(scaler, source, source_width, s, read) + first;
        const uint32_t* lower = source_row(scaler, source, source_width, s + 1, read) + first;
        mix_lines(reinterpret_cast<const uint8_t*>(upper), reinterpret_cast<const uint8_t*>(lower), w,
                  reinterpret_cast<uint8_t*>(mixed), static_cast<size_t>(count) * 4);
        repeat_pixels(mixed, count, factor, mixed_repeated);
        copy_out(out, reinterpret_cast<const uint8_t*>(mixed_repeated), bytes);
    }
}

}  // namespace

void set_taps(SharpScaler& scaler, ScaleTaps columns, ScaleTaps rows, int source_width) {
    scaler.columns = std::move(columns);
    scaler.rows = std::move(rows);
    scaler.known = tap_facts(scaler, source_width);
    scaler.known_source_width = source_width;
}

ImageSpan sharp_scale(SharpScaler& scaler, SourceRows source, int source_width, int source_height, ImageSpan changed,
                      uint8_t* target, int pitch, int width, int height) {
    if (scaler.columns.source.size() != static_cast<size_t>(width) ||
        scaler.rows.source.size() != static_cast<size_t>(height) || source_width <= 0 || source_height <= 0) {
        return ImageSpan{};
    }
    const SharpScaler::Facts facts =
        scaler.known_source_width == source_width ? scaler.known : tap_facts(scaler, source_width);
    const ImageSpan shown{shown_span(scaler.rows, changed.lines, facts.rows_forward),
                          shown_span(scaler.columns, changed.columns, facts.columns_forward)};
    if (shown.empty()) return ImageSpan{};
    for (int i = 0; i < 2; ++i) {
        scaler.line[i].resize(static_cast<size_t>(width));
        scaler.line_row[i] = -1;
        scaler.source_line[i].resize(static_cast<size_t>(source_width));
        scaler.source_line_row[i] = -1;
    }
    scaler.mixed.resize(static_cast<size_t>(width));
    const int factor = facts.factor;
    if (factor > 0) {
        // Whole multiples: the shown columns begin and end on a source pixel.
        scale_lines_whole(scaler, source, source_width, shown.lines, shown.columns, factor, target, pitch);
    } else {
        scale_lines(scaler, source, source_width, shown.lines, shown.columns, target, pitch,
                    [&](const uint32_t* row, uint32_t* out) { scale_row(scaler.columns, shown.columns, row, out); });
    }
    copies_done();
    return shown;
}
