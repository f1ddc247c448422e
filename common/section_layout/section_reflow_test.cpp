/*
 * Tests the reflow by turning UTF-8 text into an issue file's bytes (pc_text), reflowing those
 * bytes and comparing each block, reduced by described to one line, with an expected string. Short
 * cases cover each kind of block, and pasted texts cover the cases in between. The pasted texts
 * and the samples also check that the blocks hold the section's words in order. That check rests
 * on words() skipping drawing characters, so decoration left out of a heading or rule is not
 * counted. Further tests cover block_of_line, decoration_name and blocks_json on small inputs.
 */
#include "common/section_layout/section_reflow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp437/cp437.h"

namespace {

// UTF-8 text as an issue file holds it: code page 437, CR LF.
std::string pc_text(std::string_view utf8) {
    std::string bytes;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> c = next_utf8(utf8, pos);
        if (!c) continue;
        // A '\n' becomes the issue file's CR LF, so "a\nb" is written as "a\r\nb".
        if (*c == '\n') {
            bytes += "\r\n";
            continue;
        }
        const std::optional<uint8_t> b = unicode_to_cp437(*c);
        // A character with no code page 437 byte fails the test but is written as '?', so the rest
        // of the case still runs.
        EXPECT_TRUE(b.has_value()) << "no code page character for U+" << std::hex << static_cast<unsigned>(*c);
        bytes += static_cast<char>(b.value_or('?'));
    }
    return bytes;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened fails the test here, and the empty text it returns is still
    // reflowed and compared.
    EXPECT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A block in one line: "kind first-last text", the text as block_text gives
// it with a kept line break as '|' and a preformatted line end as '/'.
std::string described(const ReflowBlock& block) {
    std::string text = block_text(block);
    // Each '\n' from block_text is replaced in place by one character, so the search goes on from
    // the same index. In a preformatted block it is a line end ('/'), elsewhere a kept break
    // ('|'): "Best regards,\nOndra" becomes "Best regards,|Ondra".
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos;)
        text.replace(at, 1, block.kind == BlockKind::kPreformatted ? "/" : "|");
    return std::string(block_kind_name(block.kind)) + " " + std::to_string(block.first_line) + "-" +
           std::to_string(block.last_line) + " " + text;
}

std::vector<std::string> described(const std::vector<ReflowBlock>& blocks) {
    std::vector<std::string> out;
    for (const ReflowBlock& block : blocks) out.push_back(described(block));
    return out;
}

// The words of a text: what lies between blanks and holds a letter or a
// digit (frames, rules, shading and list bullets are no words), without the
// drawing characters around it.
std::vector<std::string> words(std::string_view utf8) {
    std::vector<std::string> out;
    std::string word;
    size_t pos = 0;
    bool letter = false;
    // The gathered word is kept only if it held a letter, a digit or a character from 0x80 up.
    // Punctuation alone, such as "--" or "-", is dropped on both sides of the comparison.
    auto end_word = [&] {
        if (letter) out.push_back(word);
        word.clear();
        letter = false;
    };
    while (pos < utf8.size()) {
        const std::optional<char32_t> c = next_utf8(utf8, pos);
        // Blanks, line ends and undecodable input all end a word.
        if (!c || *c == ' ' || *c == '\n') {
            end_word();
            continue;
        }
        // Box-drawing and block characters (U+2500 to U+259F) are skipped without ending the word,
        // so "│TEXT│" gives "TEXT" and "░▒▓█" gives nothing.
        if (*c >= 0x2500 && *c <= 0x259F) continue;
        letter = letter || (*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || *c >= 0x80;
        append_utf8(word, *c);
    }
    end_word();
    return out;
}

std::string section_words_of(const std::string& pc) {
    std::string text;
    // The reference text: the section as lay_out_section_lines lays it out, each byte decoded from
    // code page 437 and each line ended by '\n'.
    for (const LaidOutLine& line : lay_out_section_lines(pc)) {
        for (const uint8_t b : line) append_utf8(text, cp437_to_unicode(b));
        text += '\n';
    }
    return text;
}

std::string blocks_words_of(const std::vector<ReflowBlock>& blocks) {
    std::string text;
    // Each block's flowing text on a line of its own. Kept breaks and preformatted line ends also
    // come out as '\n', which words() treats like a blank.
    for (const ReflowBlock& block : blocks) text += block_text(block) + "\n";
    return text;
}

// A short input in UTF-8 with '\n' line ends, and the described blocks expected from it, in order.
struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> blocks;
};

