#include "tools/vorel-issue/line_wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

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

std::string without_spaces(const std::string& text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ') out += ch;
    return out;
}

// Whatever the line, no piece is wider than the screen and no character but
// a space is lost or moved; only a word wider than a line is cut, and only
// then is a cut said.
TEST(LineWrap, PiecesFitAndKeepEveryCharacter) {
    std::mt19937 random(21);
    for (int round = 0; round < 2000; ++round) {
        std::string line(random() % 40, ' ');
        const size_t length = random() % 400;
        while (line.size() < length) {
            const int kind = static_cast<int>(random() % 10);
            line += kind < 3 ? std::string(1 + random() % 3, ' ')
                             : std::string(1 + random() % (kind == 9 ? 120 : 9), 'a' + kind);
        }
        const WrappedLine wrapped = wrap_line(line, 80);
        const std::vector<std::string>& pieces = wrapped.pieces;
        std::string joined, spaced;
        for (const std::string& piece : pieces) {
            EXPECT_LE(piece.size(), 80u) << line;
            joined += piece;
            spaced += piece + " ";
        }
        EXPECT_EQ(without_spaces(joined), without_spaces(line)) << line;
        bool fitting_words = true;
        for (const std::string& word : words(line)) fitting_words = fitting_words && word.size() <= 80;
        if (fitting_words) {
            EXPECT_EQ(words(spaced), words(line)) << line;
        }
        EXPECT_EQ(wrapped.word_cut, !fitting_words && line.size() > 80) << line;
        if (line.size() > 80 && line.find_last_not_of(' ') >= 80) {
            EXPECT_TRUE(pieces.size() >= 2 || wrapped.indentation_moved) << line;
        }
    }
}

// Indentation gives way to a word that fits a line, and says so.
TEST(LineWrap, IndentationMovesLeftForAWordThatFits) {
    const std::string url = "https://lists.example.org/pipermail/vorel-dev/2022-September/048352.html";  // 72
    const std::string url79 = url + "#thread";
    const struct {
        const char* name;
        std::string line;
        std::vector<std::string> pieces;
        bool moved;
        bool cut;
    } cases[] = {
        {"79-column URL indented by 10", std::string(10, ' ') + url79, {" " + url79}, true, false},
        {"URL after words in an indented paragraph",
         "   See the list: " + url79,
         {"   See the list:", " " + url79},
         true,
         false},
        {"indentation past column 80", std::string(85, ' ') + "word", {std::string(76, ' ') + "word"}, true, false},
        {"short words keep the indentation",
         "    " + std::string(40, 'a') + " " + std::string(40, 'b'),
         {"    " + std::string(40, 'a'), "    " + std::string(40, 'b')},
         false,
         false},
        {"a 90-column word is cut",
         "  " + std::string(90, 'w'),
         {"  " + std::string(78, 'w'), "  " + std::string(12, 'w')},
         false,
         true},
    };
    for (const auto& c : cases) {
        const WrappedLine wrapped = wrap_line(c.line, 80);
        EXPECT_EQ(wrapped.pieces, c.pieces) << c.name;
        EXPECT_EQ(wrapped.indentation_moved, c.moved) << c.name;
        EXPECT_EQ(wrapped.word_cut, c.cut) << c.name;
    }
}

}  // namespace
