/*
 * Maps a key's physical place (KeyboardEvent.code) to the PC key at that place through the kCodes
 * table, and turns each page key event into BIOS key words. dom_key_event ignores key-up events
 * except the release of Alt, which goes to the composer. A key-down whose code the table lacks can
 * do one of two things: it starts Alt composition on the first press, or it stores its printable
 * character with scan code zero when neither Ctrl nor Alt is held. Known keys go to key_down_words
 * along with modifiers decoded from the flags, and a character word follows only when that call
 * returns true. The DomKeyboard's composer keeps its state between events, so events must arrive
 * in the order the page sent them.
 */
#include "host/browser/dom_keys.h"

#include "common/platform/scan_codes.h"

namespace {

using K = KeyKind;

// KeyboardEvent.code names a key by its place on a US keyboard; the PC key
// at that place.
constexpr PlacedKey<std::string_view> kCodes[] = {
    {"Escape", {kScanEsc, K::fixed}},
    {"Digit1", {kScan1, K::character}},
    {"Digit2", {kScan2, K::character}},
    {"Digit3", {kScan3, K::character}},
    {"Digit4", {kScan4, K::character}},
    {"Digit5", {kScan5, K::character}},
    {"Digit6", {kScan6, K::character}},
    {"Digit7", {kScan7, K::character}},
    {"Digit8", {kScan8, K::character}},
    {"Digit9", {kScan9, K::character}},
    {"Digit0", {kScan0, K::character}},
    {"Minus", {kScanMinus, K::character}},
    {"Equal", {kScanEquals, K::character}},
    {"Backspace", {kScanBackspace, K::fixed}},
    {"Tab", {kScanTab, K::fixed}},
    {"KeyQ", {kScanQ, K::character}},
    {"KeyW", {kScanW, K::character}},
    {"KeyE", {kScanE, K::character}},
    {"KeyR", {kScanR, K::character}},
    {"KeyT", {kScanT, K::character}},
    {"KeyY", {kScanY, K::character}},
    {"KeyU", {kScanU, K::character}},
    {"KeyI", {kScanI, K::character}},
    {"KeyO", {kScanO, K::character}},
    {"KeyP", {kScanP, K::character}},
    {"BracketLeft", {kScanBracketLeft, K::character}},
    {"BracketRight", {kScanBracketRight, K::character}},
    {"Enter", {kScanEnter, K::fixed}},
    {"KeyA", {kScanA, K::character}},
    {"KeyS", {kScanS, K::character}},
    {"KeyD", {kScanD, K::character}},
    {"KeyF", {kScanF, K::character}},
    {"KeyG", {kScanG, K::character}},
    {"KeyH", {kScanH, K::character}},
    {"KeyJ", {kScanJ, K::character}},
    {"KeyK", {kScanK, K::character}},
    {"KeyL", {kScanL, K::character}},
    {"Semicolon", {kScanSemicolon, K::character}},
    {"Quote", {kScanQuote, K::character}},
    {"Backquote", {kScanBackquote, K::character}},
    // The ISO keyboard's # key reports as Backslash: the same place.
    {"Backslash", {kScanBackslash, K::character}},
    {"KeyZ", {kScanZ, K::character}},
    {"KeyX", {kScanX, K::character}},
    {"KeyC", {kScanC, K::character}},
    {"KeyV", {kScanV, K::character}},
    {"KeyB", {kScanB, K::character}},
    {"KeyN", {kScanN, K::character}},
    {"KeyM", {kScanM, K::character}},
    {"Comma", {kScanComma, K::character}},
    {"Period", {kScanPeriod, K::character}},
    {"Slash", {kScanSlash, K::character}},
    {"NumpadMultiply", {kScanKeypadMultiply, K::keypad_symbol}},
    {"Space", {kScanSpace, K::character}},
    {"F1", {kScanF1, K::fixed}},
    {"F2", {kScanF2, K::fixed}},
    {"F3", {kScanF3, K::fixed}},
    {"F4", {kScanF4, K::fixed}},
    {"F5", {kScanF5, K::fixed}},
    {"F6", {kScanF6, K::fixed}},
    {"F7", {kScanF7, K::fixed}},
    {"F8", {kScanF8, K::fixed}},
    {"F9", {kScanF9, K::fixed}},
    {"F10", {kScanF10, K::fixed}},
    {"Numpad7", {kScanHome, K::keypad_digit, 7}},
    {"Numpad8", {kScanUp, K::keypad_digit, 8}},
    {"Numpad9", {kScanPageUp, K::keypad_digit, 9}},
    {"NumpadSubtract", {kScanKeypadMinus, K::keypad_symbol}},
    {"Numpad4", {kScanLeft, K::keypad_digit, 4}},
    {"Numpad5", {kScanKeypad5, K::keypad_digit, 5}},
    {"Numpad6", {kScanRight, K::keypad_digit, 6}},
    {"NumpadAdd", {kScanKeypadPlus, K::keypad_symbol}},
    {"Numpad1", {kScanEnd, K::keypad_digit, 1}},
    {"Numpad2", {kScanDown, K::keypad_digit, 2}},
    {"Numpad3", {kScanPageDown, K::keypad_digit, 3}},
    {"Numpad0", {kScanInsert, K::keypad_digit, 0}},
    {"NumpadDecimal", {kScanDelete, K::keypad_digit}},
    {"IntlBackslash", {kScanIsoBackslash, K::character}},
    {"F11", {kScanF11, K::fixed}},
    {"F12", {kScanF12, K::fixed}},
    {"IntlRo", {kScanRo, K::character}},
    // The grey keys of the enhanced keyboard.
    {"Home", {kScanHome, K::grey}},
    {"ArrowUp", {kScanUp, K::grey}},
    {"PageUp", {kScanPageUp, K::grey}},
    {"ArrowLeft", {kScanLeft, K::grey}},
    {"ArrowRight", {kScanRight, K::grey}},
    {"End", {kScanEnd, K::grey}},
    {"ArrowDown", {kScanDown, K::grey}},
    {"PageDown", {kScanPageDown, K::grey}},
    {"Insert", {kScanInsert, K::grey}},
    {"Delete", {kScanDelete, K::grey}},
    {"NumpadEnter", {kScanEnter, K::grey}},
    {"NumpadDivide", {kScanSlash, K::grey}},
};

// Only Shift, Ctrl, Alt and Num Lock are read, so kDomAltGraph on its own leaves both ctrl and alt
// false. For example, flags 9 (AltGraph and Shift) give shift alone, and an Alt Gr character is
// therefore stored like a plain one.
KeyModifiers modifiers_of(uint32_t flags) {
    KeyModifiers modifiers;
    modifiers.shift = (flags & kDomShift) != 0;
    modifiers.ctrl = (flags & kDomCtrl) != 0;
    modifiers.alt = (flags & kDomAlt) != 0;
    modifiers.num_lock = (flags & kDomNumLock) != 0;
    return modifiers;
}

// Neither Alt key is in kCodes, so dom_key returns KeyKind::none for them and this name check is
// the only way they are recognised.
bool is_alt_key(std::string_view code) {
    return code == "AltLeft" || code == "AltRight";
}

}  // namespace

