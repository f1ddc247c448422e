/*
 * Gives the window a canvas in memory shared with the X server through the MIT-SHM extension:
 * frames are scaled into an XImage whose pixels live in a System V shared segment, and
 * XShmPutImage copies the drawn rectangles to the window. x11_canvas_open accepts a window only if
 * it is on X11 and one trial attach succeeds; x11_canvas_pixels remakes the image whenever the
 * window's pixel size changes; x11_canvas_show sends rectangles. Close detaches and frees through
 * the server, while drop only lets go locally. Built without VOREL_X11_CANVAS, every call reports
 * no canvas.
 */
#include "host/sdl/x11_canvas.h"

#if defined(VOREL_X11_CANVAS)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <initializer_list>

#include <SDL_syswm.h>

// Display and xwindow come from SDL's window-manager info, visual and depth from the window's
// attributes; image is null whenever no segment is attached, and segment holds what drop_image
// must release.
struct X11Canvas {
    SDL_Window* window = nullptr;
    Display* display = nullptr;
    Window xwindow = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
};

namespace {

// False when SDL does not run the window on X11, so callers fall back to other canvases.
bool x11_of(SDL_Window* window, Display*& display, Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr;
}

// Set by the handler while an attach is checked: the server refused it (a
// remote server, or one that may not see this process's memory).
bool g_attach_failed = false;

// Returning here keeps Xlib's default handler, which would end the process, from seeing a refused
// attach.
int note_attach_error(Display*, XErrorEvent*) {
    g_attach_failed = true;
    return 0;
}

// The shift of a channel's mask when it is 8 bits at 0, 8 or 16; else -1.
int byte_shift(unsigned long mask) {
    // Example: a mask of 0xFF0000 gives 16; a 5-6-5 red mask of 0xF800 matches none and gives -1.
    for (int shift : {0, 8, 16}) {
        if (mask == 0xFFul << shift) return shift;
    }
    return -1;
}

void drop_image(X11Canvas& canvas) {
    if (canvas.image == nullptr) return;
    XShmDetach(canvas.display, &canvas.segment);
    // The server stops reading the segment before it goes.
    XSync(canvas.display, False);
    shmdt(canvas.segment.shmaddr);
    // Cleared so XDestroyImage does not free the shared memory as if it were its own.
    canvas.image->data = nullptr;
    XDestroyImage(canvas.image);
    canvas.image = nullptr;
    canvas.segment = XShmSegmentInfo{};
}

// A shared image of `width` x `height`, attached to the server.
bool make_image(X11Canvas& canvas, int width, int height) {
    XImage* image =
        XShmCreateImage(canvas.display, canvas.visual, static_cast<unsigned>(canvas.depth), ZPixmap, nullptr,
                        &canvas.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) return false;
    // Only 32-bit little-endian pixels with each channel a whole byte match the PixelLayout the
    // scaler writes; anything else fails, and the caller falls back.
    const bool usable = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        byte_shift(image->red_mask) >= 0 && byte_shift(image->green_mask) >= 0 &&
                        byte_shift(image->blue_mask) >= 0;
    // bytes_per_line may include padding beyond width * 4, so the segment is sized by it.
    const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
    canvas.segment.shmid = usable ? shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600) : -1;
    if (canvas.segment.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    canvas.segment.shmaddr = static_cast<char*>(shmat(canvas.segment.shmid, nullptr, 0));
    canvas.segment.readOnly = False;
    bool attached = false;
    if (canvas.segment.shmaddr != reinterpret_cast<char*>(-1)) {
        // Errors from earlier requests reach the old handler first, so they are not taken for a
        // refused attach.
        XSync(canvas.display, False);
        g_attach_failed = false;
        auto* previous = XSetErrorHandler(note_attach_error);
        attached = XShmAttach(canvas.display, &canvas.segment) != 0;
        // Waits for the server's answer while the noting handler is still installed.
        XSync(canvas.display, False);
        XSetErrorHandler(previous);
        attached = attached && !g_attach_failed;
    }
    // Gone once both sides let go of it, even if this process is killed.
    shmctl(canvas.segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (canvas.segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(canvas.segment.shmaddr);
        XDestroyImage(image);
        canvas.segment = XShmSegmentInfo{};
        return false;
    }
    image->data = canvas.segment.shmaddr;
    canvas.image = image;
    return true;
}

}  // namespace

X11Canvas* x11_canvas_open(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11_of(window, display, xwindow) || XShmQueryExtension(display) == False) return nullptr;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, xwindow, &attributes) == 0) return nullptr;
    // gc and image stay null until made below, so x11_canvas_close can free a half-built canvas.
    auto* canvas = new X11Canvas{window, display, xwindow, attributes.visual, attributes.depth};
    XGCValues values{};
    values.graphics_exposures = False;
    canvas->gc = XCreateGC(display, xwindow, GCGraphicsExposures, &values);
    // One image to prove the server takes shared memory from us.
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    // A window that reports no size still gets a 1x1 trial image; the first frame replaces it
    // because the sizes differ.
    if (canvas->gc == nullptr || !make_image(*canvas, width > 0 ? width : 1, height > 0 ? height : 1)) {
        x11_canvas_close(canvas);
        return nullptr;
    }
    return canvas;
}

