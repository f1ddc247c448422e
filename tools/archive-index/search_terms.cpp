/*
 * Turns laid-out lines and queries into lower-cased UTF-8 words by one set of rules, so index and
 * query terms compare byte for byte. cut_words lowers each character and reports each run of word
 * characters with its start. section_words numbers the words through a paragraph, and term_hash
 * turns a term's bytes into the hash that picks its shard.
 */
#include "tools/archive-index/search_terms.h"

#include "common/cp437/cp437.h"

namespace {

// Each capital lies 0x20 below its small letter; 0xD7 and 0x3A2 are left as they are.
char32_t lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1 capitals, not ×
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek capitals
    return c;
}

bool is_word_character(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) ||
           (c >= 0x3B1 && c <= 0x3C9) || c == 0xB5;
}

// Cuts lower-cased characters into words, calling `word(term, index)` with
// the index of the character each word starts at.
template <class Word>
void cut_words(const std::u32string& text, Word&& word) {
    std::string term;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // A space past the end flushes a word that ends the text.
        const char32_t c = i < text.size() ? lower(text[i]) : U' ';
        if (is_word_character(c)) {
            if (term.empty()) start = i;
            append_utf8(term, c);
        } else if (!term.empty()) {
            word(term, start);
            term.clear();
        }
    }
}

}  // namespace

std::string viewer_line_text(const LaidOutLine& line) {
    std::string out;
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == 0 || line[end - 1] == ' ')) --end;
    for (size_t i = 0; i < end; ++i) append_utf8(out, cp437_to_unicode(line[i]));
    return out;
}

std::vector<SectionWord> section_words(const std::vector<LaidOutLine>& lines) {
    std::vector<SectionWord> words;
    uint32_t position = 0;
    bool gap = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        std::u32string text;
        for (const uint8_t b : lines[n]) text += b == 0 ? U' ' : cp437_to_unicode(b);
        bool any = false;
        cut_words(text, [&](const std::string& term, size_t) {
            if (gap && !words.empty()) ++position;  // an empty line between
            gap = false;
            any = true;
            words.push_back({term, position++, static_cast<uint32_t>(n + 1)});
        });
        if (!any && text.find_first_not_of(U' ') == std::u32string::npos) gap = true;
    }
    return words;
}

std::vector<std::string> query_words(std::string_view utf8) {
    std::u32string text;
    // Invalid UTF-8 becomes a space, splitting words there.
    for (size_t pos = 0; pos < utf8.size();) text += next_utf8(utf8, pos).value_or(U' ');
    std::vector<std::string> words;
    cut_words(text, [&](const std::string& term, size_t) { words.push_back(term); });
    return words;
}

uint32_t term_hash(std::string_view term) {
    uint32_t hash = 2166136261u;
    for (const char ch : term) {
        hash ^= static_cast<uint8_t>(ch);
        hash *= 16777619u;
    }
    return hash;
}
