#include "common/section_layout/section_reflow.h"

#include <algorithm>
#include <cstdio>

#include "common/cp437/cp437.h"

namespace {

// Code page 437's box-drawing and block characters: ░▒▓ (B0..B2), the single
// and double lines and corners (B3..DA), █▄▌▐▀ (DB..DF).
bool is_box_or_block(uint8_t b) { return b >= 0xB0 && b <= 0xDF; }

// Characters that draw across a row: ─ ═, the shades and the blocks.
bool is_horizontal(uint8_t b) { return b == 0xC4 || b == 0xCD || (b >= 0xB0 && b <= 0xB2) || (b >= 0xDB && b <= 0xDF); }

// The characters a frame's left edge begins with: corners, tees, │ and ║.
bool is_frame_edge(uint8_t b) { return b >= 0xB3 && b <= 0xDA && b != 0xC4 && b != 0xCD; }

// Plain characters that authors repeat to draw a rule: ----, ====, ****.
bool is_ascii_rule(uint8_t b) { return b == '-' || b == '=' || b == '_' || b == '~' || b == '*' || b == '#' || b == '+'; }

bool is_letter_or_digit(uint8_t b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= 0x80 && b <= 0xA5) ||
           (b >= 0xE0 && b <= 0xEB);  // accented letters, Greek letters and ß
}

bool is_lower(uint8_t b) { return (b >= 'a' && b <= 'z') || (b >= 0x81 && b <= 0x8D) || (b >= 0xA0 && b <= 0xA4); }

// Columns where a line's text gets this far apart, it is a table's.
constexpr int kColumnGap = 3;
// A line that starts this far in is centred or set to the right.
constexpr int kAlignedIndent = 20;
// A paragraph's first line may start up to this much further in than the rest.
constexpr int kFirstLineIndent = 8;
// A line is short (its break kept) when the next line's first word would
// have fitted after it with this much room to spare.
constexpr int kShortLineSlack = 2;
// A block is taken as wrapped at least at this share (per cent) of the
// section's longest prose line, so that a block of short lines keeps its
// line breaks.
constexpr int kShortBlockShare = 80;
// A title in capitals is at most this long.
constexpr int kCapitalTitleColumns = 60;

enum class LineKind {
    kBlank,
    kDecoration,  // nothing but drawing characters: ═══, ▄▄▄, ----
    kFramed,  // begins with a frame's edge: ╔══╗, ║ text ║, │ ... │
    kDecoratedHeading,  // ─── text ───, ░▒▓█ TEXT █▓▒░
    kColumns,  // text in columns apart, or drawing characters among the text
    kAligned,  // far in from the left: centred or set to the right
    kListStart,  // ■ text, - text, 1. text
    kProse,
};

struct LineInfo {
    LineKind kind = LineKind::kBlank;
    int indent = 0;  // columns before the first character
    int end = 0;  // columns up to and with the last character
    int text_column = 0;  // a list item's text; a heading's text
    int text_end = 0;  // a heading's text ends here
    int first_word = 0;  // columns of the first word
};

uint8_t cell(const LaidOutLine& line, int column) { return line[column] == 0 ? ' ' : line[column]; }

int run_of(const LaidOutLine& line, int from, int to, bool (*in_run)(uint8_t)) {
    int at = from;
    while (at < to && in_run(cell(line, at))) ++at;
    return at - from;
}

bool is_rule_character(uint8_t b) { return is_horizontal(b) || is_ascii_rule(b); }

