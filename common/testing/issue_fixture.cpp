/*
 * Builds issue data files in memory for tests: a signature, then a zero-filled directory with the
 * issue number and each section's length and start offset, then the picture and section texts.
 */
#include "common/testing/issue_fixture.h"

namespace {

void put16(std::string& out, size_t at, uint16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string& out, size_t at, int32_t v) {
    // Little-endian; casting to unsigned keeps a negative value's bytes.
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

}  // namespace

const std::string kReaderBanner = "■ Vorel Digest v1.0 by Kelvarn  (/? for help)\n";
const std::string kReaderHelp =
    "■ Help --\n"
    "  Parameters:\n"
    "     /-  Turns off use of interrupts\n"
    "     /?  Displays this Screen\n";

std::string make_issue_file(uint16_t number, const std::string& picture,
                            const std::array<std::string, kSectionCount>& texts, std::string_view signature) {
    std::string file(signature);
    const size_t directory = file.size();
    file.resize(directory + kDirectoryBytes, '\0');
    put16(file, directory + kIssueNumberField, number);
    // Starts count from kDataFileHeadBytes, not from the signature or picture length; with text
    // sizes 10, 20 and 30 they are H, H+10 and H+30.
    int32_t start = kDataFileHeadBytes;
    for (int s = 0; s < kSectionCount; ++s) {
        const auto length = static_cast<int32_t>(texts[s].size());
        put32(file, directory + kSectionLengthField + 4 * s, length);
        put32(file, directory + kSectionStartField + 4 * s, start);
        start += length;
    }
    file += picture;
    for (const auto& t : texts) file += t;
    return file;
}
