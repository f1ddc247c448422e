// What the viewer makes of a section's bytes: its lines, the lines it cuts at
// the screen's edge, and how many lines the pool holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SectionLayout {
    long lines = 0;  // as the reader counts them: one more than the line feeds
    long text_lines = 0;  // less the empty line a final line end opens
    long cut_lines = 0;  // lines with characters outside columns 1..80
    long first_cut_line = 0;
    int widest = 0;  // the widest line's columns
};

// Lays the bytes out as the reader's section loader does (line feed: next
// line; carriage return: column 1; backspace: one column left; 00h and 07h
// dropped; any other byte one column).
SectionLayout lay_out_section(std::string_view pc_text);

// What a reader started with the default memory does not show of the
// section `name`: lines cut at the edge, lines beyond its line pool; empty
// when it shows all. Lines are counted as an editor does (a final line end
// opens no line), and a problem says what the author can do.
std::string cut_lines_problem(const std::string& name, const SectionLayout& layout);
std::string pool_problem(const std::string& name, const SectionLayout& layout);
