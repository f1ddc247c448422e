/*
 * Tests the SDL keyboard translation by feeding it built key events and comparing the words
 * appended. A parameterised suite checks single key downs, each on a fresh KeyboardInput. The
 * other tests chain key downs, text events and key ups on one KeyboardInput, because
 * text_suppressed, the last character scan code and the Alt composer carry state from one call to
 * the next. Expected words hold the scan code in the high byte and the character in the low byte.
 */
#include "host/sdl/keyboard_input.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Every field other than the three given is zeroed, so results depend only on scancode, keycode
// and modifier state.
SDL_Keysym keysym(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod) {
    SDL_Keysym key{};
    key.scancode = scancode;
    key.sym = sym;
    key.mod = mod;
    return key;
}

// words is the whole list expected after the single key down; empty means the key stores nothing
// or waits for its text.
struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t mod;
    std::vector<uint16_t> words;  // stored at key down
};

// Test names and messages show the case's name, not its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyDownWords : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDownWords, StoreTheBiosWord) {
    const KeyCase& c = GetParam();
    KeyboardInput input;
    std::vector<uint16_t> words;
    // Every case is a first press (repeat false) and must not trigger a window function.
    EXPECT_EQ(keyboard_key_down(input, keysym(c.scancode, c.sym, c.mod), false, words), HostKey::none);
    EXPECT_EQ(words, c.words);
}

