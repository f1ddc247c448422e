/*
 * Table-driven tests feed each case's events through a fresh DomKeyboard and compare the stored
 * words with words built by the BIOS key helpers. A second test checks single code lookups.
 * Expected words for layout characters combine the scan code of the US key at the same place with
 * the layout's character, so the cases check that the key's place and the typed character stay
 * separate.
 */
#include "host/browser/dom_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/bios_keys.h"

namespace {

// The high byte of a key word is its scan code and the low byte its character, so this yields the
// scan code of the US key that types us_character.
uint8_t scan_of(char us_character) {
    return key_word_for_character(us_character) >> 8;
}

// character is expected to be a code-page byte, not a Unicode value: the ö case passes 0x94
// directly.
uint16_t typed(char us_key, char32_t character) {
    return static_cast<uint16_t>(scan_of(us_key) << 8 | character);
}

struct Case {
    const char* what;
    std::vector<DomKeyEvent> events;
    std::vector<uint16_t> words;
};

// Each case gets its own keyboard, so composer state left by one case cannot change the next.
std::vector<uint16_t> words_of(const std::vector<DomKeyEvent>& events) {
    DomKeyboard keyboard;
    std::vector<uint16_t> words;
    for (const DomKeyEvent& event : events) dom_key_event(keyboard, event, words);
    return words;
}

// The euro case expects no word at all, because a character the code page cannot hold is dropped.
// IntlYen expects 0x009D, which is scan code zero from the unknown-key fallback with the character
// in the low byte. The Alt composition case expects 0x0082, the character 130 with scan code zero.
TEST(DomKeys, EventsStoreTheWordsOfThePcKeyboard) {
    const Case cases[] = {
        {"a letter", {{"KeyA", U'a', 0}}, {key_word_for_character('a')}},
        {"a capital", {{"KeyA", U'A', kDomShift}}, {key_word_for_character('A')}},
        {"space", {{"Space", U' ', 0}}, {key_word_for_character(' ')}},
        {"the layout's character at the key's place (AZERTY)", {{"KeyQ", U'a', 0}}, {typed('q', 'a')}},
        {"a shifted digit key of a German layout", {{"Digit2", U'"', kDomShift}}, {typed('2', '"')}},
        {"a character beyond ASCII", {{"Semicolon", U'\u00f6', 0}}, {typed(';', 0x94)}},
        {"Alt Gr types", {{"KeyQ", U'@', kDomAltGraph}}, {typed('q', '@')}},
        {"a character the code page lacks", {{"KeyE", U'\u20ac', kDomAltGraph}}, {}},
        {"a key the PC lacks that types", {{"IntlYen", U'\u00a5', 0}}, {0x009D}},
        {"Ctrl with a letter", {{"KeyA", U'a', kDomCtrl}}, {bios_key_word(scan_of('a'), KeyModifier::ctrl)}},
        {"Ctrl with the layout's letter (AZERTY)", {{"KeyQ", U'a', kDomCtrl}}, {typed('q', 0x01)}},
        {"Alt with a letter", {{"KeyX", U'x', kDomAlt}}, {bios_key_word(scan_of('x'), KeyModifier::alt)}},
        {"Enter", {{"Enter", 0, 0}}, {bios_key_word(kScanEnter, KeyModifier::none)}},
        {"Esc", {{"Escape", 0, 0}}, {bios_key_word(kScanEsc, KeyModifier::none)}},
        {"Shift+Tab", {{"Tab", 0, kDomShift}}, {bios_key_word(kScanTab, KeyModifier::shift)}},
        {"F1", {{"F1", 0, 0}}, {bios_key_word(kScanF1, KeyModifier::none)}},
        {"Alt+F12", {{"F12", 0, kDomAlt}}, {bios_key_word(kScanF12, KeyModifier::alt)}},
        {"grey Up", {{"ArrowUp", 0, 0}}, {grey_key_word(kScanUp, KeyModifier::none)}},
        {"grey PgDn", {{"PageDown", 0, 0}}, {grey_key_word(kScanPageDown, KeyModifier::none)}},
        {"Ctrl+grey Home", {{"Home", 0, kDomCtrl}}, {grey_key_word(kScanHome, KeyModifier::ctrl)}},
        {"keypad Enter", {{"NumpadEnter", 0, 0}}, {grey_key_word(kScanEnter, KeyModifier::none)}},
        {"keypad slash", {{"NumpadDivide", U'/', 0}}, {grey_key_word(kScanSlash, KeyModifier::none)}},
        {"keypad 8 without Num Lock", {{"Numpad8", 0, 0}}, {bios_key_word(kScanUp, KeyModifier::none)}},
        {"keypad 8 with Num Lock", {{"Numpad8", U'8', kDomNumLock}}, {bios_key_word(kScanUp, KeyModifier::shift)}},
        {"Shift undoes Num Lock",
         {{"Numpad8", 0, kDomNumLock | kDomShift}},
         {bios_key_word(kScanUp, KeyModifier::none)}},
        {"keypad minus", {{"NumpadSubtract", U'-', 0}}, {bios_key_word(0x4A, KeyModifier::none)}},
        {"Alt + keypad 1 3 0 composes",
         {{"AltLeft", 0, kDomAlt},
          {"Numpad1", 0, kDomAlt},
          {"Numpad3", 0, kDomAlt},
          {"Numpad0", 0, kDomAlt},
          {"AltLeft", 0, kDomKeyUp}},
         {0x0082}},
        {"Alt alone stores nothing", {{"AltLeft", 0, kDomAlt}, {"AltLeft", 0, kDomKeyUp}}, {}},
        {"modifiers alone store nothing", {{"ShiftLeft", 0, kDomShift}, {"ControlRight", 0, kDomCtrl}}, {}},
        {"a key going up stores nothing", {{"KeyA", U'a', kDomKeyUp}}, {}},
        {"a repeating key stores again",
         {{"ArrowDown", 0, 0}, {"ArrowDown", 0, kDomRepeat}},
         {grey_key_word(kScanDown, KeyModifier::none), grey_key_word(kScanDown, KeyModifier::none)}},
    };
    // Streaming c.what labels any failing case with its description.
    for (const Case& c : cases) {
        EXPECT_EQ(words_of(c.events), c.words) << c.what;
    }
}

TEST(DomKeys, CodesNameThePcKeyAtTheirPlace) {
    EXPECT_EQ(dom_key("KeyA").scan_code, scan_of('a'));
    EXPECT_EQ(dom_key("Backquote").scan_code, scan_of('`'));
    EXPECT_EQ(dom_key("ArrowDown").scan_code, kScanDown);
    EXPECT_EQ(dom_key("Numpad0").keypad_value, 0);
    EXPECT_EQ(dom_key("Numpad9").keypad_value, 9);
    // The table gives NumpadDecimal no keypad value, and the test expects -1 for it.
    EXPECT_EQ(dom_key("NumpadDecimal").keypad_value, -1);
    EXPECT_EQ(dom_key("MetaLeft").kind, KeyKind::none);
    EXPECT_EQ(dom_key("").kind, KeyKind::none);
}

}  // namespace