// A list marker at `at`: ■ ∙ · - * + followed by a space, or 1. 12) a) (3)
// followed by a space; its length, or 0.
int marker_length(const LaidOutLine& line, int at, int end) {
    const uint8_t first = cell(line, at);
    auto spaced = [&](int length) { return at + length < end && cell(line, at + length) == ' ' ? length : 0; };
    if (first == 0xFE || first == 0xF9 || first == 0xFA || first == '-' || first == '*' || first == '+' || first == 0x04)
        return spaced(1);
    int digits = 0;
    while (digits < 3 && at + digits < end && cell(line, at + digits) >= '0' && cell(line, at + digits) <= '9') ++digits;
    if (digits > 0 && at + digits < end && (cell(line, at + digits) == '.' || cell(line, at + digits) == ')'))
        return spaced(digits + 1);
    if (first >= 'a' && first <= 'z' && at + 1 < end && cell(line, at + 1) == ')') return spaced(2);
    if (first == '(') {
        int inside = 1;
        while (inside <= 4 && at + inside < end && is_letter_or_digit(cell(line, at + inside))) ++inside;
        if (inside > 1 && at + inside < end && cell(line, at + inside) == ')') return spaced(inside + 1);
    }
    return 0;
}

LineInfo classify(const LaidOutLine& line) {
    LineInfo info;
    int end = kLineBytes;
    while (end > 0 && cell(line, end - 1) == ' ') --end;
    if (end == 0) return info;
    int indent = 0;
    while (cell(line, indent) == ' ') ++indent;
    info.indent = indent;
    info.end = end;
    info.text_column = indent;
    info.text_end = end;
    while (indent + info.first_word < end && cell(line, indent + info.first_word) != ' ') ++info.first_word;

    int drawing = 0, ascii_rule = 0, letters = 0, widest_gap = 0, gap = 0;
    bool drawing_inside = false;
    for (int c = indent; c < end; ++c) {
        const uint8_t b = cell(line, c);
        if (b == ' ') {
            widest_gap = std::max(widest_gap, ++gap);
            continue;
        }
        gap = 0;
        if (is_box_or_block(b)) ++drawing;
        else if (is_ascii_rule(b)) ++ascii_rule;
        if (is_letter_or_digit(b)) ++letters;
    }
    const int characters = [&] {
        int n = 0;
        for (int c = indent; c < end; ++c) n += cell(line, c) != ' ';
        return n;
    }();
    const uint8_t first = cell(line, indent);
    const uint8_t last = cell(line, end - 1);

    if (is_frame_edge(first) || (first == '|' && last == '|' && end - indent > 1) ||
        (first == '+' && last == '+' && drawing + ascii_rule == characters && characters >= 3)) {
        info.kind = LineKind::kFramed;
        return info;
    }
    if (drawing == characters || (drawing + ascii_rule == characters && characters >= 3)) {
        info.kind = LineKind::kDecoration;
        return info;
    }
    // Decoration before or after the text, with the text apart from it.
    const int lead = run_of(line, indent, end, is_rule_character);
    int trail = 0;
    while (trail < end - indent && is_rule_character(cell(line, end - 1 - trail))) ++trail;
    const bool lead_drawn = lead >= 2 && (is_horizontal(first) || lead >= 3) && cell(line, indent + lead) == ' ';
    const bool trail_drawn = trail >= 3 && cell(line, end - 1 - trail) == ' ';
    if ((lead_drawn || trail_drawn) && letters > 0) {
        const int from = lead_drawn ? indent + lead : indent;
        const int to = trail_drawn ? end - trail : end;
        bool plain = true;
        for (int c = from; c < to; ++c) plain = plain && !is_box_or_block(cell(line, c));
        if (plain) {
            info.kind = LineKind::kDecoratedHeading;
            info.text_column = from;
            info.text_end = to;
            while (cell(line, info.text_column) == ' ') ++info.text_column;
            while (cell(line, info.text_end - 1) == ' ') --info.text_end;
            return info;
        }
    }
    for (int c = indent; c < end; ++c) drawing_inside = drawing_inside || is_box_or_block(cell(line, c));
    if (widest_gap >= kColumnGap || drawing_inside) {
        info.kind = LineKind::kColumns;
        return info;
    }
    if (indent >= kAlignedIndent) {
        info.kind = LineKind::kAligned;
        return info;
    }
    if (const int marker = marker_length(line, indent, end); marker > 0) {
        int text = indent + marker;
        while (text < end && cell(line, text) == ' ') ++text;
        if (text < end) {
            info.kind = LineKind::kListStart;
            info.text_column = text;
            info.first_word = 0;
            while (text + info.first_word < end && cell(line, text + info.first_word) != ' ') ++info.first_word;
            return info;
        }
    }
    info.kind = LineKind::kProse;
    return info;
}

