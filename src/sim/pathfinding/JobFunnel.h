#pragma once
// Straightens a cell-by-cell path into a few segments: the portals between consecutive cells
// bound a corridor, and a funnel walked along it keeps only the corners the path must turn at.

#include <vector>

#include "sim/math/TDVector2.h"
#include "sim/pathfinding/GridView.h"

namespace sim {

struct JobFunnel {
    // Past this many corners the walk stops (a guard against runaway input).
    static constexpr int MaxCorners = 2000;

    // Replaces points (start first) by the funnel's corners.
    static void Apply(std::vector<TDVector2>& points, const GridView& grid);

    // The edge between cell a and its connected neighbour b, as seen walking from a to b; false
    // when b is not a connected neighbour of a.
    static bool GetPortal(const GridView& grid, int a, int b, TDVector2& left, TDVector2& right);

    [[nodiscard]] static bool LeftOrColinear(const TDVector2& a, const TDVector2& b) noexcept {
        return a.x * b.y - b.x * a.y >= FP::Zero;
    }
    [[nodiscard]] static bool RightOrColinear(const TDVector2& a, const TDVector2& b) noexcept {
        return a.x * b.y - b.x * a.y <= FP::Zero;
    }
};

}  // namespace sim
