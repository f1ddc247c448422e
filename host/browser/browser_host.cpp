// The browser backend: the program runs in a WebAssembly module on the page's
// main thread. Its waits become sleeps through Asyncify (the program's stack
// is unwound and the browser gets its turn), its clock is the page's, and its
// screen goes to the page's canvas. The page's side of each call below is in
// browser_library.js and site/page.js.
#include "host/browser/browser_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "common/platform/timing.h"
#include "host/browser/dom_keys.h"
#include "common/platform/screen_model.h"
#include "host/place/place_seeker.h"
#include "host/realtime/real_time_host.h"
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
// Where the reader is, read from the screen (its screen model): the viewer's
// section, top line and last top line (0, 0, 0 elsewhere); the menu's
// highlighted entry (0 when the menu is not shown).
void vorel_js_place(int section, int top, int last);
void vorel_js_menu(int entry);
// Takes a place the page wants the reader brought to ("newsletter:40",
// NUL-terminated in `place`; "" stops a seek under way). 0 when there is none.
int vorel_js_take_seek(char* place, int place_size);
// A seek ended: 1 reached the place, 0 gave up.
void vorel_js_seek_ended(int reached);
}

namespace {

// The running program's screen model (null: it has none), for the page's
// questions between the program's sleeps.
const ScreenModel* running_screen_model = nullptr;

constexpr uint64_t kMs = kNsPerMs;
// A program that computes without waiting still gives the page its turn
// this often, so the page never freezes.
constexpr uint64_t kLongestBusyNs = 50 * kMs;
constexpr PacerTiming kTiming{
    // The browser's timers are coarse (nested timeouts wait at least 4 ms):
    // time spent is slept off once it adds up to this much.
    4 * kMs,
    kLongestBusyNs,
};

// The page's clock.
uint64_t page_clock_ns() {
    const double ms = vorel_js_now();
    return ms <= 0 ? 0 : static_cast<uint64_t>(ms * kMs);
}

class BrowserHost final : public RealTimeHost {
public:
    explicit BrowserHost(const HostOptions& options) : RealTimeHost(kTiming, page_clock_ns), options_(options) {
        running_screen_model = options.screen_model;
        if (const std::optional<Place> place = parse_seek(options.goto_place)) seeker_.aim(*place);
    }

    void video_mode_set(uint8_t mode) override {
        vorel_js_mode_set(mode);
        snapshot_.valid = false;
        rows_sent_ = false;
        present_soon();
    }

    void bell() override { vorel_js_bell(kBellHz, kBellMs); }

    void program_ended(int exit_code) override {
        stop_waiting();
        present(now_ns());
        const std::string text = text_screen_for_terminal(emulated_pc(), false);
        vorel_js_ended(exit_code, text.c_str());
    }

private:
    void serve(uint64_t now) override {
        take_keys();
        if (clock().real() < next_turn_ns_) return;
        // A program busy for a while without waiting: the page's turn.
        present(now);
        sleep_until(clock().real(), false);
    }

    void sleep_until(uint64_t real_ns, bool wake_on_key) override {
        const uint64_t real = clock().real();
        vorel_js_sleep(real_ns > real ? static_cast<double>(real_ns - real) / kMs : 0.0, wake_on_key ? 1 : 0);
        next_turn_ns_ = clock().read_real() + kLongestBusyNs;
        if (wake_on_key) take_keys();
    }

    void waiting_changed(bool waiting) override { vorel_js_waiting(waiting ? 1 : 0); }

