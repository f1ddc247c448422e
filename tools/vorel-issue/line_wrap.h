// Long lines wrapped at word boundaries, as an author would have broken them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct WrappedLine {
    std::vector<std::string> pieces;
    bool indentation_moved = false;  // a piece starts further left than its indentation
    bool word_cut = false;  // a word wider than a whole line was cut
};

// Breaks a line of one-column characters (code page 437 bytes) into lines of
// at most `width` columns at spaces; each continuation line starts with the
// line's own indentation (its leading spaces), or at the margin when that
// indentation is more than half a line. A word that fits a line is never
// split: where it does not fit after the indentation, its piece starts as far
// left as it must. Only a word longer than a whole line is cut. Spaces at a
// break are dropped. A line that fits is returned as it is, and so is one
// that is too wide only by trailing spaces, less them.
WrappedLine wrap_line(std::string_view line, int width);