// The tests expect KeyKind::none for any code the table lacks, the empty string included.
PcKey dom_key(std::string_view code) {
    return pc_key_at(kCodes, code);
}

void dom_key_event(DomKeyboard& keyboard, const DomKeyEvent& event, std::vector<uint16_t>& words) {
    // A release stores nothing unless it is Alt's, which lets the composer finish: the test that
    // presses Alt, then keypad 1, 3, 0, expects its single word 0x0082 at this point.
    if (event.flags & kDomKeyUp) {
        if (is_alt_key(event.code)) alt_released(keyboard.composer, words);
        return;
    }
    const PcKey key = dom_key(event.code);
    const KeyModifiers modifiers = modifiers_of(event.flags);
    if (key.kind == KeyKind::none) {
        if (is_alt_key(event.code)) {
            // Auto-repeats of a held Alt never reach the composer; only the first press does.
            if (!(event.flags & kDomRepeat)) alt_pressed(keyboard.composer);
        } else if (!modifiers.ctrl && !modifiers.alt && event.character >= 0x20) {
            // A key the PC lacks that still types (some layouts' extra keys).
            character_word(0, event.character, words);
        }
        // Unknown keys stop here whatever they did, so they never reach key_down_words.
        return;
    }
    // The scan code comes from the physical key and the character from the layout. With AZERTY,
    // KeyQ carrying 'a' stores Q's scan code with 'a'.
    if (key_down_words(keyboard.composer, key, modifiers, event.character, words)) {
        character_word(key.scan_code, event.character, words);
    }
}