TEST(SectionReflow, FindsEachKindOfBlock) {
    const Case cases[] = {
        {"prose lines join into a paragraph",
         "   It began, as every good party begins, with a car that should not have\n"
         "   been allowed on the road.\n",
         {"paragraph 1-2 It began, as every good party begins, with a car that should not have been allowed on the "
          "road."}},
        {"a blank line ends a paragraph",
         "One paragraph.\n\nAnother.\n",
         {"paragraph 1-1 One paragraph.", "paragraph 3-3 Another."}},
        {"a first line further in starts a paragraph",
         "     The first paragraph's opening line is indented by a few columns more\n"
         "   than the rest of it, as in a book.\n"
         "     And so is the second one's.\n",
         {"paragraph 1-2 The first paragraph's opening line is indented by a few columns more than the rest of it, "
          "as in a book.",
          "paragraph 3-3 And so is the second one's."}},
        {"decoration around a line makes a heading",
         "   ─── Friday: setting up ──────────────────\n"
         "   ░▒▓█ THE MUSIC COMPETITION █▓▒░\n",
         {"heading 1-1 Friday: setting up", "heading 2-2 THE MUSIC COMPETITION"}},
        {"an underlined line is a heading", "\nCHANGES\n=======\n\n",
         {"heading 2-3 CHANGES"}},
        {"a line in capitals alone is a heading", "\n  BEST OF THE YEAR\n\nText.\n",
         {"heading 2-2 BEST OF THE YEAR", "paragraph 4-4 Text."}},
        {"a sentence in capitals is no heading", "\nDO NOT FORMAT THIS DISK.\n",
         {"paragraph 2-2 DO NOT FORMAT THIS DISK."}},
        {"a row of decoration alone is a rule", "Above.\n\n  ════════════\n\nBelow.\n",
         {"paragraph 1-1 Above.", "rule 3-3 ", "paragraph 5-5 Below."}},
        {"list items keep their markers and join at the hanging indent",
         "   ■ New members. Please welcome Pell, Haruspex, Tamsin, the Vistula twins\n"
         "     and Little Orm to Vorel.\n"
         "   - Dash.\n"
         "   * Star.\n"
         "   12. Number.\n"
         "   b) Letter.\n",
         {"item 1-2 ■ New members. Please welcome Pell, Haruspex, Tamsin, the Vistula twins and Little Orm to Vorel.",
          "item 3-3 - Dash.", "item 4-4 * Star.", "item 5-5 12. Number.", "item 6-6 b) Letter."}},
        {"a frame stays as it is",
         "   ┌────────┐\n"
         "   │  TEXT  │\n"
         "   └────────┘\n",
         {"preformatted 1-3 ┌────────┐/│  TEXT  │/└────────┘"}},
        {"block-character art stays as it is", "  ▄▄  ▄▄\n  ██▄▄██\n",
         {"preformatted 1-2 ▄▄  ▄▄/██▄▄██"}},
        {"columns apart make a table",
         "     Title              Type\n"
         "     ─────────────────────────\n"
         "     Vorel: Thaw        demo\n",
         {"preformatted 1-3 Title              Type/─────────────────────────/Vorel: Thaw        demo"}},
        {"a table row further in stays in the table",
         "  Demo      1. Northern Line\n"
         "            2. Glasswork\n",
         {"preformatted 1-2 Demo      1. Northern Line/          2. Glasswork"}},
        {"a line far to the right stays as it is",
         "Enjoy the issue.\n"
         "                                                      Ondra, editor-in-chief\n",
         {"paragraph 1-1 Enjoy the issue.", "preformatted 2-2 Ondra, editor-in-chief"}},
        {"short lines keep their breaks",
         "Thanks for reading, and see you at the next party. If you want to write\n"
         "for us, send your text on a disk to the club address.\n"
         "\n"
         "Best regards,\n"
         "Ondra\n",
         {"paragraph 1-2 Thanks for reading, and see you at the next party. If you want to write for us, send your "
          "text on a disk to the club address.",
          "paragraph 4-5 Best regards,|Ondra"}},
        {"nothing", "", {}},
        {"blank lines only", "\n   \n\n", {}},
    };
    for (const Case& c : cases) {
        // The case's name is printed with a failure so the failing input can be told apart.
        EXPECT_EQ(described(reflow_section_bytes(pc_text(c.text))), c.blocks) << c.name;
    }
}

// A file in the reflow test-data directory and the described blocks expected from it.
struct TextCase {
    const char* file;
    std::vector<std::string> blocks;
};

