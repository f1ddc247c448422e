/*
 * Turns a section's reflowed blocks into HTML or XHTML markup in one pass. Writer walks the blocks
 * in order, wrapping each run of list items in a single ul, and tracks next_line_, the first
 * source line not yet given an anchor. Before each block it writes empty anchors for the blank
 * lines in between and passes their count as the block's gap. Every text line is a span whose id
 * is its line's anchor, and lines after the last block up to the section's line count get empty
 * anchors at the end.
 */
#include "tools/vorel-issue/blocks_markup.h"

#include <algorithm>

#include "common/cp437/cp437.h"

namespace {

// A preformatted block wider than this does not fit a 320 px phone at the
// smallest type the pages scale it to (9 px): it scrolls sideways in a
// region of its own, which the keyboard can reach.
constexpr int kColumnsThatFitAPhone = 53;

// The Unicode box drawing and block elements ranges, U+2500 to U+259F.
bool is_drawing(char32_t c) { return c >= 0x2500 && c <= 0x259F; }

// The text with runs of drawing characters (frame edges, rules, shading)
// marked as decoration.
std::string with_decoration_marked(std::string_view text) {
    // Drawing characters collect in run and go out as one decoration span when another character
    // or the end of the text arrives; other characters are escaped, and a sequence next_utf8 does
    // not decode is treated as text.
    std::string out, run;
    size_t pos = 0;
    auto end_run = [&] {
        if (run.empty()) return;
        out += "<span class=\"deco\" aria-hidden=\"true\">" + run + "</span>";
        run.clear();
    };
    while (pos < text.size()) {
        const size_t at = pos;
        const std::optional<char32_t> c = next_utf8(text, pos);
        const std::string_view bytes = text.substr(at, pos - at);
        if (c && is_drawing(*c)) {
            run += bytes;
            continue;
        }
        end_run();
        out += escaped_markup(bytes);
    }
    end_run();
    return out;
}

// Counts one column per next_utf8 step; used for the width of the widest preformatted line.
int columns_of(std::string_view text) {
    int columns = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        next_utf8(text, pos);
        ++columns;
    }
    return columns;
}

// Markers that are bare symbols; they are hidden from screen readers, while any other marker, such
// as a number, is read aloud.
bool is_bullet(std::string_view marker) {
    return marker == "■" || marker == "∙" || marker == "·" || marker == "-" || marker == "*" || marker == "+" ||
           marker == "♦";
}

class Writer {
public:
    Writer(int line_count, std::string_view section, const MarkupStyle& style)
        : line_count_(line_count), section_(section), style_(style) {}

    // Single use: out_ is moved out at the end.
    std::string write(const std::vector<ReflowBlock>& blocks) {
        for (const ReflowBlock& block : blocks) {
            const bool item = block.kind == BlockKind::kListItem;
            if (item && !in_list_) out_ += "<ul class=\"items\">\n";
            if (!item && in_list_) out_ += "</ul>\n";
            in_list_ = item;
            write_block(block);
        }
        if (in_list_) out_ += "</ul>\n";
        // When the section ends in blank lines (next_line_ at most line_count_), their anchors up
        // to line_count_ go into a closing div.
        if (next_line_ <= line_count_) out_ += "<div class=\"end\">" + blank_anchors(line_count_ + 1) + "</div>\n";
        return std::move(out_);
    }

private:
    // The line's anchor, escaped for use inside id="...".
    std::string id(int line) const { return escaped_markup(line_anchor(section_, line, style_)); }

    // Empty anchors for the blank lines up to `line`.
    std::string blank_anchors(int line) {
        std::string anchors;
        for (; next_line_ < line; ++next_line_) anchors += "<span class=\"line\" id=\"" + id(next_line_) + "\"></span>";
        return anchors;
    }

    // ` style="--gap:1;--indent:3;--body:3"` with --cols, or nothing.
    std::string columns_style(const ReflowBlock& block, int gap, int columns = 0) const {
        // Empty when the style sheet is not to lay out columns.
        if (!style_.columns) return "";
        return " style=\"--gap:" + std::to_string(gap) +
               ";--indent:" + std::to_string(block.indent) + ";--body:" + std::to_string(block.body_indent) +
               (columns > 0 ? ";--cols:" + std::to_string(columns) : "") + "\"";
    }

    std::string line_open(int line, std::string_view extra = "") const {
        return "<span class=\"line" + std::string(extra) + "\" id=\"" + id(line) + "\">";
    }

