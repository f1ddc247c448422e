/*
 * Draws a window's frames into two wl_shm buffers and attaches them to SDL's Wayland surface
 * itself; events for its own objects arrive on a private queue that only these functions dispatch.
 * wayland_canvas_open binds wl_shm. wayland_canvas_pixels sizes the buffers to the window and
 * picks one the compositor has released, first copying in what was drawn into the other one
 * meanwhile. wayland_canvas_show records damage and either commits at once or holds the frame
 * until the frame callback arrives, and wayland_canvas_flush then commits it. The expected order
 * per frame is pixels, draw, show, with flush called between frames.
 */
#include "host/sdl/wayland_canvas.h"

#if defined(VOREL_WAYLAND)

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr int kBufferCount = 2;
// Damage kept for a held-back frame before it becomes one bounding rectangle.
constexpr size_t kMostDamage = 16;

// One buffer's slice of the shared pool; its address is the listener data of its wl_buffer, so the
// release event finds it through the heap-held canvas.
struct Buffer {
    wl_buffer* buffer = nullptr;
    uint8_t* pixels = nullptr;
    bool busy = false;  // the compositor holds it
    // What was drawn into the other buffers since this one was last drawn.
    SDL_Rect stale{0, 0, 0, 0};
};

// A rectangle of zero or negative size counts as nothing, which lets stale and damage start from
// {0,0,0,0}; bounding({0,0,0,0}, {4,4,8,8}) is {4,4,8,8}, and {0,0,2,2} with {10,10,2,2} gives
// {0,0,12,12}.
SDL_Rect bounding(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    SDL_Rect r;
    SDL_UnionRect(&a, &b, &r);
    return r;
}

}  // namespace

struct WaylandCanvas {
    SDL_Window* window = nullptr;
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    // The display and SDL's surface, their events on our queue (SDL reads
    // the connection; our queue is dispatched here).
    wl_display* display_on_queue = nullptr;
    wl_surface* surface_on_queue = nullptr;
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    int width = 0;
    int height = 0;
    // One memfd and one mapping of `bytes` hold both buffers back to back.
    int fd = -1;
    uint8_t* memory = nullptr;
    size_t bytes = 0;
    std::array<Buffer, kBufferCount> buffers;
    int drawing = -1;  // the buffer being drawn into, -1: none yet
    int latest = -1;  // the buffer with the newest frame
    wl_callback* frame = nullptr;  // the compositor has not asked for the next frame yet
    bool held = false;  // a frame drawn into `drawing` waits for the frame callback
    // Rectangles for the next commit; while a frame is held, later show calls keep adding to them,
    // since they draw into the same buffer.
    std::vector<SDL_Rect> damage;
};

namespace {

// Binds only the first wl_shm announced, at version 1; every other global is ignored.
void registry_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* canvas = static_cast<WaylandCanvas*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && canvas->shm == nullptr) {
        canvas->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}
void registry_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{registry_global, registry_global_remove};

// The compositor no longer reads this buffer, so pixels may draw into it again.
void buffer_release(void* data, wl_buffer*) {
    static_cast<Buffer*>(data)->busy = false;
}
const wl_buffer_listener kBufferListener{buffer_release};

// The compositor wants the next frame: clearing `frame` lets show or flush commit.
void frame_done(void* data, wl_callback* callback, uint32_t) {
    auto* canvas = static_cast<WaylandCanvas*>(data);
    wl_callback_destroy(callback);
    canvas->frame = nullptr;
}
const wl_callback_listener kFrameListener{frame_done};

// Resets every size and index to none, so the next pixels call sees a size change and rebuilds;
// the frame callback is left in place and still paces the next commit.
void drop_buffers(WaylandCanvas& c) {
    for (Buffer& b : c.buffers) {
        if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
        b = Buffer{};
    }
    if (c.memory != nullptr) munmap(c.memory, c.bytes);
    if (c.fd >= 0) close(c.fd);
    c.memory = nullptr;
    c.fd = -1;
    c.bytes = 0;
    c.width = c.height = 0;
    c.drawing = c.latest = -1;
    c.held = false;
    c.damage.clear();
}

