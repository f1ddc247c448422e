// The key-event rules every backend shares, checked against the words a PC's
// BIOS stores (written out here, not looked up in its table).
#include "common/platform/key_events.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/platform/scan_codes.h"

namespace {

using K = KeyKind;
using Words = std::vector<uint16_t>;

// Builds modifiers by position; Num Lock is off unless the fourth argument is given.
KeyModifiers mods(bool shift, bool ctrl, bool alt, bool num_lock = false) {
    KeyModifiers m;
    m.shift = shift;
    m.ctrl = ctrl;
    m.alt = alt;
    m.num_lock = num_lock;
    return m;
}

const KeyModifiers kNone = mods(false, false, false);
const KeyModifiers kShift = mods(true, false, false);
const KeyModifiers kCtrl = mods(false, true, false);
const KeyModifiers kAlt = mods(false, false, true);
const KeyModifiers kNumLock = mods(false, false, false, true);
const KeyModifiers kShiftNumLock = mods(true, false, false, true);

// One row of the table: the key, the modifiers and the layout's letter go in; the words stored and
// the "types" flag come out.
struct KeyDownCase {
    const char* what;
    PcKey key;
    KeyModifiers modifiers;
    char32_t letter;  // what the layout puts on the key
    Words words;  // stored at once
    bool types;  // the character typed is stored instead
};

TEST(KeyEvents, AKeyDownStoresTheBiosWord) {
    // Expected words are written as BIOS values, scan code high and character low. For example,
    // Ctrl a is scan 0x1E with control code 1, which is 0x1E01. Grey keys carry E0h in the low
    // byte, except keypad Enter and /, which carry it in the high byte. Keypad 5 without Num Lock
    // has a zero table word, so it stores nothing. The "none" row passes the letter 'x' to show
    // that a key of kind none ignores it.
    const KeyDownCase cases[] = {
        // Character keys type the layout's character, unless Ctrl or Alt.
        {"a", {kScanA, K::character}, kNone, U'a', {}, true},
        {"Shift a", {kScanA, K::character}, kShift, U'a', {}, true},
        {"Ctrl a", {kScanA, K::character}, kCtrl, U'a', {0x1E01}, false},
        {"Ctrl Shift a", {kScanA, K::character}, mods(true, true, false), U'A', {0x1E01}, false},
        {"Ctrl z on a German Y key", {kScanY, K::character}, kCtrl, U'z', {0x151A}, false},
        {"Ctrl -", {kScanMinus, K::character}, kCtrl, 0, {0x0C1F}, false},
        {"Ctrl 1 stores nothing", {kScan1, K::character}, kCtrl, 0, {}, false},
        {"Alt q", {kScanQ, K::character}, kAlt, U'q', {0x1000}, false},
        {"Ctrl Alt a is Alt a", {kScanA, K::character}, mods(false, true, true), U'a', {0x1E00}, false},
        {"Alt ; stores nothing", {kScanSemicolon, K::character}, kAlt, 0, {}, false},
        {"Space", {kScanSpace, K::character}, kNone, U' ', {}, true},
        // Keys whose words come from the table alone.
        {"Esc", {kScanEsc, K::fixed}, kNone, 0, {0x011B}, false},
        {"Enter", {kScanEnter, K::fixed}, kNone, 0, {0x1C0D}, false},
        {"Ctrl Enter", {kScanEnter, K::fixed}, kCtrl, 0, {0x1C0A}, false},
        {"Ctrl Backspace", {kScanBackspace, K::fixed}, kCtrl, 0, {0x0E7F}, false},
        {"Shift Tab", {kScanTab, K::fixed}, kShift, 0, {0x0F00}, false},
        {"F1", {kScanF1, K::fixed}, kNone, 0, {0x3B00}, false},
        {"Shift F1", {kScanF1, K::fixed}, kShift, 0, {0x5400}, false},
        {"Ctrl F10", {kScanF10, K::fixed}, kCtrl, 0, {0x6700}, false},
        {"Alt F12", {kScanF12, K::fixed}, kAlt, 0, {0x8C00}, false},
        // The grey keys: character E0h, or scan code E0h for keypad Enter and /.
        {"grey Up", {kScanUp, K::grey}, kNone, 0, {0x48E0}, false},
        {"Shift grey Up", {kScanUp, K::grey}, kShift, 0, {0x48E0}, false},
        {"Ctrl grey Home", {kScanHome, K::grey}, kCtrl, 0, {0x77E0}, false},
        {"Alt grey Up", {kScanUp, K::grey}, kAlt, 0, {0x9800}, false},
        {"grey Del", {kScanDelete, K::grey}, kNone, 0, {0x53E0}, false},
        {"keypad Enter", {kScanEnter, K::grey}, kNone, 0, {0xE00D}, false},
        {"Ctrl keypad Enter", {kScanEnter, K::grey}, kCtrl, 0, {0xE00A}, false},
        {"keypad /", {kScanSlash, K::grey}, kNone, 0, {0xE02F}, false},
        {"Alt keypad /", {kScanSlash, K::grey}, kAlt, 0, {0xA400}, false},
        // The keypad's digits: Num Lock decides, Shift turns it back.
        {"keypad 8", {kScanUp, K::keypad_digit, 8}, kNone, 0, {0x4800}, false},
        {"keypad 8, Num Lock", {kScanUp, K::keypad_digit, 8}, kNumLock, 0, {0x4838}, false},
        {"Shift keypad 8, Num Lock", {kScanUp, K::keypad_digit, 8}, kShiftNumLock, 0, {0x4800}, false},
        {"Shift keypad 8", {kScanUp, K::keypad_digit, 8}, kShift, 0, {0x4838}, false},
        {"Ctrl keypad 8", {kScanUp, K::keypad_digit, 8}, kCtrl, 0, {0x8D00}, false},
        {"keypad 5 stores nothing", {kScanKeypad5, K::keypad_digit, 5}, kNone, 0, {}, false},
        {"keypad 5, Num Lock", {kScanKeypad5, K::keypad_digit, 5}, kNumLock, 0, {0x4C35}, false},
        {"keypad ., Num Lock", {kScanDelete, K::keypad_digit}, kNumLock, 0, {0x532E}, false},
        {"keypad *", {kScanKeypadMultiply, K::keypad_symbol}, kNone, 0, {0x372A}, false},
        {"Ctrl keypad -", {kScanKeypadMinus, K::keypad_symbol}, kCtrl, 0, {0x8E00}, false},
        {"keypad +", {kScanKeypadPlus, K::keypad_symbol}, kNone, 0, {0x4E2B}, false},
        // Modifiers, locks and keys the PC lacks.
        {"none", {}, kNone, U'x', {}, false},
    };
    // Each case gets a fresh composer and word list, so no composition or word carries over from
    // one row to the next.
    for (const KeyDownCase& c : cases) {
        SCOPED_TRACE(c.what);
        KeyComposer composer;
        Words words;
        // The return value is checked as well as the words, because a row whose character is typed
        // must store nothing itself.
        EXPECT_EQ(key_down_words(composer, c.key, c.modifiers, c.letter, words), c.types);
        EXPECT_EQ(words, c.words);
    }
}

// Presses Alt, feeds the keypad digits with Alt held, and then releases Alt.
TEST(KeyEvents, AltWithKeypadDigitsStoresTheComposedCharacterWhenAltGoesUp) {
    struct Case {
        const char* what;
        std::vector<int8_t> digits;  // keypad values; -1 the keypad's point
        Words words;  // stored when Alt goes up
    };
    // Worked values: 130 is 0x82. For 1234 only 234 is kept, which is 0xEA. 300 keeps its low
    // byte, 300 − 256 = 44 = 0x2C.
    const Case cases[] = {
        {"65", {6, 5}, {0x0041}},
        {"130", {1, 3, 0}, {0x0082}},
        {"the last three digits count", {1, 2, 3, 4}, {0x00EA}},
        {"above 255: the low byte", {3, 0, 0}, {0x002C}},
        {"Alt alone", {}, {}},
        {"the point composes nothing", {-1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyComposer composer;
        Words words;
        alt_pressed(composer);
        for (int8_t digit : c.digits) {
            // The scan code does not matter while Alt is held; only keypad_value feeds the
            // composition.
            const PcKey key{kScanHome, K::keypad_digit, digit};
            // During a composition each digit returns false and stores nothing.
            EXPECT_FALSE(key_down_words(composer, key, kAlt, 0, words));
        }
        // Nothing is stored until Alt goes up.
        EXPECT_TRUE(words.empty());
        alt_released(composer, words);
        EXPECT_EQ(words, c.words);
        // The next Alt starts afresh.
        words.clear();
        alt_pressed(composer);
        alt_released(composer, words);
        EXPECT_TRUE(words.empty());
    }
}

// The word is the key's scan code over the code page byte. For example, ü (0x81) on the key with
// scan 0x1A gives 0x1A81. A key the PC lacks has scan code 0, so µ gives 0x00E6. The euro sign is
// missing from the code page, and tab is a control character, so both store nothing.
TEST(KeyEvents, ATypedCharacterIsStoredInTheCodePageWithItsKeysScanCode) {
    struct Case {
        const char* what;
        uint8_t scan_code;
        char32_t character;
        Words words;
    };
    const Case cases[] = {
        {"a", kScanA, U'a', {0x1E61}},
        {"A", kScanA, U'A', {0x1E41}},
        {"u umlaut on a German [ key", kScanBracketLeft, U'\u00FC', {0x1A81}},
        {"e acute", kScanQuote, U'\u00E9', {0x2882}},
        {"a key the PC lacks", 0, U'\u00B5', {0x00E6}},
        {"not in the code page", kScanE, U'\u20AC', {}},
        {"a control character", kScanTab, U'\t', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Words words;
        character_word(c.scan_code, c.character, words);
        EXPECT_EQ(words, c.words);
    }
}

}  // namespace
