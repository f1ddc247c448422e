#include "tools/vorel-issue/issue_file.h"

#include <algorithm>

#include "reader/data/builtin_items.h"
#include "tools/vorel-issue/issue_text.h"
#include "tools/vorel-issue/reader_layout.h"

namespace {

void put_u16(std::string& out, size_t at, uint16_t v) {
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
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<uint8_t>(bytes[at + i]);
    return static_cast<int32_t>(u);
}

std::string section_name(int index) {
    return "section " + std::to_string(index + 1) + " (" + std::string(section_title(index)) + ")";
}

}  // namespace

std::string_view section_title(int index) {
    return section_titles[index + 1];
}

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
    int64_t next = kDataFileHeadBytes;
    for (int s = 0; s < kSectionCount; ++s) {
        directory.section_start[s] = static_cast<int32_t>(next);
        directory.section_length[s] = static_cast<int32_t>(content.sections[s].size());
        next += static_cast<int64_t>(content.sections[s].size());
    }
    std::string out(kDataFileSignature);
    out += encode_directory(directory);
    out.append(reinterpret_cast<const char*>(content.title_picture.data()), content.title_picture.size());
    out.resize(kDataFileHeadBytes, '\0');
    for (const std::string& text : content.sections) out += text;
    return out;
}

IssueReport examine_issue(std::string_view file) {
    IssueReport report;
    report.file_size = file.size();
    if (file.size() < static_cast<size_t>(kSignatureBytes)) {
        report.problems.push_back("the file is " + std::to_string(file.size()) + " bytes, shorter than the " +
                                  std::to_string(kSignatureBytes) +
                                  "-byte signature "
                                  "(the reader stops with run-time error 100)");
        return report;
    }
    report.signature_ok = file.substr(0, kSignatureBytes) == kDataFileSignature;
    if (!report.signature_ok) {
        report.problems.push_back(
            "the signature is not \"Vorel Digest Dat File\" and byte 1Ah "
            "(the reader says \"Error Loading Vorel.Dat\")");
        return report;
    }
    if (file.size() < static_cast<size_t>(kTitlePictureOffset)) {
        report.problems.push_back("the file ends inside the " + std::to_string(kDirectoryBytes) +
                                  "-byte directory "
                                  "(the reader stops with run-time error 100)");
        return report;
    }
    report.has_directory = true;
    report.directory = decode_directory(file.substr(kDirectoryOffset, kDirectoryBytes));
    report.has_picture = file.size() >= static_cast<size_t>(kDataFileHeadBytes);
    if (report.has_picture)
        report.title_picture = file.substr(kTitlePictureOffset, kTitlePictureBytes);
    else
        report.problems.push_back("the file ends inside the " + std::to_string(kTitlePictureBytes) +
                                  "-byte title picture "
                                  "(the reader stops with run-time error 100)");

    for (int s = 0; s < kSectionCount; ++s) {
        SectionReport& section = report.sections[s];
        section.start = report.directory.section_start[s];
        section.length = report.directory.section_length[s];
        const std::string name = section_name(s);
        if (section.length < 1)
            report.problems.push_back(name + " has length " + std::to_string(section.length) +
                                      "; the reader needs at least 1 byte");
        const int64_t start = section.start;
        const int64_t end = start + std::max<int64_t>(section.length, 0);
        if (start < 0 || end > static_cast<int64_t>(file.size())) {
            report.problems.push_back(name + " lies outside the file (bytes " + std::to_string(start) + " to " +
                                      std::to_string(end) + " of a " + std::to_string(file.size()) + "-byte file)");
        } else if (start < kDataFileHeadBytes && section.length > 0) {
            report.notes.push_back(name + " starts inside the signature, directory or picture");
        }
        const int64_t from = std::clamp<int64_t>(start, 0, static_cast<int64_t>(file.size()));
        const int64_t to = std::clamp<int64_t>(end, from, static_cast<int64_t>(file.size()));
        section.bytes = file.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
        const SectionLayout layout = lay_out_section(section.bytes);
        section.lines = layout.lines;
        for (std::string problem : {cut_lines_problem(name, layout), pool_problem(name, layout)})
            if (!problem.empty()) report.problems.push_back(problem);
    }
    return report;
}
