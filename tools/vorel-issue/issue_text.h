// Section texts: UTF-8 as authors write them, code page 437 with CR LF line
// ends as the reader lays them out into its 80-column lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/issue_format/issue_format.h"

// Where a text goes wrong, counted from 1; column 0 for a whole line.
struct TextNote {
    int line = 0;
    int column = 0;
    std::string message;
};

struct PcText {
    std::string bytes;  // code page 437, CR LF line ends
    std::vector<TextNote> errors;  // any error: the text cannot be used
    std::vector<TextNote> warnings;  // usable, but the reader shows it otherwise
};

// Converts UTF-8 text (LF or CR LF line ends, an optional byte order mark) to
// code page 437 with CR LF line ends. Characters the reader cannot show are
// errors; lines wider than the screen and tabs are warnings.
PcText utf8_to_pc_text(std::string_view utf8);

// Converts a section's bytes back to UTF-8, CR LF becoming LF.
std::string pc_text_to_utf8(std::string_view pc_text);

// Lines as the reader counts them: one more than the line feeds.
long count_reader_lines(std::string_view pc_text);
