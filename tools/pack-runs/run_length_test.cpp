/*
 * Checks that 600 equal bytes split into runs of 255, 255 and 90 before the later runs, that
 * decoding gives the input back, and that no input gives an empty stream without the null pointer
 * being read.
 */
#include "tools/pack-runs/run_length.h"

#include <gtest/gtest.h>

TEST(EncodeRuns, SplitsLongRunsAt255AndKeepsEveryByte) {
    std::vector<uint8_t> bytes(600, 7);
    bytes.push_back(9);
    bytes.insert(bytes.end(), 3, 7);
    const std::vector<uint8_t> stream = encode_runs(bytes.data(), bytes.size());
    const std::vector<uint8_t> expected = {7, 255, 7, 255, 7, 90, 9, 1, 7, 3};
    EXPECT_EQ(stream, expected);
    EXPECT_EQ(decode_runs(stream), bytes);
}

TEST(EncodeRuns, NothingGivesAnEmptyStream) {
    EXPECT_TRUE(encode_runs(nullptr, 0).empty());
}
