/*
 * Accepts a rollback window of 0 and rejects every other value, negative ones included, by
 * throwing std::logic_error.
 */
#include "sim/collections/StateTracker.h"

#include <stdexcept>

namespace sim {

void StateTracker::Init(int rollbackWindow) {
    if (rollbackWindow == 0) return;
    throw std::logic_error("StateTracker.Init: rollback window " + std::to_string(rollbackWindow) +
                           " needs state rollback, which this client does not support; use 0");
}

}  // namespace sim
