#include "tools/vorel-issue/issue_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "common/cp437/cp437.h"
#include "tools/vorel-issue/line_wrap.h"
#include "tools/vorel-issue/stand_ins.h"

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kBullet = 0x2022;
constexpr char32_t kTab = 0x09;  // code page 437 byte 09h, shown as its glyph ○
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;

std::string code_point_name(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    std::string shown;
    if (c >= 0x20 && c != 0x7F) {
        shown = "'";
        append_utf8(shown, c);
        shown += "' ";
    }
    return shown + "(" + name + ")";
}

// Code page 437 has glyphs for 07h, 08h, 0Ah and 0Dh, but the reader acts on
// those bytes instead of showing them (and drops 00h), so their characters
// cannot appear in a section.
bool is_reader_control(uint8_t code) {
    return code == 0x00 || code == 0x07 || code == 0x08 || code == kLineFeed || code == kCarriageReturn;
}

// Why a character cannot be stored as it is, or an empty string if it can.
std::string unshowable(char32_t c, const std::optional<uint8_t>& code) {
    if (!code) return code_point_name(c) + " has no code page 437 character";
    if (!is_reader_control(*code)) return {};
    char byte_name[8];
    std::snprintf(byte_name, sizeof byte_name, "%02Xh", *code);
    std::string message = code_point_name(c) + " is code page 437 byte " + byte_name +
                          ", which the reader takes as a control byte and does not show";
    if (c == kBullet) message += "; use \u2219 or \u00B7 for a bullet";
    return message;
}

void count_replacement(PcText& result, char32_t c, std::string_view replacement) {
    auto group = std::find_if(result.replacements.begin(), result.replacements.end(),
                              [&](const ReplacementCount& r) { return r.replacement == replacement; });
    if (group == result.replacements.end()) {
        result.replacements.push_back({std::string(replacement), {}, 0});
        group = result.replacements.end() - 1;
    }
    if (std::find(group->characters.begin(), group->characters.end(), c) == group->characters.end())
        group->characters.push_back(c);
    ++group->count;
}

