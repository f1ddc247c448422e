// The window's Ctrl+C: the visible text screen onto the desktop's clipboard.
#pragma once

#include "common/platform/machine_view.h"

// Puts what the text screen shows on the clipboard as UTF-8, lines with
// their trailing blanks cut (as the terminal gets it when a program ends).
// In graphics there is no text: nothing is copied. False when nothing was.
bool copy_text_screen(const Machine& machine);
