#include "tools/vorel-issue/line_wrap.h"

#include <algorithm>

WrappedLine wrap_line(std::string_view line, int width) {
    const size_t limit = static_cast<size_t>(width);
    WrappedLine result;
    if (line.size() <= limit) {
        result.pieces.emplace_back(line);
        return result;
    }
    const size_t last = line.find_last_not_of(' ');
    if (last == std::string_view::npos || last < limit) {
        result.pieces.emplace_back(line.substr(0, last == std::string_view::npos ? 0 : last + 1));
        return result;
    }
    line = line.substr(0, last + 1);

    const size_t indent = line.find_first_not_of(' ');
    // An indentation that leaves less than half a line would make a column
    // of fragments: the continuation lines start at the margin then.
    const size_t continuation_indent = indent * 2 <= limit ? indent : 0;

    std::string current(indent, ' ');
    bool current_has_word = false;
    size_t pos = indent;
    while (pos < line.size()) {
        const size_t word_start = line.find_first_not_of(' ', pos);
        const size_t word_end = std::min(line.find(' ', word_start), line.size());
        std::string_view gap = line.substr(pos, word_start - pos);
        std::string_view word = line.substr(word_start, word_end - word_start);
        pos = word_end;
        if (current_has_word && current.size() + gap.size() + word.size() > limit) {
            result.pieces.push_back(current);
            current.assign(continuation_indent, ' ');
            current_has_word = false;
        }
        if (!current_has_word) {
            gap = {};
            // The indentation gives way to a word that fits a whole line; one
            // wider than a line is cut from no further right than mid-line.
            const size_t room = word.size() <= limit ? limit - word.size() : limit / 2;
            if (current.size() > room) {
                current.resize(room);
                result.indentation_moved = true;
            }
        }
        current += gap;
        // Only a word wider than a whole line is left here too wide.
        while (current.size() + word.size() > limit) {
            const size_t room = limit - current.size();
            current += word.substr(0, room);
            word.remove_prefix(room);
            result.pieces.push_back(current);
            current.assign(continuation_indent, ' ');
            result.word_cut = true;
        }
        if (!word.empty()) {
            current += word;
            current_has_word = true;
        }
    }
    if (current_has_word) result.pieces.push_back(current);
    return result;
}
