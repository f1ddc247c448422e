// The headless key script: keys to type, waits and screen dumps, applied in
// order as virtual time passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptStep {
    enum class Kind { key, wait, dump } kind;
    uint16_t key_word = 0;  // BIOS (scan code << 8) | character
    uint32_t wait_ms = 0;
    std::string path;  // dump: without extension
};

// Parses blank-separated steps; false with `error` on the first bad one.
bool parse_key_script(const std::string& script, std::vector<ScriptStep>& steps, std::string& error);

// The word the keyboard interrupt stores for a key name (Enter, F5, "a",
// ...); 0 if unknown. Grey keys in their E0h form.
uint16_t key_word_for_name(const std::string& name);
