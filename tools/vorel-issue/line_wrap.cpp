#include "tools/vorel-issue/line_wrap.h"

std::vector<std::string> wrap_line(std::string_view line, int width) {
    const size_t limit = static_cast<size_t>(width);
    if (line.size() <= limit) return {std::string(line)};
    const size_t last = line.find_last_not_of(' ');
    if (last == std::string_view::npos || last < limit)
        return {std::string(line.substr(0, last == std::string_view::npos ? 0 : last + 1))};
    line = line.substr(0, last + 1);

    const size_t indent = line.find_first_not_of(' ');
    // An indentation that leaves less than half a line would make a column
    // of fragments: the continuation lines start at the margin then.
    const size_t continuation_indent = indent * 2 <= limit ? indent : 0;

    std::vector<std::string> lines;
    std::string current(indent < limit ? indent : 0, ' ');
    bool current_has_word = false;
    size_t pos = indent;
    while (pos < line.size()) {
        const size_t word_start = line.find_first_not_of(' ', pos);
        const size_t word_end = std::min(line.find(' ', word_start), line.size());
        std::string_view gap = line.substr(pos, word_start - pos);
        std::string_view word = line.substr(word_start, word_end - word_start);
        pos = word_end;
        if (current_has_word && current.size() + gap.size() + word.size() > limit) {
            lines.push_back(current);
            current.assign(continuation_indent, ' ');
            current_has_word = false;
            gap = {};
        }
        current += gap;
        // A word wider than what is left of an empty line is cut.
        while (current.size() + word.size() > limit) {
            const size_t room = limit > current.size() ? limit - current.size() : 0;
            current += word.substr(0, room);
            word.remove_prefix(room);
            lines.push_back(current);
            current.assign(continuation_indent, ' ');
        }
        if (!word.empty()) {
            current += word;
            current_has_word = true;
        }
    }
    if (current_has_word) lines.push_back(current);
    return lines;
}
