#include "tools/vorel-issue/stand_ins.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "common/cp437/cp437.h"

namespace {

// A character counts as shown only if it maps to a code page 437 byte other than 00h, 07h, 08h,
// 09h, 0Ah and 0Dh. The reader's loader acts on several of these bytes instead of drawing them.
bool viewer_shows(char32_t c) {
    const std::optional<uint8_t> code = unicode_to_cp437(c);
    return code && *code != 0x00 && *code != 0x07 && *code != 0x08 && *code != 0x09 && *code != 0x0A && *code != 0x0D;
}

// Each entry stands for a character the viewer cannot show, once, with
// characters it can.
TEST(StandIns, ReplaceOnlyWhatTheViewerLacksWithWhatItShows) {
    std::set<char32_t> seen;
    for (const StandIn& entry : stand_in_table()) {
        // insert().second is false for a character already seen, which flags a duplicate entry.
        EXPECT_TRUE(seen.insert(entry.character).second) << entry.name;
        EXPECT_FALSE(viewer_shows(entry.character)) << entry.name;
        size_t pos = 0;
        while (pos < entry.replacement.size()) {
            const std::optional<char32_t> c = next_utf8(entry.replacement, pos);
            // ASSERT ends the test at an undecodable replacement instead of carrying on through
            // it.
            ASSERT_TRUE(c.has_value()) << entry.name;
            EXPECT_TRUE(viewer_shows(*c)) << entry.name;
        }
    }
}

// The authors' guide lists every entry as the table has it.
TEST(StandIns, TheAuthorsGuideListsEveryOne) {
    std::ifstream file(std::string(VOREL_DOCS_DIR) + "/authoring.md");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    const std::string guide = text.str();
    size_t rows = 0;
    for (const StandIn& entry : stand_in_table()) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(entry.character));
        const std::string becomes = entry.replacement.empty()  ? "nothing"
                                    : entry.replacement == " " ? "space"
                                                               : "`" + std::string(entry.replacement) + "`";
        // The expected row text is built from the cells, for example " | U+00AD | nothing | " or "
        // | U+2026 | `...` | ".
        EXPECT_NE(guide.find(" | " + std::string(code) + " | " + becomes + " | "), std::string::npos) << code;
        ++rows;
    }
    // The minimum count stops an emptied table from passing the loop above with nothing checked.
    EXPECT_GE(rows, 40u);
}

}  // namespace
