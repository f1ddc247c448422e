/*
 * Writes and reads the little-endian fields of the issue file's directory and builds a whole issue
 * file. The put helpers write in place into a string that is already sized and zeroed, at the
 * fixed offsets of issue_format.h; the get helpers read the same offsets back. encode_issue
 * derives each section's start from the head size and the lengths before it. It then lays out the
 * signature, directory, picture and sections in that order.
 */
#include "common/issue_format/issue_encoding.h"

namespace {

void put_u16(std::string& out, size_t at, uint16_t v) {
    // Low byte first.
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

void put_i32(std::string& out, size_t at, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

uint16_t get_u16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

int32_t get_i32(std::string_view bytes, size_t at) {
    uint32_t u = 0;
    // Starts at the most significant byte, at + 3, and shifts each lower byte in after it.
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<uint8_t>(bytes[at + i]);
    return static_cast<int32_t>(u);
}

}  // namespace

std::string encode_directory(const IssueDirectory& directory) {
    std::string out(kDirectoryBytes, '\0');
    put_u16(out, 0, directory.unused);
    put_u16(out, kIssueNumberField, directory.issue_number);
    for (int s = 0; s < kSectionCount; ++s) {
        put_i32(out, kSectionLengthField + 4 * s, directory.section_length[s]);
        put_i32(out, kSectionStartField + 4 * s, directory.section_start[s]);
    }
    return out;
}

IssueDirectory decode_directory(std::string_view bytes) {
    IssueDirectory directory;
    directory.unused = get_u16(bytes, 0);
    directory.issue_number = get_u16(bytes, kIssueNumberField);
    for (int s = 0; s < kSectionCount; ++s) {
        directory.section_length[s] = get_i32(bytes, kSectionLengthField + 4 * s);
        directory.section_start[s] = get_i32(bytes, kSectionStartField + 4 * s);
    }
    return directory;
}

std::string encode_issue(const IssueContent& content) {
    IssueDirectory directory;
    directory.issue_number = content.issue_number;
    // Sections follow the head at 64050; lengths of 14, 6 and 1 give starts 64050, 64064 and
    // 64070.
    int64_t next = kDataFileHeadBytes;
    for (int s = 0; s < kSectionCount; ++s) {
        directory.section_start[s] = static_cast<int32_t>(next);
        directory.section_length[s] = static_cast<int32_t>(content.sections[s].size());
        next += static_cast<int64_t>(content.sections[s].size());
    }
    std::string out(kDataFileSignature);
    out += encode_directory(directory);
    out.append(reinterpret_cast<const char*>(content.title_picture.data()), content.title_picture.size());
    // Pads a short picture with zeros and cuts a longer one, so the sections begin exactly where
    // the directory says.
    out.resize(kDataFileHeadBytes, '\0');
    for (const std::string& text : content.sections) out += text;
    return out;
}
