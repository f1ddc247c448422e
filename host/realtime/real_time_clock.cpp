/*
 * Turns host clock readings into real time since construction and hands fresh readings to
 * SpentClock.
 */
#include "host/realtime/real_time_clock.h"

RealTimeClock::RealTimeClock(uint64_t owed_sleep_ns, uint64_t (*read_host_ns)())
    : spent_(owed_sleep_ns), read_host_ns_(read_host_ns), origin_ns_(read_host_ns()) {}

uint64_t RealTimeClock::read_real() {
    queries_ = 0;
    const uint64_t host = read_host_ns_();
    // A host value before the origin counts as real time 0.
    const uint64_t real = host > origin_ns_ ? host - origin_ns_ : 0;
    if (real > real_ns_) real_ns_ = real;
    return real_ns_;
}

void RealTimeClock::catch_up() {
    spent_.catch_up(read_real());
}