// Buffers of `width` x `height` (XRGB, which every compositor takes) in one
// shared-memory pool.
bool make_buffers(WaylandCanvas& c, int width, int height) {
    // For 640 x 480: stride is 2560 bytes, one buffer is 1,228,800 bytes, the pool is 2,457,600,
    // and buffer 1 starts at offset 1,228,800.
    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t one = stride * static_cast<size_t>(height);
    c.fd = memfd_create("vorel-canvas", MFD_CLOEXEC);
    if (c.fd < 0) return false;
    c.bytes = one * kBufferCount;
    if (ftruncate(c.fd, static_cast<off_t>(c.bytes)) != 0) {
        // drop_buffers closes the memfd; memory is still null, so nothing is unmapped.
        drop_buffers(c);
        return false;
    }
    void* memory = mmap(nullptr, c.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, c.fd, 0);
    if (memory == MAP_FAILED) {
        drop_buffers(c);
        return false;
    }
    c.memory = static_cast<uint8_t*>(memory);
    wl_shm_pool* pool = wl_shm_create_pool(c.shm, c.fd, static_cast<int32_t>(c.bytes));
    for (int i = 0; i < kBufferCount; ++i) {
        Buffer& b = c.buffers[i];
        b.pixels = c.memory + one * static_cast<size_t>(i);
        b.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(one * static_cast<size_t>(i)), width, height,
                                             static_cast<int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
    }
    // The buffers keep the pool's memory after the pool object is destroyed.
    wl_shm_pool_destroy(pool);
    // Size is recorded only on success, so a failed make leaves 0 x 0 and the next pixels call
    // tries again.
    c.width = width;
    c.height = height;
    return true;
}

// Copies row by row within one layout: for r = {10, 2, 5, 3} at width 640, the first row starts at
// 2 * 2560 + 40 = 5160 and each of the three rows is 20 bytes.
void copy_rect(const WaylandCanvas& c, const Buffer& from, Buffer& to, const SDL_Rect& r) {
    const size_t stride = static_cast<size_t>(c.width) * 4;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(r.x) * 4;
        std::memcpy(to.pixels + at, from.pixels + at, static_cast<size_t>(r.w) * 4);
    }
}

// The frame callback is requested before the commit so that it belongs to this frame; busy is set
// here and cleared by the release event.
void commit(WaylandCanvas& c) {
    Buffer& b = c.buffers[c.drawing];
    wl_surface_attach(c.surface_on_queue, b.buffer, 0, 0);
    for (const SDL_Rect& r : c.damage) wl_surface_damage_buffer(c.surface_on_queue, r.x, r.y, r.w, r.h);
    c.frame = wl_surface_frame(c.surface_on_queue);
    wl_callback_add_listener(c.frame, &kFrameListener, &c);
    wl_surface_commit(c.surface_on_queue);
    wl_display_flush(c.display);
    b.busy = true;
    c.latest = c.drawing;
    c.drawing = -1;
    c.held = false;
    c.damage.clear();
}

}  // namespace

WaylandCanvas* wayland_canvas_open(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
        info.info.wl.display == nullptr || info.info.wl.surface == nullptr) {
        return nullptr;
    }
    auto* c = new WaylandCanvas;
    c->window = window;
    c->display = info.info.wl.display;
    c->queue = wl_display_create_queue(c->display);
    // Wrappers send requests whose replies land on our queue, while SDL keeps reading the shared
    // connection; the registry is made from the wrapper for that reason.
    c->display_on_queue = static_cast<wl_display*>(wl_proxy_create_wrapper(c->display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(c->display_on_queue), c->queue);
    c->surface_on_queue = static_cast<wl_surface*>(wl_proxy_create_wrapper(info.info.wl.surface));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(c->surface_on_queue), c->queue);
    c->registry = wl_display_get_registry(c->display_on_queue);
    wl_registry_add_listener(c->registry, &kRegistryListener, c);
    // One round trip on our queue delivers the globals; without wl_shm there is no canvas.
    if (wl_display_roundtrip_queue(c->display, c->queue) < 0 || c->shm == nullptr) {
        wayland_canvas_close(c);
        return nullptr;
    }
    return c;
}

