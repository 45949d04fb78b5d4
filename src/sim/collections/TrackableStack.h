#pragma once
// A stack of simulated state; behaves as the std::stack it derives from.

#include <stack>
#include <string>
#include <vector>

#include "sim/collections/TrackableDebug.h"

namespace sim {

template <class T>
class TrackableStack : public std::stack<T, std::vector<T>> {
public:
    using t = T;

    bool isInit = false;

    void Init() { isInit = true; }
    void SetValue(const TrackableStack& saved) { static_cast<std::stack<T, std::vector<T>>&>(*this) = saved; }
    void clear() noexcept { this->c.clear(); }

    // Top first, as a stack enumerates.
    [[nodiscard]] std::string ToString() const {
        std::vector<T> topFirst(this->c.rbegin(), this->c.rend());
        return detail::JoinDebug(topFirst, [](const T& v) { return detail::DebugText(v); });
    }
};

}  // namespace sim
