#include "common/section_layout/section_layout.h"

std::vector<LaidOutLine> lay_out_section(std::string_view bytes, uint16_t pool_lines) {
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

namespace {

int32_t read_i32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return static_cast<int32_t>(value);
}

}  // namespace

std::string_view section_in_file(std::string_view file, int s) {
    if (s < 1 || s > kSectionCount || file.size() < static_cast<size_t>(kDirectoryOffset + kDirectoryBytes)) return {};
    const size_t field = kDirectoryOffset + 4 * static_cast<size_t>(s - 1);
    const int32_t length = read_i32(file, field + kSectionLengthField);
    const int32_t start = read_i32(file, field + kSectionStartField);
    if (length <= 0 || start < 0 || static_cast<size_t>(start) >= file.size()) return {};
    return file.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}
