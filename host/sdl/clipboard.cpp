#include "host/sdl/clipboard.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "host/render/render.h"

// Copies the same trimmed, uncoloured rows a terminal gets; SDL reports failure with a nonzero
// result, which is printed and turns into false.
bool copy_text_screen(const Machine& machine) {
    if (machine.bios_mode != kModeText) return false;
    const std::string text = text_screen_for_terminal(machine, false);
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        std::fprintf(stderr, "cannot copy the text screen to the clipboard: %s\n", SDL_GetError());
        return false;
    }
    return true;
}
