/*
 * Turns UTF-8 section text into code page 437 bytes with CR LF line ends, reports what it changed,
 * and turns such bytes back into UTF-8. A Converter walks the text one input line at a time. Each
 * line is decoded, composed and put character by character into pc_line_. end_line then wraps or
 * measures that line and appends it to the result, while errors, warnings and counts collect in
 * the PcText it returns. text_summary reads those counts to build one line per kind of change, and
 * the inverse and line-count helpers work on finished bytes without a Converter.
 */
#include "tools/vorel-issue/issue_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <unicode/uchar.h>

#include "common/cp437/cp437.h"
#include "tools/vorel-issue/line_wrap.h"
#include "tools/vorel-issue/stand_ins.h"
#include "tools/vorel-issue/text_normalisation.h"
#include "tools/vorel-issue/transliteration.h"

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;
// U+2022 gets an extra hint in unshowable, which is reached only when a character maps to a byte
// the reader acts on.
constexpr char32_t kBullet = 0x2022;
constexpr char32_t kTab = 0x09;  // code page 437 byte 09h, shown as its glyph ○
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;

// Names a code point as U+ with at least four hex digits, preceded by the quoted character unless
// it is below 20h or is 7Fh. U+20AC gives "'€' (U+20AC)"; U+0007 gives just "(U+0007)".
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
    // A mapped byte the reader shows is storable as it is; only 00h, 07h, 08h, 0Ah and 0Dh fall
    // through to the control-byte message.
    if (!is_reader_control(*code)) return {};
    char byte_name[8];
    std::snprintf(byte_name, sizeof byte_name, "%02Xh", *code);
    std::string message = code_point_name(c) + " is code page 437 byte " + byte_name +
                          ", which the reader takes as a control byte and does not show";
    if (c == kBullet) message += "; use \u2219 or \u00B7 for a bullet";
    return message;
}

// The characters listed for one stand-in in the summary.
constexpr size_t kListedCharacters = 8;
// The lines named for one kind of change in the summary.
constexpr size_t kListedLines = 10;

void count_replacement(PcText& result, char32_t c, std::string_view replacement) {
    auto group = std::find_if(result.replacements.begin(), result.replacements.end(),
                              [&](const ReplacementCount& r) { return r.replacement == replacement; });
    if (group == result.replacements.end()) {
        result.replacements.push_back({std::string(replacement), {}, false, 0});
        group = result.replacements.end() - 1;
    }
    if (std::find(group->characters.begin(), group->characters.end(), c) == group->characters.end()) {
        if (group->characters.size() < kListedCharacters)
            group->characters.push_back(c);
        else
            group->more_characters = true;
    }
    ++group->count;
}

