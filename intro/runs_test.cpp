#include "intro/runs.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/machine_fixture.h"

namespace {

class UnpackRunsTest : public MachineTest {};

constexpr uint8_t kUntouched = 0xEE;

// Unpacks into a buffer of `size` bytes that starts full of kUntouched.
std::vector<uint8_t> unpack(const std::vector<uint8_t>& stream, uint16_t limit, size_t size) {
    std::vector<uint8_t> destination(size, kUntouched);
    unpack_runs(stream.data(), static_cast<uint16_t>(stream.size()), destination.data(), limit);
    return destination;
}

TEST_F(UnpackRunsTest, RunsFollowOneAnotherByteByByte) {
    EXPECT_EQ(unpack({1, 2, 9, 1, 4, 3}, 100, 8), (std::vector<uint8_t>{1, 1, 9, 4, 4, 4, kUntouched, kUntouched}));
}

TEST_F(UnpackRunsTest, RunsAddingUpToTheLimitLeaveTheLastByteUnwritten) {
    EXPECT_EQ(unpack({5, 3, 6, 3}, 6, 6), (std::vector<uint8_t>{5, 5, 5, 6, 6, kUntouched}));
}

TEST_F(UnpackRunsTest, ACountOfZeroWritesNothingAndDoesNotMove) {
    EXPECT_EQ(unpack({5, 1, 7, 0, 6, 1}, 10, 3), (std::vector<uint8_t>{5, 6, kUntouched}));
}

TEST_F(UnpackRunsTest, AnOddLastByteIsNotRead) {
    // The trailing 8 would start a pair of its own; it must not be taken.
    EXPECT_EQ(unpack({5, 2, 8}, 10, 3), (std::vector<uint8_t>{5, 5, kUntouched}));
}

TEST_F(UnpackRunsTest, RunsAfterTheLimitIsReachedWriteNothing) {
    // The first run is cut to three bytes; the next two find p at the limit.
    EXPECT_EQ(unpack({1, 9, 2, 5, 3, 255}, 4, 6), (std::vector<uint8_t>{1, 1, 1, kUntouched, kUntouched, kUntouched}));
}

TEST_F(UnpackRunsTest, ALimitOfZeroOrOneWritesNothing) {
    EXPECT_EQ(unpack({1, 4}, 0, 2), (std::vector<uint8_t>{kUntouched, kUntouched}));
    EXPECT_EQ(unpack({1, 4}, 1, 2), (std::vector<uint8_t>{kUntouched, kUntouched}));
}

TEST_F(UnpackRunsTest, LongStreamsReachTheEndOfALargeDestination) {
    // 257 runs of 255 bytes: more than 65535 bytes offered, 65534 written.
    std::vector<uint8_t> stream;
    for (int k = 0; k < 257; ++k) stream.insert(stream.end(), {static_cast<uint8_t>(k), 255});
    const std::vector<uint8_t> out = unpack(stream, 65535, 65535);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[255], 1);
    EXPECT_EQ(out[65533], 0);  // the last run's value, 256 as a byte
    EXPECT_EQ(out[65534], kUntouched);
}

}  // namespace