TEST(SectionReflow, ReadsTextsAuthorsPasteIn) {
    const TextCase cases[] = {
        {"changelog.txt",
         {"heading 1-2 CHANGES", "heading 4-5 Version 1.3 (12 March 1995)",
          "item 7-8 * The viewer no longer crashes when PgUp is pressed on the first page of a section that is shorter "
          "than one screen.",
          "item 9-10 * Colour cycling is smoother on slow machines: the timer handler now skips a step instead of "
          "falling behind.",
          "item 11-11 - New switch /- to leave the timer alone.", "heading 13-14 Version 1.2 (2 January 1995)",
          "item 16-16 * First public release."}},
        {"licence.txt",
         {"preformatted 1-2 THE VOREL SHARING LICENCE/       Version 2",
          "item 4-5 1. You may copy this issue and give it to anyone, on any medium, as long as you copy it whole: the "
          "reader, the data file and this text.",
          "item 7-8 2. You may not sell it. You may ask for the price of the disk and the postage, and nothing more.",
          "item 10-11 3. The articles belong to their authors. Quote them if you like, but name the author and the "
          "issue.",
          "item 13-13 (a) A quote of up to one screen needs no permission.",
          "item 14-14 (b) Anything longer: ask the author first.",
          "paragraph 16-16 THERE IS NO WARRANTY. IF IT BREAKS, YOU KEEP BOTH PIECES."}},
        {"table.txt",
         {"paragraph 1-1 Scores after round two:",
          "preformatted 3-7 Name        Group        Points   Place/----------  -----------  -------  -----/Ilsabet     "
          "Vorel             87      1/Moss        Paperkite         85      2/Garrowby    Eleven Gates      79      3",
          "preformatted 9-11 +--------+--------+/| left   | right  |/+--------+--------+"}},
        {"signature.txt",
         {"paragraph 1-2 Thanks for reading, and see you at the next party. If you want to write for us, send your "
          "text on a disk to the club address.",
          "paragraph 4-6 Best regards,|Ondra|Vorel Digest, Brno", "paragraph 8-9 --|\"It is a feature now.\""}},
    };
    for (const TextCase& c : cases) {
        const std::string pc = pc_text(read_text(std::string(VOREL_REFLOW_TESTDATA) + "/" + c.file));
        const std::vector<ReflowBlock> blocks = reflow_section_bytes(pc);
        EXPECT_EQ(described(blocks), c.blocks) << c.file;
        // Beyond the expected blocks, the words of the blocks must equal the words of the laid-out
        // section, one for one and in order.
        EXPECT_EQ(words(blocks_words_of(blocks)), words(section_words_of(pc))) << c.file;
    }
}

// Over the sample issue and the pasted texts: every word once and in order;
// every preformatted line exactly a source line (less the common indent);
// every line of a flowing block one source line; the blocks in order and
// apart.
TEST(SectionReflow, KeepsEveryWordAndEveryPreformattedLine) {
    const std::vector<std::string> files = {
        std::string(VOREL_SAMPLES_DIR) + "/article.txt",       std::string(VOREL_SAMPLES_DIR) + "/newsletter.txt",
        std::string(VOREL_SAMPLES_DIR) + "/memberlist.txt",    std::string(VOREL_REFLOW_TESTDATA) + "/changelog.txt",
        std::string(VOREL_REFLOW_TESTDATA) + "/licence.txt",   std::string(VOREL_REFLOW_TESTDATA) + "/table.txt",
        std::string(VOREL_REFLOW_TESTDATA) + "/signature.txt",
    };
    for (const std::string& file : files) {
        const std::string pc = pc_text(read_text(file));
        // The lines are laid out once and passed to reflow_section, so lines[l - 1] below is the
        // line a block's 1-based numbers refer to.
        const std::vector<LaidOutLine> lines = lay_out_section_lines(pc);
        const std::vector<ReflowBlock> blocks = reflow_section(lines);
        EXPECT_EQ(words(blocks_words_of(blocks)), words(section_words_of(pc))) << file;
        int previous_last = 0;
        int joined = 0;
        for (const ReflowBlock& block : blocks) {
            EXPECT_GT(block.first_line, previous_last) << file;
            EXPECT_LE(block.first_line, block.last_line) << file;
            EXPECT_EQ(block.lines.size(), static_cast<size_t>(block.last_line - block.first_line + 1)) << file;
            previous_last = block.last_line;
            // Counts flowing blocks of more than one line, that is, blocks where lines were
            // actually joined.
            if ((block.kind == BlockKind::kParagraph || block.kind == BlockKind::kListItem) && block.lines.size() > 1)
                ++joined;
            if (block.kind != BlockKind::kPreformatted) continue;
            for (int l = block.first_line; l <= block.last_line; ++l) {
                std::string source;
                for (const uint8_t b : lines[l - 1]) append_utf8(source, cp437_to_unicode(b));
                // The source line with its trailing blanks cut, as preformatted lines are stored.
                // For an all-blank line, find_last_not_of gives npos, and npos + 1 wraps to 0,
                // giving "".
                source = source.substr(0, source.find_last_not_of(' ') + 1);
                // The common indent put back in front of the stored line must give the source line
                // exactly.
                std::string shown = std::string(block.indent, ' ') + block.lines[l - block.first_line];
                EXPECT_EQ(shown, source) << file << ":" << l;
            }
        }
        // Only paths containing "/samples/" must show more than three joined blocks, so a reflow
        // that left every line apart fails on them. The small test-data files have no such
        // minimum.
        if (file.find("/samples/") != std::string::npos) {
            EXPECT_GT(joined, 3) << file;
        }
    }
}

