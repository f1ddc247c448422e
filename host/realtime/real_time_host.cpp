#include "host/realtime/real_time_host.h"

#include <algorithm>

#include "common/platform/machine_view.h"
#include "common/platform/timing.h"

PacedMachine platform_machine() {
    return PacedMachine{timer_handler_running, next_timer_tick_ns, [] { return emulated_pc().bios_mode == kModeText; },
                        timer_ticks_only_counted, count_timer_ticks_due};
}

RealTimeHost::RealTimeHost(PacerTiming timing, uint64_t (*read_host_ns)(), PacedMachine machine)
    : timing_(timing), machine_(machine), clock_(timing.owed_sleep_ns, read_host_ns) {}

void RealTimeHost::wait_until(uint64_t t_ns) {
    // The timer handler's own waits (the ports of a palette rotation) neither
    // end an idle streak nor show what it has half written.
    const bool in_handler = machine_.timer_handler_running();
    if (!in_handler) set_idle_streak(0);
    spend_until(t_ns, !in_handler);
}

void RealTimeHost::idle() {
    clock_.read_real();
    const uint64_t now = now_ns();
    // A key pressed on the user's behalf (a seek to a place under way) goes
    // in at any poll of an empty keyboard, as the headless host presses it:
    // the reader's opening polls between delays, which never looks like
    // waiting, and the seek is what ends it.
    if (const uint16_t key = key_for_waiting_program()) {
        push_key(key);
        return;
    }
    // Only the keyboard poll itself since the last idle: the program is
    // waiting for a key.
    set_idle_streak(polls_since_idle_ <= 1 ? idle_streak_ + 1 : 0);
    polls_since_idle_ = 0;
    if (!waiting()) {
        spend_until(now + kIdleStepNs, true, true);
        return;
    }
    // Nothing changes the screen now but a timer tick or the blink: show
    // what is pending and sleep until one of them or a key. A tick that runs
    // no program code (the BIOS's handler only counts it) changes nothing:
    // it is counted when the wait ends.
    present(now);
    uint64_t wake = now + kLongestIdleNs;
    if (!machine_.ticks_only_counted()) wake = std::min(wake, machine_.next_timer_tick_ns());
    if (machine_.text_mode()) wake = std::min(wake, vga_next_blink_turn_ns(now));
    // The emulated clock may still be ahead by time owed: what it waits for
    // comes when real time reaches it.
    const uint64_t real = clock_.real();
    sleep_until(std::max(wake, real + kIdleStepNs), true);
    // The time waited for a key has passed for the program too, and each
    // tick that fell due in it.
    clock_.catch_up();
    if (machine_.ticks_only_counted()) machine_.count_ticks_due();
}

void RealTimeHost::poll() {
    if (machine_.timer_handler_running()) return;
    ++polls_since_idle_;
    const uint64_t now = now_ns();
    serve(now);
    present_if_due(now);
}

void RealTimeHost::push_key(uint16_t key_word) {
    keyboard_push(key_word);
    set_idle_streak(0);
}

// Emulated time passes until `t_ns` at once; real time sleeps only once it
// is more than the owed amount behind, then until it has caught up.
void RealTimeHost::spend_until(uint64_t t_ns, bool may_present, bool key_poll) {
    clock_.spend_until(t_ns);
    while (clock_.owes_sleep()) {
        if (may_present) {
            const uint64_t now = now_ns();
            serve(now);
            if (may_defer_sleep(now, key_poll)) break;
            present_if_due(now);
            if (!clock_.owes_sleep()) break;  // slept off before something new was shown
        }
        sleep_until(std::min(clock_.spent(), clock_.real() + timing_.longest_sleep_ns), false);
    }
    if (may_present) {
        const uint64_t now = now_ns();
        serve(now);
        present_if_due(now);
    }
}

// Nothing new can be shown now (all is shown, or, but for a keyboard poll,
// the next frame is not yet due) and less is owed than the backend allows
// then: the sleep waits for the next wait or for something new to show. A
// timer tick that cuts a retrace wait short costs no sleep of its own this
// way; a program that polls the keyboard with something new drawn sleeps
// first.
bool RealTimeHost::may_defer_sleep(uint64_t now_ns, bool key_poll) {
    const uint64_t real = clock_.real();
    return timing_.unchanged_owed_sleep_ns > timing_.owed_sleep_ns &&
           real + timing_.unchanged_owed_sleep_ns >= clock_.spent() &&
           ((!key_poll && now_ns < next_frame_ns_) || display_shown());
}

// A debt left while nothing new was drawn is slept off before something new
// is shown.
void RealTimeHost::settle_debt() {
    if (timing_.unchanged_owed_sleep_ns <= timing_.owed_sleep_ns) return;
    while (clock_.owes_sleep() && !display_shown()) {
        sleep_until(std::min(clock_.spent(), clock_.real() + timing_.longest_sleep_ns), false);
    }
}

// A busy program's display is shown at most once per VGA frame, never ahead
// of real time by more than the owed amount.
void RealTimeHost::present_if_due(uint64_t now_ns) {
    if (now_ns < next_frame_ns_) return;
    settle_debt();
    next_frame_ns_ = now_ns + kVgaFrameNs;
    present(now_ns);
}

void RealTimeHost::set_idle_streak(int streak) {
    const bool was_waiting = waiting();
    idle_streak_ = streak;
    if (waiting() != was_waiting) waiting_changed(waiting());
}
