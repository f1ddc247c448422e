/*
 * Drives view_section on the emulated machine with queued key words and reads the outcome off text
 * memory: the page rows, the status figures and their colours, and the title row. Redraws are
 * counted by watching, at every service call, for the cursor arriving at the status figures. This
 * yields the top line of each redraw in order. Two fixture-free tests check the built-in frame
 * cell by cell and the section titles.
 */
#include "reader/viewer/page_view.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/platform/bios_keys.h"
#include "reader/data/builtin_items.h"
#include "reader/viewer/section_file_fixture.h"

namespace {

// The key words the keyboard interrupt stores, from the platform's table;
// the cursor block's keys are the grey ones.
const uint16_t kKeyEsc = bios_key_word(kScanEsc, KeyModifier::none);
const uint16_t kKeyEnter = bios_key_word(kScanEnter, KeyModifier::none);
const uint16_t kKeyA = key_word_for_character('a');
const uint16_t kKeyDigit = key_word_for_character('1');
const uint16_t kKeyF1 = bios_key_word(kScanF1, KeyModifier::none);
const uint16_t kKeyLeft = grey_key_word(kScanLeft, KeyModifier::none);
const uint16_t kKeyRight = grey_key_word(kScanRight, KeyModifier::none);
const uint16_t kKeyUp = grey_key_word(kScanUp, KeyModifier::none);
const uint16_t kKeyDown = grey_key_word(kScanDown, KeyModifier::none);
const uint16_t kKeyPgUp = grey_key_word(kScanPageUp, KeyModifier::none);
const uint16_t kKeyPgDn = grey_key_word(kScanPageDown, KeyModifier::none);
const uint16_t kKeyHome = grey_key_word(kScanHome, KeyModifier::none);
const uint16_t kKeyEnd = grey_key_word(kScanEnd, KeyModifier::none);

// Lines are joined by CR LF with no line end after the last one. A trailing CR LF would open an
// extra empty line and shift every last_top_line figure by one.
std::string numbered_text(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "Line %03d", i);
        text += line;
        if (i < lines) text += "\r\n";
    }
    return text;
}

std::string numbered_line(int i) {
    char line[16];
    std::snprintf(line, sizeof line, "Line %03d", i);
    return line;
}

class ViewSection : public SectionFileTest {
protected:
    // Opens section `s` of `lines` numbered lines with the keys given (Esc
    // added) and returns the number of redraws it made.
    uint32_t view(int lines, std::vector<uint16_t> keys, uint8_t s = 1) {
        // Closes the file of an earlier view, so one test can open several views in turn.
        if (data_file.handle >= 0) dos_close(data_file);
        open_with_section(s, numbered_text(lines));
        // Esc is the only way out of the key loop; without it view_section would keep polling
        // forever.
        keys.push_back(kKeyEsc);
        for (uint16_t key : keys) EXPECT_TRUE(keyboard_push(key));
        tops_.clear();
        view_section(s);
        return static_cast<uint32_t>(tops_.size());
    }

    // The top lines of the redraws of the last view, the first one left out.
    std::vector<int32_t> redraw_tops() const { return {tops_.begin() + (tops_.empty() ? 0 : 1), tops_.end()}; }

    // Redraws seen on the screen: each one puts the page into text memory,
    // then writes the status figures from column 9 of row 25. So whenever the
    // cursor arrives there a redraw has just been made, and page row 1 shows
    // its top line ("Line 022").
    void at_service_call() override {
        const Machine& pc = emulated_pc();
        // The machine's cursor counts from 0, so column 8, row 24 is the viewer's column 9, row
        // 25, where draw_page starts the status figures. Only the step into that position is
        // counted, so each redraw adds one entry.
        const bool at_figures = pc.cursor_column == 8 && pc.cursor_row == 24;
        // Characters 6 to 8 of page row 1 are the three-digit number that numbered_line wrote.
        if (at_figures && !at_figures_) tops_.push_back(std::stoi(page_row(1).substr(5, 3)));
        at_figures_ = at_figures;
    }

