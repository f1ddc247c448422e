/*
 * Examines an issue file's bytes in the order the reader loads them: signature, directory, title
 * picture, then each of the kSectionCount sections. Faults of the head take their wording from
 * issue_head_problem. The picture is searched for frame-colour pixels that the menu does not
 * cover. Each section's directory entry is checked against the file's size, and the part that lies
 * in the file is laid out to count its lines and to find cut lines or pool problems. Everything
 * goes into an IssueReport whose views point into the caller's bytes.
 */
#include "tools/vorel-issue/issue_file.h"

#include <algorithm>

#include "common/issue_format/issue_head_check.h"
#include "reader/data/builtin_items.h"
#include "reader/data/menu_frames.h"
#include "reader/graphics/palette_control.h"
#include "tools/vorel-issue/issue_text.h"
#include "tools/vorel-issue/reader_layout.h"

namespace {

// Gives names such as "section 2 (Newsletter)" for index 1; every section problem starts with it,
// and the tests search for it.
std::string section_name(int index) {
    return "section " + std::to_string(index + 1) + " (" + std::string(section_title(index)) + ")";
}

}  // namespace

// Index 0 reads section_titles[1], so the table's first entry is never a section's title. There is
// no bounds check: index must lie in 0..kSectionCount-1.
std::string_view section_title(int index) {
    return section_titles[index + 1];
}

IssueReport examine_issue(std::string_view file) {
    IssueReport report;
    report.file_size = file.size();
    // The head's faults, in their one wording; each but the last ends the
    // examination.
    const std::string head_problem = issue_head_problem(file);
    // The size test comes first so that substr is never asked for more than the file holds. The
    // comparison is byte for byte, so a lower-case first letter fails it.
    report.signature_ok = file.size() >= static_cast<size_t>(kSignatureBytes) &&
                          file.substr(0, kSignatureBytes) == kDataFileSignature;
    // Below kTitlePictureOffset the directory is not decoded at all. The report then holds only
    // file_size, signature_ok and the head's one problem.
    if (!report.signature_ok || file.size() < static_cast<size_t>(kTitlePictureOffset)) {
        report.problems.push_back(head_problem);
        return report;
    }
    report.has_directory = true;
    report.directory = decode_directory(file.substr(kDirectoryOffset, kDirectoryBytes));
    // The picture is read only when the file holds the whole head, kDataFileHeadBytes.
    report.has_picture = file.size() >= static_cast<size_t>(kDataFileHeadBytes);
    if (report.has_picture) {
        report.title_picture = file.substr(kTitlePictureOffset, kTitlePictureBytes);
        // The frame colours change with the menu's highlight: beside the
        // menu they flash with it.
        const std::vector<bool>& covered = menu_frames().covered;
        long stray = 0;
        for (size_t offset = 0; offset < report.title_picture.size(); ++offset) {
            const auto colour = static_cast<uint8_t>(report.title_picture[offset]);
            // The range is inclusive at both ends. A frame colour at an offset the menu covers is
            // not counted.
            if (colour >= kFirstFrameEntry && colour <= kLastFrameEntry && !covered[offset]) ++stray;
        }
        // Gives "1 pixel" and "3 pixels": the plural is chosen from the count.
        if (stray > 0)
            report.problems.push_back("the title picture has " + std::to_string(stray) + " pixel" +
                                      (stray == 1 ? "" : "s") + " in the menu's frame colours " +
                                      std::to_string(kFirstFrameEntry) + ".." + std::to_string(kLastFrameEntry) +
                                      " outside the menu, which change with its highlight");
    } else {
        // A file that ends inside the picture is the one head fault that does not end the
        // examination: the sections are still checked after it, but its problem comes first.
        report.problems.push_back(head_problem);
    }

    for (int s = 0; s < kSectionCount; ++s) {
        SectionReport& section = report.sections[s];
        section.start = report.directory.section_start[s];
        section.length = report.directory.section_length[s];
        const std::string name = section_name(s);
        // A negative length is reported here as it stands, for example "has length -3".
        if (section.length < 1)
            report.problems.push_back(name + " has length " + std::to_string(section.length) +
                                      "; the reader needs at least 1 byte");
        const int64_t start = section.start;
        // int64_t keeps start 0x7FFFFFFF plus a length from overflowing. A negative length counts
        // as 0, so the end is never before the start.
        const int64_t end = start + std::max<int64_t>(section.length, 0);
        if (start < 0 || end > static_cast<int64_t>(file.size())) {
            report.problems.push_back(name + " lies outside the file (bytes " + std::to_string(start) + " to " +
                                      std::to_string(end) + " of a " + std::to_string(file.size()) + "-byte file)");
        } else if (start < kDataFileHeadBytes && section.length > 0) {
            report.notes.push_back(name + " starts inside the signature, directory or picture");
        }
        // Clamping makes substr always valid and keeps just the part inside the file. Start -1
        // with length 5 gives bytes 0..4; a start past the end gives an empty view.
        const int64_t from = std::clamp<int64_t>(start, 0, static_cast<int64_t>(file.size()));
        const int64_t to = std::clamp<int64_t>(end, from, static_cast<int64_t>(file.size()));
        section.bytes = file.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
        const SectionLayout layout = lay_out_section(section.bytes);
        section.lines = layout.lines;
        // Each helper returns an empty string when it finds nothing, and empty strings are not
        // recorded.
        for (std::string problem : {cut_lines_problem(name, layout), pool_problem(name, layout)})
            if (!problem.empty()) report.problems.push_back(problem);
    }
    return report;
}
