// The desktop backend: real time, an SDL2 window that opens at the program's
// first mode set, keys from the desktop, the bell through the audio device.
//
// The program calls poll() at every service call, so the common path is one
// question to the clock (which reads the host's clock only now and then).
// A busy program's events are pumped every couple of milliseconds, a waiting
// program's by its wait, and a frame is drawn at most once per VGA frame and
// only when the emulated display changed.
//
// The emulated clock follows real time as host/realtime/spent_clock.h says:
// time the program spends is slept off once it adds up to more than
// two milliseconds, and oversleeping is not counted. The clock is read as
// host/realtime/real_time_clock.h says.
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/platform/host_interface.h"
#include "common/platform/machine_view.h"
#include "common/platform/timing.h"
#include "host/realtime/real_time_clock.h"
#include "host/render/render.h"
#include "host/sdl/window_host.h"
#include "host/render/display_snapshot.h"
#include "host/place/place_seeker.h"
#include "host/sdl/clipboard.h"
#include "host/sdl/keyboard_input.h"
#include "host/sdl/pc_speaker.h"
#include "host/sdl/screenshot_file.h"
#include "host/sdl/stop_signals.h"
#include "host/sdl/window_view.h"

namespace {

// Set when the process exits through exit() (Xlib, for one, ends it so when
// its display connection breaks): the host's destructor then leaves SDL
// alone, whose calls would wait forever on the dead connection.
std::atomic<bool> g_process_exiting{false};

constexpr uint64_t kMs = kNsPerMs;
constexpr uint64_t kEventIntervalNs = 2 * kMs;  // how often the desktop's events are read
constexpr uint64_t kIdleStepNs = 10 * kNsPerUs;  // an empty keyboard poll takes this long
// Emulated time may run this far ahead of real time before the program
// sleeps it off: a timer tick's palette rotation (1.3 ms of port accesses)
// then costs no sleep of its own.
constexpr uint64_t kOwedSleepNs = 2 * kMs;
constexpr uint64_t kLongestSleepNs = 20 * kMs;  // a long wait still reads events this often
// A program that does nothing but poll the keyboard (a menu, the viewer)
// sleeps longer, woken at once by a key, and by the next tick or frame.
constexpr int kIdleStreakForLongSleep = 3;
// Signals end the sleep only at this bound (SDL's wait resumes after them);
// the timer tick, every 54.9 ms, usually wakes it earlier.
constexpr uint64_t kLongestIdleNs = 100 * kMs;

uint64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

void sleep_until_monotonic(uint64_t t_ns) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(t_ns / 1000000000ull);
    until.tv_nsec = static_cast<long>(t_ns % 1000000000ull);
    // A signal ends the sleep early; the caller checks for it.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

class WindowHost final : public Host {
public:
    WindowHost(const HostOptions& options, const WindowOptions& window) : options_(options), window_options_(window) {
        if (!options.goto_place.empty()) {
            if (const std::optional<Place> place = parse_place(options.goto_place)) {
                seeker_.aim(*place);
            } else {
                std::fprintf(stderr, "--goto: no section is called '%s'; starting as usual\n",
                             options.goto_place.c_str());
            }
        }
    }

    ~WindowHost() override {
        if (!g_process_exiting) shut_down();
    }

    uint64_t now_ns() override { return clock_.now(); }

    void wait_until(uint64_t t_ns) override {
        // The timer handler's own waits (the ports of a palette rotation)
        // neither end an idle streak nor show what it has half written.
        const bool in_handler = timer_handler_running();
        if (!in_handler) idle_streak_ = 0;
        spend_until(t_ns, !in_handler);
    }

    void idle() override {
        check_stop();
        clock_.read_real();
        const uint64_t now = now_ns();
        // Only the keyboard poll itself since the last idle: the program is
        // waiting for a key.
        idle_streak_ = polls_since_idle_ <= 1 ? idle_streak_ + 1 : 0;
        polls_since_idle_ = 0;
        if (idle_streak_ < kIdleStreakForLongSleep) {
            spend_until(now + kIdleStepNs, true);
        } else if (const uint16_t key = seeker_.next_key(emulated_pc())) {
            // Waiting for a key: a seek under way (--goto) presses its next.
            keyboard_push(key);
            idle_streak_ = 0;
        } else {
            // Nothing changes the screen now but a timer tick or the blink:
            // show what is pending and sleep until one of them or the
            // desktop's next event (the wait reads the events).
            uint64_t wake = std::min(now + kLongestIdleNs, next_timer_tick_ns());
            if (view_.window != nullptr) {
                present_frame(now);
                if (emulated_pc().bios_mode == kModeText) wake = std::min(wake, vga_next_blink_turn_ns(now));
            }
            // The emulated clock may still be ahead by time owed: what it
            // waits for comes when real time reaches it.
            const uint64_t real = clock_.real();
            wait_for_events(real, std::max(wake, real + kIdleStepNs));
            // The time waited for a key has passed for the program too.
            clock_.catch_up();
            next_events_ns_ = now_ns() + kEventIntervalNs;
        }
        check_stop();
    }