std::string plural(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

PcText utf8_to_pc_text(std::string_view utf8, const TextOptions& options) {
    PcText result;
    int line = 1;
    int column = 1;  // of the next character of the input, in characters
    std::string pc_line;  // this line in code page 437, one column a byte
    TextNote first_tab, first_wide;
    long wide_lines = 0;
    int widest = 0;
    auto end_line = [&](bool line_end) {
        const int width = static_cast<int>(pc_line.size());
        std::vector<std::string> pieces{pc_line};
        if (width > kLineBytes) {
            if (options.wrap) {
                pieces = wrap_line(pc_line, kLineBytes);
                if (pieces.size() > 1) {
                    ++result.wrapped_lines;
                    result.lines_added += static_cast<long>(pieces.size()) - 1;
                }
            } else {
                if (wide_lines++ == 0) first_wide = {line, 0, ""};
                widest = std::max(widest, width);
            }
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            result.bytes += pieces[i];
            if (line_end || i + 1 < pieces.size()) result.bytes += "\r\n";
        }
        ++line;
        column = 1;
        pc_line.clear();
    };

    size_t pos = 0;
    bool line_open = false;
    while (pos < utf8.size()) {
        const std::optional<char32_t> c = next_utf8(utf8, pos);
        if (!c) {
            result.errors.push_back({line, column, "not valid UTF-8"});
            ++column;
            continue;
        }
        if (*c == kByteOrderMark && line == 1 && column == 1) continue;
        if (*c == kLineFeed) {
            end_line(true);
            line_open = false;
            continue;
        }
        line_open = true;
        if (*c == kCarriageReturn && pos < utf8.size() && utf8[pos] == '\n') continue;
        if (*c == kCarriageReturn) {
            result.errors.push_back({line, column, "carriage return without a line feed; end lines with LF or CR LF"});
            ++column;
            continue;
        }
        if (*c == kTab) {
            if (result.tabs++ == 0) first_tab = {line, column, ""};
            if (options.keep_tabs) {
                pc_line += static_cast<char>(kTab);
            } else {
                const size_t stop = (pc_line.size() / options.tab_size + 1) * options.tab_size;
                pc_line.resize(stop, ' ');
            }
            ++column;
            continue;
        }
        const std::optional<uint8_t> code = unicode_to_cp437(*c);
        const std::string problem = unshowable(*c, code);
        if (problem.empty()) {
            // The circle itself (as extract writes byte 09h) is what the
            // author sees and gets: only a real tab is expanded.
            pc_line += static_cast<char>(*code);
        } else if (const auto stand_in = stand_in_for(*c)) {
            if (options.strict) {
                result.errors.push_back({line, column,
                                         problem + " (--strict: without it, " + shown_character(*c) + " becomes " +
                                             shown_replacement(*stand_in) + ")"});
            } else {
                count_replacement(result, *c, *stand_in);
                size_t at = 0;
                while (at < stand_in->size())
                    pc_line += static_cast<char>(*unicode_to_cp437(*next_utf8(*stand_in, at)));
            }
        } else {
            result.errors.push_back({line, column, problem});
        }
        ++column;
    }
    if (line_open) end_line(false);

    if (options.keep_tabs && result.tabs > 0) {
        first_tab.message = plural(result.tabs, "tab", "tabs") + " kept (--keep-tabs), the first here: " +
                            "the reader does not expand tabs, it shows each as one circle";
        result.warnings.push_back(first_tab);
    }
    if (wide_lines > 0) {
        first_wide.message = plural(wide_lines, "line", "lines") + " wider than " + std::to_string(kLineBytes) +
                             " columns (--no-wrap), the first here, the widest " + std::to_string(widest) +
                             ": the reader shows the first " + std::to_string(kLineBytes) + " columns of each";
        result.warnings.push_back(first_wide);
    }
    return result;
}

std::vector<std::string> text_summary(const PcText& text, const TextOptions& options) {
    std::vector<std::string> lines;
    long replaced = 0;
    for (const ReplacementCount& r : text.replacements) replaced += r.count;
    if (replaced > 0) {
        std::vector<const ReplacementCount*> groups;
        for (const ReplacementCount& r : text.replacements) groups.push_back(&r);
        std::stable_sort(groups.begin(), groups.end(),
                         [](const ReplacementCount* a, const ReplacementCount* b) { return a->count > b->count; });
        std::string line = plural(replaced, "character", "characters") + " replaced:";
        for (size_t g = 0; g < groups.size(); ++g) {
            line += g == 0 ? " " : ", ";
            for (char32_t c : groups[g]->characters) line += shown_character(c) + " ";
            line +=
                "\u2192 " + shown_replacement(groups[g]->replacement) + " \u00D7" + std::to_string(groups[g]->count);
        }
        lines.push_back(line);
    }
    if (text.tabs > 0 && !options.keep_tabs)
        lines.push_back(plural(text.tabs, "tab", "tabs") + " turned into spaces (tab stops every " +
                        std::to_string(options.tab_size) + " columns)");
    if (text.wrapped_lines > 0)
        lines.push_back(plural(text.wrapped_lines, "line", "lines") + " wider than " + std::to_string(kLineBytes) +
                        " columns wrapped at word boundaries (" + plural(text.lines_added, "line", "lines") +
                        " added)");
    return lines;
}

std::string pc_text_to_utf8(std::string_view pc_text) {
    std::string out;
    out.reserve(pc_text.size() + pc_text.size() / 4);
    for (size_t i = 0; i < pc_text.size(); ++i) {
        const auto code = static_cast<uint8_t>(pc_text[i]);
        if (code == kCarriageReturn && i + 1 < pc_text.size() && pc_text[i + 1] == '\n') continue;
        if (code == kLineFeed) {
            out += '\n';
            continue;
        }
        append_utf8(out, cp437_to_unicode(code));
    }
    return out;
}

long count_reader_lines(std::string_view pc_text) {
    long lines = 1;
    for (char ch : pc_text)
        if (ch == '\n') ++lines;
    return lines;
}
