#pragma once
// Base of the path-finding core's graphs. The core only ever builds grid graphs, but its graph
// list is typed by this base so that a graph of another kind is refused by name where a grid is
// required (GridGraphStruct).

#include <cstdint>
#include <string_view>

namespace sim {

class NavGraph {
public:
    virtual ~NavGraph() = default;
    [[nodiscard]] virtual std::string_view TypeName() const = 0;

    std::uint32_t graphIndex = 0;
};

}  // namespace sim
