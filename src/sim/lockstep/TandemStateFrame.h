#pragma once
// The lockstep's state-frame mode: the room's master client holds the authoritative room state
// and the other peers restore it. While it is on, level scaling is off, only the master client
// makes some objects, and the match keeps no statistics of restored events. A match manager
// clears it when it starts. Kept apart from TandemManager so that its few readers need only this.

#include <atomic>

namespace sim {

struct TandemStateFrame {
    // Read from other threads than the tick's, hence atomic.
    static inline std::atomic<bool> isStateFrame{false};
};

}  // namespace sim