bool is_preformatted_kind(LineKind kind) {
    return kind == LineKind::kDecoration || kind == LineKind::kFramed || kind == LineKind::kColumns ||
           kind == LineKind::kAligned;
}

std::string utf8_of(const LaidOutLine& line, int from, int to) {
    std::string text;
    for (int c = from; c < to; ++c) append_utf8(text, cp437_to_unicode(cell(line, c)));
    return text;
}

class Reflow {
public:
    explicit Reflow(const std::vector<LaidOutLine>& lines) : lines_(lines) {
        info_.reserve(lines.size());
        for (const LaidOutLine& line : lines) {
            info_.push_back(classify(line));
            if (info_.back().kind == LineKind::kProse || info_.back().kind == LineKind::kListStart)
                prose_width_ = std::max(prose_width_, info_.back().end);
        }
    }

    std::vector<ReflowBlock> blocks() {
        const int count = static_cast<int>(lines_.size());
        int i = 0;
        while (i < count) {
            if (kind(i) == LineKind::kBlank) {
                ++i;
                continue;
            }
            i = take_block(i);
        }
        return std::move(blocks_);
    }

private:
    LineKind kind(int i) const {
        return i >= 0 && i < static_cast<int>(info_.size()) ? info_[i].kind : LineKind::kBlank;
    }
    bool apart_before(int i) const { return kind(i - 1) == LineKind::kBlank || kind(i - 1) == LineKind::kDecoration; }
    bool apart_after(int i) const { return kind(i + 1) == LineKind::kBlank || kind(i + 1) == LineKind::kDecoration; }

    // A plain line in capitals with room around it, or a line underlined by
    // one repeated rule character: a title.
    bool is_capital_title(int i) const {
        const LineInfo& info = info_[i];
        if (info.kind != LineKind::kProse || info.end - info.indent > kCapitalTitleColumns) return false;
        if (!apart_before(i) || !apart_after(i)) return false;
        const uint8_t last = cell(lines_[i], info.end - 1);
        if (last == '.' || last == ',' || last == ';') return false;  // a sentence
        bool letter = false;
        for (int c = info.indent; c < info.end; ++c) {
            const uint8_t b = cell(lines_[i], c);
            if (is_lower(b)) return false;
            letter = letter || (is_letter_or_digit(b) && !(b >= '0' && b <= '9'));
        }
        return letter;
    }
    bool is_underlined(int i) const {
        if (info_[i].kind != LineKind::kProse || kind(i + 1) != LineKind::kDecoration) return false;
        if (kind(i - 1) != LineKind::kBlank || (kind(i + 2) != LineKind::kBlank)) return false;
        const LineInfo& under = info_[i + 1];
        const uint8_t mark = cell(lines_[i + 1], under.indent);
        for (int c = under.indent; c < under.end; ++c)
            if (cell(lines_[i + 1], c) != mark) return false;
        const int text = info_[i].end - info_[i].indent;
        const int length = under.end - under.indent;
        return under.indent == info_[i].indent && length * 2 >= text && length <= text + 8;
    }

