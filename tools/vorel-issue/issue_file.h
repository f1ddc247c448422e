// The issue file Vorel.dat (its layout: common/issue_format/issue_format.h):
// made from its parts, and examined as the reader would load it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/issue_format/issue_encoding.h"
#include "common/issue_format/issue_format.h"

// The title the reader shows for section index 0..2 (section 1..3).
std::string_view section_title(int index);

// What `vorel-issue info` reports about a file.
struct SectionReport {
    int32_t start = 0;
    int32_t length = 0;
    std::string_view bytes;  // the part of the section that lies in the file
    long lines = 0;  // as an editor counts them (a final line end opens none), over `bytes`
};

struct IssueReport {
    size_t file_size = 0;
    bool signature_ok = false;
    bool has_directory = false;
    bool has_picture = false;
    IssueDirectory directory;
    std::string_view title_picture;  // empty unless has_picture
    std::array<SectionReport, kSectionCount> sections{};
    std::vector<std::string> problems;  // what the reader would meet
    std::vector<std::string> notes;  // loads, but worth knowing
};

// Examines a file's bytes as the reader would load them. Views point into
// `file`, which must outlive the report.
IssueReport examine_issue(std::string_view file);