    std::vector<int32_t> tops_;
    bool at_figures_ = false;

    // The status row from column 9 up to column 30.
    static std::string status() { return text_row(25).substr(8, 22); }

    // Page row r (1..21) as the page shows it: empty cells are 0.
    static std::string page_row(int r) { return text_row(2 + r); }

    // Rows past the section's end must hold only 0 cells. This also shows that the pool clear left
    // nothing from an earlier view.
    static void expect_page_from(int top, int lines) {
        for (int r = 1; r <= 21; ++r) {
            const int line = top + r - 1;
            const std::string text = line <= lines ? numbered_line(line) : "";
            std::string cells = text;
            cells.resize(80, '\0');
            EXPECT_EQ(page_row(r), cells) << "page row " << r;
        }
    }
};

// The figures followed by the eight trailing spaces draw_page writes, padded to the 22 columns
// that status() reads.
std::string status_text(const std::string& figures) {
    std::string s = figures + std::string(8, ' ');
    s.resize(22, ' ');
    return s;
}

TEST_F(ViewSection, OpensAtTheFirstLine) {
    EXPECT_EQ(view(150, {}), 1u);
    // 150 lines give last_top_line 150 - 20 = 130, and 1 * 100 / 130 is 0 in integer division.
    EXPECT_EQ(status(), status_text("1/130 (0%)"));
    expect_page_from(1, 150);
    for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(text_attribute(column, 3), 0x0F);
    }
    // Figures grey, punctuation green.
    const std::vector<std::pair<int, uint8_t>> colours = {{9, 0x07},  {10, 0x02}, {11, 0x07}, {13, 0x07},
                                                          {14, 0x02}, {15, 0x02}, {16, 0x07}, {17, 0x07},
                                                          {18, 0x02}, {19, 0x02}, {26, 0x02}};
    for (auto [column, attribute] : colours) {
        EXPECT_EQ(text_attribute(column, 25), attribute) << "column " << column;
    }
    EXPECT_EQ(text_row(25).substr(2, 5), "Line:");
}

TEST_F(ViewSection, EndJumpsAPagePerRedrawAndHomeComesBack) {
    view(150, {kKeyEnd});
    // End steps 21 per redraw from 1: 22, 43, ... 127, and then 148 is clamped to 130. Home steps
    // back by 21 from 130 to 4, and then -17 is clamped to 1.
    EXPECT_EQ(redraw_tops(), (std::vector<int32_t>{22, 43, 64, 85, 106, 127, 130}));
    EXPECT_EQ(status(), status_text("130/130 (100%)"));
    expect_page_from(130, 150);
    view(150, {kKeyEnd, kKeyHome});
    EXPECT_EQ(redraw_tops(), (std::vector<int32_t>{22, 43, 64, 85, 106, 127, 130, 109, 88, 67, 46, 25, 4, 1}));
    EXPECT_EQ(status(), status_text("1/130 (0%)"));
    expect_page_from(1, 150);
}

TEST_F(ViewSection, PageDownSlidesOneLinePerRedraw) {
    // PgDn is 21 single-line scrolls, each with its own redraw, so the tops run 2 to 22. The
    // status shows 22 * 100 / 130 = 16.
    EXPECT_EQ(view(150, {kKeyPgDn}), 1u + 21u);
    const std::vector<int32_t> tops = redraw_tops();
    for (size_t i = 0; i < tops.size(); ++i) EXPECT_EQ(tops[i], static_cast<int32_t>(i + 2));
    EXPECT_EQ(status(), status_text("22/130 (16%)"));
    expect_page_from(22, 150);
    EXPECT_EQ(view(150, {kKeyPgDn, kKeyPgUp}), 1u + 21u + 21u);
    EXPECT_EQ(status(), status_text("1/130 (0%)"));
}

