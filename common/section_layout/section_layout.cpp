#include "common/section_layout/section_layout.h"

#include "common/issue_format/issue_encoding.h"

std::vector<LaidOutLine> lay_out_section_lines(std::string_view bytes, uint16_t pool_lines) {
    std::vector<LaidOutLine> lines(1, LaidOutLine{});
    LayoutPen pen;
    // As the reader's loader: the end is tested after each byte, and the
    // line feed that would open a line beyond the pool ends the section.
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        lay_out_byte(pen, b, [&](int32_t line, int16_t column) { lines[line - 1][column - 1] = b; });
        if (pen.line > pool_lines) break;
        if (static_cast<size_t>(pen.line) > lines.size()) lines.resize(pen.line, LaidOutLine{});
    }
    return lines;
}

std::string_view section_in_file(std::string_view file, int s) {
    if (s < 1 || s > kSectionCount || file.size() < static_cast<size_t>(kDirectoryOffset + kDirectoryBytes)) return {};
    const IssueDirectory directory = decode_directory(file.substr(kDirectoryOffset, kDirectoryBytes));
    const int32_t length = directory.section_length[s - 1];
    const int32_t start = directory.section_start[s - 1];
    if (length <= 0 || start < 0 || static_cast<size_t>(start) >= file.size()) return {};
    return file.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}
