#pragma once
// A list of simulated state. Behaves exactly as the vector it derives from; the extra members are
// the ones the state tracker would use to restore a saved copy (there is no tracker at present).

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "sim/collections/TrackableDebug.h"

namespace sim {

template <class T>
class TrackableList : public std::vector<T> {
public:
    using t = T;

    TrackableList() = default;
    // Reserves capacity; the list starts empty.
    explicit TrackableList(int capacity) { this->reserve(static_cast<std::size_t>(capacity < 0 ? 0 : capacity)); }
    TrackableList(std::initializer_list<T> values) : std::vector<T>(values) {}

    bool isInit = false;

    void Init() { isInit = true; }
    void SetValue(const TrackableList& saved) { static_cast<std::vector<T>&>(*this) = saved; }

    [[nodiscard]] std::string ToString() const {
        return detail::JoinDebug(*this, [](const T& v) { return detail::DebugText(v); });
    }
};

}  // namespace sim