TEST_F(ViewSection, PageDownStopsAtTheLastTopLine) {
    // End, five lines up, then PgDn: five single-line redraws.
    view(150, {kKeyEnd, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyPgDn});
    const std::vector<int32_t> tops = redraw_tops();
    // End makes 7 redraws and the five Up keys 5 more, taking the top from 130 to 125. PgDn then
    // scrolls only while top_line is below 130, so just 5 of its 21 steps draw.
    ASSERT_EQ(tops.size(), 7u + 5u + 5u);
    EXPECT_EQ(std::vector<int32_t>(tops.begin() + 12, tops.end()), (std::vector<int32_t>{126, 127, 128, 129, 130}));
    EXPECT_EQ(status(), status_text("130/130 (100%)"));
}

TEST_F(ViewSection, ShorterStatusLeavesNoStrayCharacter) {
    // 5 pages down reach 106; six lines up 100, one more 99.
    std::vector<uint16_t> keys(5, kKeyPgDn);
    // Five PgDn reach 106, and seven Up bring it to 99, with 99 * 100 / 130 = 76. The status of 99
    // is one character shorter than that of 100, so the trailing spaces must cover the old last
    // character.
    keys.insert(keys.end(), 7, kKeyUp);
    view(150, keys);
    const std::vector<int32_t> tops = redraw_tops();
    ASSERT_GE(tops.size(), 2u);
    EXPECT_EQ(tops[tops.size() - 2], 100);
    EXPECT_EQ(tops.back(), 99);
    EXPECT_EQ(text_row(25).substr(0, 77), "  Line: 99/130 (76%)" + std::string(57, ' '));
    EXPECT_EQ(text_row(25).substr(77), "\xfakN");
}

TEST_F(ViewSection, KeysWithoutMeaningDrawNothing) {
    // Enter and the letters are characters that the key loop ignores. F1, Left and Right bring
    // scan codes act_on_scan_code has no case for, so only the opening draw happens.
    EXPECT_EQ(view(150, {kKeyEnter, kKeyA, kKeyDigit, kKeyF1, kKeyLeft, kKeyRight}), 1u);
    EXPECT_EQ(status(), status_text("1/130 (0%)"));
    expect_page_from(1, 150);
}

TEST_F(ViewSection, ShortSectionHasOnePage) {
    // 21 lines give last_top_line max(21 - 20, 1) = 1, so neither PgDn nor PgUp ever scrolls, and
    // 1 * 100 / 1 = 100.
    EXPECT_EQ(view(21, {kKeyPgDn, kKeyPgUp}), 1u);
    EXPECT_EQ(status(), status_text("1/1 (100%)"));
    // Up, Down, Home and End each redraw once even at the limit. scroll_back and scroll_forward
    // always draw, and go_home and go_end loop at least once.
    EXPECT_EQ(view(5, {kKeyUp, kKeyDown, kKeyHome, kKeyEnd}), 1u + 4u);
    EXPECT_EQ(status(), status_text("1/1 (100%)"));
    expect_page_from(1, 5);
}

TEST_F(ViewSection, TwentyTwoLinesScrollByOne) {
    // 22 lines give last_top_line 2, so the single extra line is one Down away, and 1 * 100 / 2 =
    // 50.
    EXPECT_EQ(view(22, {}), 1u);
    EXPECT_EQ(status(), status_text("1/2 (50%)"));
    // The second Down is clamped at 2 but still redraws, hence 3 redraws in all.
    EXPECT_EQ(view(22, {kKeyDown, kKeyDown}), 3u);
    EXPECT_EQ(status(), status_text("2/2 (100%)"));
    expect_page_from(2, 22);
}

