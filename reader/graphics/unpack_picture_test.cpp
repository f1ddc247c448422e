/*
 * Checks unpack_picture against a table of packed items, each paired with a capacity and the exact
 * prefix it must write. Each case decodes into a destination filled with a marker and followed by
 * guard bytes, and every byte is then compared, so a write past the expected prefix or past
 * capacity fails. A second test decodes short items of every known method whose count field claims
 * far more than the item holds, so that an address-sanitizer build flags any read past the item.
 * Cases are built by joining small byte vectors: a header, an optional colour table and a body.
 */
#include "reader/graphics/unpack_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// What the destination held before decoding; no case writes this value.
constexpr uint8_t kUntouched = 0xEE;
// Bytes after `capacity` that must stay untouched as well.
constexpr size_t kGuardBytes = 16;

// Its name becomes the test's name, so each must be unique and made only of letters, digits and
// underscores.
struct UnpackCase {
    std::string name;
    std::vector<uint8_t> item;
    // The destination gets this many bytes plus kGuardBytes, and unpack_picture is told only this
    // many.
    uint16_t capacity;
    std::vector<uint8_t> written;  // the destination's first bytes; the rest untouched
};

// Test names and messages show the case's name, not its bytes.
void PrintTo(const UnpackCase& c, std::ostream* out) {
    *out << c.name;
}

// The method byte, then the count low byte first: header(0, 768) gives {0, 0x00, 0x03}.
std::vector<uint8_t> header(uint8_t method, uint16_t count) {
    return {method, static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)};
}

// Takes the left side by value, so a chain like header(...) + colour_table() + body builds one new
// vector and leaves its operands unchanged.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint8_t> repeated(uint8_t value, size_t count) {
    return std::vector<uint8_t>(count, value);
}

// The values wrap at 200, so in a 768-byte copy a shifted or cut prefix still shows as a mismatch.
std::vector<uint8_t> counting(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i % 200);
    return bytes;
}

// Colour table whose entry k is 16 + k, so code k decodes to 16 + k.
std::vector<uint8_t> colour_table() {
    std::vector<uint8_t> table(16);
    for (int k = 0; k < 16; ++k) table[k] = static_cast<uint8_t>(16 + k);
    return table;
}

