#pragma once
// A set of simulated state, iterated in the game's deterministic slot order (SlotMap.h).

#include <string>

#include "sim/collections/SlotMap.h"
#include "sim/collections/TrackableDebug.h"

namespace sim {

template <class T, class Hash = std::hash<T>, class Eq = std::equal_to<T>>
class TrackableHashSet : public HashSet<T, Hash, Eq> {
public:
    using t = T;

    bool isInit = false;

    void Init() { isInit = true; }
    void SetValue(const TrackableHashSet& saved) { static_cast<HashSet<T, Hash, Eq>&>(*this) = saved; }

    [[nodiscard]] std::string ToString() const {
        return detail::JoinDebug(*this, [](const T& v) { return detail::DebugText(v); });
    }
};

}  // namespace sim
