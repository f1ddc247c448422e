/*
 * Turns a backend's key events into the 16-bit words the BIOS keyboard buffer holds, with the scan
 * code in the high byte and the character in the low byte. key_down_words chooses by the key's
 * kind and the one modifier that counts, then takes the word from bios_key_word or grey_key_word;
 * for a plain or shifted character key it stores nothing and tells the caller to use
 * character_word, which converts the layout's character to code page 437. A KeyComposer carries
 * Alt plus keypad digits between calls: alt_pressed clears it, digit keys accumulate into it, and
 * alt_released stores the result and clears it again.
 */
#include "common/platform/key_events.h"

#include "common/cp437/cp437.h"
#include "common/platform/bios_keys.h"

namespace {

// Only one modifier selects the table column, and Alt outranks Ctrl, which outranks Shift. So
// Ctrl+Alt+a is looked up as Alt+a (0x1E00).
KeyModifier modifier_of(const KeyModifiers& modifiers) {
    if (modifiers.alt) return KeyModifier::alt;
    if (modifiers.ctrl) return KeyModifier::ctrl;
    if (modifiers.shift) return KeyModifier::shift;
    return KeyModifier::none;
}

// The tables give 0 for combinations that store nothing, such as Ctrl 1 or Alt ;, so a zero word
// is dropped rather than queued.
void push_word(std::vector<uint16_t>& words, uint16_t word) {
    if (word != 0) words.push_back(word);
}

// Ctrl with a letter gives the letter's control code; the letter is the one
// the layout puts on the key, the scan code the key's place.
uint16_t ctrl_letter_word(uint8_t scan_code, char32_t letter) {
    // Uppercase folds to lowercase, so Ctrl Shift with the layout's 'A' gives the same code as
    // Ctrl a.
    if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
    if (letter >= 'a' && letter <= 'z') {
        // The control code is the letter's position counted from 1. For example, Ctrl with 'z' on
        // the key at scan 0x15 gives 26, which makes 0x151A.
        return static_cast<uint16_t>((scan_code << 8) | (letter - 'a' + 1));
    }
    // A key without a letter falls back to the table's Ctrl column, so Ctrl - gives 0x0C1F.
    return bios_key_word(scan_code, KeyModifier::ctrl);
}

}  // namespace

bool key_down_words(KeyComposer& composer, const PcKey& key, const KeyModifiers& modifiers, char32_t letter,
                    std::vector<uint16_t>& words) {
    const KeyModifier modifier = modifier_of(modifiers);
    switch (key.kind) {
        case KeyKind::none:
            break;
        case KeyKind::character:
            if (modifier == KeyModifier::ctrl) {
                push_word(words, ctrl_letter_word(key.scan_code, letter));
            } else if (modifier == KeyModifier::alt) {
                push_word(words, bios_key_word(key.scan_code, modifier));
            } else {
                // Plain or Shift: no word is stored here; the caller builds the word with
                // character_word from the typed character.
                return true;
            }
            break;
        case KeyKind::fixed:
        case KeyKind::keypad_symbol:
            push_word(words, bios_key_word(key.scan_code, modifier));
            break;
        case KeyKind::grey:
            push_word(words, grey_key_word(key.scan_code, modifier));
            break;
        case KeyKind::keypad_digit:
            if (modifier == KeyModifier::alt) {
                // The keypad point has keypad_value -1, so it neither adds a digit nor marks a
                // composition.
                if (key.keypad_value >= 0) {
                    composer.composing = true;
                    // Keeps only the last three digits. For example, 1, 2, 3, 4 gives 1234 % 1000
                    // = 234.
                    composer.code = (composer.code * 10 + key.keypad_value) % 1000;
                }
            } else if (modifier == KeyModifier::ctrl) {
                push_word(words, bios_key_word(key.scan_code, modifier));
            } else {
                // Num Lock turns the keypad into digits; Shift turns it back.
                const bool digits = modifiers.num_lock != modifiers.shift;
                // With digits on, the Shift column gives the digit. Keypad 8 with Num Lock gives
                // 0x4838; with Num Lock and Shift it gives 0x4800.
                push_word(words, bios_key_word(key.scan_code, digits ? KeyModifier::shift : KeyModifier::none));
            }
            break;
    }
    return false;
}

void alt_pressed(KeyComposer& composer) {
    composer.composing = false;
    composer.code = 0;
}

void alt_released(KeyComposer& composer, std::vector<uint16_t>& words) {
    // Only the low byte is stored, and the scan code is 0. For example, 300 gives 0x2C. Alt with
    // no digit pressed stores nothing.
    if (composer.composing) words.push_back(static_cast<uint16_t>(composer.code & 0xFF));
    alt_pressed(composer);
}

void character_word(uint8_t scan_code, char32_t character, std::vector<uint16_t>& words) {
    const std::optional<uint8_t> code = unicode_to_cp437(character);
    // Characters missing from the code page, and control characters below 0x20, store nothing.
    if (!code || *code < 0x20) return;
    // For example, é (0x82 in the code page) on the key with scan code 0x28 gives 0x2882.
    words.push_back(static_cast<uint16_t>((scan_code << 8) | *code));
}
