/*
 * Checks wrap_line against random lines at width 80. For each line, no piece may be wider than 80
 * columns, and no character but a space may be lost or reordered. When every word fits in 40
 * columns, the words must come back whole and in order. A line with a non-space at column 80 or
 * beyond must break.
 */
#include "tools/vorel-issue/line_wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Splits on runs of spaces, so leading, trailing and repeated spaces give no empty words: "  ab  c
// " gives {"ab", "c"}.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while ((pos = text.find_first_not_of(' ', pos)) != std::string::npos) {
        const size_t end = std::min(text.find(' ', pos), text.size());
        out.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

// Drops every space, so the comparison ignores the spaces a wrap removes and the indentation it
// adds.
std::string without_spaces(const std::string& text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ') out += ch;
    return out;
}

// Whatever the line, no piece is wider than the screen and no character but
// a space is lost or moved; only a word wider than a line is cut.
TEST(LineWrap, PiecesFitAndKeepEveryCharacter) {
    std::mt19937 random(21);
    for (int round = 0; round < 2000; ++round) {
        // Each line starts with 0..39 spaces of indentation and grows to a target of 0..399
        // characters; the last run can overshoot that target.
        std::string line(random() % 40, ' ');
        const size_t length = random() % 400;
        while (line.size() < length) {
            const int kind = static_cast<int>(random() % 10);
            // Kinds 0..2 add 1..3 spaces. Kinds 3..8 add 1..9 of the letters 'd'..'i'. Kind 9 adds
            // 1..120 'j's, so words wider than a line occur. Adjacent letter runs join into one
            // longer word.
            line += kind < 3 ? std::string(1 + random() % 3, ' ')
                             : std::string(1 + random() % (kind == 9 ? 120 : 9), 'a' + kind);
        }
        const std::vector<std::string> pieces = wrap_line(line, 80);
        std::string joined, spaced;
        for (const std::string& piece : pieces) {
            EXPECT_LE(piece.size(), 80u) << line;
            joined += piece;
            spaced += piece + " ";
        }
        EXPECT_EQ(without_spaces(joined), without_spaces(line)) << line;
        // The order of words is checked only when no word exceeds 40 columns, because a longer
        // word may be cut.
        bool short_words = true;
        for (const std::string& word : words(line)) short_words = short_words && word.size() <= 40;
        if (short_words) {
            EXPECT_EQ(words(spaced), words(line)) << line;
        }
        // A line whose last non-space is at index 80 or beyond cannot fit after trailing spaces
        // are dropped, so it must give at least two pieces.
        if (line.size() > 80 && line.find_last_not_of(' ') >= 80) {
            EXPECT_GE(pieces.size(), 2u) << line;
        }
    }
}

}  // namespace
