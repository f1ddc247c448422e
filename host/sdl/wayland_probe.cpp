/*
 * Opens its own connection, apart from SDL's, and learns within a deadline whether the compositor
 * answers and whether any seat offers a keyboard. The registry listener binds every wl_seat into a
 * Seen record, and each seat's capabilities event may set the shared keyboard flag. roundtrip
 * waits for a wl_display_sync reply with poll under one deadline, and probe_wayland runs it twice
 * before tearing everything down.
 */
#include "host/sdl/wayland_probe.h"

#if defined(VOREL_WAYLAND)

#include <poll.h>
#include <time.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Shared by every listener; keyboard is true once any seat reports one.
struct Seen {
    wl_registry* registry = nullptr;
    std::vector<wl_seat*> seats;
    bool keyboard = false;
    bool synced = false;
};

void seat_capabilities(void* data, wl_seat*, uint32_t capabilities) {
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0) static_cast<Seen*>(data)->keyboard = true;
}
void seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener{seat_capabilities, seat_name};

void registry_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) != 0) return;
    auto& seen = *static_cast<Seen*>(data);
    // Version 1 has the capabilities event; nothing newer is needed.
    auto* seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    wl_seat_add_listener(seat, &kSeatListener, data);
    seen.seats.push_back(seat);
}
void registry_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{registry_global, registry_global_remove};

void sync_done(void* data, wl_callback*, uint32_t) {
    static_cast<Seen*>(data)->synced = true;
}
const wl_callback_listener kSyncListener{sync_done};

int64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// wl_display_roundtrip with a time limit: a compositor that never answers
// is no compositor.
bool roundtrip(wl_display* display, Seen& seen, int64_t until_ms) {
    // synced is reset so a reply from the previous round trip does not count.
    seen.synced = false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &kSyncListener, &seen);
    bool ok = true;
    while (!seen.synced && ok) {
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            ok = false;
            break;
        }
        const int64_t left = until_ms - now_ms();
        pollfd connection{wl_display_get_fd(display), POLLIN, 0};
        // Time used up gives ready 0 without polling, which fails below.
        const int ready = left > 0 ? poll(&connection, 1, static_cast<int>(left)) : 0;
        // EINTR cancels the read and loops, recomputing the time left; a timeout or other error
        // fails.
        if (ready <= 0 && !(ready < 0 && errno == EINTR)) {
            wl_display_cancel_read(display);
            ok = false;
            break;
        }
        if (ready > 0) {
            ok = wl_display_read_events(display) == 0 && wl_display_dispatch_pending(display) >= 0;
        } else {
            wl_display_cancel_read(display);
        }
    }
    wl_callback_destroy(callback);
    return ok && seen.synced;
}

}  // namespace

WaylandProbe probe_wayland(const std::string& wayland_display, int limit_ms) {
    // An empty name passes null, leaving libwayland to pick the display itself.
    wl_display* display = wl_display_connect(wayland_display.empty() ? nullptr : wayland_display.c_str());
    if (display == nullptr) return WaylandProbe::no_compositor;
    // One deadline covers both round trips.
    const int64_t until = now_ms() + limit_ms;
    Seen seen;
    seen.registry = wl_display_get_registry(display);
    wl_registry_add_listener(seen.registry, &kRegistryListener, &seen);
    // The globals first, then the seats' capabilities.
    bool answered = roundtrip(display, seen, until) && roundtrip(display, seen, until);
    // Seats, registry and connection are released whether or not it answered.
    for (wl_seat* seat : seen.seats) wl_seat_destroy(seat);
    wl_registry_destroy(seen.registry);
    wl_display_disconnect(display);
    if (!answered) return WaylandProbe::no_compositor;
    return seen.keyboard ? WaylandProbe::usable : WaylandProbe::no_keyboard;
}

#else  // built without the Wayland client library: SDL is left to find out

// Without the client library there is nothing to ask, so SDL finds out for itself.
WaylandProbe probe_wayland(const std::string&, int) {
    return WaylandProbe::usable;
}

#endif
