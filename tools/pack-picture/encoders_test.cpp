/*
 * Checks the picture encoders against the reader's own decoder. Each test area is packed with
 * every method and decoded by unpack_picture into a buffer filled with a marker byte. The bytes
 * the method carries must match the area, and the rest must still hold the marker. Further tests
 * cover how the escape byte is chosen, the escaped-runs count field, the size of a long run's
 * encoding, the colour table's refusal of too many values, and the stored layout of a palette.
 */
#include "tools/pack-picture/encoders.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reader/graphics/unpack_picture.h"

namespace {

// The destination is filled with this byte before decoding, so any byte a method does not carry
// must still read 0x5A afterwards; a decoder writing past the carried length would show up here.
constexpr uint8_t kBefore = 0x5A;  // what the destination held before decoding

struct Area {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Test names and messages show the area's name and size, not its bytes.
void PrintTo(const Area& area, std::ostream* out) {
    *out << area.name << " (" << area.bytes.size() << " bytes)";
}

// Builds `size` bytes as runs of random length 1..max_run. Each run is one of `distinct` values
// spread over 0..255 as (random() % distinct) * (256 / distinct), so distinct 16 gives 0, 16, ...,
// 240. The last run is cut to fit, and the fixed seed gives the same area on every run. With
// max_run 1 neighbouring bytes can still be equal by chance.
std::vector<uint8_t> random_bytes(size_t size, int distinct, unsigned seed, int max_run) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes;
    while (bytes.size() < size) {
        const auto value = static_cast<uint8_t>(random() % distinct * (256 / distinct));
        const size_t run = 1 + random() % max_run;
        for (size_t i = 0; i < run && bytes.size() < size; ++i) bytes.push_back(value);
    }
    return bytes;
}

// Lays out the (value, count) pairs in order; a count of 0 adds nothing.
std::vector<uint8_t> runs_of(std::initializer_list<std::pair<uint8_t, size_t>> runs) {
    std::vector<uint8_t> bytes;
    for (auto [value, count] : runs) bytes.insert(bytes.end(), count, value);
    return bytes;
}

// Areas every method can carry: at most 16 distinct values.
std::vector<Area> areas() {
    // The sizes cover empty, one, two and three bytes, odd lengths and the full 64000-byte screen.
    // Runs of 255, 256, 257 and 510 sit on both sides of the 255 limit of methods 1 and 3.
    // UsesValueOne holds the value 1, so method 3 must pick another escape byte.
    return {
        {"Empty", {}},
        {"OneByte", {7}},
        {"TwoBytes", {7, 9}},
        {"ThreeBytes", {7, 9, 7}},
        {"AllZeroPicture", std::vector<uint8_t>(64000, 0)},
        {"RunsAroundTheCountLimit", runs_of({{3, 255}, {4, 256}, {5, 257}, {6, 510}, {7, 1}})},
        {"Alternating", random_bytes(1000, 2, 1, 1)},
        {"NoisePalette", random_bytes(768, 16, 2, 1)},
        {"NoisePicture", random_bytes(64000, 16, 3, 1)},
        {"ShortRunsPicture", random_bytes(64000, 16, 4, 6)},
        {"LongRunsPicture", random_bytes(64000, 8, 5, 700)},
        {"OddLength", random_bytes(777, 5, 6, 4)},
        {"UsesValueOne", runs_of({{1, 10}, {2, 3}, {1, 1}, {0, 300}})},
    };
}

const PackMethod kMethods[] = {PackMethod::stored, PackMethod::run_pairs, PackMethod::colour_table,
                               PackMethod::escaped_runs};

class EncoderRoundTrip : public ::testing::TestWithParam<Area> {};

TEST_P(EncoderRoundTrip, EveryMethodDecodesBackToTheCarriedBytes) {
    const std::vector<uint8_t>& area = GetParam().bytes;
    for (PackMethod method : kMethods) {
        SCOPED_TRACE(static_cast<int>(method));
        std::vector<uint8_t> item;
        std::string error;
        ASSERT_TRUE(pack_area(method, area, item, error)) << error;
        EXPECT_EQ(item[0], static_cast<uint8_t>(method));

        // Sized to the whole capacity, so the decoder can write every byte it is allowed to.
        std::vector<uint8_t> decoded(area.size(), kBefore);
        unpack_picture(item.data(), static_cast<uint32_t>(item.size()), decoded.data(),
                       static_cast<uint16_t>(area.size()));
        // Methods 1 and 3 carry one byte less than the capacity, as does method 2 on an odd
        // capacity; every byte from `carried` on must keep kBefore.
        const size_t carried = carried_bytes(method, area.size());
        for (size_t i = 0; i < area.size(); ++i) {
            ASSERT_EQ(decoded[i], i < carried ? area[i] : kBefore) << "at byte " << i;
        }
    }
}

// Test names come from Area::name, so each name must be a unique identifier.
INSTANTIATE_TEST_SUITE_P(Areas, EncoderRoundTrip, ::testing::ValuesIn(areas()),
                         [](const auto& info) { return info.param.name; });

TEST(EscapedRuns, PicksOneAsEscapeWhenFreeElseTheSmallestFreeValue) {
    // 1 is free here, so it is chosen. In the next call 0, 1 and 2 are used, so 3 is the smallest
    // free value.
    EXPECT_EQ(choose_escape_byte(std::vector<uint8_t>{0, 2, 255}), 1);
    EXPECT_EQ(choose_escape_byte(std::vector<uint8_t>{0, 1, 2, 4}), 3);
    std::vector<uint8_t> every_value(256);
    for (int v = 0; v < 256; ++v) every_value[v] = static_cast<uint8_t>(v);
    EXPECT_EQ(choose_escape_byte(every_value), -1);
    std::vector<uint8_t> item;
    std::string error;
    EXPECT_FALSE(pack_escaped_runs(every_value, item, error));
    EXPECT_FALSE(error.empty());
}

// The count field covers the whole stream, and the decoder needs every byte
// of it: without the last byte the picture comes out short.
TEST(EscapedRuns, DecoderConsumesTheWholeStream) {
    const std::vector<uint8_t> area = random_bytes(64000, 8, 7, 40);
    std::vector<uint8_t> item;
    std::string error;
    ASSERT_TRUE(pack_area(PackMethod::escaped_runs, area, item, error)) << error;
    // The little-endian count in bytes 1 and 2 equals the item size less the three header bytes
    // and the escape byte.
    ASSERT_EQ(item[1] | (item[2] << 8), static_cast<int>(item.size()) - 4);

    std::vector<uint8_t> full(64000, kBefore), cut(64000, kBefore);
    unpack_picture(item.data(), static_cast<uint32_t>(item.size()), full.data(), 64000);
    // The same item decoded with its last byte cut off must give a different picture.
    unpack_picture(item.data(), static_cast<uint32_t>(item.size()) - 1, cut.data(), 64000);
    EXPECT_NE(full, cut);
}

TEST(EscapedRuns, LongRunsCostTwoBytesPer255) {
    std::vector<uint8_t> item;
    std::string error;
    // 63999 carried bytes are 250 × 255 + 249, so they split into 251 runs.
    ASSERT_TRUE(pack_area(PackMethod::escaped_runs, std::vector<uint8_t>(64000, 0), item, error));
    // 63999 bytes: 250 runs (250 x 2 bytes), one escape, header and escape byte.
    EXPECT_EQ(item.size(), 4u + 1u + 2u * 251u);
}

// A count byte that happens to equal the escape byte stays a count.
TEST(EscapedRuns, RunOfEscapeLengthIsCarried) {
    // Value 1 does not occur in this area, so it can serve as the escape. The area is 12 bytes
    // long and method 3 carries 11, which is why the check below stops at end() - 1.
    const std::vector<uint8_t> area =
        runs_of({{9, 1}, {8, 1}, {7, 1}, {6, 1}, {5, 1}, {4, 1}, {0, 1}, {2, 1}, {3, 1}, {2, 1}, {0, 2}});
    std::vector<uint8_t> item;
    std::string error;
    ASSERT_TRUE(pack_area(PackMethod::escaped_runs, area, item, error)) << error;
    std::vector<uint8_t> decoded(area.size(), kBefore);
    unpack_picture(item.data(), static_cast<uint32_t>(item.size()), decoded.data(), static_cast<uint16_t>(area.size()));
    EXPECT_TRUE(std::equal(area.begin(), area.end() - 1, decoded.begin()));
}

TEST(ColourTable, RefusesMoreThanSixteenValues) {
    // 18 distinct values are two more than the 16 that method 2 can code.
    std::vector<uint8_t> area(18);  // even: every byte is carried
    for (int v = 0; v < 18; ++v) area[v] = static_cast<uint8_t>(v);
    std::vector<uint8_t> item;
    std::string error;
    EXPECT_FALSE(pack_area(PackMethod::colour_table, area, item, error));
}

TEST(Stored, PaletteItemIsHeaderAndBytes) {
    // Values are multiples of 4 from 64 distinct choices; the stored method takes any bytes.
    const std::vector<uint8_t> palette = random_bytes(768, 64, 8, 1);
    std::vector<uint8_t> item;
    std::string error;
    ASSERT_TRUE(pack_area(PackMethod::stored, palette, item, error));
    // 771 is the 3 header bytes plus the 768 palette bytes.
    ASSERT_EQ(item.size(), 771u);
    EXPECT_EQ(item[1] | (item[2] << 8), 768);
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), item.begin() + 3));
}

}  // namespace
