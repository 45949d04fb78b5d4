#pragma once
// Small grids drawn as text for the path-finding tests, and an independent shortest-path
// reference over the same drawing.
//
// Rows are drawn top first (the first row is the highest z), as in a grid file: '#' blocks a
// cell, anything else is walkable; letters mark cells the test names. Cell (x, z) has its
// centre at (x + 0.5, z + 0.5).

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"
#include "sim/pathfinding/GridFile.h"

namespace sim::test {

struct AsciiGrid {
    std::vector<std::string> rows;
    AuthoredGrid authored;
    std::map<char, Int2> marks;

    [[nodiscard]] int Width() const { return static_cast<int>(rows.front().size()); }
    [[nodiscard]] int Depth() const { return static_cast<int>(rows.size()); }
    [[nodiscard]] bool Walkable(int x, int z) const {
        if (x < 0 || z < 0 || x >= Width() || z >= Depth()) return false;
        return rows[static_cast<std::size_t>(Depth() - 1 - z)][static_cast<std::size_t>(x)] != '#';
    }
    [[nodiscard]] Int2 Mark(char c) const { return marks.at(c); }
};

inline AsciiGrid MakeGrid(std::vector<std::string> rows, bool cutCorners = true, bool uniformCosts = false) {
    AsciiGrid g;
    g.rows = std::move(rows);
    AuthoredGraph graph;
    graph.width = g.Width();
    graph.depth = g.Depth();
    graph.cutCorners = cutCorners;
    graph.uniformEdgeCosts = uniformCosts;
    graph.walkable.assign(static_cast<std::size_t>(graph.width * graph.depth), 0);
    for (int z = 0; z < graph.depth; ++z) {
        for (int x = 0; x < graph.width; ++x) {
            const char c = g.rows[static_cast<std::size_t>(graph.depth - 1 - z)][static_cast<std::size_t>(x)];
            graph.walkable[static_cast<std::size_t>(x + z * graph.width)] = c == '#' ? 0 : 1;
            if (c != '#' && c != '.') g.marks[c] = {x, z};
        }
    }
    g.authored.originThousandths = {500, 500};
    g.authored.graphs.push_back(std::move(graph));
    return g;
}

inline TDVector2 Centre(Int2 cell) { return {FP(cell.x) + FP::Half, FP(cell.z) + FP::Half}; }

// The cell a path point lies in (points are cell centres, or requested positions inside a cell).
inline Int2 CellOf(const TDVector2& p) { return {FP::Floor(p.x).AsInt(), FP::Floor(p.y).AsInt()}; }

// Whether the drawing lets a walker step from a to b, and at what cost (1000 straight, 1410
// diagonal); diagonals need one free side (both when corners are kept).
inline std::optional<std::uint32_t> StepCost(const AsciiGrid& g, Int2 a, Int2 b, bool cutCorners = true) {
    const int dx = b.x - a.x;
    const int dz = b.z - a.z;
    if ((dx == 0 && dz == 0) || std::abs(dx) > 1 || std::abs(dz) > 1) return std::nullopt;
    if (!g.Walkable(a.x, a.z) || !g.Walkable(b.x, b.z)) return std::nullopt;
    if (dx == 0 || dz == 0) return 1000u;
    const bool sideX = g.Walkable(a.x + dx, a.z);
    const bool sideZ = g.Walkable(a.x, a.z + dz);
    if (cutCorners ? !(sideX || sideZ) : !(sideX && sideZ)) return std::nullopt;
    return 1410u;
}

// Dijkstra over the drawing; nothing when b cannot be reached.
inline std::optional<std::uint32_t> ShortestCost(const AsciiGrid& g, Int2 from, Int2 to, bool cutCorners = true) {
    const int w = g.Width();
    const int n = w * g.Depth();
    std::vector<std::uint32_t> dist(static_cast<std::size_t>(n), std::numeric_limits<std::uint32_t>::max());
    using Item = std::pair<std::uint32_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[static_cast<std::size_t>(from.x + from.z * w)] = 0;
    open.emplace(0u, from.x + from.z * w);
    while (!open.empty()) {
        const auto [d, i] = open.top();
        open.pop();
        if (d != dist[static_cast<std::size_t>(i)]) continue;
        const Int2 a{i % w, i / w};
        if (a == to) return d;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                const Int2 b{a.x + dx, a.z + dz};
                const auto c = StepCost(g, a, b, cutCorners);
                if (!c) continue;
                const int j = b.x + b.z * w;
                if (d + *c < dist[static_cast<std::size_t>(j)]) {
                    dist[static_cast<std::size_t>(j)] = d + *c;
                    open.emplace(d + *c, j);
                }
            }
        }
    }
    return std::nullopt;
}

// Cost of a path of cells, or nothing when two consecutive cells are not a legal step.
inline std::optional<std::uint32_t> PathCost(const AsciiGrid& g, const std::vector<Int2>& cells, bool cutCorners = true) {
    std::uint32_t total = 0;
    for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
        const auto c = StepCost(g, cells[i], cells[i + 1], cutCorners);
        if (!c) return std::nullopt;
        total += *c;
    }
    return total;
}

inline std::vector<Int2> Cells(const std::vector<TDVector2>& points) {
    std::vector<Int2> cells;
    for (const TDVector2& p : points) cells.push_back(CellOf(p));
    return cells;
}

}  // namespace sim::test
