/*
 * Runs a section's bytes one at a time through the reader's layout pen and gathers what the pen
 * reports into a SectionLayout. The character callback only tracks the widest column. The cut
 * callback also counts each cut line once and remembers the first one. The two problem functions
 * turn a finished layout into one message for the author, or into an empty string when the reader
 * shows everything.
 */
#include "tools/vorel-issue/reader_layout.h"

#include <algorithm>
#include <cstdint>

#include "common/issue_format/issue_format.h"
#include "common/section_layout/section_layout.h"
#include "reader/viewer/line_pool.h"

SectionLayout lay_out_section(std::string_view pc_text) {
    SectionLayout layout;
    layout.lines = 1;
    // Lines are counted from 1, so 0 matches no line. The cut callback can fire several times on
    // one line, and comparing against this value counts that line only once.
    long line_cut = 0;  // the line last counted as cut
    LayoutPen pen;  // the reader's own rules (common/section_layout)
    auto character = [&](int32_t /*line*/, int16_t column) { layout.widest = std::max<int>(layout.widest, column); };
    auto cut = [&](int32_t line, int16_t column) {
        layout.widest = std::max<int>(layout.widest, column);
        if (line_cut != line) {
            line_cut = line;
            // Post-increment means only the first cut line ever sets first_cut_line.
            if (layout.cut_lines++ == 0) layout.first_cut_line = line;
        }
    };
    for (const char ch : pc_text) lay_out_byte(pen, static_cast<uint8_t>(ch), character, cut);
    layout.lines = pen.line;
    // Example: "a\nb\n" has two line feeds, so lines is 3, and the trailing feed is dropped to
    // give 2 text lines. For "a\nb" both are 2.
    layout.text_lines = layout.lines - (!pc_text.empty() && pc_text.back() == '\n' ? 1 : 0);
    return layout;
}

std::string cut_lines_problem(const std::string& name, const SectionLayout& layout) {
    // An empty string means the section has nothing to report.
    if (layout.cut_lines == 0) return {};
    return name + " has " + std::to_string(layout.cut_lines) + " line" + (layout.cut_lines == 1 ? "" : "s") +
           " wider than " + std::to_string(kLineBytes) + " columns (the first is line " +
           std::to_string(layout.first_cut_line) + ", the widest " + std::to_string(layout.widest) +
           " columns): the viewer cuts them at column " + std::to_string(kLineBytes);
}

std::string pool_problem(const std::string& name, const SectionLayout& layout) {
    // The check uses text_lines rather than lines, so a final line end alone never pushes a
    // section over the pool. Example: text_lines of kDefaultPoolLines + 5 asks the author to move
    // 5 lines.
    if (layout.text_lines <= kDefaultPoolLines) return {};
    return name + " has " + std::to_string(layout.text_lines) +
           " lines, more than the line pool holds with the default memory: the reader shows lines 1.." +
           std::to_string(kDefaultPoolLines) + " of " + std::to_string(layout.text_lines) + "; move " +
           std::to_string(layout.text_lines - kDefaultPoolLines) +
           " lines into another section or a next issue, or shorten the text";
}
