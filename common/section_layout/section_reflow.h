// A section's lines, as the viewer lays them out, read as a document: the
// blocks a page, a phone or an e-book shows in place of the 80-column
// screen. Headings and rules, paragraphs (prose lines joined), list items
// with a hanging indent, and preformatted blocks (frames, block-character
// art, tables aligned by runs of spaces, centred or right-aligned lines) that
// are never joined or wrapped. Each block names the source lines it covers,
// so that a place in the viewer (#newsletter:40) is found in the blocks.
//
// Every word of the section is in exactly one block, in order: joining the
// blocks' lines gives the section's words back. Where the lines do not say
// clearly what they are, they are kept as they are (a preformatted block, or
// a paragraph with its line breaks kept).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/section_layout/section_layout.h"

enum class BlockKind {
    kHeading,  // a line set off by decoration (─── Title ───), a title in capitals, a line underlined
    kRule,  // a row of decoration alone
    kParagraph,  // prose lines, joined
    kListItem,  // a marker (■, -, *, 1.) and its text, continued at the hanging indent
    kPreformatted,  // lines shown exactly as they are
};

struct ReflowBlock {
    BlockKind kind = BlockKind::kParagraph;
    // The viewer's lines (from 1) the block covers; blank lines lie between
    // blocks and belong to none.
    int first_line = 0;
    int last_line = 0;
    // Columns before the first line's first character, and before the text
    // of the lines after it (a paragraph's body; a list item's hanging
    // indent, where the text after the marker starts; a heading's text after
    // its decoration). For a preformatted block: the blank columns common to
    // all its lines, taken off `lines`.
    int indent = 0;
    int body_indent = 0;
    // A list item's marker as written ("■", "-", "1."), not in `lines`.
    std::string marker;
    // One entry per source line from first_line to last_line, UTF-8: the
    // line's text without its indent (a heading: without its decoration;
    // a rule or an underline: empty; preformatted: the whole line less the
    // common indent, trailing blanks cut).
    std::vector<std::string> lines;
    // Paragraphs and list items: true after line i where the line break is
    // kept (a short line ends there: an address, a signature, a verse).
    std::vector<bool> kept_breaks;
    // Rules and headings: the decoration that was left out, as written (the
    // rule itself, or the characters around a heading's text).
    std::string decoration;
};

// The blocks of a section laid out into lines (lay_out_section_lines).
std::vector<ReflowBlock> reflow_section(const std::vector<LaidOutLine>& lines);

// The same from a section's bytes as the issue file holds them.
std::vector<ReflowBlock> reflow_section_bytes(std::string_view pc_text);

// A block's text as flowing text: its lines joined by one space (a kept
// break as '\n'); a preformatted block's lines joined by '\n'. A list
// item's marker comes first.
std::string block_text(const ReflowBlock& block);

// The index of the block that holds line `line`, or of the next block after
// a blank line (the last block past the end); -1 when there is no block.
int block_of_line(const std::vector<ReflowBlock>& blocks, int line);

// A short description of a decoration for those who do not see it: "frame",
// "rule", "shading" ...
std::string decoration_name(std::string_view utf8_decoration);

// The blocks as JSON for the page: [{"kind":"paragraph","first":3,"last":9,
// "indent":3,"bodyIndent":3,"marker":"","lines":[...],"breaks":[...]}, ...].
std::string blocks_json(const std::vector<ReflowBlock>& blocks);

std::string_view block_kind_name(BlockKind kind);
