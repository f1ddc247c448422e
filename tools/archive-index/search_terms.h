// The words of a section as the archive's search sees them: each word of the
// viewer's lines, lower-cased, with its place in the section's run of words
// and the line it stands on. The page's search (site/archive-search.js) cuts
// a query into words by the same rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/section_layout/section_layout.h"

struct SectionWord {
    std::string term;  // UTF-8, lower case
    uint32_t position = 0;  // running count of words in the section
    uint32_t line = 0;  // the viewer's line, from 1
};

// Word characters: ASCII letters and digits, the Latin-1 letters and the
// Greek ones; everything else separates words. A paragraph (lines up to an
// empty one) is one run of positions, so a phrase may go from one line to
// the next; an empty line leaves a gap so that it never crosses paragraphs.
std::vector<SectionWord> section_words(const std::vector<LaidOutLine>& lines);

// The words of a query (UTF-8), by the same rules.
std::vector<std::string> query_words(std::string_view utf8);

// A line of the viewer as UTF-8, trailing blanks dropped.
std::string viewer_line_text(const LaidOutLine& line);

// Which shard of `shard_count` (a power of two) holds a term: the low bits
// of its 32-bit FNV-1a hash over its UTF-8 bytes.
uint32_t term_hash(std::string_view term);
