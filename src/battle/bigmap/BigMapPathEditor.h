#pragma once
// The designers' tool for drawing map layouts: a grid of cells shown half a cell shifted per row
// away from row 0, paths coloured by index, and the layout it saves as one entry of the path
// asset. Layouts are in asset coordinates (the map adds 30 to x).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/bigmap/BigMapData.h"
#include "platform/engine/Math.h"

namespace battle::bigmap {

struct EditorColor {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const EditorColor&, const EditorColor&) = default;
};

class BigMapPathEditorManager {
public:
    static constexpr EditorColor heightLightColor{128, 128, 128, 255};
    static constexpr EditorColor selectColor{0, 0, 0, 255};
    static constexpr engine::Vector2 size{0.5f, 0.5f};

    static engine::Vector2 V2IntToWorldPos(const Cell& cell);
    static Cell WorldPosToV2Int(const engine::Vector2& position);
    static EditorColor GetBaseColor(const Cell& cell);
    static EditorColor GetBaseColor(const engine::Vector2& position) { return GetBaseColor(WorldPosToV2Int(position)); }

    // The layout being drawn.
    std::vector<Path> pathList;
    CellMap<std::vector<int>> nodeDic;
    CellMap<int> levelDic;
    int showPathIndex = -1;

    // Adds a cell to a path (a new path for index == pathList.size()); false when the cell is not a
    // forward neighbour of the path's last cell.
    bool AddPathCell(std::size_t pathIndex, const Cell& cell);
    // Marks every cell shared by two or more paths as a junction of those paths, in path order.
    void GenerateNodes();
    // What keeps the layout from being saved: paths of fewer than two cells, a path not starting
    // at (0, 0), a cell less than three cells inside the board; empty when none.
    [[nodiscard]] std::vector<std::string> Problems() const;
    // The asset entry; nothing when there are problems.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> Save() const;
    bool Load(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    void Clear();
};

// The middle-button drag of the editor's camera.
class BigMapPathEditorCamerMove {
public:
    // One frame: pointer in screen pixels; returns the camera's position.
    engine::Vector3 Frame(bool middleDown, bool middleHeld, const engine::Vector2& pointer, const engine::Vector3& camera,
                          float orthographicSize);

private:
    engine::Vector2 pointerAtDown_;
    engine::Vector3 cameraAtDown_;
};

}  // namespace battle::bigmap
