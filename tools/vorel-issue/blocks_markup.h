// A section's blocks (common/section_layout/section_reflow.h) as markup, for
// the web edition and the e-book alike: headings as headings, paragraphs,
// lists, preformatted text, rules as separators. Every source line keeps an
// anchor: the element of its text, or an empty one where the line is blank.
// The decoration around a heading, a rule's characters and a frame's edges
// are kept for the eye (class "deco") and hidden from screen readers.
//
// Each element carries its columns as CSS custom properties (--indent,
// --body, --cols, --gap: blank lines before it), so that a style sheet can
// set the magazine's 80 columns as they are on a wide screen and let the
// prose flow on a narrow one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/section_layout/section_reflow.h"

struct MarkupStyle {
    bool xhtml = false;  // <br/>, and anchors an XML name allows
    // Headings of the blocks, one level below the section's own.
    int heading_level = 3;
    // Columns as custom properties; without them, a paragraph whose first
    // line starts further in has the class "first".
    bool columns = true;
};

// The anchor of line `line` (from 1) of section `section` ("newsletter"):
// "newsletter" for line 1, then "newsletter:40" (HTML) or "newsletter-40"
// (XHTML, where ':' cannot stand in a name).
std::string line_anchor(std::string_view section, int line, const MarkupStyle& style);

// Text for an element or an attribute in double quotes.
std::string escaped_markup(std::string_view text);

// The blocks of a section of `line_count` lines.
std::string section_blocks_markup(const std::vector<ReflowBlock>& blocks, int line_count, std::string_view section,
                                  const MarkupStyle& style);
