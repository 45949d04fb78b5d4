/*
 * Adds an init flag, replacement of the whole content and debug text to Dictionary, which supplies
 * storage and iteration.
 */
#pragma once
// A dictionary of simulated state, iterated in the game's deterministic slot order (SlotMap.h).

#include <string>

#include "sim/collections/SlotMap.h"
#include "sim/collections/TrackableDebug.h"

namespace sim {

template <class TKey, class TValue, class Hash = std::hash<TKey>, class Eq = std::equal_to<TKey>>
class TrackableDictionary : public Dictionary<TKey, TValue, Hash, Eq> {
public:
    using t = std::pair<const TKey, TValue>;

    bool isInit = false;

    void Init() { isInit = true; }
    void SetValue(const TrackableDictionary& saved) {
        // Assigning through the base leaves isInit as it was instead of taking the flag of saved.
        static_cast<Dictionary<TKey, TValue, Hash, Eq>&>(*this) = saved;
    }

    // Entries 1 to 5 and 2 to 7 print as "[1: 5, 2: 7]".
    [[nodiscard]] std::string ToString() const {
        return detail::JoinDebug(*this, [](const t& kv) {
            return detail::DebugText(kv.first) + ": " + detail::DebugText(kv.second);
        });
    }
};

}  // namespace sim
