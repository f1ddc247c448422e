// Section texts: UTF-8 as authors write them, code page 437 with CR LF line
// ends as the reader lays them out into its 80-column lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/issue_format/issue_format.h"
#include "common/issue_format/issue_size.h"

// Where a text goes wrong, counted from 1; column 0 for a whole line.
struct TextNote {
    int line = 0;
    int column = 0;
    std::string message;
};

// How text as people type it becomes what the viewer shows.
struct TextOptions {
    bool strict = false;  // a character with a stand-in is an error all the same
    int tab_size = 8;  // a tab moves to the next multiple of this column count
    bool keep_tabs = false;  // a tab stays byte 09h, which the viewer shows as a circle
    bool wrap = true;  // lines wider than the viewer wrap at word boundaries
    bool replace_unshowable = false;  // a character without a nearer form becomes '?'
};

// The option that makes unshowable characters question marks, as errors name it.
inline constexpr const char* kReplaceUnshowableOption = "--replace-unshowable";

// Errors shown one by one; past these, one line counts the rest.
inline constexpr size_t kShownErrors = 20;

// The longest text taken: converted, every character is at least one byte
// (a UTF-8 character at most four), so a longer one could never fit an
// issue; refused before it is read, let alone converted.
inline constexpr int64_t kMaxTextBytes = 4 * static_cast<int64_t>(kMaxIssueFileBytes);

// One stand-in used: the characters it replaced, in order of first use
// (the first few of them; `more_characters` says there were others).
struct ReplacementCount {
    std::string replacement;
    std::vector<char32_t> characters;
    bool more_characters = false;
    long count = 0;
};

// Lines of the text something happened to: the first few, and how many.
struct LineList {
    std::vector<int> first;
    long count = 0;
    void add(int line);
};

struct PcText {
    std::string bytes;  // code page 437, CR LF line ends
    std::vector<TextNote> errors;  // any error: the text cannot be used
    std::vector<TextNote> warnings;  // usable, but the reader shows it otherwise
    std::vector<ReplacementCount> replacements;  // in order of first use
    long tabs = 0;  // tabs met, expanded or kept
    long wrapped_lines = 0;  // lines of the text wider than the viewer, wrapped
    long lines_added = 0;  // the continuation lines that wrapping made
    LineList indentation_moved;  // wrapped lines whose indentation gave way to a word
    LineList words_cut;  // lines with a word wider than the viewer, cut
};

// Converts UTF-8 text (LF or CR LF line ends, an optional byte order mark) to
// code page 437 with CR LF line ends. The text is first composed (NFC); a
// character code page 437 lacks becomes its stand-in (stand_ins.h) or its
// nearest form (transliteration.h), or is an error when it has neither, the
// options are strict, or (unless they say so) it would be '?'. Tabs become
// spaces and wide lines wrap unless the options keep them, each then one
// warning with the count. Past kShownErrors errors one more counts the rest;
// a text that grows past kMaxIssueFileBytes stops there, with an error.
PcText utf8_to_pc_text(std::string_view utf8, const TextOptions& options = {});

// What a conversion changed, one line each: the replacements, the tabs, the
// wrapped lines ("12 characters replaced: “ ” → \" ×8, — → - ×4"); lines
// are named as PATH:LINE ("line LINE" without a path).
std::vector<std::string> text_summary(const PcText& text, const TextOptions& options, const std::string& path = "");

// Converts a section's bytes back to UTF-8, CR LF becoming LF.
std::string pc_text_to_utf8(std::string_view pc_text);

// Lines as the reader counts them: one more than the line feeds.
long count_reader_lines(std::string_view pc_text);