// Examples of the word layout: Enter is 1C0Dh, scan 1Ch and character 0Dh; grey keys carry E0h as
// the character; Alt combinations carry 0; keypad 7 gives 4700h without Num Lock and 4737h with
// it, and Shift over Num Lock turns keypad 8 back into 4800h.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDownWords,
                         ::testing::Values(
                             // The grey keys the programs read, as the keyboard interrupt stores
                             // them (character E0h; the BIOS read turns them into keypad words).
                             KeyCase{"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, {0x48E0}},
                             KeyCase{"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, {0x50E0}},
                             KeyCase{"ShiftDown", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LSHIFT, {0x50E0}},
                             KeyCase{"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, {0x49E0}},
                             KeyCase{"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, {0x51E0}},
                             KeyCase{"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, {0x47E0}},
                             KeyCase{"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, {0x4FE0}},
                             KeyCase{"CtrlHome", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL, {0x77E0}},
                             KeyCase{"AltUp", SDL_SCANCODE_UP, SDLK_UP, KMOD_LALT, {0x9800}},
                             KeyCase{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, {0x1C0D}},
                             KeyCase{"CtrlEnter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RCTRL, {0x1C0A}},
                             KeyCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, {0xE00D}},
                             KeyCase{"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, {0x011B}},
                             KeyCase{"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, {0x0E08}},
                             KeyCase{"ShiftTab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, {0x0F00}},
                             KeyCase{"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, {0x3B00}},
                             KeyCase{"ShiftF10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LSHIFT, {0x5D00}},
                             KeyCase{"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, {0x8600}},
                             KeyCase{"CtrlA", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, {0x1E01}},
                             // A German layout has Z where a US keyboard has Y: the letter from
                             // the layout, the scan code from the place.
                             KeyCase{"CtrlZOnGermanY", SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL, {0x151A}},
                             KeyCase{"AltX", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, {0x2D00}},
                             KeyCase{"Alt1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, {0x7800}},
                             KeyCase{"Ctrl1StoresNothing", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, {}},
                             KeyCase{"KeypadHome", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, {0x4700}},
                             KeyCase{"KeypadDigitNumLock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, {0x4737}},
                             KeyCase{
                                 "KeypadShiftNumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, {0x4800}},
                             KeyCase{"KeypadPoint", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, {0x532E}},
                             KeyCase{"KeypadMinus", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NONE, {0x4A2D}},
                             KeyCase{"KeypadSlash", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NONE, {0xE02F}},
                             // Character keys wait for their text.
                             KeyCase{"LetterWaitsForText", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, {}},
                             // Modifiers and locks alone store nothing.
                             KeyCase{"Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE, {}},
                             KeyCase{"Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_NONE, {}},
                             KeyCase{"Alt", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE, {}},
                             KeyCase{"CapsLock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_NONE, {}},
                             KeyCase{"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NONE, {}},
                             KeyCase{"Windows", SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_NONE, {}}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(KeyboardText, PairsTheLayoutsCharacterWithThePhysicalKey) {
    KeyboardInput input;
    std::vector<uint16_t> words;
    // Shift+2 on a US layout types '@'; on a German one '"'.
    keyboard_key_down(input, keysym(SDL_SCANCODE_2, SDLK_2, KMOD_LSHIFT), false, words);
    // Each key down records the scan code and each text event supplies the character: 0322h pairs
    // key 2's scan 03h with 22h, 2794h pairs the semicolon key's 27h with ö as 94h, and 3920h
    // pairs Space with 20h.
    keyboard_text(input, "\"", words);
    // A German keyboard's ö sits where ';' is: code page 437 has it as 94h.
    keyboard_key_down(input, keysym(SDL_SCANCODE_SEMICOLON, 0xF6, KMOD_NONE), false, words);
    keyboard_text(input, "\xC3\xB6", words);
    keyboard_key_down(input, keysym(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE), false, words);
    keyboard_text(input, " ", words);
    EXPECT_EQ(words, (std::vector<uint16_t>{0x0322, 0x2794, 0x3920}));
}

TEST(KeyboardText, CharactersOutsideTheCodePageAreDropped) {
    KeyboardInput input;
    std::vector<uint16_t> words;
    keyboard_key_down(input, keysym(SDL_SCANCODE_E, SDLK_e, KMOD_NONE), false, words);
    // The key down is recorded, but the text has no code page 437 character, so no word follows.
    keyboard_text(input, "\xE2\x82\xAC", words);  // the euro sign
    EXPECT_TRUE(words.empty());
}

TEST(KeyboardText, TextOfAKeyAlreadyStoredIsNotStoredAgain) {
    KeyboardInput input;
    std::vector<uint16_t> words;
    // Alt+a: the desktop may still send "a"; the keypad sends its digit.
    keyboard_key_down(input, keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LALT), false, words);
    keyboard_text(input, "a", words);
    // Keypad 5 with Num Lock stores 4C35h at key down, so its text "5" is suppressed too and only
    // two words result.
    keyboard_key_down(input, keysym(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM), false, words);
    keyboard_text(input, "5", words);
    EXPECT_EQ(words, (std::vector<uint16_t>{0x1E00, 0x4C35}));
}

TEST(KeyboardText, RepeatedKeysRepeatTheirWords) {
    KeyboardInput input;
    std::vector<uint16_t> words;
    for (int i = 0; i < 3; ++i) {
        // The first pass is a fresh press and the next two are repeats; each repeat still waits
        // for its text and stores it, and the repeated grey key below stores its word again.
        keyboard_key_down(input, keysym(SDL_SCANCODE_X, SDLK_x, KMOD_NONE), i > 0, words);
        keyboard_text(input, "x", words);
    }
    keyboard_key_down(input, keysym(SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE), true, words);
    EXPECT_EQ(words, (std::vector<uint16_t>{0x2D78, 0x2D78, 0x2D78, 0x50E0}));
}

TEST(KeyboardAltKeypad, ComposesACharacterOnAltRelease) {
    KeyboardInput input;
    std::vector<uint16_t> words;
    keyboard_key_down(input, keysym(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE), false, words);
    for (SDL_Scancode digit : {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0}) {
        // Every digit event passes SDLK_KP_1 as its keycode, so the digit must come from the
        // scancode; while Alt is held nothing is stored, and on release 1, 3, 0 makes 130, which
        // is 82h.
        keyboard_key_down(input, keysym(digit, SDLK_KP_1, KMOD_LALT | KMOD_NUM), false, words);
    }
    EXPECT_TRUE(words.empty());
    keyboard_key_up(input, keysym(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE), words);
    EXPECT_EQ(words, (std::vector<uint16_t>{0x0082}));  // é in code page 437
}

TEST(KeyboardAltKeypad, EachDigitKeyComposesItsOwnDigit) {
    // Alt + keypad 1 + the digit: 10 to 19.
    const std::pair<SDL_Scancode, uint16_t> cases[] = {
        {SDL_SCANCODE_KP_0, 0x0A}, {SDL_SCANCODE_KP_1, 0x0B}, {SDL_SCANCODE_KP_2, 0x0C}, {SDL_SCANCODE_KP_3, 0x0D},
        {SDL_SCANCODE_KP_4, 0x0E}, {SDL_SCANCODE_KP_5, 0x0F}, {SDL_SCANCODE_KP_6, 0x10}, {SDL_SCANCODE_KP_7, 0x11},
        {SDL_SCANCODE_KP_8, 0x12}, {SDL_SCANCODE_KP_9, 0x13},
    };
    // Each pair runs on a fresh input: Alt, keypad 1, then the digit composes 10 plus the digit,
    // so keypad 9 gives 19, which is 13h.
    for (const auto& [digit, word] : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(digit));
        KeyboardInput input;
        std::vector<uint16_t> words;
        keyboard_key_down(input, keysym(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE), false, words);
        keyboard_key_down(input, keysym(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_LALT), false, words);
        keyboard_key_down(input, keysym(digit, SDLK_KP_1, KMOD_LALT), false, words);
        keyboard_key_up(input, keysym(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE), words);
        EXPECT_EQ(words, std::vector<uint16_t>{word});
    }
}

TEST(KeyboardHostKeys, NeverReachTheProgram) {
    KeyboardInput input;
    std::vector<uint16_t> words;
    EXPECT_EQ(keyboard_key_down(input, keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), false, words),
              HostKey::toggle_fullscreen);
    // Keypad Enter with the right Alt toggles fullscreen as well.
    EXPECT_EQ(keyboard_key_down(input, keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT), false, words),
              HostKey::toggle_fullscreen);
    EXPECT_EQ(keyboard_key_down(input, keysym(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL), false, words),
              HostKey::screenshot);
    EXPECT_EQ(keyboard_key_down(input, keysym(SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL), false, words), HostKey::copy);
    // Held down, a host key does its work once.
    EXPECT_EQ(keyboard_key_down(input, keysym(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL), true, words), HostKey::none);
    // The host keys above suppressed text, so this newline is not stored and the list stays empty.
    keyboard_text(input, "\n", words);
    EXPECT_TRUE(words.empty());
}

TEST(KeyboardAltGr, TypesTheLayoutsCharacter) {
    KeyboardInput input;
    std::vector<uint16_t> words;
    // Alt Gr+Q on a German layout types '@'.
    keyboard_key_down(input, keysym(SDL_SCANCODE_Q, SDLK_q, KMOD_MODE), false, words);
    // KMOD_MODE is not Alt, so the Q key waits for its text, and the layout's '@' is stored with
    // Q's scan code as 1040h.
    keyboard_text(input, "@", words);
    EXPECT_EQ(words, (std::vector<uint16_t>{0x1040}));
}

}  // namespace
