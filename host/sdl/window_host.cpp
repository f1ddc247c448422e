// The desktop backend: real time, an SDL2 window that opens at the program's
// first mode set, keys from the desktop, the bell through the audio device.
//
// The pacing is host/realtime/real_time_host.h's. A busy program's events are
// looked for twice a VGA frame (and read when there are some), a waiting
// program's by its wait, and a
// frame is drawn at most once per VGA frame and only when the emulated
// display changed. Time the program spends is slept off once it adds up to
// more than half a VGA frame, or two frames while the window shows all the
// program drew (kTiming).
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/platform/failure_notice.h"
#include "common/platform/host_interface.h"
#include "common/platform/machine_view.h"
#include "common/platform/timing.h"
#include "host/realtime/real_time_host.h"
#include "host/render/display_snapshot.h"
#include "host/render/render.h"
#include "host/place/place_seeker.h"
#include "host/sdl/clipboard.h"
#include "host/sdl/keyboard_input.h"
#include "host/sdl/pc_speaker.h"
#include "host/sdl/screenshot_file.h"
#include "host/sdl/stop_signals.h"
#include "host/sdl/window_host.h"
#include "host/sdl/wayland_probe.h"
#include "host/sdl/window_view.h"
#include "host/sdl/x11_canvas.h"
#include "host/sdl/x11_probe.h"
#include "host/sdl/x11_window_watch.h"

namespace {

// Set when the process exits through exit() (Xlib, for one, ends it so when
// its display connection breaks): the host's destructor then leaves SDL
// alone, whose calls would wait forever on the dead connection.
std::atomic<bool> g_process_exiting{false};

constexpr uint64_t kMs = kNsPerMs;
// How often a busy program looks for the desktop's events: twice a VGA
// frame, soon enough for any key; SDL's event pump asks the display
// server's connection several times, which at every 2 ms was 14 reads of
// nothing per frame of the intro, so on X11 it runs only when the connection
// has something.
constexpr uint64_t kEventIntervalNs = kVgaFrameNs / 2;
constexpr PacerTiming kTiming{
    // Emulated time may run this far ahead of real time before the program
    // sleeps it off, half a VGA frame: a timer tick's palette rotation (1.3
    // ms of port accesses) costs no sleep of its own, and a pass of the
    // intro's globe (3.2 ms of copies and port accesses) is slept off with
    // the retrace wait after it.
    kVgaFrameNs / 2,
    // A long wait still reads events this often; long enough for the
    // intro's two retraces a frame in one sleep.
    30 * kMs,
    // While the window shows all the program drew, or may show nothing new
    // before the next frame is due, two frames: the intro's first retrace of
    // two, and the ticks of the BIOS's own timer handler (also one just
    // before the retrace that shows the next picture), cost no sleep of
    // their own; one wake-up a frame.
    2 * kVgaFrameNs,
};

uint64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

class WindowHost final : public RealTimeHost {
public:
    WindowHost(const HostOptions& options, const WindowOptions& window)
        : RealTimeHost(kTiming, monotonic_ns), options_(options), window_options_(window) {
        seeker_.aim_from_option(options.goto_place);
    }

    ~WindowHost() override {
        if (g_process_exiting) {
            abandon_view(view_);
        } else {
            shut_down();
        }
    }

    void poll() override {
        check_stop();
        RealTimeHost::poll();
    }

    void video_mode_set(uint8_t) override {
        // A PC without a VGA never shows this program's screens; no window
        // for a start-up check that failed.
        if (view_.window == nullptr && emulated_pc().vga_present) open_window();
        present_soon();
    }

    void bell() override {
        if (view_.window != nullptr && speaker_beep(speaker_)) return;
        if (!options_.terminal) return;
        std::fputs("\a", stdout);
        std::fflush(stdout);
    }

    void program_ended(int) override {
        ended_ = true;
        shut_down();
        // What the DOS prompt would show afterwards: the text screen.
        if (options_.terminal) {
            std::string text = text_screen_for_terminal(emulated_pc(), isatty(STDOUT_FILENO) != 0);
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        }
    }

private:
    // A poll of an empty keyboard: a seek under way (--goto) presses its next one.
    uint16_t key_for_waiting_program() override { return seeker_.next_key(emulated_pc()); }

    void serve(uint64_t now) override {
        check_stop();
        flush_view(view_);
        if (now < next_events_ns_) return;
        next_events_ns_ = now + kEventIntervalNs;
        // Read only when the desktop sent something: SDL's own reading asks
        // an empty connection several times.
        if (wait_for_event(0) != 0) read_events();
        check_stop();
    }

