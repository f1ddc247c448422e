// The browser backend: the program runs in a WebAssembly module on the page's
// main thread. Its waits become sleeps through Asyncify (the program's stack
// is unwound and the browser gets its turn), its clock is the page's, and its
// screen goes to the page's canvas. The page's side of each call below is in
// browser_library.js and site/page.js.
#include "host/browser/browser_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <vector>

#include "common/platform/timing.h"
#include "host/browser/dom_keys.h"
#include "host/browser/menu_view.h"
#include "host/realtime/real_time_clock.h"
#include "host/render/display_snapshot.h"
#include "host/render/render.h"

extern "C" {
// Milliseconds of the page's clock (performance.now()).
double vorel_js_now();
// Gives the browser its turn for `ms` milliseconds; with `wake_on_key` a key
// event ends the sleep early.
void vorel_js_sleep(double ms, int wake_on_key);
// Takes the oldest key event the page holds: its code (NUL-terminated in
// `code`), character and flags (dom_keys.h). 0 when there is none.
int vorel_js_take_key(char* code, int code_size, int32_t* character, int32_t* flags);
// A frame of RGBA pixels for the canvas, of which the rectangle at x, y of
// w x h pixels changed. The page reads the pixels where they are, at its next
// animation frame: they stay untouched until the next call.
void vorel_js_present(const uint8_t* rgba, int width, int height, int x, int y, int w, int h);
void vorel_js_mode_set(int mode);
// Whether the program is waiting for a key with nothing to do.
void vorel_js_waiting(int waiting);
void vorel_js_bell(int hz, int ms);
// The program has ended; `text` is its text screen as the DOS prompt shows it.
void vorel_js_ended(int exit_code, const char* text);
// The text screen's characters changed: `rows` is its 25 rows of 80
// characters in UTF-8, each ended by '\n' (as the headless text dump writes
// them); null when the display left text mode.
void vorel_js_text_rows(const char* rows);
}

namespace {

constexpr uint64_t kMs = kNsPerMs;
// The emulated clock follows the page's clock as host/realtime/spent_clock.h
// says: time the program spends is slept off once it adds up to more than
// kOwedSleepNs (the browser's timers are coarse: nested timeouts wait at
// least 4 ms), and oversleeping is not counted.
constexpr uint64_t kOwedSleepNs = 4 * kMs;
// A program that computes without waiting still gives the page its turn
// this often, so the page never freezes.
constexpr uint64_t kLongestBusyNs = 50 * kMs;
constexpr uint64_t kIdleStepNs = 10 * kNsPerUs;  // an empty keyboard poll takes this long
// Polls in a row that find nothing before the program counts as waiting for
// a key: it then sleeps until a key, the next tick or the cursor's blink.
constexpr int kIdleStreakForLongSleep = 3;

// The page's clock (read as host/realtime/real_time_clock.h says).
uint64_t page_clock_ns() {
    const double ms = vorel_js_now();
    return ms <= 0 ? 0 : static_cast<uint64_t>(ms * kMs);
}

class BrowserHost final : public Host {
public:
    explicit BrowserHost(const HostOptions& options) : options_(options) {}

    uint64_t now_ns() override { return clock_.now(); }

    void wait_until(uint64_t t_ns) override {
        // The timer handler's own waits (the ports of a palette rotation)
        // neither end an idle streak nor show what it has half written.
        const bool in_handler = timer_handler_running();
        if (!in_handler) set_idle_streak(0);
        spend_until(t_ns, !in_handler);
    }

    void idle() override {
        take_keys();
        clock_.read_real();
        const uint64_t now = now_ns();
        set_idle_streak(polls_since_idle_ <= 1 ? idle_streak_ + 1 : 0);
        polls_since_idle_ = 0;
        if (idle_streak_ < kIdleStreakForLongSleep) {
            spend_until(now + kIdleStepNs, true);
            return;
        }
        // Nothing changes the screen now but a timer tick or the blink: show
        // what is pending and let the tab sleep until one of them or a key.
        present(now);
        uint64_t wake = next_timer_tick_ns();
        if (emulated_pc().bios_mode == kModeText) wake = std::min(wake, vga_next_blink_turn_ns(now));
        // The emulated clock may still be ahead by time owed: what it waits
        // for comes when the page's clock reaches it.
        const uint64_t real = clock_.real();
        wake = std::max(wake, real + kIdleStepNs);
        sleep_ms(static_cast<double>(wake - real) / kMs, true);
        // The time waited for a key has passed for the program too.
        clock_.catch_up();
        take_keys();
    }

    void poll() override {
        if (timer_handler_running()) return;
        ++polls_since_idle_;
        take_keys();
        // Asking for the time keeps the clock's reading fresh enough.
        const uint64_t now = now_ns();
        if (clock_.real() >= next_turn_ns_) {
            // A program busy for a while without waiting: the page's turn.
            present(now);
            sleep_ms(0, false);
        }
    }

    void video_mode_set(uint8_t mode) override {
        vorel_js_mode_set(mode);
        snapshot_.valid = false;
        rows_sent_ = false;
    }

    void bell() override { vorel_js_bell(kBellHz, kBellMs); }

    void program_ended(int exit_code) override {
        set_idle_streak(0);
        present(now_ns());
        const std::string text = text_screen_for_terminal(emulated_pc(), false);
        vorel_js_ended(exit_code, text.c_str());
    }

private:
    void set_idle_streak(int streak) {
        const bool waiting = streak >= kIdleStreakForLongSleep;
        if (waiting != (idle_streak_ >= kIdleStreakForLongSleep)) vorel_js_waiting(waiting ? 1 : 0);
        idle_streak_ = streak;
    }