// plural(1, "tab", "tabs") gives "1 tab"; plural(0, ...) gives "0 tabs".
std::string plural(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Whether every character of `utf8` can be stored as it is.
bool storable(std::string_view utf8) {
    // Vets a nearest form before put writes its bytes directly. Malformed UTF-8, an unmapped
    // character, a reader control byte or the circle at 09h each reject the whole form.
    size_t at = 0;
    while (at < utf8.size()) {
        const std::optional<char32_t> c = next_utf8(utf8, at);
        if (!c) return false;
        const std::optional<uint8_t> code = unicode_to_cp437(*c);
        if (!code || is_reader_control(*code) || *code == kTab) return false;
    }
    return true;
}

// Only non-spacing marks (general category Mn) count; such a mark left over after composition is
// dropped rather than written.
bool is_combining_mark(char32_t c) {
    return u_charType(static_cast<UChar32>(c)) == U_NON_SPACING_MARK;
}

// One text's conversion, line by line.
class Converter {
public:
    // Keeps a reference to the options, so they must outlive the Converter; utf8_to_pc_text uses
    // one for a single call.
    Converter(const TextOptions& options) : options_(options) {}

    // Splits on LF only, so "a\r\nb\nc" gives the lines a, b and c. Each line is converted and
    // then ended, the last without CR LF when the text has no final LF. Once stopped_ is set no
    // further line starts.
    PcText run(std::string_view utf8) {
        size_t pos = 0;
        while (pos < utf8.size() && !stopped_) {
            size_t end = utf8.find('\n', pos);
            const bool line_end = end != std::string_view::npos;
            if (!line_end) end = utf8.size();
            std::string_view raw = utf8.substr(pos, end - pos);
            pos = line_end ? end + 1 : utf8.size();
            // Only a CR just before the LF goes. A CR anywhere else, including at the end of an
            // unterminated text, stays for put to report.
            if (line_end && raw.ends_with('\r')) raw.remove_suffix(1);
            convert_line(raw);
            // Runs even when stopped_ turned true mid-line, so the part converted so far still
            // reaches result_.bytes.
            end_line(line_end);
        }
        finish();
        return std::move(result_);
    }

private:
    // Keeps at most kShownErrors notes; later ones only raise more_errors_, which finish turns
    // into one closing note. The size error in check_size does not go through here.
    void error(int column, std::string message) {
        if (result_.errors.size() < kShownErrors)
            result_.errors.push_back({line_, column, std::move(message)});
        else
            ++more_errors_;
    }

    // Collects code points until a malformed sequence, then composes and writes what came before
    // it, so composition never spans a bad byte. The error spends a column: in "ab\xC3(" it is at
    // column 3 and '(' goes to column 4.
    void convert_line(std::string_view raw) {
        column_ = 1;
        std::u32string segment;
        size_t at = 0;
        while (at < raw.size() && !stopped_) {
            const std::optional<char32_t> c = next_utf8(raw, at);
            if (c) {
                segment.push_back(*c);
                continue;
            }
            put_composed(segment);
            error(column_++, "not valid UTF-8");
        }
        put_composed(segment);
    }

    // Columns count composed characters: e followed by U+0301 becomes one é and takes one column.
    // Clearing the segment lets convert_line reuse it.
    void put_composed(std::u32string& segment) {
        for (char32_t c : composed(segment)) {
            if (stopped_) break;
            put(c);
            ++column_;
        }
        segment.clear();
    }

    void put(char32_t c) {
        if (c == kByteOrderMark && line_ == 1 && column_ == 1) return;
        // A CR still here had no LF after it, since run removes the one before a LF.
        if (c == kCarriageReturn) return error(column_, "carriage return without a line feed; end lines with LF or CR LF");
        if (c == kTab) {
            // Only the first tab's place is kept, for the --keep-tabs warning; tabs counts every
            // tab either way.
            if (result_.tabs++ == 0) first_tab_ = {line_, column_, ""};
            if (options_.keep_tabs) {
                pc_line_ += static_cast<char>(kTab);
            } else {
                // Always moves to the next multiple, even from a stop. With tab_size 8, width 4
                // becomes 8 and width 8 becomes 16. pc_line_ bytes are columns.
                const size_t stop = (pc_line_.size() / options_.tab_size + 1) * options_.tab_size;
                pc_line_.resize(stop, ' ');
            }
            return check_size();
        }
        const std::optional<uint8_t> code = unicode_to_cp437(c);
        const std::string problem = unshowable(c, code);
        if (problem.empty()) {
            // The circle itself (as extract writes byte 09h) is what the
            // author sees and gets: only a real tab is expanded.
            pc_line_ += static_cast<char>(*code);
            return check_size();
        }
        std::optional<std::string> stand_in;
        if (const auto listed = stand_in_for(c)) {
            stand_in = std::string(*listed);
        } else if (is_combining_mark(c)) {
            stand_in = "";  // an accent code page 437 has with no letter under it
        } else if (auto form = nearest_form(c); form && storable(*form)) {
            stand_in = std::move(form);
        }
        if (stand_in && options_.strict)
            return error(column_, problem + " (--strict: without it, " + shown_character(c) + " becomes " +
                                      shown_replacement(*stand_in) + ")");
        if (!stand_in && !options_.replace_unshowable)
            return error(column_, problem + " and no nearer form (" + kReplaceUnshowableOption +
                                      " writes ? for each such character)");
        // Reached only with --replace-unshowable on; if --strict is on as well, it is still an
        // error, without the hint.
        if (!stand_in) {
            if (options_.strict) return error(column_, problem);
            stand_in = "?";
        }
        count_replacement(result_, c, *stand_in);
        size_t at = 0;
        while (at < stand_in->size()) pc_line_ += static_cast<char>(*unicode_to_cp437(*next_utf8(*stand_in, at)));
        check_size();
    }

    // Memory stays bounded whatever the text: past the largest issue, the
    // conversion stops.
    void check_size() {
        // Counts the finished lines, CR LF included, plus the line being built. The error is added
        // directly, outside error's cap, and stopped_ halts the loops in run, convert_line and
        // put_composed.
        if (result_.bytes.size() + pc_line_.size() <= static_cast<size_t>(kMaxIssueFileBytes)) return;
        stopped_ = true;
        result_.errors.push_back({line_, 0, "the text grows past " + grouped_digits(kMaxIssueFileBytes) +
                                                " bytes here (tabs expanded, line ends CR LF), more than an "
                                                "issue can hold; conversion stopped"});
    }

    // Width is the line's byte count, with tabs already expanded or kept as one byte. A wider line
    // is counted as wrapped only when wrap_line split it into more than one piece: 78 letters and
    // five spaces come back as one piece and add nothing. Under --no-wrap the line is kept whole
    // and tallied for the single warning.
    void end_line(bool line_end) {
        const int width = static_cast<int>(pc_line_.size());
        WrappedLine wrapped;
        wrapped.pieces.push_back(std::move(pc_line_));
        if (width > kLineBytes) {
            if (options_.wrap) {
                wrapped = wrap_line(wrapped.pieces[0], kLineBytes);
                if (wrapped.pieces.size() > 1) {
                    ++result_.wrapped_lines;
                    result_.lines_added += static_cast<long>(wrapped.pieces.size()) - 1;
                }
                if (wrapped.indentation_moved) result_.indentation_moved.add(line_);
                if (wrapped.word_cut) result_.words_cut.add(line_);
            } else {
                if (wide_lines_++ == 0) first_wide_ = {line_, 0, ""};
                widest_ = std::max(widest_, width);
            }
        }
        for (size_t i = 0; i < wrapped.pieces.size(); ++i) {
            result_.bytes += wrapped.pieces[i];
            // Every piece but the last gets CR LF; the last gets one only if a LF ended the input
            // line.
            if (line_end || i + 1 < wrapped.pieces.size()) result_.bytes += "\r\n";
        }
        ++line_;
        pc_line_.clear();
    }

    void finish() {
        if (more_errors_ > 0)
            result_.errors.push_back({0, 0, "and " + plural(more_errors_, "error", "errors") + " more"});
        if (options_.keep_tabs && result_.tabs > 0) {
            first_tab_.message = plural(result_.tabs, "tab", "tabs") + " kept (--keep-tabs), the first here: " +
                                 "the reader does not expand tabs, it shows each as one circle";
            result_.warnings.push_back(first_tab_);
        }
        if (wide_lines_ > 0) {
            first_wide_.message = plural(wide_lines_, "line", "lines") + " wider than " + std::to_string(kLineBytes) +
                                  " columns (--no-wrap), the first here, the widest " + std::to_string(widest_) +
                                  ": the reader shows the first " + std::to_string(kLineBytes) + " columns of each";
            result_.warnings.push_back(first_wide_);
        }
    }

    const TextOptions& options_;
    PcText result_;
    int line_ = 1;
    int column_ = 1;  // of the next character, counted in the composed text
    std::string pc_line_;  // this line in code page 437, one column a byte
    TextNote first_tab_, first_wide_;
    // Over-wide lines kept under --no-wrap, and the widest of them in bytes.
    long wide_lines_ = 0;
    int widest_ = 0;
    long more_errors_ = 0;
    // Set only by check_size; every loop of the conversion checks it.
    bool stopped_ = false;
};

std::string named_lines(const LineList& lines, const std::string& path) {
    std::string out;
    for (int line : lines.first) out += (out.empty() ? "" : ", ") + (path.empty() ? "line " : path + ":") + std::to_string(line);
    if (lines.count > static_cast<long>(lines.first.size()))
        out += " and " + std::to_string(lines.count - static_cast<long>(lines.first.size())) + " more";
    return out;
}

}  // namespace

