#include "intro/flow.h"

#include "common/platform/platform.h"
#include "common/status/status.h"
#include "intro/data/intro_data.h"
#include "intro/fades.h"
#include "intro/globe.h"
#include "intro/intro_state.h"
#include "intro/runs.h"

namespace {

constexpr uint16_t kDacEntries = 256;
constexpr uint8_t kFirstEntry = 0;
constexpr uint8_t kLastEntry = 255;

const char* const kCreditLine = "Coded and Drawn by Kelvarn [Brenmoor]";

uint8_t* band_on_screen() {
    return graphics_frame() + kGlobeBandOffset;
}

}  // namespace

void start_intro() {
    // Read before anything changes the DAC: this is what the user gets back.
    dac_read(0, saved_palette.data(), kDacEntries);
    status_prefix_colour = 8;
    status_text_colour = 7;
    check_memory(kMemoryRequired);
    check_vga();
    // The DAC jumps to the text palette, then fades to black; nothing drawn
    // from here on is visible until the fade-in.
    fade_out_clamp(kFirstEntry, kLastEntry, kPictureFadeDelay, saved_palette);
    globe_texture = allocate(kGlobeBufferBytes);
    globe_band = allocate(kGlobeBufferBytes);
    unpack_runs(texture_stream, texture_stream_length, globe_texture, kGlobeBufferBytes);
    unpack_runs(backdrop_stream, backdrop_stream_length, graphics_frame(), kPictureBytes);
    build_chord_table();
    block_copy(picture_palette.data(), builtin_palette.data(), picture_palette.size());
}

void show_globe() {
    // The band starts as the backdrop behind the globe and is never cleared.
    block_copy(globe_band, band_on_screen(), kGlobeBufferBytes);
    draw_globe();
    block_copy(band_on_screen(), globe_band, kGlobeBufferBytes);
    fade_in_clamp(kFirstEntry, kLastEntry, kPictureFadeDelay, picture_palette);
    // The key is only looked for, not read: the finish drains it.
    do {
        draw_globe();
        block_copy(band_on_screen(), globe_band, kGlobeBufferBytes);
        scroll_texture();
        pace_frame();
    } while (!key_waiting());
}

void finish_intro() {
    release(globe_texture, kGlobeBufferBytes);
    release(globe_band, kGlobeBufferBytes);
    globe_texture = nullptr;
    globe_band = nullptr;
    fade_out_clamp(kFirstEntry, kLastEntry, kPictureFadeDelay, picture_palette);
    set_video_mode(kModeText);
    clear_screen();
    // The mode set loaded the default text colours; black them out so the
    // credit line is written unseen and then fades in.
    const Palette black_palette{};
    fade_out_clamp(kFirstEntry, kLastEntry, 0, black_palette);
    status_line(kCreditLine);
    fade_in_clamp(kFirstEntry, kLastEntry, kRestoreFadeDelay, saved_palette);
    dac_write(0, saved_palette.data(), kDacEntries);
    while (key_waiting()) read_key();
}

void intro_main() {
    start_intro();
    show_globe();
    finish_intro();
    halt(0);
}
