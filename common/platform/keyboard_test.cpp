#include <gtest/gtest.h>

#include "common/testing/machine_fixture.h"

namespace {

class KeyboardTest : public MachineTest {};

TEST_F(KeyboardTest, PlainKeyGivesItsCharacter) {
    EXPECT_FALSE(key_waiting());
    keyboard_push(0x1C0D);
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(read_key(), 0x0D);
    EXPECT_FALSE(key_waiting());
}

TEST_F(KeyboardTest, ExtendedKeysGiveZeroThenScanCode) {
    struct Case {
        uint16_t word;
        uint8_t scan;
    } cases[] = {{0x4800, 0x48}, {0x48E0, 0x48}, {0x51E0, 0x51}, {0x3B00, 0x3B}, {0x8600, 0x86}};
    for (const Case& c : cases) {
        keyboard_push(c.word);
        EXPECT_EQ(read_key(), 0) << std::hex << c.word;
        EXPECT_TRUE(key_waiting()) << "the scan code still waits";
        EXPECT_EQ(read_key(), c.scan) << std::hex << c.word;
        EXPECT_FALSE(key_waiting());
    }
}

TEST_F(KeyboardTest, FullBufferDropsTheSixteenthKeyAndRings) {
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(keyboard_push(0x1E61 + i));
    const uint32_t bells = machine().bell_count;
    EXPECT_FALSE(keyboard_push(0x3062));
    EXPECT_EQ(machine().bell_count, bells + 1);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(read_key(), 0x61 + i);
    EXPECT_FALSE(key_waiting());
}

TEST_F(KeyboardTest, IdlePollLetsVirtualTimePass) {
    const uint64_t before = platform_now_ns();
    EXPECT_FALSE(key_waiting());
    EXPECT_GT(platform_now_ns(), before);
}

class ScriptedKeyboardTest : public MachineTest {
protected:
    HostOptions options() const override {
        HostOptions o;
        o.keys = "a wait:100 Enter";
        return o;
    }
};

TEST_F(ScriptedKeyboardTest, ScriptKeysArriveAsVirtualTimePasses) {
    EXPECT_EQ(read_key(), 'a');
    EXPECT_LT(platform_now_ns(), 1000000u);
    EXPECT_EQ(read_key(), 0x0D);  // waits for it
    EXPECT_GE(platform_now_ns(), 100000000u);
}

}  // namespace
