// The page's find and its reading view read an issue's sections as the
// viewer shows them: this small module lays each section out into lines by
// the reader's own rules (common/section_layout), maps them to Unicode
// (common/cp437) and reads them as blocks (section_reflow.h), so the line
// numbers it gives are the ones the viewer's status shows.
#include <emscripten.h>

#include <string>
#include <string_view>

#include "common/cp437/cp437.h"
#include "common/section_layout/section_layout.h"
#include "common/section_layout/section_reflow.h"

namespace {

std::string g_lines;
std::string g_blocks;

}  // namespace

// Section s (1..3) of the issue file's `size` bytes: its lines in UTF-8, each
// ended by '\n', empty cells as spaces and trailing blanks cut. The text
// stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vorel_issue_lines(const char* file, int size, int s) {
    g_lines.clear();
    const std::string_view bytes = section_in_file(std::string_view(file, static_cast<size_t>(size)), s);
    for (const LaidOutLine& line : lay_out_section_lines(bytes)) {
        size_t end = line.size();
        while (end > 0 && (line[end - 1] == 0 || line[end - 1] == ' ')) --end;
        for (size_t i = 0; i < end; ++i) append_utf8(g_lines, cp437_to_unicode(line[i]));
        g_lines += '\n';
    }
    return g_lines.c_str();
}

// Section s (1..3) as blocks, in the JSON of blocks_json, with the section's
// line count: {"lines":130,"blocks":[...]}. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vorel_issue_blocks(const char* file, int size, int s) {
    const std::string_view bytes = section_in_file(std::string_view(file, static_cast<size_t>(size)), s);
    const std::vector<LaidOutLine> lines = lay_out_section_lines(bytes);
    g_blocks = "{\"lines\":" + std::to_string(lines.size()) + ",\"blocks\":" + blocks_json(reflow_section(lines)) + "}";
    return g_blocks.c_str();
}
