#include "host/headless/key_script.h"

#include <cstdlib>
#include <sstream>

#include "common/platform/host.h"

namespace {

// BIOS key words of the printable ASCII characters 20h..7Eh on a US layout.
constexpr uint16_t kAsciiKeys[95] = {
    0x3920, 0x0221, 0x2822, 0x0423, 0x0524, 0x0625, 0x0826, 0x2827, 0x0A28, 0x0B29,
    0x092A, 0x0D2B, 0x332C, 0x0C2D, 0x342E, 0x352F, 0x0B30, 0x0231, 0x0332, 0x0433,
    0x0534, 0x0635, 0x0736, 0x0837, 0x0938, 0x0A39, 0x273A, 0x273B, 0x333C, 0x0D3D,
    0x343E, 0x353F, 0x0340, 0x1E41, 0x3042, 0x2E43, 0x2044, 0x1245, 0x2146, 0x2247,
    0x2348, 0x1749, 0x244A, 0x254B, 0x264C, 0x324D, 0x314E, 0x184F, 0x1950, 0x1051,
    0x1352, 0x1F53, 0x1454, 0x1655, 0x2F56, 0x1157, 0x2D58, 0x1559, 0x2C5A, 0x1A5B,
    0x2B5C, 0x1B5D, 0x075E, 0x0C5F, 0x2960, 0x1E61, 0x3062, 0x2E63, 0x2064, 0x1265,
    0x2166, 0x2267, 0x2368, 0x1769, 0x246A, 0x256B, 0x266C, 0x326D, 0x316E, 0x186F,
    0x1970, 0x1071, 0x1372, 0x1F73, 0x1474, 0x1675, 0x2F76, 0x1177, 0x2D78, 0x1579,
    0x2C7A, 0x1A7B, 0x2B7C, 0x1B7D, 0x297E};

struct NamedKey {
    const char* name;
    uint16_t word;
};

// The grey cursor block stores character E0h; the BIOS read turns it into 0.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", 0x1C0D}, {"Esc", 0x011B},   {"Up", 0x48E0},    {"Down", 0x50E0},
    {"Left", 0x4BE0},  {"Right", 0x4DE0}, {"PgUp", 0x49E0},  {"PgDn", 0x51E0},
    {"Home", 0x47E0},  {"End", 0x4FE0},   {"Space", 0x3920}, {"Tab", 0x0F09},
    {"Backspace", 0x0E08}, {"F1", 0x3B00}, {"F2", 0x3C00},  {"F3", 0x3D00},
    {"F4", 0x3E00},    {"F5", 0x3F00},    {"F6", 0x4000},    {"F7", 0x4100},
    {"F8", 0x4200},    {"F9", 0x4300},    {"F10", 0x4400},   {"F11", 0x8500},
    {"F12", 0x8600}};

}  // namespace

uint16_t key_word_for_name(const std::string& name) {
    for (const NamedKey& key : kNamedKeys)
        if (name == key.name) return key.word;
    if (name.size() == 1 && name[0] >= 0x20 && name[0] < 0x7F) return kAsciiKeys[name[0] - 0x20];
    return 0;
}

bool parse_key_script(const std::string& script, std::vector<ScriptStep>& steps,
                      std::string& error) {
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
        if (word.rfind("wait:", 0) == 0) {
            const std::string ms = word.substr(5);
            char* end = nullptr;
            const long value = std::strtol(ms.c_str(), &end, 10);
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
            steps.push_back({ScriptStep::Kind::dump, 0, 0, word.substr(5)});
        } else if (const uint16_t key = key_word_for_name(word)) {
            steps.push_back({ScriptStep::Kind::key, key, 0, {}});
        } else {
            error = "unknown key '" + word + "'";
            return false;
        }
    }
    return true;
}

bool check_key_script(const std::string& script, std::string& error) {
    std::vector<ScriptStep> steps;
    return parse_key_script(script, steps, error);
}
