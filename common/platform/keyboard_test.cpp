/*
 * Tests the BIOS keyboard buffer through read_key and key_waiting on a fixture machine. Covers how
 * extended and grey keys read, the US key words for printable characters, overflow with its bell,
 * and how polling and scripted keys follow virtual time.
 */
#include <gtest/gtest.h>

#include "common/platform/bios_keys.h"
#include "common/platform/timing.h"
#include "tests/support/machine_fixture.h"

namespace {

class KeyboardTest : public MachineTest {};

TEST_F(KeyboardTest, PlainKeyGivesItsCharacter) {
    EXPECT_FALSE(key_waiting());
    keyboard_push(0x1C0D);
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(read_key(), 0x0D);
    EXPECT_FALSE(key_waiting());
}

// Each extended word reads as 0 and then its scan code. key_waiting stays true in between because
// the leftover scan code counts as not empty. Grey Up (0x48E0) reads like keypad Up.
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

TEST_F(KeyboardTest, GreyKeypadEnterAndSlashReadAsTheMainKeys) {
    // The keyboard interrupt stores scan code E0h for them; the read gives
    // the main block's words, character first, no scan code after it.
    keyboard_push(grey_key_word(kScanEnter, KeyModifier::none));
    keyboard_push(grey_key_word(kScanSlash, KeyModifier::none));
    EXPECT_EQ(read_key(), kCharEnter);
    EXPECT_EQ(read_key(), '/');
    EXPECT_FALSE(key_waiting());
}

// Goes over every keypad scan code. Each grey twin is stored with E0h and reads back as the keypad
// key's bare scan code.
TEST(BiosKeys, ReadFormOfEveryStoredGreyKeyIsItsKeypadTwin) {
    for (uint8_t scan = kScanKeypadFirst; scan <= kScanKeypadLast; ++scan) {
        const uint16_t stored = grey_key_word(scan, KeyModifier::none);
        if (stored == 0) continue;  // keypad - and + have no grey twin
        EXPECT_EQ(stored & 0xFF, kCharGreyKey) << std::hex << int(scan);
        EXPECT_EQ(bios_read_form(stored), scan << 8) << std::hex << int(scan);
    }
    // Words without the grey marker read as stored; so does Alt+224 (scan 0).
    for (uint16_t word : {0x1C0D, 0x4800, 0x00E0, 0x3B00}) EXPECT_EQ(bios_read_form(word), word);
}

// Printable characters get the word of their key on a US layout. DEL and newline have no key and
// give 0.
TEST(BiosKeys, PrintableCharactersTakeTheirUsKeys) {
    struct Case {
        char character;
        uint16_t word;
    } cases[] = {{'a', 0x1E61}, {'A', 0x1E41}, {' ', 0x3920}, {'*', 0x092A}, {'+', 0x0D2B},
                 {'/', 0x352F}, {'~', 0x297E}, {'1', 0x0231}, {'\x7F', 0},   {'\n', 0}};
    for (const Case& c : cases) EXPECT_EQ(key_word_for_character(c.character), c.word) << c.character;
}

// Fifteen words fit and the sixteenth is refused with one bell. The fifteen then read back in
// order: 0x1E61 + i has low byte 0x61 + i, so they read as 'a' onward.
TEST_F(KeyboardTest, FullBufferDropsTheSixteenthKeyAndRings) {
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(keyboard_push(0x1E61 + i));
    const uint32_t bells = machine().bell_count;
    EXPECT_FALSE(keyboard_push(0x3062));
    EXPECT_EQ(machine().bell_count, bells + 1);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(read_key(), 0x61 + i);
    EXPECT_FALSE(key_waiting());
}

// An empty poll calls idle, so the virtual clock has moved afterwards.
TEST_F(KeyboardTest, IdlePollLetsVirtualTimePass) {
    const uint64_t before = platform_now_ns();
    EXPECT_FALSE(key_waiting());
    EXPECT_GT(platform_now_ns(), before);
}

class ScriptedKeyboardTest : public MachineTest {
protected:
    std::string key_script() const override { return "a wait:100 Enter"; }
};

// From the script "a wait:100 Enter", 'a' comes before 1 ms has passed. read_key then idles until
// Enter comes at 100 ms.
TEST_F(ScriptedKeyboardTest, ScriptKeysArriveAsVirtualTimePasses) {
    EXPECT_EQ(read_key(), 'a');
    EXPECT_LT(platform_now_ns(), kNsPerMs);
    EXPECT_EQ(read_key(), 0x0D);  // waits for it
    EXPECT_GE(platform_now_ns(), 100 * kNsPerMs);
}

}  // namespace
