#pragma once
// The scene's grid lookup: for a simulated position its cell, its area and whether it can be
// walked on. Simulated transforms, spawn placement, skills, spawners and characters ask it every
// tick. The last node finder created that still stands is the Instance.

#include <cstdint>
#include <string>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"
#include "sim/pathfinding/GridNodeStruct.h"

namespace sim {

class GridGraph;
struct AuthoredGrid;

class AstarFindNode {
public:
    static constexpr std::uint32_t NoArea = 0xFFFFFFFF;
    static constexpr std::uint32_t MaxWalkArea = 7;

    AstarFindNode();
    // Takes leftBottomNodePos and the minimap fields from the scene's grid file.
    explicit AstarFindNode(const AuthoredGrid& grid);
    ~AstarFindNode();
    AstarFindNode(const AstarFindNode&) = delete;
    AstarFindNode& operator=(const AstarFindNode&) = delete;

    [[nodiscard]] static AstarFindNode* Instance() noexcept;

    // Graph 0 of the active core, or null while there is none.
    [[nodiscard]] GridGraph* gridGraph() const noexcept;

    // The node at (integer part of Round(pos.x - leftBottomNodePos.x), the same for y), or null
    // outside the grid or without a core.
    [[nodiscard]] GridNode* GetNode(const TDVector2& pos) const noexcept;
    // The node's area, or NoArea (0xFFFFFFFF) when there is no node.
    [[nodiscard]] std::uint32_t GetPosArea(const TDVector2& pos) const noexcept;
    [[nodiscard]] std::uint32_t GetPosArea(FP x, FP y) const noexcept { return GetPosArea(TDVector2(x, y)); }
    // A node that is walkable with an area from 1 to 7.
    [[nodiscard]] bool GetPosCanWalk(const TDVector2& pos) const noexcept;

    TDVector2 leftBottomNodePos;  // world position of cell (0, 0)
    std::string miniMapSprite;    // the level's minimap picture, drawn by the match HUD
    float miniMapMinX = 0.0f;     // world position the minimap's origin shows (presentation only)
    float miniMapMinY = 0.0f;
};

}  // namespace sim