    // The display snapshot is the one place that decides what changed.
    void present(uint64_t now) override {
        if (view_.window == nullptr) return;
        const Machine& m = emulated_pc();
        const ChangedArea changed = update_snapshot(snapshot_, m, now);
        if (changed.empty() && !repaint_) return;
        const bool whole = repaint_;
        repaint_ = false;
        // Mode 13h goes from video memory through the DAC straight into the
        // window; text mode through the rendered picture.
        if (m.bios_mode == kModeGraphics) {
            present_graphics(view_, m, changed, whole);
            return;
        }
        render_text_rows(m, now, image_, changed.first_row, changed.end_row);
        present_text(view_, image_, changed, whole);
    }

    bool display_shown() override {
        return view_.window != nullptr && !repaint_ && snapshot_current(snapshot_, emulated_pc());
    }

    void sleep_until(uint64_t real_ns, bool wake_on_key) override {
        check_stop();
        if (!wake_on_key) {
            timespec until{};
            const uint64_t t_ns = clock().host_ns(real_ns);
            until.tv_sec = static_cast<time_t>(t_ns / kNsPerSecond);
            until.tv_nsec = static_cast<long>(t_ns % kNsPerSecond);
            // A signal ends the sleep early; check_stop sees it next.
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
            return;
        }
        // The desktop's next event ends the wait too.
        const uint64_t real = clock().real();
        const int timeout_ms = real_ns > real ? static_cast<int>((real_ns - real + kMs - 1) / kMs) : 0;
        const int waited = wait_for_event(timeout_ms);
        if (waited >= 0) {
            // Events read only when there are some: a wait that simply ends
            // costs no reads of an empty connection.
            if (waited > 0) read_events();
        } else {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
                handle_event(event);
                read_events();
            }
        }
        next_events_ns_ = clock().read_real() + kEventIntervalNs;
        flush_view(view_);
        check_stop();
    }

    // Waits for the desktop's next event, on X11 or Wayland (see
    // x11_wait_for_event); -1 where neither can tell.
    int wait_for_event(int timeout_ms) {
        const int x11 = x11_wait_for_event(view_.window, timeout_ms);
        if (x11 >= 0) return x11;
        // SDL repeats a held key on Wayland as it reads: it reads at every
        // look while one is held.
        if (keys_held_ > 0) return -1;
        return wayland_wait_for_event(view_.window, timeout_ms);
    }

    void open_window() {
        bool graphics = emulated_pc().bios_mode == kModeGraphics;
        std::string error;
        if (!open_view(view_, window_options_, graphics ? 320 : 720, graphics ? 200 : 400, error)) {
            // Nothing to show it in: say so once and carry on unseen, as the
            // program's own logic cannot be told.
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        SDL_StartTextInput();
        snapshot_.valid = false;
    }

    void shut_down() {
        speaker_close(speaker_);
        if (view_.window != nullptr) {
            close_view(view_);
            SDL_PumpEvents();  // let the desktop see the window go
            x11_window_settle();
        }
        if (sdl_started_) {
            SDL_Quit();
            sdl_started_ = false;
        }
    }

    // Ends the program for a signal or a closed window. It keeps ending it at
    // every service until the platform reports the end, in case a stop is
    // swallowed where no exception may pass (the end of a cli/sti guard).
    void check_stop() {
        if (ended_) return;
        int code = stop_signal_exit_code();
        if (code != 0) throw ProgramEnd{code};
        // A window destroyed from outside ends the program as a closed one.
        if (window_closed_ || (view_.window != nullptr && x11_window_gone())) throw ProgramEnd{kExitWindowClosed};
    }

    void read_events() {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) handle_event(event);
        for (uint16_t word : words_) push_key(word);
        words_.clear();
    }

