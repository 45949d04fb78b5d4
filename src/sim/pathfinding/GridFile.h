#pragma once
// The authored path grid of a scene, as read from its grid file (format in docs/content.md,
// section "Path grid").

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sim/pathfinding/GridView.h"

namespace sim {

struct AuthoredGraph {
    int width = 0;
    int depth = 0;
    int nodeSize = 1;
    bool uniformEdgeCosts = false;
    bool cutCorners = true;
    std::vector<std::uint8_t> walkable;  // cell (x, z) at x + z * width; 1 walkable
};

struct AuthoredGrid {
    Int2 originThousandths;  // centre of cell (0, 0)
    std::vector<AuthoredGraph> graphs;  // graph 0, then the optional boss grid
    std::string miniMapSprite;
    float miniMapMinX = 0.0f;
    float miniMapMinY = 0.0f;
};

class GridFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct GridFileLimits {
    static constexpr int MaxSide = 4096;
    static constexpr int MaxCells = 1 << 20;
    static constexpr int MaxGraphs = 2;
    static constexpr int MaxNodeSize = 64;
    static constexpr std::int64_t MaxOriginThousandths = 1000000000;  // a million units
};

// Throws GridFileError naming the line for anything malformed or out of bounds.
[[nodiscard]] AuthoredGrid ParseGridFile(std::string_view text);

// The dotted asset path of a scene's grid file: "Assets.Scenes.<scene>.grid.txt" is the file
// Assets/Scenes/<scene>/grid.txt beside the scene's other data.
[[nodiscard]] std::string GridAssetPath(std::string_view sceneName);

}  // namespace sim
