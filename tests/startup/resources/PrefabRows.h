#pragma once
// A row of PrefabInitConfig text from (column, cell) pairs; the other cells stay empty.

#include <string>
#include <utility>
#include <vector>

namespace resources::test {

inline std::string PrefabRow(const std::vector<std::pair<int, std::string>>& cells) {
    std::vector<std::string> line(39);
    for (const auto& [i, text] : cells) line[static_cast<std::size_t>(i)] = text;
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) out += (i ? "$" : "") + line[i];
    return out + "\n";
}

}  // namespace resources::test
