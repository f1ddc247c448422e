#include "tools/vorel-issue/line_wrap.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string without_spaces(const std::string& text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ') out += ch;
    return out;
}

// Whatever the line, no piece is wider than the screen and no character but
// a space is lost or moved.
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
        const std::vector<std::string> pieces = wrap_line(line, 80);
        std::string joined;
        for (const std::string& piece : pieces) {
            EXPECT_LE(piece.size(), 80u) << line;
            joined += piece;
        }
        EXPECT_EQ(without_spaces(joined), without_spaces(line)) << line;
        if (line.size() > 80 && line.find_last_not_of(' ') >= 80) EXPECT_GE(pieces.size(), 2u) << line;
    }
}

}  // namespace
