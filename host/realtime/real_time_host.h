// The pacing every backend that runs in real time shares (the window, the
// browser): the emulated clock over the host's (real_time_clock.h), the
// sleeps that keep the program to real time, and the long sleep of a program
// that waits for a key. A backend derives from RealTimeHost and supplies the
// few things only it can do: its turn while the program runs (host events),
// showing the display, and sleeping.
//
// Time the program spends (a delay, a retrace wait, a port access, an empty
// key poll) counts at once; real time sleeps it off once it is more than the
// backend's owed amount behind, in sleeps of at most the backend's longest,
// with the backend's turn before each; a backend may let more be owed while
// it shows all that was drawn or may show nothing new before its next frame,
// slept off before anything new is shown. A program whose keyboard polls find
// nothing kIdleStreakForLongSleep times in a row, with nothing in between,
// waits for a key: the display is shown and the backend sleeps until a key,
// the next timer tick or the cursor's next blink, whichever comes first; the
// time waited then passes for the program too.
#pragma once

#include <cstdint>

#include "common/platform/host_interface.h"
#include "host/realtime/real_time_clock.h"

// What the pacer asks of the emulated PC: the platform's answers, or a test's.
struct PacedMachine {
    bool (*timer_handler_running)();  // the timer handler's own waits are not the program's
    uint64_t (*next_timer_tick_ns)();
    bool (*text_mode)();  // the cursor and blinking characters show
    bool (*ticks_only_counted)();  // a tick runs no program code
    void (*count_ticks_due)();  // the ticks slept through, counted
};
PacedMachine platform_machine();

// A backend's pacing figures.
struct PacerTiming {
    uint64_t owed_sleep_ns;  // real time may lag the time spent this far before a sleep
    uint64_t longest_sleep_ns;  // a sleep for time spent is cut into pieces this long
    // While the backend shows all the program has drawn, or may show
    // nothing new before its next frame is due, real time may lag this far
    // (if more than owed_sleep_ns): a wait through which nothing new can be
    // shown (an animation's second retrace, a tick of the BIOS's own handler
    // that cuts a retrace wait short) is slept off with the next one, and
    // the debt is slept off before anything new is shown.
    uint64_t unchanged_owed_sleep_ns = 0;
};

class RealTimeHost : public Host {
public:
    // A wait for a key still ends this often (a backend's wait for its
    // events may not end at a signal).
    static constexpr uint64_t kLongestIdleNs = 100 * kNsPerMs;

    // `read_host_ns`: the host's monotonic clock in ns, from any origin.
    RealTimeHost(PacerTiming timing, uint64_t (*read_host_ns)(), PacedMachine machine = platform_machine());

    uint64_t now_ns() override { return clock_.now(); }
    void wait_until(uint64_t t_ns) override;
    void idle() override;
    void poll() override;

protected:
    // The backend's turn while the program runs, at every service call and
    // before each sleep for time spent: host events, and whatever else it
    // does on its own schedule. `now_ns` is the emulated time.
    virtual void serve(uint64_t now_ns) = 0;
    // Shows what changed on the emulated display, as it is at `now_ns`
    // (emulated; it decides the blink phase).
    virtual void present(uint64_t now_ns) = 0;
    // Sleeps until real time `real_ns` (clock().host_ns() turns it into the
    // host clock's value). With `wake_on_key`, a key or other host event ends
    // the sleep early, and the backend takes what came.
    virtual void sleep_until(uint64_t real_ns, bool wake_on_key) = 0;
    // The program begins or stops waiting for a key.
    virtual void waiting_changed(bool /*waiting*/) {}
    // True when the backend shows all the program has drawn (nothing would
    // be presented now); false when it cannot tell.
    virtual bool display_shown() { return false; }
    // The program polls an empty keyboard: a key the backend presses now on
    // the user's behalf (a seek to a place under way, host/place), or 0.
    virtual uint16_t key_for_waiting_program() { return 0; }

    // A key for the program: it is not waiting any more.
    void push_key(uint16_t key_word);
    // Shows the display at the next service call (a new mode, a repaint).
    void present_soon() { next_frame_ns_ = 0; }
    // The program is not waiting for a key (it has ended, say).
    void stop_waiting() { set_idle_streak(0); }
    bool waiting() const { return idle_streak_ >= kIdleStreakForLongSleep; }
    RealTimeClock& clock() { return clock_; }

private:
    void spend_until(uint64_t t_ns, bool may_present, bool key_poll = false);
    bool may_defer_sleep(uint64_t now_ns, bool key_poll);
    void settle_debt();
    void present_if_due(uint64_t now_ns);
    void set_idle_streak(int streak);

    PacerTiming timing_;
    PacedMachine machine_;
    RealTimeClock clock_;
    uint64_t next_frame_ns_ = 0;
    int polls_since_idle_ = 0;
    int idle_streak_ = 0;
};