    int take_block(int i) {
        const LineInfo& info = info_[i];
        if (info.kind == LineKind::kFramed) {
            int j = i;
            while (kind(j + 1) == LineKind::kFramed) ++j;
            return preformatted(i, j);
        }
        if (is_underlined(i)) {
            ReflowBlock block = start(BlockKind::kHeading, i, i + 1);
            block.lines = {text_of(i, info.indent, info.end), ""};
            block.decoration = text_of(i + 1, info_[i + 1].indent, info_[i + 1].end);
            blocks_.push_back(std::move(block));
            return i + 2;
        }
        if (info.kind == LineKind::kDecoratedHeading) {
            ReflowBlock block = start(BlockKind::kHeading, i, i);
            block.body_indent = info.text_column;
            block.lines = {text_of(i, info.text_column, info.text_end)};
            block.decoration = text_of(i, info.indent, info.end);
            blocks_.push_back(std::move(block));
            return i + 1;
        }
        if (is_preformatted_kind(info.kind)) {
            // A table's rows continue further in than its first line (a
            // cell that runs over, the second entry of a place).
            int j = i;
            while (kind(j + 1) != LineKind::kBlank && kind(j + 1) != LineKind::kDecoratedHeading &&
                   (is_preformatted_kind(kind(j + 1)) || info_[j + 1].indent > info.indent))
                ++j;
            if (i == j && info.kind == LineKind::kDecoration) {
                ReflowBlock block = start(BlockKind::kRule, i, i);
                block.lines = {""};
                block.decoration = text_of(i, info.indent, info.end);
                blocks_.push_back(std::move(block));
                return i + 1;
            }
            return preformatted(i, j);
        }
        if (is_capital_title(i)) {
            ReflowBlock block = start(BlockKind::kHeading, i, i);
            block.lines = {text_of(i, info.indent, info.end)};
            blocks_.push_back(std::move(block));
            return i + 1;
        }
        if (info.kind == LineKind::kListStart) {
            int j = i;
            while (kind(j + 1) == LineKind::kProse && info_[j + 1].indent == info.text_column && !is_capital_title(j + 1))
                ++j;
            ReflowBlock block = flowing(BlockKind::kListItem, i, j, info.text_column);
            block.marker = text_of(i, info.indent, info.text_column);
            while (!block.marker.empty() && block.marker.back() == ' ') block.marker.pop_back();
            block.body_indent = info.text_column;
            blocks_.push_back(std::move(block));
            return j + 1;
        }
        // Prose: the lines that go on at one indent (the first may start
        // further in).
        int j = i;
        if (kind(i + 1) == LineKind::kProse && !is_capital_title(i + 1) && !is_underlined(i + 1)) {
            const int body = info_[i + 1].indent;
            if (body == info.indent || (body < info.indent && info.indent - body <= kFirstLineIndent)) {
                j = i + 1;
                while (kind(j + 1) == LineKind::kProse && info_[j + 1].indent == body && !is_capital_title(j + 1) &&
                       !is_underlined(j + 1))
                    ++j;
            }
        }
        ReflowBlock block = flowing(BlockKind::kParagraph, i, j, info.indent);
        blocks_.push_back(std::move(block));
        return j + 1;
    }

    ReflowBlock start(BlockKind kind, int i, int j) const {
        ReflowBlock block;
        block.kind = kind;
        block.first_line = i + 1;
        block.last_line = j + 1;
        block.indent = block.body_indent = info_[i].indent;
        return block;
    }

    std::string text_of(int i, int from, int to) const { return utf8_of(lines_[i], from, to); }

    int preformatted(int i, int j) {
        ReflowBlock block = start(BlockKind::kPreformatted, i, j);
        int common = kLineBytes;
        for (int k = i; k <= j; ++k) common = std::min(common, info_[k].indent);
        block.indent = block.body_indent = common;
        for (int k = i; k <= j; ++k) block.lines.push_back(text_of(k, common, info_[k].end));
        blocks_.push_back(std::move(block));
        return j + 1;
    }

    // Lines i..j joined; a break is kept after a line that ends well before
    // the width the text is wrapped at (the next word would have fitted on
    // it). That width is the block's own, or most of the section's for a
    // block of short lines (an address, a signature).
    ReflowBlock flowing(BlockKind kind, int i, int j, int first_text) const {
        ReflowBlock block = start(kind, i, j);
        int width = prose_width_ * kShortBlockShare / 100;
        for (int k = i; k <= j; ++k) width = std::max(width, info_[k].end);
        for (int k = i; k <= j; ++k) {
            block.lines.push_back(text_of(k, k == i ? first_text : info_[k].indent, info_[k].end));
            if (k < j) block.kept_breaks.push_back(info_[k].end + 1 + info_[k + 1].first_word <= width - kShortLineSlack);
        }
        block.body_indent = j > i ? info_[i + 1].indent : info_[i].indent;
        return block;
    }

