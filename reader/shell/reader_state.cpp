/*
 * Defines the reader's program-wide state with its starting values; the three picture pointers
 * stay null until start-up allocates their blocks.
 */
#include "reader/shell/reader_state.h"

bool use_interrupts = true;
uint8_t brightness = 0;

uint8_t* title_picture = nullptr;
uint8_t* menu_overlay = nullptr;
uint8_t* title_overlay = nullptr;

Palette text_palette{};
Palette graphics_palette{};

DosFile data_file;
DataDirectory directory{};

LinePool line_pool{};
TextReader text_reader{};

IndexedArray<uint8_t, 0, kDigitFontBytes - 1> digit_font_table{};

InterruptHandler saved_timer_vector = nullptr;
uint16_t rotation_index = 0;
