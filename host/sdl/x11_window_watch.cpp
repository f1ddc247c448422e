#include "host/sdl/x11_window_watch.h"

#if defined(VOREL_X11_CANVAS)

#include <X11/Xlib.h>

#include <SDL_syswm.h>

namespace {

Display* g_display = nullptr;
Window g_watched = 0;
bool g_gone = false;
XErrorHandler g_previous = nullptr;

int note_window_error(Display* display, XErrorEvent* error) {
    if (g_watched != 0 && error->resourceid == g_watched &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        g_gone = true;
        return 0;
    }
    return g_previous != nullptr ? g_previous(display, error) : 0;
}

}  // namespace

void x11_watch_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    g_display = info.info.x11.display;
    g_watched = info.info.x11.window;
    g_gone = false;
    // Once: the handler stays for the process's life, as SDL's calls on a
    // destroyed window (its own end among them) fail the same way.
    static const XErrorHandler previous = XSetErrorHandler(note_window_error);
    g_previous = previous;
    // The server's DestroyNotify comes as a window-manager event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool x11_window_destroyed_by(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && g_watched != 0 && x.xdestroywindow.window == g_watched) g_gone = true;
    return g_gone;
}

bool x11_window_gone() {
    return g_gone;
}

void x11_window_settle() {
    if (g_display != nullptr && g_gone) XSync(g_display, False);
    g_display = nullptr;
}

#else  // built without X11

void x11_watch_window(SDL_Window*) {}
bool x11_window_destroyed_by(const SDL_Event&) {
    return false;
}
bool x11_window_gone() {
    return false;
}
void x11_window_settle() {}

#endif