    void handle_event(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                window_closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) window_closed_ = true;
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    repaint_ = true;
                    present_soon();
                }
                break;
            case SDL_KEYDOWN: {
                if (event.key.repeat == 0) ++keys_held_;
                HostKey key = keyboard_key_down(keyboard_, event.key.keysym, event.key.repeat != 0, words_);
                if (key == HostKey::toggle_fullscreen) {
                    toggle_fullscreen(view_);
                    repaint_ = true;
                } else if (key == HostKey::screenshot) {
                    take_screenshot();
                } else if (key == HostKey::copy) {
                    copy_text_screen(emulated_pc());
                }
                break;
            }
            case SDL_SYSWMEVENT:
                if (x11_window_destroyed_by(event)) window_closed_ = true;
                break;
            case SDL_KEYUP:
                if (keys_held_ > 0) --keys_held_;
                keyboard_key_up(keyboard_, event.key.keysym, words_);
                break;
            case SDL_TEXTINPUT:
                keyboard_text(keyboard_, event.text.text, words_);
                break;
            default:
                break;
        }
    }

    void take_screenshot() {
        // What the emulated display holds now, at its own resolution (a
        // picture of its own: image_ holds what the window shows).
        RgbImage shot;
        render_display(emulated_pc(), now_ns(), shot);
        std::string path = next_screenshot_path("", screenshot_counter_);
        std::string error;
        if (write_png_rgb(path, shot, error)) {
            std::fprintf(stderr, "screenshot saved to %s\n", path.c_str());
        } else {
            const std::string said = "screenshot failed: " + error + "\n";
            std::fputs(said.c_str(), stderr);
            notify_failure("Vorel Digest: screenshot", said);
        }
    }

    HostOptions options_;
    WindowOptions window_options_;
    uint64_t next_events_ns_ = 0;
    WindowView view_;
    KeyboardInput keyboard_;
    std::vector<uint16_t> words_;
    DisplaySnapshot snapshot_;
    bool repaint_ = false;
    RgbImage image_;  // text mode as the window shows it, rendered by the rows that changed
    PcSpeaker speaker_;
    int screenshot_counter_ = 0;
    PlaceSeeker seeker_{options_.screen_model};
    int keys_held_ = 0;  // keys down and not yet up
    bool window_closed_ = false;
    bool ended_ = false;
    bool sdl_started_ = true;  // made after SDL_Init succeeded
};

// A failure shown on the desktop: SDL's message box, which opens a window
// of its own (also after SDL_Quit) and returns when it is closed.
void show_failure_box(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

bool display_configured() {
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

// Long enough for a loaded server, short beside a hang.
constexpr int kDisplayAnswerLimitMs = 5000;

// SDL falls back to drivers that show nothing when no display answers; only
// a user who names such a driver in SDL_VIDEODRIVER gets one.
bool shows_a_window(const char* driver) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && chosen[0] != '\0') return true;
    if (driver == nullptr) return false;
    for (const char* unseen : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, unseen) == 0) return false;
    return true;
}

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Whether SDL may pick Wayland: it is asked for, or a compositor is named
// and no X server is (SDL prefers X11 when both are there).
bool may_use_wayland() {
    const std::string driver = env("SDL_VIDEODRIVER");
    if (!driver.empty()) return driver.find("wayland") != std::string::npos;
    return !env("WAYLAND_DISPLAY").empty() && env("DISPLAY").empty();
}

// Before SDL meets the compositor: one without a keyboard is passed over for
// X11 where there is an X server, else it is no display. False with `error`
// set when there is nothing to show the window on.
bool choose_video_driver(const std::string& advice, std::string& error) {
    if (!may_use_wayland()) return true;
    const std::string name = env("WAYLAND_DISPLAY");
    const WaylandProbe probe = probe_wayland(name, kDisplayAnswerLimitMs);
    if (probe == WaylandProbe::usable) return true;
    if (!env("DISPLAY").empty()) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        return true;
    }
    const std::string shown = name.empty() ? "wayland-0" : name;
    error = probe == WaylandProbe::no_keyboard
                ? "no display found (the Wayland compositor " + shown + " offers no keyboard)" + advice
                : "no display found (the Wayland compositor " + shown + " does not answer)" + advice;
    return false;
}

}  // namespace

std::unique_ptr<Host> open_window_host(const HostOptions& options, const WindowOptions& window, std::string& error) {
    const std::string advice = "; run with --headless to use no window";
    if (!display_configured()) {
        error = "no display found (X11 or Wayland)" + advice;
        return nullptr;
    }
    const char* display = std::getenv("DISPLAY");
    if (!local_x_server_answers(display, kDisplayAnswerLimitMs)) {
        error = "no display found (DISPLAY=" + std::string(display) + " does not answer)" + advice;
        return nullptr;
    }
    if (!choose_video_driver(advice, error)) return nullptr;
    // Ctrl-C and SIGTERM are ours (stop_signals); SDL would turn them into a
    // quit event that a program without a window never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Our own scaling into the window's surface, never a GPU context for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, "Vorel Digest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display found (") + SDL_GetError() + ")" + advice;
        return nullptr;
    }
    if (!shows_a_window(SDL_GetCurrentVideoDriver())) {
        error = std::string("no display found (") +
                (display && *display ? "DISPLAY=" + std::string(display) + " does not answer" : "none answers") + ")" +
                advice;
        SDL_Quit();
        return nullptr;
    }
    // Registered after the session that owns the host, so it runs before the
    // host's destructor.
    static const bool exit_noted = std::atexit([] { g_process_exiting = true; }) == 0;
    (void)exit_noted;
    auto host = std::make_unique<WindowHost>(options, window);
    set_failure_notice(show_failure_box);
    install_stop_signals();
    return host;
}