    // A paragraph's or a list item's lines, joined by line ends that a
    // narrow page turns into spaces (a kept break stays a break).
    std::string flowing_lines(const ReflowBlock& block) const {
        std::string text;
        for (size_t i = 0; i < block.lines.size(); ++i) {
            // kept_breaks[i - 1] says whether the break before line i is kept, so it needs at
            // least one entry fewer than lines.
            if (i > 0) text += block.kept_breaks[i - 1] ? (style_.xhtml ? "<br/>" : "<br>") : "\n";
            text += line_open(block.first_line + static_cast<int>(i)) + escaped_markup(block.lines[i]) + "</span>";
        }
        return text;
    }

    void write_block(const ReflowBlock& block) {
        const int gap = block.first_line - next_line_;
        const std::string style = columns_style(block, gap);
        const std::string anchors = blank_anchors(block.first_line);
        next_line_ = block.last_line + 1;
        switch (block.kind) {
            case BlockKind::kParagraph:
                out_ += std::string("<p class=\"para") +
                        (!style_.columns && block.indent > block.body_indent ? " first" : "") + "\"" + style + ">" +
                        anchors + flowing_lines(block) + "</p>\n";
                break;
            case BlockKind::kListItem: {
                const std::string hidden = is_bullet(block.marker) ? " aria-hidden=\"true\"" : "";
                out_ += "<li class=\"item\"" + style + "><span class=\"marker\"" + hidden + ">" +
                        escaped_markup(block.marker) + "</span> <span class=\"text\">" + anchors +
                        flowing_lines(block) + "</span></li>\n";
                break;
            }
            case BlockKind::kHeading: {
                const std::string level = std::to_string(style_.heading_level);
                const std::string& text = block.lines[0];
                std::string before, after;
                // Only a one-line heading has its decoration split around its text: decoration "==
                // News ==" with text "News" gives "== " before and " ==" after. If the text is not
                // found, that line shows no decoration.
                const size_t at = block.lines.size() == 1 ? block.decoration.find(text) : std::string::npos;
                if (at != std::string::npos) {
                    before = block.decoration.substr(0, at);
                    after = block.decoration.substr(at + text.size());
                }
                auto deco = [](const std::string& d) {
                    return d.empty() ? d : "<span class=\"deco\" aria-hidden=\"true\">" + escaped_markup(d) + "</span>";
                };
                out_ += "<h" + level + " class=\"heading\"" + style + ">" + anchors +
                        line_open(block.first_line) + deco(before) + escaped_markup(text) + deco(after) + "</span>";
                if (block.lines.size() > 1)  // the underline
                    out_ += "\n" + line_open(block.last_line, " deco") + "<span aria-hidden=\"true\">" +
                            escaped_markup(block.decoration) + "</span></span>";
                out_ += "</h" + level + ">\n";
                break;
            }
            case BlockKind::kRule:
                out_ += "<div class=\"rule\" role=\"separator\"" + style + ">" + anchors +
                        line_open(block.first_line, " deco") + "<span aria-hidden=\"true\">" +
                        escaped_markup(block.decoration) + "</span></span></div>\n";
                break;
            case BlockKind::kPreformatted: {
                int columns = 0;
                for (const std::string& line : block.lines) columns = std::max(columns, columns_of(line));
                std::string region;
                if (columns > kColumnsThatFitAPhone) {
                    region = " tabindex=\"0\" role=\"region\" aria-label=\"Preformatted text of the " +
                             std::string(section_) + ", " +
                             (block.first_line == block.last_line
                                  ? "line " + std::to_string(block.first_line)
                                  : "lines " + std::to_string(block.first_line) + " to " +
                                        std::to_string(block.last_line)) +
                             "\"";
                }
                // --cols carries the widest line's column count.
                out_ += "<pre class=\"pre\"" + region + columns_style(block, gap, columns) + ">" + anchors;
                for (size_t i = 0; i < block.lines.size(); ++i) {
                    if (i > 0) out_ += "\n";
                    out_ += line_open(block.first_line + static_cast<int>(i)) + with_decoration_marked(block.lines[i]) +
                            "</span>";
                }
                out_ += "</pre>\n";
                break;
            }
        }
    }

    int line_count_;
    std::string_view section_;
    const MarkupStyle& style_;
    std::string out_;
    int next_line_ = 1;
    bool in_list_ = false;
};

}  // namespace

std::string line_anchor(std::string_view section, int line, const MarkupStyle& style) {
    if (line <= 1) return std::string(section);
    return std::string(section) + (style.xhtml ? "-" : ":") + std::to_string(line);
}

std::string escaped_markup(std::string_view text) {
    std::string out;
    // Reserved for the common case where nothing needs escaping.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

std::string section_blocks_markup(const std::vector<ReflowBlock>& blocks, int line_count, std::string_view section,
                                  const MarkupStyle& style) {
    // A fresh Writer for each call, because a Writer is used only once.
    return Writer(line_count, section, style).write(blocks);
}