bool wayland_canvas_pixels(WaylandCanvas* c, Canvas& out, bool& fresh) {
    // Pending release and frame events first, so busy flags are current.
    wl_display_dispatch_queue_pending(c->display, c->queue);
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(c->window, &width, &height);
    // A zero size, such as a minimized window, gives no canvas; fresh is only ever set here, and
    // clearing it is the caller's job.
    if (width <= 0 || height <= 0) return false;
    if (width != c->width || height != c->height) {
        drop_buffers(*c);
        if (!make_buffers(*c, width, height)) return false;
        fresh = true;
    }
    if (c->drawing < 0) {
        // A buffer the compositor does not hold: the newest frame's own
        // where it gave that back (a compositor that copies the pixels at
        // once), which needs nothing copied; else the other, once the
        // compositor has let go of it (a round trip waits for that).
        auto free_buffer = [&] {
            if (c->latest >= 0 && !c->buffers[c->latest].busy) return c->latest;
            for (int i = 0; i < kBufferCount; ++i)
                if (!c->buffers[i].busy) return i;
            return -1;
        };
        int chosen = free_buffer();
        if (chosen < 0) {
            wl_display_roundtrip_queue(c->display, c->queue);
            chosen = free_buffer();
        }
        // Still none after the round trip: the buffer other than the newest frame's is taken
        // (latest 0 gives 1; -1 or 1 gives 0).
        if (chosen < 0) chosen = c->latest == 0 ? 1 : 0;
        Buffer& b = c->buffers[chosen];
        // On a fresh canvas everything is redrawn, so copying the stale area is skipped.
        if (c->latest >= 0 && c->latest != chosen && !fresh) copy_rect(*c, c->buffers[c->latest], b, b.stale);
        b.stale = SDL_Rect{0, 0, 0, 0};
        c->drawing = chosen;
    }
    out = Canvas{c->buffers[c->drawing].pixels, c->width * 4, c->width, c->height, PixelLayout{16, 8, 0, 0}};
    return true;
}

void wayland_canvas_show(WaylandCanvas* c, const SDL_Rect* rects, int count) {
    // Without a pixels call since the last commit there is nothing to send.
    if (c->drawing < 0) return;
    for (int i = 0; i < count; ++i) {
        c->damage.push_back(rects[i]);
        for (int j = 0; j < kBufferCount; ++j)
            if (j != c->drawing) c->buffers[j].stale = bounding(c->buffers[j].stale, rects[i]);
    }
    // At 17 or more rectangles the damage collapses to one bounding rectangle.
    if (c->damage.size() > kMostDamage) {
        SDL_Rect all{0, 0, 0, 0};
        for (const SDL_Rect& r : c->damage) all = bounding(all, r);
        c->damage.assign(1, all);
    }
    // A frame_done already queued clears `frame`, so the commit is not held needlessly.
    wl_display_dispatch_queue_pending(c->display, c->queue);
    if (c->frame != nullptr) {
        c->held = true;
        return;
    }
    commit(*c);
}

void wayland_canvas_flush(WaylandCanvas* c) {
    // A null canvas or no held frame returns at once.
    if (c == nullptr || !c->held) return;
    wl_display_dispatch_queue_pending(c->display, c->queue);
    if (c->frame == nullptr) commit(*c);
}

void wayland_canvas_close(WaylandCanvas* c) {
    if (c == nullptr) return;
    // The callback, buffers and globals go before the wrappers, and the wrappers before the queue
    // they use.
    if (c->frame != nullptr) wl_callback_destroy(c->frame);
    drop_buffers(*c);
    if (c->shm != nullptr) wl_shm_destroy(c->shm);
    if (c->registry != nullptr) wl_registry_destroy(c->registry);
    if (c->surface_on_queue != nullptr) wl_proxy_wrapper_destroy(c->surface_on_queue);
    if (c->display_on_queue != nullptr) wl_proxy_wrapper_destroy(c->display_on_queue);
    if (c->queue != nullptr) wl_event_queue_destroy(c->queue);
    delete c;
}

int wayland_wait_for_event(SDL_Window* window, int timeout_ms) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) {
        return -1;
    }
    // Events SDL already holds count as something to read without touching the connection.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return 1;
    wl_display* display = info.info.wl.display;
    // Pending requests go out first, so the compositor can answer what we wait for.
    wl_display_flush(display);
    pollfd connection{wl_display_get_fd(display), POLLIN, 0};
    return poll(&connection, 1, timeout_ms) > 0 ? 1 : 0;
}

#else  // built without the Wayland client library: SDL's own drawing

// Without the client library no canvas opens, so callers keep SDL's drawing; wait returns -1 to
// say it cannot tell.
WaylandCanvas* wayland_canvas_open(SDL_Window*) {
    return nullptr;
}
bool wayland_canvas_pixels(WaylandCanvas*, Canvas&, bool&) {
    return false;
}
void wayland_canvas_show(WaylandCanvas*, const SDL_Rect*, int) {}
void wayland_canvas_flush(WaylandCanvas*) {}
void wayland_canvas_close(WaylandCanvas*) {}
int wayland_wait_for_event(SDL_Window*, int) {
    return -1;
}

#endif