TEST_F(ViewSection, TitleRowNamesSectionAndIssue) {
    // view_section writes the section title from column 1 and a '#' plus the issue number from
    // column 52. The text between them comes from the copied frame.
    directory.issue_number = 12;
    view(3, {}, 2);
    const std::string row = text_row(1);
    EXPECT_EQ(row.substr(0, 28), "Newsletter" + std::string(18, ' '));
    EXPECT_EQ(row.substr(28, 26), "Vorel Digest  -  Issue #12");
    EXPECT_EQ(row.substr(54), std::string(26, ' '));
    for (int column = 1; column <= 10; ++column) EXPECT_EQ(text_attribute(column, 1), 0x0F);
    for (int column = 52; column <= 54; ++column) EXPECT_EQ(text_attribute(column, 1), 0x02);
}

TEST_F(ViewSection, IssueNumberHasNoFixedWidth) {
    // write_number takes only as many cells as the figure needs, so the cell after it still shows
    // the frame's space.
    for (auto [issue, text] : {std::pair{7, "#7 "}, std::pair{65535, "#65535 "}}) {
        directory.issue_number = static_cast<uint16_t>(issue);
        view(3, {}, 1);
        EXPECT_EQ(text_row(1).substr(0, 7), "Article");
        EXPECT_EQ(text_row(1).substr(51, std::string(text).size()), text);
    }
}

// view_section returns without restoring the screen, and the key loop consumes the Esc itself, so
// no key is left waiting.
TEST_F(ViewSection, EscReturnsWithTheViewerStillShowing) {
    view(150, {});
    EXPECT_FALSE(key_waiting());
    EXPECT_EQ(text_row(2), std::string(80, '\xdc'));
    EXPECT_EQ(text_row(24), std::string(80, '\xdf'));
}

// The built-in frame, range by range; every cell is covered exactly once.
TEST(ViewerFrame, CellForCell) {
    struct Range {
        int row, first, last;
        std::string characters;  // one character repeated, or the exact text
        uint8_t attribute;
    };
    // Rows 3 to 23 are checked below as blank page rows. Together with these ranges, each of the
    // 2000 cells must be met exactly once.
    const std::vector<Range> ranges = {
        {1, 1, 28, " ", 0x0F},      {1, 29, 42, "Vorel Digest  ", 0x02},
        {1, 43, 45, "-  ", 0x08},   {1, 46, 50, "Issue", 0x02},
        {1, 51, 80, " ", 0x0F},     {2, 1, 80, "\xdc", 0x08},
        {24, 1, 80, "\xdf", 0x08},  {25, 1, 2, " ", 0x08},
        {25, 3, 7, "Line:", 0x02},  {25, 8, 77, " ", 0x0F},
        {25, 78, 78, "\xfa", 0x08}, {25, 79, 80, "kN", 0x08},
    };
    // One counter for every 2-byte cell, 80 columns by 25 rows. The index is the byte offset
    // divided by 2.
    std::vector<int> covered(2000, 0);
    auto check = [&](const Range& r) {
        for (int column = r.first; column <= r.last; ++column) {
            const int32_t offset = cell_offset(column, r.row);
            const char expected = r.characters.size() == 1 ? r.characters[0] : r.characters[column - r.first];
            EXPECT_EQ(viewer_frame[offset], static_cast<uint8_t>(expected)) << "row " << r.row << " column " << column;
            EXPECT_EQ(viewer_frame[offset + 1], r.attribute) << "row " << r.row << " column " << column;
            ++covered[offset / 2];
        }
    };
    for (const Range& r : ranges) check(r);
    for (int row = 3; row <= 23; ++row) check({row, 1, 80, " ", 0x0F});
    for (int cell = 0; cell < 2000; ++cell) EXPECT_EQ(covered[cell], 1) << "cell " << cell;
}

// section_titles is indexed from 1 by section number, the same way view_section uses it for the
// title row.
TEST(SectionTitles, NameTheThreeSections) {
    EXPECT_STREQ(section_titles[1], "Article");
    EXPECT_STREQ(section_titles[2], "Newsletter");
    EXPECT_STREQ(section_titles[3], "Memberlist");
}

}  // namespace
