/*
 * Brings the spent time up to real time after a wait for a key.
 */
#include "host/realtime/spent_clock.h"

#include <algorithm>

void SpentClock::catch_up(uint64_t real_ns) {
    // If real_ns is behind what was spent, the spent time stays as it is.
    spent_ns_ = std::max(spent_ns_, real_ns);
}
