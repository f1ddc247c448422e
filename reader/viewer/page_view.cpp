#include "reader/viewer/page_view.h"

#include "common/platform/platform.h"
#include "reader/data/builtin_items.h"
#include "reader/shell/reader_state.h"
#include "reader/viewer/line_pool.h"
#include "reader/viewer/section_loader.h"

namespace {

constexpr uint8_t kTitleRow = 1;
constexpr uint8_t kIssueColumn = 52;

constexpr uint8_t kPageColour = 0x0F;  // bright white on black
constexpr uint8_t kFigureColour = 0x07;  // light grey on black
constexpr uint8_t kLabelColour = 0x02;  // green on black

// The view of the section being shown; set up afresh by view_section.
int32_t line_count = 1;
int32_t top_line = 1;
int32_t last_top_line = 1;  // line_count - 20, at least 1

// Page steps move one line per redraw, so the text slides through the page.
void page_up() {
    for (uint8_t step = 1; step <= kPageLines; ++step) {
        if (top_line > 1) scroll_back(1);
    }
}

void page_down() {
    for (uint8_t step = 1; step <= kPageLines; ++step) {
        if (top_line < last_top_line) scroll_forward(1);
    }
}

// Home and End jump a page per redraw, at least once.
void go_home() {
    do {
        scroll_back(kPageLines);
    } while (top_line != 1);
}

void go_end() {
    do {
        scroll_forward(kPageLines);
    } while (top_line != last_top_line);
}

void act_on_scan_code(uint8_t scan_code) {
    switch (scan_code) {
        case kScanUp:
            scroll_back(1);
            break;
        case kScanDown:
            scroll_forward(1);
            break;
        case kScanPageUp:
            page_up();
            break;
        case kScanPageDown:
            page_down();
            break;
        case kScanHome:
            go_home();
            break;
        case kScanEnd:
            go_end();
            break;
        default:
            break;  // keys without a meaning draw nothing
    }
}

// Polls the keyboard without pause until Esc. Characters other than Esc are
// ignored; a 0 brings the scan code of a cursor key.
void run_key_loop() {
    uint8_t last_key = 0;
    do {
        if (!key_waiting()) continue;
        last_key = read_key();
        if (last_key == 0) {
            act_on_scan_code(read_key());
            last_key = 0;
        }
    } while (last_key != kCharEsc);
}

}  // namespace

void view_section(uint8_t s) {
    clear_line_pool();
    line_count = load_section(s);
    top_line = 1;
    last_top_line = line_count - (kPageLines - 1);
    if (last_top_line < 1) last_top_line = 1;

    block_copy(text_frame(), viewer_frame.data(), kTextScreenBytes);

    goto_xy(1, kTitleRow);
    text_colour = kPageColour;
    write_text(section_titles[s]);

    goto_xy(kIssueColumn, kTitleRow);
    text_colour = kLabelColour;
    write_text("#");
    write_number(directory.issue_number);

    draw_page();
    run_key_loop();
}

// The 21 page rows go straight into text memory; only the status figures
// are console writes. The trailing spaces wipe out a longer earlier status.
void draw_page() {
    uint8_t* frame = text_frame();
    for (int32_t i = 0; i < kPageLines; ++i) {
        const Line& line = *line_pool.lines[top_line + i];
        for (int32_t k = 1; k <= kLineBytes; ++k) {
            const int32_t offset = cell_offset(k, kFirstPageRow + i);
            frame[offset] = line[k];
            frame[offset + 1] = kPageColour;
        }
    }

    goto_xy(kStatusColumn, kStatusRow);
    text_colour = kFigureColour;
    write_number(top_line);
    text_colour = kLabelColour;
    write_text("/");
    text_colour = kFigureColour;
    write_number(last_top_line);
    text_colour = kLabelColour;
    write_text(" (");
    text_colour = kFigureColour;
    write_number(top_line * 100 / last_top_line);
    write_text("%");
    text_colour = kLabelColour;
    write_text(")        ");
    text_colour = kFigureColour;
}

void scroll_back(uint8_t n) {
    top_line = top_line - n;
    if (top_line < 1) top_line = 1;
    draw_page();
}

void scroll_forward(uint8_t n) {
    top_line = top_line + n;
    if (top_line > last_top_line) top_line = last_top_line;
    draw_page();
}
