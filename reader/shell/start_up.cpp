// The reader's start-up phases, in order, and its command-line switches.
#include <cstring>

#include "common/platform/platform.h"
#include "common/status/status.h"
#include "reader/data/builtin_items.h"
#include "reader/graphics/palette_control.h"
#include "reader/graphics/unpack_picture.h"
#include "reader/shell/reader_state.h"
#include "reader/shell/shell.h"
#include "reader/viewer/line_pool.h"

namespace {

constexpr int32_t kReaderMemoryThreshold = 200000;

void print_banner() {
    status_text("Vorel Digest v");
    text_colour = status_text_colour;
    write_number(kVersionMajor);
    write_text(".");
    write_number(kVersionMinor);
    write_text(" by Kelvarn  (/? for help)");
    write_newline();
}

void print_help_and_halt() {
    status_line("Help -- ");
    status_prefix.clear();
    status_line(" Parameters:");
    status_line("    /-  Turns off use of interrupts");
    status_line("    /?  Displays this Screen");
    halt(0);
}

}  // namespace

void parse_switches() {
    use_interrupts = true;
    for (int i = 1; i <= arg_count(); ++i) {
        const std::string argument = arg_text(i);
        if (argument == "/?")
            print_help_and_halt();
        else if (argument == "/-")
            use_interrupts = false;
    }
}

void start_up() {
    // 1. Status colours: the prefix in light grey, messages in green.
    status_prefix_colour = 7;
    status_text_colour = 2;
    // 2. Banner; the console colour stays green after it.
    print_banner();
    // 3.
    parse_switches();
    // 4. The text palette needs no heap.
    unpack_picture(text_palette_item.bytes, text_palette_item.length, text_palette.data(),
                   static_cast<uint16_t>(text_palette.size()));
    // 5.
    check_memory(kReaderMemoryThreshold);
    // 6.
    title_picture = allocate(kPictureBytes);
    menu_overlay = allocate(kPictureBytes);
    title_overlay = allocate(kPictureBytes);
    // 7. The pool takes what is left.
    fill_line_pool();
    // 8.
    load_resources();
    // 9.
    check_vga();
    // 10.
    set_palette(graphics_palette);
    // 11. Entries 0..223 black, to be faded in by the timer handler.
    if (use_interrupts) fade_palette(0, kLastCyclingColour, 1, graphics_palette);
    // 12.
    brightness = 0;
    // 13.
    hook_timer(true);
    // 14.
    block_copy(graphics_frame(), title_picture, kPictureBytes);
}

void shut_down() {
    dos_close(data_file);
    hook_timer(false);
    release(title_picture, kPictureBytes);
    release(menu_overlay, kPictureBytes);
    release(title_overlay, kPictureBytes);
    release_line_pool();
    set_palette(graphics_palette);
    set_video_mode(kModeText);
    clear_screen();
    text_colour = 7;
    while (key_waiting()) read_key();
}
