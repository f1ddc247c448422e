// The title sequence, the main menu and the two transitions between the
// graphics screen and the text-mode viewer. Every wait is counted in
// delay_ms steps; the brightness ramps are single-byte stores that the timer
// handler picks up at its next tick.
#include <cstdint>

#include "common/platform/platform.h"
#include "common/platform/types.h"
#include "reader/graphics/composition.h"
#include "reader/graphics/palette_control.h"
#include "reader/shell/reader_state.h"
#include "reader/shell/shell.h"
#include "reader/viewer/page_view.h"

namespace {

constexpr uint16_t kOpeningSteps = 600;  // of 10 ms: about 6 s of logo
constexpr uint16_t kOpeningStepMs = 10;
constexpr uint16_t kClosingSteps = 500;  // of 1 ms: about half a second
constexpr uint16_t kClosingStepMs = 1;
constexpr uint16_t kFadeStepMs = 5;  // 101 steps each way
constexpr uint8_t kFullBrightness = 100;

constexpr int8_t kFirstEntry = 1;
constexpr int8_t kExitEntry = 4;  // entries 1..3 open the sections

// A waiting key ends a wait; it is consumed there (for a key without a
// character only its leading 0).
void discard_waiting_key() {
    if (key_waiting()) read_key();
}

}  // namespace

void draw_title_overlay() {
    uint8_t* frame = graphics_frame();
    for (int32_t row = 1; row <= kScreenHeight; ++row) {
        for (int32_t column = 1; column <= kScreenWidth; ++column) {
            const int32_t offset = pixel_offset(row, column);
            if (title_overlay[offset] != 0) frame[offset] = title_overlay[offset];
        }
    }
}

void restore_title() {
    uint8_t* frame = graphics_frame();
    for (int32_t row = 1; row <= kScreenHeight; ++row) {
        for (int32_t column = 1; column <= kScreenWidth; ++column) {
            const int32_t offset = pixel_offset(row, column);
            // Only the pixels that differ are written.
            if (frame[offset] != title_picture[offset]) frame[offset] = title_picture[offset];
        }
    }
}

void run_title_and_menu() {
    draw_title_overlay();

    // Opening: the title fades in under the logo over the first 100 steps.
    uint16_t count = 0;
    do {
        ++count;
        delay_ms(kOpeningStepMs);
        if (brightness < kFullBrightness) ++brightness;
    } while (!key_waiting() && count < kOpeningSteps);
    discard_waiting_key();
    brightness = kFullBrightness;  // full at once when a key cut the fade short

    restore_title();
    draw_menu_overlay();
    run_menu();
    restore_menu_area();
    draw_title_overlay();

    // Closing: the logo once more.
    count = 0;
    do {
        ++count;
        delay_ms(kClosingStepMs);
    } while (!key_waiting() && count < kClosingSteps);
    discard_waiting_key();
}

void run_menu() {
    // set_palette already showed entry 1 as selected.
    int8_t selection = kFirstEntry;
    bool done = false;
    while (!done) {
        if (!key_waiting()) continue;
        const uint8_t key = read_key();
        if (key == 0) {
            const uint8_t scan_code = read_key();
            if (scan_code == kScanUp) {
                --selection;
                if (selection < kFirstEntry) selection = kExitEntry;
                highlight_menu_entry(selection);
            } else if (scan_code == kScanDown) {
                ++selection;
                if (selection > kExitEntry) selection = kFirstEntry;
                highlight_menu_entry(selection);
            }
        } else if (key == kCharEnter) {
            if (selection == kExitEntry) {
                done = true;
            } else {
                menu_to_viewer();
                view_section(static_cast<uint8_t>(selection));
                viewer_to_menu(selection);
            }
        }
    }
}

void menu_to_viewer() {
    restore_menu_area();
    brightness = kFullBrightness;
    for (;;) {
        delay_ms(kFadeStepMs);
        if (brightness == 0) break;
        --brightness;
    }
    // The handler goes before any palette load or mode change.
    hook_timer(false);
    block_fill(graphics_frame(), kPictureBytes, 0);
    set_palette(text_palette);
    set_video_mode(kModeText);
}

void viewer_to_menu(int8_t selected) {
    set_video_mode(kModeGraphics);
    set_palette(graphics_palette);
    if (use_interrupts) fade_palette(0, kLastCyclingColour, 1, graphics_palette);
    brightness = 0;
    hook_timer(true);
    block_copy(graphics_frame(), title_picture, kPictureBytes);
    brightness = 0;
    for (;;) {
        delay_ms(kFadeStepMs);
        if (brightness == kFullBrightness) break;
        ++brightness;
    }
    // The palette load above put entry 1's highlight back.
    highlight_menu_entry(selected);
    draw_menu_overlay();
}