// Worked example, EscapedStopsAfterCapacityMinusOneStreamBytes: the escape byte is 1 and the
// stream is {1,1,1,1,5,6}. Four toggles bring the decoder back to literal mode with 4 bytes
// consumed, the 5 is written and consumed becomes 5, and since 5 + 1 >= 6 it stops before the 6.
std::vector<UnpackCase> cases() {
    // Worked example, ColourTableOddCapacityWholePairsOnly: count 3 allows 6 codes, and capacity 5
    // caps the limit at 5. Pairs start at j = 1 and j = 3, and j = 5 fails 6 <= 5, so only four
    // bytes are written.
    return {
        // Method 0, stored.
        {"StoredFillsWholePalette", header(0, 768) + counting(768), 768, counting(768)},
        {"StoredCutToCapacity", header(0, 10) + counting(10), 6, counting(6)},
        {"StoredShorterThanCapacity", header(0, 3) + counting(3), 6, counting(3)},
        {"StoredItemEndsEarly", header(0, 5) + std::vector<uint8_t>{7, 8}, 6, {7, 8}},
        {"StoredZeroCount", header(0, 0) + counting(4), 6, {}},
        {"StoredHeaderCutShort", {0, 5}, 6, {}},

        // Method 1, run pairs.
        {"RunPairs", header(1, 0) + std::vector<uint8_t>{7, 3, 9, 2}, 10, {7, 7, 7, 9, 9}},
        {"RunPairsLongRunLeavesLastByte", header(1, 0) + std::vector<uint8_t>{5, 255}, 10, repeated(5, 9)},
        {"RunPairsZeroCountWritesNothingAndGoesOn", header(1, 0) + std::vector<uint8_t>{5, 0, 6, 2}, 10, {6, 6}},
        {"RunPairsIgnoreDataOnceFull", header(1, 0) + std::vector<uint8_t>{5, 9, 6, 3}, 10, repeated(5, 9)},
        {"RunPairsHalfPairAtEnd", header(1, 0) + std::vector<uint8_t>{5, 2, 6}, 10, {5, 5}},
        {"RunPairsCountFieldNotRead", header(1, 1) + std::vector<uint8_t>{5, 1, 6, 1, 7, 1}, 10, {5, 6, 7}},
        {"RunPairsZeroCapacity", header(1, 0) + std::vector<uint8_t>{5, 2}, 0, {}},

        // Method 2, colour table.
        {"ColourTableTwoBytesFourPixels",
         header(2, 2) + colour_table() + std::vector<uint8_t>{0x01, 0xFE},
         64000,
         {16, 17, 31, 30}},
        {"ColourTableOddCapacityWholePairsOnly",
         header(2, 3) + colour_table() + std::vector<uint8_t>{0x12, 0x34, 0x56},
         5,
         {17, 18, 19, 20}},
        {"ColourTableEvenCapacityCut",
         header(2, 3) + colour_table() + std::vector<uint8_t>{0x12, 0x34, 0x56},
         4,
         {17, 18, 19, 20}},
        {"ColourTableZeroCount", header(2, 0) + colour_table() + std::vector<uint8_t>{0x12}, 64000, {}},
        {"ColourTableItemEndsEarly", header(2, 4) + colour_table() + std::vector<uint8_t>{0x9A}, 64000, {25, 26}},
        {"ColourTableCapacityOne", header(2, 1) + colour_table() + std::vector<uint8_t>{0x12}, 1, {}},

        // Method 3, escaped runs, escape byte 1 unless said otherwise.
        {"EscapedLiterals", header(3, 3) + std::vector<uint8_t>{1, 5, 6, 7}, 64000, {5, 6, 7}},
        {"EscapedRun", header(3, 5) + std::vector<uint8_t>{1, 1, 9, 3, 1, 4}, 64000, {9, 9, 9, 4}},
        {"EscapeTwiceInARowSwitchesBack", header(3, 4) + std::vector<uint8_t>{1, 5, 1, 1, 6}, 64000, {5, 6}},
        {"CountEqualToEscapeIsACount", header(3, 5) + std::vector<uint8_t>{1, 1, 9, 1, 7, 2}, 64000, {9, 7, 7}},
        {"EscapedZeroCountWritesNothingAndGoesOn",
         header(3, 5) + std::vector<uint8_t>{1, 1, 9, 0, 8, 2},
         64000,
         {8, 8}},
        {"EscapedStreamEndsInRunMode", header(3, 3) + std::vector<uint8_t>{1, 1, 9, 2}, 64000, {9, 9}},
        {"EscapedLongRunLeavesLastByte", header(3, 4) + std::vector<uint8_t>{1, 1, 5, 255, 6}, 10, repeated(5, 9)},
        {"EscapedStopsWhenFullThoughStreamRemains",
         header(3, 9) + std::vector<uint8_t>{2, 3, 3, 3, 3, 3, 3, 3, 3, 3},
         6,
         {3, 3, 3, 3, 3}},
        {"EscapedStopsAfterCapacityMinusOneStreamBytes",
         header(3, 6) + std::vector<uint8_t>{1, 1, 1, 1, 1, 5, 6},
         6,
         {5}},
        {"EscapedValueWithoutCountAtEnd", header(3, 2) + std::vector<uint8_t>{1, 1, 9}, 64000, {}},
        {"EscapedItemEndsBeforeCount", header(3, 10) + std::vector<uint8_t>{1, 5, 6}, 64000, {5, 6}},
        {"EscapedCountEndsBeforeItem", header(3, 2) + std::vector<uint8_t>{1, 5, 6, 7}, 64000, {5, 6}},
        {"EscapedZeroCapacity", header(3, 1) + std::vector<uint8_t>{1, 5}, 0, {}},

        // Anything else.
        {"UnknownMethod4", header(4, 3) + std::vector<uint8_t>{1, 2, 3}, 64000, {}},
        {"UnknownMethod255", header(255, 3) + std::vector<uint8_t>{1, 2, 3}, 64000, {}},
        {"EmptyItem", {}, 64000, {}},
    };
}

// Holds no state; each case comes from GetParam.
class UnpackPictureTest : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackPictureTest, WritesExactlyTheExpectedPrefix) {
    const UnpackCase& c = GetParam();
    // With capacity 0 only guard bytes exist, so any write at all fails the comparison.
    std::vector<uint8_t> destination(size_t{c.capacity} + kGuardBytes, kUntouched);
    unpack_picture(c.item.data(), static_cast<uint32_t>(c.item.size()), destination.data(), c.capacity);

    // The case's bytes followed by kUntouched; a case's written bytes must fit in capacity plus
    // kGuardBytes for the copy to stay in bounds.
    std::vector<uint8_t> expected(destination.size(), kUntouched);
    std::copy(c.written.begin(), c.written.end(), expected.begin());
    ASSERT_EQ(destination.size(), expected.size());
    // ASSERT stops at the first wrong byte and reports its index.
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(destination[i], expected[i]) << "at byte " << i;
    }
}

// The lambda names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(Methods, UnpackPictureTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// The item's bytes are the only ones read: a heap block of exactly the
// item's size lets the address sanitizer catch any read past its end.
TEST(UnpackPictureBounds, NeverReadsPastTheItem) {
    // Lengths 1 to 24 run from an item with no count field, through a bare header, up to items
    // that reach past the colour data's offset of 19.
    for (uint8_t method = 0; method <= 3; ++method) {
        for (uint32_t length = 1; length <= 24; ++length) {
            std::vector<uint8_t> bytes(length, 0x02);
            bytes[0] = method;
            // The count is 0xFFFF, so only the item's length bounds reading. Every other byte is
            // 0x02, which for method 3 makes the escape byte equal to every stream byte.
            if (length > 2) bytes[1] = 0xFF, bytes[2] = 0xFF;  // count far beyond the item
            auto* item = new uint8_t[length];
            std::copy(bytes.begin(), bytes.end(), item);
            // A destination of 64000 bytes never ends the decoding before the item does.
            std::vector<uint8_t> destination(64000, kUntouched);
            unpack_picture(item, length, destination.data(), 64000);
            delete[] item;
        }
    }
}

}  // namespace
