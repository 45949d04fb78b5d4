#pragma once
// The list lengths skill classes rely on. A row that is too short fails when the skill is made,
// naming the row and the column, instead of reading past the list's end.

#include <cstddef>
#include <stdexcept>
#include <string>

#include "config/tables/SkillConfig.h"

namespace battle::skills {

template <class T>
[[nodiscard]] std::size_t EntryCount(const config::ConfigList<T>& list) {
    return list ? list->size() : 0;
}

// Throws std::out_of_range when `have` < `need`.
inline void RequireEntries(const config::SkillConfigRow& row, const char* column, std::size_t have, std::size_t need) {
    if (have >= need) return;
    throw std::out_of_range("SkillConfig " + row.Id + " " + column + " needs " + std::to_string(need) + " entries, has " +
                            std::to_string(have));
}

}  // namespace battle::skills
