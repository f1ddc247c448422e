#include "host/sdl/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class TapsKind { sharp, nearest, text };

struct TapsCase {
    const char* name;
    TapsKind kind;
    int source_size, target_size;
    std::vector<int> source;
    std::vector<uint16_t> weight;
};

// Named by its case in test listings.
void PrintTo(const TapsCase& c, std::ostream* os) {
    *os << c.name;
}

class Taps : public ::testing::TestWithParam<TapsCase> {};

TEST_P(Taps, ShowTheRightPixels) {
    const TapsCase& c = GetParam();
    const ScaleTaps taps = c.kind == TapsKind::sharp  ? sharp_taps(c.source_size, c.target_size)
                           : c.kind == TapsKind::text ? text_taps(c.source_size, c.target_size)
                                                      : nearest_taps(c.source_size, c.target_size);
    EXPECT_EQ(taps.source, c.source);
    EXPECT_EQ(taps.weight, c.weight);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Taps,
    ::testing::Values(
        // A whole multiple: blocks, nothing blended.
        TapsCase{"Double", TapsKind::sharp, 2, 4, {0, 0, 1, 1}, {0, 0, 0, 0}},
        // 2.5 times: blocks of two, the one pixel on the edge half and half.
        TapsCase{"TwoAndAHalf", TapsKind::sharp, 2, 5, {0, 0, 0, 1, 1}, {0, 0, 128, 0, 0}},
        // Smaller than the source: every pixel a blend of two.
        TapsCase{"Shrunk", TapsKind::sharp, 4, 2, {0, 2}, {128, 128}},
        TapsCase{"Nearest", TapsKind::nearest, 3, 7, {0, 0, 0, 1, 1, 2, 2}, {0, 0, 0, 0, 0, 0, 0}},
        // Text 4/3 across (720 to 960): the middle pixel of three
        // covers two thirds of two window pixels, nothing blended.
        TapsCase{"TextFourThirds", TapsKind::text, 3, 4, {0, 1, 1, 2}, {0, 0, 0, 0}},
        // Text 1.8 times down (400 to 720): never blended; a window line
        // shared 2/5 and 3/5 shows the line with the larger share.
        TapsCase{"TextNineFifths", TapsKind::text, 5, 9, {0, 0, 1, 1, 2, 3, 3, 4, 4}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Text twice: whole pixels.
        TapsCase{"TextDouble", TapsKind::text, 2, 4, {0, 0, 1, 1}, {0, 0, 0, 0}},
        // Text smaller than the source: as the sharp taps.
        TapsCase{"TextShrunk", TapsKind::text, 4, 2, {0, 2}, {128, 128}}),
    [](const ::testing::TestParamInfo<TapsCase>& info) { return std::string(info.param.name); });

TEST(Taps, BlendOnlyOnTheEdgesBetweenBlocks) {
    // Mode 13h's 200 lines in the default window's 720: blocks of three
    // prescaled lines, 1.2 window lines each. An edge between two blocks
    // blends at most two window lines; every line is shown whole at least
    // twice.
    const ScaleTaps taps = sharp_taps(200, 720);
    ASSERT_EQ(taps.source.size(), 720u);
    std::vector<int> whole(200, 0);
    std::vector<int> blended(200, 0);
    for (size_t t = 0; t < taps.source.size(); ++t) {
        if (t > 0) {
            EXPECT_GE(taps.source[t], taps.source[t - 1]);
        }
        ++(taps.weight[t] == 0 ? whole : blended)[taps.source[t]];
    }
    EXPECT_GE(*std::min_element(whole.begin(), whole.end()), 2);
    EXPECT_LE(*std::max_element(blended.begin(), blended.end()), 2);
    EXPECT_EQ(blended[199], 0);
}

TEST(SharpScale, BlendsChannelsApart) {
    // A checkerboard of two colours, 2x2 to 5x5: the middle line and column
    // are blends, the rest the source's pixels; the alpha byte stays.
    const uint32_t a = 0xFF00FF00;  // green
    const uint32_t b = 0xFFFF00FF;  // red and blue
    const std::vector<uint32_t> source{a, b, b, a};
    SharpScaler scaler;
    scaler.columns = sharp_taps(2, 5);
    scaler.rows = sharp_taps(2, 5);
    std::vector<uint32_t> target(5 * 5, 0);
    const ImageSpan all = sharp_scale(scaler, source.data(), 2, 2, ImageSpan{{0, 2}, {0, 2}},
                                      reinterpret_cast<uint8_t*>(target.data()), 5 * 4, 5, 5);
    EXPECT_EQ(all.lines.first, 0);
    EXPECT_EQ(all.lines.end, 5);
    EXPECT_EQ(all.columns.first, 0);
    EXPECT_EQ(all.columns.end, 5);
    auto at = [&](int x, int y) { return target[y * 5 + x]; };
    EXPECT_EQ(at(0, 0), 0xFF00FF00);
    EXPECT_EQ(at(4, 0), 0xFFFF00FF);
    EXPECT_EQ(at(0, 4), 0xFFFF00FF);
    EXPECT_EQ(at(4, 4), 0xFF00FF00);
    EXPECT_EQ(at(2, 0), 0xFF7F7F7F);  // half of each
    EXPECT_EQ(at(0, 2), 0xFF7F7F7F);
    EXPECT_EQ(at(2, 2), 0xFF7F7F7F);
    // The second source line alone changed: the lines that show it, the
    // blended one included, are written again, the others left alone.
    std::fill(target.begin(), target.end(), 0);
    const ImageSpan second = sharp_scale(scaler, source.data(), 2, 2, ImageSpan{{1, 2}, {0, 2}},
                                         reinterpret_cast<uint8_t*>(target.data()), 5 * 4, 5, 5);
    EXPECT_EQ(second.lines.first, 2);
    EXPECT_EQ(second.lines.end, 5);
    EXPECT_EQ(at(0, 1), 0u);
    EXPECT_EQ(at(0, 2), 0xFF7F7F7F);
    EXPECT_EQ(at(4, 4), 0xFF00FF00);
    // The first source pixel of the second line: its columns and lines, the
    // blended ones included.
    std::fill(target.begin(), target.end(), 0);
    const ImageSpan corner = sharp_scale(scaler, source.data(), 2, 2, ImageSpan{{1, 2}, {0, 1}},
                                         reinterpret_cast<uint8_t*>(target.data()), 5 * 4, 5, 5);
    EXPECT_EQ(corner.columns.first, 0);
    EXPECT_EQ(corner.columns.end, 3);
    EXPECT_EQ(at(2, 2), 0xFF7F7F7F);
    EXPECT_EQ(at(0, 4), 0xFFFF00FF);
    EXPECT_EQ(at(3, 4), 0u);
    EXPECT_EQ(at(0, 1), 0u);
}

TEST(SharpScale, WholeMultiplesRepeatEveryPixel) {
    // Nine pixels (more than four at a time) two, three and four times across.
    const std::vector<uint32_t> source{1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int factor = 2; factor <= 4; ++factor) {
        SharpScaler scaler;
        scaler.columns = sharp_taps(9, 9 * factor);
        scaler.rows = sharp_taps(1, 1);
        std::vector<uint32_t> target(9 * factor, 0);
        sharp_scale(scaler, source.data(), 9, 1, ImageSpan{{0, 1}, {0, 9}}, reinterpret_cast<uint8_t*>(target.data()),
                    9 * factor * 4, 9 * factor, 1);
        for (int x = 0; x < 9 * factor; ++x) EXPECT_EQ(target[x], static_cast<uint32_t>(x / factor + 1)) << factor;
    }
}

TEST(SharpScale, WholeMultiplesAcrossBlendLinesAsWell) {
    // The same checkerboard three times across (whole pixels) and 2.5 times
    // down: the middle line a blend, repeated as the others; a changed
    // second pixel rewrites its three columns of every line that shows it.
    const uint32_t a = 0xFF00FF00;
    const uint32_t b = 0xFFFF00FF;
    const std::vector<uint32_t> source{a, b, b, a};
    SharpScaler scaler;
    scaler.columns = sharp_taps(2, 6);
    scaler.rows = sharp_taps(2, 5);
    std::vector<uint32_t> target(6 * 5, 0);
    auto at = [&](int x, int y) { return target[y * 6 + x]; };
    sharp_scale(scaler, source.data(), 2, 2, ImageSpan{{0, 2}, {0, 2}}, reinterpret_cast<uint8_t*>(target.data()),
                6 * 4, 6, 5);
    const std::vector<uint32_t> expected{
        a,          a,          a,          b, b, b, a, a, a, b, b, b, 0xFF7F7F7F, 0xFF7F7F7F, 0xFF7F7F7F,
        0xFF7F7F7F, 0xFF7F7F7F, 0xFF7F7F7F, b, b, b, a, a, a, b, b, b, a,          a,          a};
    EXPECT_EQ(target, expected);
    std::fill(target.begin(), target.end(), 0);
    const ImageSpan second = sharp_scale(scaler, source.data(), 2, 2, ImageSpan{{0, 2}, {1, 2}},
                                         reinterpret_cast<uint8_t*>(target.data()), 6 * 4, 6, 5);
    EXPECT_EQ(second.columns.first, 3);
    EXPECT_EQ(second.columns.end, 6);
    EXPECT_EQ(at(2, 2), 0u);
    EXPECT_EQ(at(3, 2), 0xFF7F7F7F);
    EXPECT_EQ(at(5, 0), b);
    EXPECT_EQ(at(5, 4), a);
}

struct SpanCase {
    const char* name;
    bool sharp;
    int source_width, width;
    LineSpan changed, written;
};

void PrintTo(const SpanCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangedColumns : public ::testing::TestWithParam<SpanCase> {};

// Only the target columns that show a changed source column are written,
// and exactly as a whole frame would write them.
TEST_P(ChangedColumns, AreTheOnlyOnesWritten) {
    const SpanCase& c = GetParam();
    std::vector<uint32_t> before(static_cast<size_t>(c.source_width) * 2);
    for (size_t i = 0; i < before.size(); ++i) before[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203u);
    std::vector<uint32_t> after = before;
    for (int x = c.changed.first; x < c.changed.end; ++x) after[x] = after[c.source_width + x] = 0xFFFFFFFFu;
    SharpScaler scaler;
    scaler.columns = c.sharp ? sharp_taps(c.source_width, c.width) : nearest_taps(c.source_width, c.width);
    scaler.rows = c.sharp ? sharp_taps(2, 3) : nearest_taps(2, 3);
    const int pitch = c.width * 4;
    std::vector<uint32_t> partly(static_cast<size_t>(c.width) * 3);
    std::vector<uint32_t> whole(partly.size());
    auto bytes = [](std::vector<uint32_t>& v) { return reinterpret_cast<uint8_t*>(v.data()); };
    const ImageSpan all{{0, 2}, {0, c.source_width}};
    sharp_scale(scaler, before.data(), c.source_width, 2, all, bytes(partly), pitch, c.width, 3);
    const ImageSpan written = sharp_scale(scaler, after.data(), c.source_width, 2, ImageSpan{{0, 2}, c.changed},
                                          bytes(partly), pitch, c.width, 3);
    sharp_scale(scaler, after.data(), c.source_width, 2, all, bytes(whole), pitch, c.width, 3);
    EXPECT_EQ(written.columns.first, c.written.first);
    EXPECT_EQ(written.columns.end, c.written.end);
    EXPECT_EQ(partly, whole);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedColumns,
                         ::testing::Values(
                             // Whole multiples: three target columns a source pixel.
                             SpanCase{"WholeMultiple", true, 8, 24, {2, 4}, {6, 12}},
                             // 2.5 times: the blended columns on either side too.
                             SpanCase{"Blended", true, 8, 20, {2, 4}, {4, 11}},
                             SpanCase{"Nearest", false, 8, 20, {2, 4}, {5, 10}},
                             SpanCase{"LastColumn", true, 8, 20, {7, 8}, {17, 20}}),
                         [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

struct RowsCase {
    const char* name;
    TapsKind kind;
    int width, height;  // the target's, for a 12 x 6 source
    ImageSpan changed;
};

void PrintTo(const RowsCase& c, std::ostream* os) {
    *os << c.name;
}

class SourceReadByRows : public ::testing::TestWithParam<RowsCase> {};

// A source written a row at a time when the scaler asks for it draws what
// the same picture in memory draws, and only the changed rectangle's rows
// and columns (and their neighbours, for blends) are asked for.
TEST_P(SourceReadByRows, DrawsWhatTheImageInMemoryDraws) {
    const RowsCase& c = GetParam();
    constexpr int kSourceWidth = 12;
    constexpr int kSourceHeight = 6;
    std::vector<uint32_t> picture(kSourceWidth * kSourceHeight);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0A1B2Cu);
    auto taps = [&](int from, int to) {
        return c.kind == TapsKind::sharp  ? sharp_taps(from, to)
               : c.kind == TapsKind::text ? text_taps(from, to)
                                          : nearest_taps(from, to);
    };
    const int pitch = c.width * 4;
    auto bytes = [](std::vector<uint32_t>& v) { return reinterpret_cast<uint8_t*>(v.data()); };
    // Both targets start from an old frame: only the changed rectangle is drawn anew.
    std::vector<uint32_t> old_picture(picture.size(), 0xFF102030u);
    std::vector<uint32_t> from_memory(static_cast<size_t>(c.width) * c.height);
    SharpScaler by_image;
    by_image.columns = taps(kSourceWidth, c.width);
    by_image.rows = taps(kSourceHeight, c.height);
    SharpScaler by_rows = by_image;
    const ImageSpan all{{0, kSourceHeight}, {0, kSourceWidth}};
    sharp_scale(by_image, old_picture.data(), kSourceWidth, kSourceHeight, all, bytes(from_memory), pitch, c.width,
                c.height);
    std::vector<uint32_t> from_rows = from_memory;
    sharp_scale(by_image, picture.data(), kSourceWidth, kSourceHeight, c.changed, bytes(from_memory), pitch, c.width,
                c.height);

    struct Asked {
        const std::vector<uint32_t>* picture;
        LineSpan rows{kSourceHeight, 0};
        LineSpan columns{kSourceWidth, 0};
    } asked{&picture};
    const SourceRows rows{nullptr,
                          [](void* context, int row, int first, int end, uint32_t* out) {
                              auto& a = *static_cast<Asked*>(context);
                              a.rows = LineSpan{std::min(a.rows.first, row), std::max(a.rows.end, row + 1)};
                              a.columns = LineSpan{std::min(a.columns.first, first), std::max(a.columns.end, end)};
                              for (int x = first; x < end; ++x) out[x] = (*a.picture)[row * kSourceWidth + x];
                          },
                          &asked};
    sharp_scale(by_rows, rows, kSourceWidth, kSourceHeight, c.changed, bytes(from_rows), pitch, c.width, c.height);
    EXPECT_EQ(from_rows, from_memory);
    EXPECT_GE(asked.rows.first, std::max(0, c.changed.lines.first - 1));
    EXPECT_LE(asked.rows.end, std::min(kSourceHeight, c.changed.lines.end + 1));
    EXPECT_GE(asked.columns.first, std::max(0, c.changed.columns.first - 1));
    EXPECT_LE(asked.columns.end, std::min(kSourceWidth, c.changed.columns.end + 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceReadByRows,
                         ::testing::Values(
                             // Three times across, 3.5 times down: rows blended.
                             RowsCase{"WholeAcross", TapsKind::sharp, 36, 21, {{1, 4}, {3, 7}}},
                             // 2.5 times both ways: columns and rows blended.
                             RowsCase{"BlendedBothWays", TapsKind::sharp, 30, 15, {{2, 5}, {4, 9}}},
                             RowsCase{"Text", TapsKind::text, 17, 13, {{0, 3}, {5, 12}}},
                             RowsCase{"Nearest", TapsKind::nearest, 30, 15, {{3, 6}, {0, 2}}}),
                         [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

}  // namespace
