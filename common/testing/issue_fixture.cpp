#include "common/testing/issue_fixture.h"

namespace {

void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

}  // namespace

const std::string kIssueSignature("Vorel Digest Dat File\x1A", 22);

const std::string kReaderBanner = "■ Vorel Digest v1.0 by Kelvarn  (/? for help)\n";
const std::string kReaderHelp =
    "■ Help --\n"
    "  Parameters:\n"
    "     /-  Turns off use of interrupts\n"
    "     /?  Displays this Screen\n";

std::string make_issue_file(uint16_t number, const std::string& picture,
                            const std::array<std::string, 3>& texts,
                            const std::string& signature) {
    std::string file = signature;
    put16(file, 0);
    put16(file, number);
    int32_t start = 50 + 64000;
    for (const auto& t : texts) put32(file, static_cast<int32_t>(t.size()));
    for (const auto& t : texts) {
        put32(file, start);
        start += static_cast<int32_t>(t.size());
    }
    file += picture;
    for (const auto& t : texts) file += t;
    return file;
}
