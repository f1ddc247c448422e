#include "host/realtime/real_time_clock.h"

RealTimeClock::RealTimeClock(uint64_t owed_sleep_ns, uint64_t (*read_host_ns)())
    : spent_(owed_sleep_ns), read_host_ns_(read_host_ns), origin_ns_(read_host_ns()) {}

uint64_t RealTimeClock::read_real() {
    queries_ = 0;
    const uint64_t host = read_host_ns_();
    const uint64_t real = host > origin_ns_ ? host - origin_ns_ : 0;
    if (real > real_ns_) real_ns_ = real;
    return real_ns_;
}

uint64_t RealTimeClock::now() {
    if (++queries_ >= kQueriesPerRead) read_real();
    return spent_.now(real_ns_);
}

void RealTimeClock::spend_until(uint64_t t_ns) {
    // An older reading only leaves the emulated clock where the time spent
    // put it; the next reading moves it on if real time ran far ahead.
    spent_.spend_until(t_ns, real_ns_);
}

bool RealTimeClock::owes_sleep() {
    // Real time only moves on: what an older reading does not owe, a fresh
    // one does not either.
    if (!spent_.owes_sleep(real_ns_)) return false;
    return spent_.owes_sleep(read_real());
}

void RealTimeClock::catch_up() {
    spent_.catch_up(read_real());
}
