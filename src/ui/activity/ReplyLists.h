#pragma once
// The hub's readings of a reply's optional lists: as plain ints, or joined with ';' (absent
// entries of a text list read as empty).

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace ui::activity {

inline std::vector<int> ToInts(const std::optional<std::vector<int32_t>>& list) {
    return list ? std::vector<int>(list->begin(), list->end()) : std::vector<int>{};
}

template <class T>
std::string Joined(const std::optional<std::vector<T>>& list) {
    std::string out;
    if (!list) return out;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i > 0) out += ";";
        if constexpr (std::is_same_v<T, int32_t>) out += std::to_string((*list)[i]);
        else out += (*list)[i].value_or("");
    }
    return out;
}

}  // namespace ui::activity
