// A backend's emulated clock in real time: SpentClock's model over the host's
// clock, read only when the answer can depend on it. Reading the host's clock
// is a system call or a call out of WebAssembly, and a palette rotation alone
// asks for the time thousands of times a tick (every port access does), so
// the clock is read
//   - when the time spent may be owed a sleep (an older reading says so),
//   - at every kQueriesPerRead-th question for the time, so that a busy
//     program that spends nothing still sees real time pass,
//   - and whenever the backend asks for a fresh reading (read_real).
// A reading never runs backwards; the first one is real time 0.
#pragma once

#include <cstdint>

#include "host/realtime/spent_clock.h"

class RealTimeClock {
public:
    static constexpr int kQueriesPerRead = 128;

    // `read_host_ns`: the host's monotonic clock in ns, from any origin.
    RealTimeClock(uint64_t owed_sleep_ns, uint64_t (*read_host_ns)());

    // The emulated time now.
    uint64_t now() {
        if (++queries_ >= kQueriesPerRead) read_real();
        return spent_.now(real_ns_);
    }
    // Real time since the start: read now, or as last read.
    uint64_t read_real();
    uint64_t real() const { return real_ns_; }
    // The host clock's value at real time `real_ns`.
    uint64_t host_ns(uint64_t real_ns) const { return origin_ns_ + real_ns; }

    // The program spends time until `t_ns` (or until now, if that is later).
    // An older reading only leaves the emulated clock where the time spent
    // put it; the next reading moves it on if real time ran far ahead.
    void spend_until(uint64_t t_ns) { spent_.spend_until(t_ns, real_ns_); }
    // True while real time is more than the owed amount behind what was
    // spent: the backend then sleeps until spent(). Read afresh only when an
    // older reading says so: real time only moves on, so what an older
    // reading does not owe, a fresh one does not either.
    bool owes_sleep() { return spent_.owes_sleep(real_ns_) && spent_.owes_sleep(read_real()); }
    uint64_t spent() const { return spent_.spent(); }
    // After a wait for a key: the time waited has passed for the program too.
    void catch_up();

private:
    SpentClock spent_;
    uint64_t (*read_host_ns_)();
    uint64_t origin_ns_;
    uint64_t real_ns_ = 0;
    int queries_ = 0;
};