    void sleep_ms(double ms, bool wake_on_key) {
        vorel_js_sleep(std::max(0.0, ms), wake_on_key ? 1 : 0);
        next_turn_ns_ = clock_.read_real() + kLongestBusyNs;
    }

    // Emulated time passes until `t_ns` at once; the page's clock is slept
    // off only once it is more than kOwedSleepNs behind.
    void spend_until(uint64_t t_ns, bool may_present) {
        clock_.spend_until(t_ns);
        if (!clock_.owes_sleep()) return;
        if (may_present) present(now_ns());
        sleep_ms(static_cast<double>(clock_.spent() - clock_.real()) / kMs, false);
    }

    // Renders the display for the page when it changed since the last frame;
    // `now` (emulated) decides the blink phase, as in the headless dumps.
    // Only the rows that changed are rendered and copied out, and the page
    // puts only the changed rectangle on its canvas: a cursor blinking in the
    // viewer is one cell. Mode 13h goes from video memory through the DAC
    // straight into the canvas's RGBA pixels; text mode through the rendered
    // picture.
    void present(uint64_t now) {
        if (timer_handler_running()) return;
        const Machine& m = emulated_pc();
        const ChangedArea changed = update_snapshot(snapshot_, m, now);
        if (changed.empty()) return;
        send_text_rows(m);
        if (m.bios_mode == kModeGraphics) {
            uint32_t colours[256];
            dac_colours(m, kRgbaBytes, colours);
            rgba_.resize(kPictureBytes);
            for (int i = changed.first_row * kScreenWidth; i < changed.end_row * kScreenWidth; ++i) {
                rgba_[i] = colours[m.graphics[i]];
            }
            present_area(kScreenWidth, kScreenHeight, changed, 1, 1);
            return;
        }
        render_text_rows(m, now, image_, changed.first_row, changed.end_row);
        const int cell_width = image_.width / kTextColumns;
        const int cell_height = image_.height / kTextRows;
        rgba_.resize(static_cast<size_t>(image_.width) * image_.height);
        const size_t first = static_cast<size_t>(changed.first_row) * cell_height * image_.width;
        const size_t end = static_cast<size_t>(changed.end_row) * cell_height * image_.width;
        const uint8_t* rgb = image_.rgb.data() + first * 3;
        for (size_t i = first; i < end; ++i, rgb += 3) rgba_[i] = kRgbaBytes.pack(rgb[0], rgb[1], rgb[2]);
        present_area(image_.width, image_.height, changed, cell_width, cell_height);
    }

    // The page's one source of text rows (site/text-rows.js): sent with the
    // frame whenever a character changed, not for colours or the blink.
    void send_text_rows(const Machine& m) {
        if (m.bios_mode != kModeText) {
            if (rows_sent_) vorel_js_text_rows(nullptr);
            rows_sent_ = false;
            return;
        }
        bool same = rows_sent_;
        for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
            if (sent_characters_[cell] != m.text[cell * 2]) {
                sent_characters_[cell] = m.text[cell * 2];
                same = false;
            }
        }
        if (same) return;
        rows_sent_ = true;
        vorel_js_text_rows(text_screen_utf8(m).c_str());
    }

    // Hands the page the frame and the rectangle of it that changed, in
    // pixels (a cell of the changed area is `cell_width` x `cell_height`).
    void present_area(int width, int height, const ChangedArea& changed, int cell_width, int cell_height) {
        vorel_js_present(reinterpret_cast<const uint8_t*>(rgba_.data()), width, height,
                         changed.first_column * cell_width, changed.first_row * cell_height,
                         (changed.end_column - changed.first_column) * cell_width,
                         (changed.end_row - changed.first_row) * cell_height);
    }

    void take_keys() {
        char code[32];
        int32_t character = 0;
        int32_t flags = 0;
        while (vorel_js_take_key(code, sizeof code, &character, &flags) != 0) {
            words_.clear();
            dom_key_event(keyboard_, DomKeyEvent{code, static_cast<char32_t>(character), static_cast<uint32_t>(flags)},
                          words_);
            for (uint16_t word : words_) keyboard_push(word);
            if (!words_.empty()) set_idle_streak(0);
        }
    }

    HostOptions options_;
    RealTimeClock clock_{kOwedSleepNs, page_clock_ns};
    uint64_t next_turn_ns_ = kLongestBusyNs;
    int polls_since_idle_ = 0;
    int idle_streak_ = 0;
    DisplaySnapshot snapshot_;
    RgbImage image_;
    std::vector<uint32_t> rgba_;  // the canvas's pixels, RGBA bytes
    std::array<uint8_t, kTextColumns * kTextRows> sent_characters_{};
    bool rows_sent_ = false;  // the page holds the rows of this text screen
    DomKeyboard keyboard_;
    std::vector<uint16_t> words_;
};

}  // namespace

// The page asks this between the program's sleeps: the reader's menu as the
// machine shows it (host/browser/menu_view.h), as 18 numbers: shown (0 or 1),
// the highlighted entry (1..4, or 0), then left, top, right, bottom of each
// entry's frame in the 320x200 picture. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* vorel_menu_view() {
    static int16_t numbers[2 + 4 * kMenuEntries];
    const MenuView view = read_menu_view(emulated_pc());
    numbers[0] = view.shown ? 1 : 0;
    numbers[1] = view.highlighted;
    for (int entry = 0; entry < kMenuEntries; ++entry) {
        const MenuEntryBox& box = view.entries[entry];
        int16_t* out = numbers + 2 + 4 * entry;
        out[0] = box.left;
        out[1] = box.top;
        out[2] = box.right;
        out[3] = box.bottom;
    }
    return numbers;
}

std::unique_ptr<Host> open_browser_host(const HostOptions& options) {
    return std::make_unique<BrowserHost>(options);
}