    const std::vector<LaidOutLine>& lines_;
    std::vector<LineInfo> info_;
    std::vector<ReflowBlock> blocks_;
    int prose_width_ = 0;  // where the section's longest prose line ends
};

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace

std::vector<ReflowBlock> reflow_section(const std::vector<LaidOutLine>& lines) { return Reflow(lines).blocks(); }

std::vector<ReflowBlock> reflow_section_bytes(std::string_view pc_text) {
    return reflow_section(lay_out_section_lines(pc_text));
}

std::string block_text(const ReflowBlock& block) {
    std::string text = block.marker.empty() ? "" : block.marker + " ";
    const bool flowing = block.kind == BlockKind::kParagraph || block.kind == BlockKind::kListItem;
    bool first = true;
    for (size_t i = 0; i < block.lines.size(); ++i) {
        if (block.lines[i].empty() && block.kind != BlockKind::kPreformatted) continue;
        if (!first) text += flowing && !(i > 0 && block.kept_breaks[i - 1]) ? ' ' : '\n';
        text += block.lines[i];
        first = false;
    }
    return text;
}

int block_of_line(const std::vector<ReflowBlock>& blocks, int line) {
    if (blocks.empty()) return -1;
    const auto after = std::lower_bound(blocks.begin(), blocks.end(), line,
                                        [](const ReflowBlock& block, int l) { return block.last_line < l; });
    if (after == blocks.end()) return static_cast<int>(blocks.size()) - 1;
    return static_cast<int>(after - blocks.begin());
}

std::string decoration_name(std::string_view utf8_decoration) {
    bool corners = false, shades = false, blocks = false, lines = false, plain = false;
    size_t pos = 0;
    while (pos < utf8_decoration.size()) {
        const std::optional<char32_t> c = next_utf8(utf8_decoration, pos);
        if (!c) continue;
        if (*c == U'─' || *c == U'═') lines = true;
        else if (*c >= 0x2500 && *c <= 0x257F) corners = true;
        else if (*c >= 0x2591 && *c <= 0x2593) shades = true;
        else if (*c >= 0x2580 && *c <= 0x259F) blocks = true;
        else if (*c != ' ') plain = true;
    }
    if (corners) return "frame";
    if (shades) return "shading";
    if (blocks) return "bar";
    if (lines || plain) return "rule";
    return "";
}

std::string_view block_kind_name(BlockKind kind) {
    switch (kind) {
        case BlockKind::kHeading:
            return "heading";
        case BlockKind::kRule:
            return "rule";
        case BlockKind::kParagraph:
            return "paragraph";
        case BlockKind::kListItem:
            return "item";
        case BlockKind::kPreformatted:
            return "preformatted";
    }
    return "";
}

std::string blocks_json(const std::vector<ReflowBlock>& blocks) {
    std::string json = "[";
    for (const ReflowBlock& block : blocks) {
        if (json.size() > 1) json += ',';
        json += "{\"kind\":";
        append_json_string(json, block_kind_name(block.kind));
        json += ",\"first\":" + std::to_string(block.first_line) + ",\"last\":" + std::to_string(block.last_line) +
                ",\"indent\":" + std::to_string(block.indent) + ",\"bodyIndent\":" + std::to_string(block.body_indent) +
                ",\"marker\":";
        append_json_string(json, block.marker);
        json += ",\"decoration\":";
        append_json_string(json, decoration_name(block.decoration));
        json += ",\"lines\":[";
        for (size_t i = 0; i < block.lines.size(); ++i) {
            if (i > 0) json += ',';
            append_json_string(json, block.lines[i]);
        }
        json += "],\"breaks\":[";
        for (size_t i = 0; i < block.kept_breaks.size(); ++i) json += (i > 0 ? "," : "") + std::to_string(block.kept_breaks[i] ? 1 : 0);
        json += "]}";
    }
    json += "]";
    return json;
}