bool x11_canvas_pixels(X11Canvas* canvas, Canvas& out, bool& fresh) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(canvas->window, &width, &height);
    // A zero size makes open_canvas close this canvas and use SDL's surface from then on.
    if (width <= 0 || height <= 0) return false;
    if (canvas->image == nullptr || canvas->image->width != width || canvas->image->height != height) {
        drop_image(*canvas);
        if (!make_image(*canvas, width, height)) return false;
        // The new image holds no drawn pixels, so present clears and draws everything.
        fresh = true;
    }
    const XImage& image = *canvas->image;
    out = Canvas{
        reinterpret_cast<uint8_t*>(image.data), image.bytes_per_line, image.width, image.height,
        PixelLayout{byte_shift(image.red_mask), byte_shift(image.green_mask), byte_shift(image.blue_mask), 0}};
    return true;
}

void x11_canvas_show(X11Canvas* canvas, const SDL_Rect* rects, int count) {
    if (canvas->image == nullptr) return;
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& r = rects[i];
        // No completion event is asked for; XFlush sends the puts without waiting for the server.
        XShmPutImage(canvas->display, canvas->xwindow, canvas->gc, canvas->image, r.x, r.y, r.x, r.y,
                     static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), False);
    }
    XFlush(canvas->display);
}

void x11_canvas_close(X11Canvas* canvas) {
    if (canvas == nullptr) return;
    drop_image(*canvas);
    if (canvas->gc != nullptr) XFreeGC(canvas->display, canvas->gc);
    delete canvas;
}

void x11_canvas_drop(X11Canvas* canvas) {
    if (canvas == nullptr) return;
    if (canvas->image != nullptr) {
        // No XShmDetach or XSync: nothing waits on a connection that may be gone.
        shmdt(canvas->segment.shmaddr);
        canvas->image->data = nullptr;
        XDestroyImage(canvas->image);
    }
    // Only queued: Xlib sends nothing on a connection it found broken.
    if (canvas->gc != nullptr) XFreeGC(canvas->display, canvas->gc);
    delete canvas;
}

// 1 when SDL or Xlib already has events or the connection turns readable, 0 on timeout, -1 off
// X11; the flush sends buffered requests before sleeping.
int x11_wait_for_event(SDL_Window* window, int timeout_ms) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11_of(window, display, xwindow)) return -1;
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return 1;
    XFlush(display);
    if (XEventsQueued(display, QueuedAlready) > 0) return 1;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    // A signal ends the wait early, as it ends any sleep.
    return poll(&connection, 1, timeout_ms) > 0 ? 1 : 0;
}

#else  // built without X11: SDL's surface everywhere

X11Canvas* x11_canvas_open(SDL_Window*) {
    return nullptr;
}
bool x11_canvas_pixels(X11Canvas*, Canvas&, bool&) {
    return false;
}
void x11_canvas_show(X11Canvas*, const SDL_Rect*, int) {}
void x11_canvas_close(X11Canvas*) {}
void x11_canvas_drop(X11Canvas*) {}
int x11_wait_for_event(SDL_Window*, int) {
    return -1;
}

#endif
