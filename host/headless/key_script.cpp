/*
 * Turns a --keys script into steps. Each blank-separated word is a wait:MS, a dump:PATH, or a key
 * name. Keys are looked up in kNamedKeys, then as F1..F10 by number, then as a single character
 * through key_word_for_character. A key word of 0 means the name is unknown, so parsing stops at
 * the first bad word with an error message.
 */
#include "host/headless/key_script.h"

#include <cstdlib>
#include <sstream>

#include "common/platform/bios_keys.h"

namespace {

// grey chooses grey_key_word over bios_key_word, which gives the cursor block the words of the
// enhanced keyboard's separate keys.
struct NamedKey {
    const char* name;
    uint8_t scan_code;
    bool grey;  // a key of the enhanced keyboard's grey cursor block
};

// F1..F10 are left out and built from their number in key_word_for_name. F11 and F12 are listed
// because their scan codes do not follow F10's.
constexpr NamedKey kNamedKeys[] = {{"Enter", kScanEnter, false},
                                   {"Esc", kScanEsc, false},
                                   {"Up", kScanUp, true},
                                   {"Down", kScanDown, true},
                                   {"Left", kScanLeft, true},
                                   {"Right", kScanRight, true},
                                   {"PgUp", kScanPageUp, true},
                                   {"PgDn", kScanPageDown, true},
                                   {"Home", kScanHome, true},
                                   {"End", kScanEnd, true},
                                   {"Space", kScanSpace, false},
                                   {"Tab", kScanTab, false},
                                   {"Backspace", kScanBackspace, false},
                                   {"F11", kScanF11, false},
                                   {"F12", kScanF12, false}};

// The names a key script takes, for its error message.
std::string key_names() {
    std::string names;
    // Builds a comma-separated list, for example "Enter, Esc, Up", with no comma before the first
    // name.
    for (const NamedKey& key : kNamedKeys) names += (names.empty() ? "" : ", ") + std::string(key.name);
    return names;
}

}  // namespace

// The table is searched first, so "F11" and "F12" match there before the numeric F check is
// reached.
uint16_t key_word_for_name(const std::string& name) {
    for (const NamedKey& key : kNamedKeys) {
        if (name == key.name) {
            return key.grey ? grey_key_word(key.scan_code, KeyModifier::none)
                            : bios_key_word(key.scan_code, KeyModifier::none);
        }
    }
    // F1..F10 are scan codes 3Bh..44h.
    if (name.size() >= 2 && name[0] == 'F') {
        const std::string digits = name.substr(1);
        // Allowing at most two digits keeps stoi within range. "F05" gives F5, while "F0" falls
        // through and returns 0. A lone "F" fails the size test and is typed as the character F.
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2) {
            const int n = std::stoi(digits);
            if (n >= 1 && n <= 10) return bios_key_word(static_cast<uint8_t>(kScanF1 + n - 1), KeyModifier::none);
        }
    }
    // Any other single character is typed as on a US keyboard. If key_word_for_character gives 0,
    // the word counts as unknown.
    if (name.size() == 1) return key_word_for_character(name[0]);
    return 0;
}

// Steps are appended without clearing the vector, so a failed parse leaves the steps that came
// before the bad word.
bool parse_key_script(const std::string& script, std::vector<ScriptStep>& steps, std::string& error) {
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
        if (word.rfind("wait:", 0) == 0) {
            const std::string ms = word.substr(5);
            char* end = nullptr;
            const long value = std::strtol(ms.c_str(), &end, 10);
            // Rejects "wait:", trailing text such as "wait:5s", negative values and anything above
            // one day.
            if (ms.empty() || *end != '\0' || value < 0 || value > 86400000) {
                error = "bad wait step '" + word + "'";
                return false;
            }
            steps.push_back({ScriptStep::Kind::wait, 0, static_cast<uint32_t>(value), {}});
        } else if (word.rfind("dump:", 0) == 0) {
            if (word.size() == 5) {
                error = "dump step without a path";
                return false;
            }
            // The path is everything after "dump:", colons included.
            steps.push_back({ScriptStep::Kind::dump, 0, 0, word.substr(5)});
        } else if (const uint16_t key = key_word_for_name(word)) {
            steps.push_back({ScriptStep::Kind::key, key, 0, {}});
        } else {
            error = "unknown key '" + word + "'; the keys are " + key_names() +
                    ", F1..F10 and any single character; wait:MS and dump:NAME are steps";
            return false;
        }
    }
    return true;
}