TEST(SectionReflow, SampleArticleReadsAsADocument) {
    const std::string pc = pc_text(read_text(std::string(VOREL_SAMPLES_DIR) + "/article.txt"));
    const std::vector<std::string> blocks = described(reflow_section_bytes(pc));
    // Stops before indexing if fewer than six blocks come back. Only the first four are inspected.
    ASSERT_GE(blocks.size(), 6u);
    // Only the start of the frame and of the long paragraph are compared, the rest of their text
    // being long.
    EXPECT_TRUE(blocks[0].starts_with("preformatted 1-4 ╔")) << blocks[0];
    EXPECT_EQ(blocks[1], "preformatted 6-7 written by Mirelle of Vorel,/on a train, with cold coffee");
    EXPECT_EQ(blocks[2], "heading 9-9 Thursday: the road north");
    EXPECT_TRUE(blocks[3].starts_with("paragraph 11-16 It began, as every good party begins, with a car that should "
                                      "not have been allowed on the road. Tobbe's"))
        << blocks[3];
}

TEST(SectionReflow, FindsTheBlockOfALine) {
    const std::vector<ReflowBlock> blocks = reflow_section_bytes(pc_text("\nOne\ntwo\n\n\nThree.\n\n"));
    ASSERT_EQ(described(blocks), (std::vector<std::string>{"paragraph 2-3 One two", "paragraph 6-6 Three."}));
    const int cases[][2] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 1}, {99, 1}};
    for (const auto& c : cases) EXPECT_EQ(block_of_line(blocks, c[0]), c[1]) << "line " << c[0];
    // With no blocks at all the answer is -1, whatever the line.
    EXPECT_EQ(block_of_line({}, 1), -1);
}

TEST(SectionReflow, NamesDecoration) {
    const std::pair<const char*, const char*> cases[] = {
        {"╔════╗", "frame"}, {"────────", "rule"}, {"═══", "rule"}, {"░▒▓█", "shading"},
        {"▄▄▄▄", "bar"},     {"-----", "rule"},   {"", ""},
    };
    // Box-drawing and block characters as well as ASCII dashes are named. The empty decoration has
    // the empty name.
    for (const auto& [decoration, name] : cases) EXPECT_EQ(decoration_name(decoration), name) << decoration;
}

TEST(SectionReflow, WritesJsonForThePage) {
    const std::vector<ReflowBlock> blocks = reflow_section_bytes(pc_text("  \"Hi\"\\ there\n  you.\n\n─── A ───\n"));
    // Quotes and backslashes in a line are escaped. "breaks" has one 0 or 1 between each pair of
    // lines: [0] for the two-line paragraph, [] for the one-line heading. The heading's decoration
    // is given by decoration_name ("rule"), not as written. Its bodyIndent of 4 is where "A"
    // starts after "─── ".
    EXPECT_EQ(blocks_json(blocks),
              "[{\"kind\":\"paragraph\",\"first\":1,\"last\":2,\"indent\":2,\"bodyIndent\":2,\"marker\":\"\","
              "\"decoration\":\"\",\"lines\":[\"\\\"Hi\\\"\\\\ there\",\"you.\"],\"breaks\":[0]},"
              "{\"kind\":\"heading\",\"first\":4,\"last\":4,\"indent\":0,\"bodyIndent\":4,\"marker\":\"\","
              "\"decoration\":\"rule\",\"lines\":[\"A\"],\"breaks\":[]}]");
}

}  // namespace
