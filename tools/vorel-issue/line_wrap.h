// Long lines wrapped at word boundaries, as an author would have broken them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Breaks a line of one-column characters (code page 437 bytes) into lines of
// at most `width` columns at spaces; each continuation line starts with the
// line's own indentation (its leading spaces). A word longer than a whole
// line is cut. Spaces at a break are dropped. A line that fits is returned as
// it is, and so is one that is too wide only by trailing spaces, less them.
std::vector<std::string> wrap_line(std::string_view line, int width);