// Stores only the first kListedLines line numbers but counts every call.
void LineList::add(int line) {
    if (first.size() < kListedLines) first.push_back(line);
    ++count;
}

// A fresh Converter per call, so no state carries from one text to the next.
PcText utf8_to_pc_text(std::string_view utf8, const TextOptions& options) {
    return Converter(options).run(utf8);
}

// Builds up to five lines in a fixed order: replacements, expanded tabs, wrapped lines, moved
// indentation, cut words. A kind with nothing to report gives no line, so an unchanged text gives
// an empty list.
std::vector<std::string> text_summary(const PcText& text, const TextOptions& options, const std::string& path) {
    std::vector<std::string> lines;
    long replaced = 0;
    for (const ReplacementCount& r : text.replacements) replaced += r.count;
    if (replaced > 0) {
        std::vector<const ReplacementCount*> groups;
        for (const ReplacementCount& r : text.replacements) groups.push_back(&r);
        // Stable, so equal counts stay in order of first use: quotes ×4, then — ×1, then … ×1.
        std::stable_sort(groups.begin(), groups.end(),
                         [](const ReplacementCount* a, const ReplacementCount* b) { return a->count > b->count; });
        std::string line = plural(replaced, "character", "characters") + " replaced:";
        for (size_t g = 0; g < groups.size(); ++g) {
            line += g == 0 ? " " : ", ";
            for (char32_t c : groups[g]->characters) line += shown_character(c) + " ";
            // The ellipsis stands for the characters beyond those listed.
            if (groups[g]->more_characters) line += "\u2026 ";
            line +=
                "\u2192 " + shown_replacement(groups[g]->replacement) + " \u00D7" + std::to_string(groups[g]->count);
        }
        lines.push_back(line);
    }
    // Tabs kept under --keep-tabs are reported by the warning instead.
    if (text.tabs > 0 && !options.keep_tabs)
        lines.push_back(plural(text.tabs, "tab", "tabs") + " turned into spaces (tab stops every " +
                        std::to_string(options.tab_size) + " columns)");
    if (text.wrapped_lines > 0)
        lines.push_back(plural(text.wrapped_lines, "line", "lines") + " wider than " + std::to_string(kLineBytes) +
                        " columns wrapped at word boundaries (" + plural(text.lines_added, "line", "lines") +
                        " added)");
    if (text.indentation_moved.count > 0)
        lines.push_back("indentation moved left to keep a word whole on " +
                        plural(text.indentation_moved.count, "line", "lines") + ": " +
                        named_lines(text.indentation_moved, path));
    if (text.words_cut.count > 0)
        lines.push_back("a word wider than " + std::to_string(kLineBytes) + " columns cut on " +
                        plural(text.words_cut.count, "line", "lines") + ": " + named_lines(text.words_cut, path));
    return lines;
}

// Drops a CR only when a LF follows, so CR LF becomes LF. Every other byte, a lone 0Dh included,
// becomes the character cp437_to_unicode gives for it; 09h comes back as ○.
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

// Counts LF bytes only: "ab\r\n" is two lines and the empty text is one.
long count_reader_lines(std::string_view pc_text) {
    long lines = 1;
    for (char ch : pc_text)
        if (ch == '\n') ++lines;
    return lines;
}
