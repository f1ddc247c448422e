#include "host/realtime/spent_clock.h"

#include <algorithm>

uint64_t SpentClock::now(uint64_t real_ns) const {
    return std::max(spent_ns_, real_ns > kMaxLagNs ? real_ns - kMaxLagNs : 0);
}

void SpentClock::spend_until(uint64_t t_ns, uint64_t real_ns) {
    spent_ns_ = std::max(t_ns, now(real_ns));
}

void SpentClock::catch_up(uint64_t real_ns) {
    spent_ns_ = std::max(spent_ns_, real_ns);
}