    void poll() override {
        check_stop();
        if (timer_handler_running()) return;
        ++polls_since_idle_;
        uint64_t now = now_ns();
        if (now >= next_events_ns_ || (view_.window != nullptr && now >= next_frame_ns_)) {
            service(now);
        }
    }

    void video_mode_set(uint8_t) override {
        // A PC without a VGA never shows this program's screens; no window
        // for a start-up check that failed.
        if (view_.window == nullptr && emulated_pc().vga_present) open_window();
        next_frame_ns_ = 0;  // show the new mode at the next service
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
    // Emulated time passes until `t_ns` at once; real time sleeps only once
    // it is more than kOwedSleepNs behind, then until it has caught up.
    void spend_until(uint64_t t_ns, bool may_present) {
        clock_.spend_until(t_ns);
        for (;;) {
            check_stop();
            if (!clock_.owes_sleep()) break;
            const uint64_t real = clock_.real();
            if (may_present) service(real);
            uint64_t wake = std::min(clock_.spent(), real + kLongestSleepNs);
            if (may_present && view_.window != nullptr) wake = std::min(wake, std::max(next_frame_ns_, real));
            sleep_until_monotonic(clock_.host_ns(wake));
        }
        if (may_present) {
            const uint64_t now = now_ns();
            if (now >= next_events_ns_ || (view_.window != nullptr && now >= next_frame_ns_)) service(now);
        }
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
        if (window_closed_) throw ProgramEnd{kExitWindowClosed};
    }

    void service(uint64_t now) {
        if (now >= next_events_ns_) {
            next_events_ns_ = now + kEventIntervalNs;
            read_events();
        }
        if (view_.window != nullptr && now >= next_frame_ns_) {
            next_frame_ns_ = now + kVgaFrameNs;
            present_frame(now);
        }
        check_stop();
    }

    // Sleeps from real time `real_ns` until real time `wake_ns` or the
    // desktop's next event, whichever is first.
    void wait_for_events(uint64_t real_ns, uint64_t wake_ns) {
        int timeout_ms = static_cast<int>((wake_ns - real_ns + kMs - 1) / kMs);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
            handle_event(event);
            read_events();
        }
    }

    void read_events() {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) handle_event(event);
        for (uint16_t word : words_) keyboard_push(word);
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
                    next_frame_ns_ = 0;
                }
                break;
            case SDL_KEYDOWN: {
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
            case SDL_KEYUP:
                keyboard_key_up(keyboard_, event.key.keysym, words_);
                break;
            case SDL_TEXTINPUT:
                keyboard_text(keyboard_, event.text.text, words_);
                break;
            default:
                break;
        }
    }

    // The display snapshot is the one place that decides what changed.
    void present_frame(uint64_t now) {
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
        present_view(view_, image_, changed, whole);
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
            std::fprintf(stderr, "screenshot failed: %s\n", error.c_str());
        }
    }

    HostOptions options_;
    WindowOptions window_options_;
    RealTimeClock clock_{kOwedSleepNs, monotonic_ns};
    uint64_t next_events_ns_ = 0;
    uint64_t next_frame_ns_ = 0;
    WindowView view_;
    KeyboardInput keyboard_;
    std::vector<uint16_t> words_;
    DisplaySnapshot snapshot_;
    int polls_since_idle_ = 0;
    int idle_streak_ = 0;
    PlaceSeeker seeker_;
    bool repaint_ = false;
    RgbImage image_;  // text mode as the window shows it, rendered by the rows that changed
    PcSpeaker speaker_;
    int screenshot_counter_ = 0;
    bool window_closed_ = false;
    bool ended_ = false;
    bool sdl_started_ = true;  // made after SDL_Init succeeded
};

bool display_configured() {
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<Host> open_window_host(const HostOptions& options, const WindowOptions& window, std::string& error) {
    const std::string advice = "; run with --headless to use no window";
    if (!display_configured()) {
        error = "no display found (X11 or Wayland)" + advice;
        return nullptr;
    }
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
    // Registered after the session that owns the host, so it runs before the
    // host's destructor.
    static const bool exit_noted = std::atexit([] { g_process_exiting = true; }) == 0;
    (void)exit_noted;
    auto host = std::make_unique<WindowHost>(options, window);
    install_stop_signals();
    return host;
}
