// The emulated clock of a backend that runs in real time (the window, the
// browser). Time the program spends (a delay, a port access, an empty key
// poll) is counted at once, and the backend sleeps it off once real time is
// more than its owed amount behind. What a sleep oversleeps is not counted, so
// a loop of 500 delays of 1 ms lasts 500 ms, not 500 oversleeps more. Real
// time may lead the emulated clock by at most kMaxLagNs (a busy program), and
// a program that has waited for a key catches up with it.
#pragma once

#include <cstdint>

#include "common/platform/timing.h"

class SpentClock {
public:
    static constexpr uint64_t kMaxLagNs = 20 * kNsPerMs;

    // `owed_sleep_ns`: how far real time may lag before the backend sleeps.
    explicit SpentClock(uint64_t owed_sleep_ns) : owed_sleep_ns_(owed_sleep_ns) {}

    // The emulated time when real time is `real_ns`; it never runs backwards.
    uint64_t now(uint64_t real_ns) const {
        const uint64_t lagging = real_ns > kMaxLagNs ? real_ns - kMaxLagNs : 0;
        return spent_ns_ > lagging ? spent_ns_ : lagging;
    }
    // The program spends time until `t_ns` (or until now, if that is later).
    void spend_until(uint64_t t_ns, uint64_t real_ns) {
        const uint64_t from = now(real_ns);
        spent_ns_ = t_ns > from ? t_ns : from;
    }
    // True while real time is more than the owed amount behind what was
    // spent: the backend then sleeps until spent().
    bool owes_sleep(uint64_t real_ns) const { return real_ns + owed_sleep_ns_ < spent_ns_; }
    uint64_t spent() const { return spent_ns_; }
    // After a wait for a key: the time waited has passed for the program too.
    void catch_up(uint64_t real_ns);

private:
    uint64_t owed_sleep_ns_;
    uint64_t spent_ns_ = 0;
};
