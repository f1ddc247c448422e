/*
 * Checks bios_key_word for the twelve function keys under each of the four modifiers, with one
 * parameterized case per key. Each case carries its key's name, and that name both labels failures
 * and names the generated test. The words expected here repeat the BIOS table, so a change to a
 * function-key row must change its case too.
 */
#include "common/platform/bios_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

// The words the BIOS stores for the function keys: scan code in the high
// byte, no character; shifted, with Ctrl and with Alt each a scan code of its
// own (F11 and F12, added by the enhanced keyboard, from 85h).
struct FunctionKeyCase {
    // Labels the case in test names and failure output; it must stay a valid test-name identifier
    // such as "F1".
    const char* name;
    // The key's scan code, as passed to bios_key_word; for F11 and F12 (57h, 58h) it differs from
    // the high byte of every word they store (85h and up).
    uint8_t scan_code;
    uint16_t plain, shift, ctrl, alt;
};

// googletest calls this to print a parameter, so a failure names the key instead of dumping the
// struct's bytes.
void PrintTo(const FunctionKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class FunctionKeyWords : public ::testing::TestWithParam<FunctionKeyCase> {};

// F1 traced: scan 3Bh stores 3B00h plain, 5400h shifted, 5E00h with Ctrl and 6800h with Alt, each
// with character 0.
TEST_P(FunctionKeyWords, EveryShiftStateStoresItsWord) {
    const FunctionKeyCase& c = GetParam();
    EXPECT_EQ(bios_key_word(c.scan_code, KeyModifier::none), c.plain);
    EXPECT_EQ(bios_key_word(c.scan_code, KeyModifier::shift), c.shift);
    EXPECT_EQ(bios_key_word(c.scan_code, KeyModifier::ctrl), c.ctrl);
    EXPECT_EQ(bios_key_word(c.scan_code, KeyModifier::alt), c.alt);
}

// The name generator turns each case into a test such as
// Keys/FunctionKeyWords.EveryShiftStateStoresItsWord/F1.
INSTANTIATE_TEST_SUITE_P(Keys, FunctionKeyWords,
                         ::testing::Values(FunctionKeyCase{"F1", 0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800},
                                           FunctionKeyCase{"F2", 0x3C, 0x3C00, 0x5500, 0x5F00, 0x6900},
                                           FunctionKeyCase{"F3", 0x3D, 0x3D00, 0x5600, 0x6000, 0x6A00},
                                           FunctionKeyCase{"F4", 0x3E, 0x3E00, 0x5700, 0x6100, 0x6B00},
                                           FunctionKeyCase{"F5", 0x3F, 0x3F00, 0x5800, 0x6200, 0x6C00},
                                           FunctionKeyCase{"F6", 0x40, 0x4000, 0x5900, 0x6300, 0x6D00},
                                           FunctionKeyCase{"F7", 0x41, 0x4100, 0x5A00, 0x6400, 0x6E00},
                                           FunctionKeyCase{"F8", 0x42, 0x4200, 0x5B00, 0x6500, 0x6F00},
                                           FunctionKeyCase{"F9", 0x43, 0x4300, 0x5C00, 0x6600, 0x7000},
                                           FunctionKeyCase{"F10", 0x44, 0x4400, 0x5D00, 0x6700, 0x7100},
                                           FunctionKeyCase{"F11", 0x57, 0x8500, 0x8700, 0x8900, 0x8B00},
                                           FunctionKeyCase{"F12", 0x58, 0x8600, 0x8800, 0x8A00, 0x8C00}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