    // Takes the page's seek requests and, while one is under way, chooses
    // the key it presses now that the program polls an empty keyboard.
    uint16_t key_for_waiting_program() override {
        char place[64];
        while (vorel_js_take_seek(place, sizeof place) != 0) {
            const std::optional<Place> target = parse_seek(place);
            if (target) {
                seeker_.aim(*target);
            } else {
                seeker_.stop();
            }
        }
        if (!seeker_.seeking()) return 0;
        const uint16_t key = seeker_.next_key(emulated_pc());
        if (!seeker_.seeking()) {
            // The page reads the place reached as soon as it hears of the
            // end, which may come before the next frame would tell it.
            send_text_rows(emulated_pc());
            send_place(emulated_pc());
            vorel_js_seek_ended(seeker_.state() == PlaceSeeker::State::reached ? 1 : 0);
        }
        return key;
    }

    std::optional<Place> parse_seek(std::string_view text) const {
        const ScreenModel* model = options_.screen_model;
        return model != nullptr ? model->parse_place(text) : std::nullopt;
    }

    // Tells the page where the reader is when that changed.
    void send_place(const Machine& m) {
        const ScreenModel* model = options_.screen_model;
        if (model == nullptr) return;
        const int entry = model->menu_view(m).highlighted;
        if (entry != menu_entry_sent_) vorel_js_menu(menu_entry_sent_ = entry);
        const ViewerPlace place = model->viewer_place(m).value_or(ViewerPlace{});
        if (place.section != place_sent_.section || place.top != place_sent_.top || place.last != place_sent_.last) {
            place_sent_ = place;
            vorel_js_place(place.section, place.top, place.last);
        }
    }

    // Renders the display for the page when it changed since the last frame;
    // `now` (emulated) decides the blink phase, as in the headless dumps.
    // Only the rows that changed are rendered and copied out, and the page
    // puts only the changed rectangle on its canvas: a cursor blinking in the
    // viewer is one cell. Mode 13h goes from video memory through the DAC
    // straight into the canvas's RGBA pixels; text mode through the rendered
    // picture.
    void present(uint64_t now) override {
        const Machine& m = emulated_pc();
        const ChangedArea changed = update_snapshot(snapshot_, m, now);
        if (changed.empty()) return;
        send_text_rows(m);
        send_place(m);
        if (m.bios_mode == kModeGraphics) {
            uint32_t colours[256];
            dac_colours(m, kRgbaBytes, colours);
            rgba_.resize(kPictureBytes);
            pack_graphics_lines(m, colours, changed.first_row, changed.end_row, rgba_.data());
            present_area(kScreenWidth, kScreenHeight, changed, 1, 1);
            return;
        }
        render_text_rows(m, now, image_, changed.first_row, changed.end_row);
        const int cell_width = image_.width / kTextColumns;
        const int cell_height = image_.height / kTextRows;
        rgba_.resize(static_cast<size_t>(image_.width) * image_.height);
        pack_rgb_lines(image_, kRgbaBytes, changed.first_row * cell_height, changed.end_row * cell_height,
                       rgba_.data());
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
            for (uint16_t word : words_) push_key(word);
        }
    }

    HostOptions options_;
    uint64_t next_turn_ns_ = kLongestBusyNs;
    DisplaySnapshot snapshot_;
    RgbImage image_;
    std::vector<uint32_t> rgba_;  // the canvas's pixels, RGBA bytes
    std::array<uint8_t, kTextColumns * kTextRows> sent_characters_{};
    bool rows_sent_ = false;  // the page holds the rows of this text screen
    int menu_entry_sent_ = 0;
    ViewerPlace place_sent_;
    PlaceSeeker seeker_{options_.screen_model};
    DomKeyboard keyboard_;
    std::vector<uint16_t> words_;
};

}  // namespace

// The page asks this between the program's sleeps: the reader's menu as the
// machine shows it (the program's screen model), as 18 numbers: shown (0 or 1),
// the highlighted entry (1..4, or 0), then left, top, right, bottom of each
// entry's frame in the 320x200 picture. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* vorel_menu_view() {
    static int16_t numbers[2 + 4 * kMenuEntries];
    const MenuView view = running_screen_model != nullptr ? running_screen_model->menu_view(emulated_pc()) : MenuView{};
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
