// The reader's frame: main sequence, start-up, switches, resources, shutdown,
// and the title sequence with the menu.
#pragma once

#include <cstdint>

void reader_main();
void start_up();
void parse_switches();
void load_resources();
void shut_down();

void run_title_and_menu();
void draw_title_overlay();
void restore_title();
void run_menu();
void menu_to_viewer();
void viewer_to_menu(int8_t selected);
