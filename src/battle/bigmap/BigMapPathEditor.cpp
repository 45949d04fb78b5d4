/*
 * Edits a map layout in memory and turns it to and from the bytes of a path asset. Cells are
 * appended to paths with AddPathCell, GenerateNodes derives the junctions from those paths, and
 * Save encodes the result only when Problems finds nothing. Junctions are not updated as paths
 * change, so GenerateNodes has to run again after an edit and before Save. The conversions between
 * cell and world position are inverses for cell centres, and the camera class handles dragging the
 * view.
 */
#include "battle/bigmap/BigMapPathEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace battle::bigmap {

// Gives the cell's centre. Cell (2, -3) lies at x = 2 + 0.5 - 1.5 = 1.0 and y = -2.5.
engine::Vector2 BigMapPathEditorManager::V2IntToWorldPos(const Cell& cell) {
    return {static_cast<float>(cell.x) + 0.5f - static_cast<float>(std::abs(cell.y)) * 0.5f, static_cast<float>(cell.y) + 0.5f};
}

// The row comes first because the shift of x depends on it. Position (1.0, -2.5) gives row -3,
// then x = floor(1.0 + 1.5) = 2. Floor is needed for negative positions: a cast alone would put y
// = -0.5 in row 0 instead of -1.
Cell BigMapPathEditorManager::WorldPosToV2Int(const engine::Vector2& position) {
    const int y = static_cast<int>(std::floor(position.y));
    const int x = static_cast<int>(std::floor(position.x + static_cast<float>(std::abs(y)) * 0.5f));
    return {x, y};
}

EditorColor BigMapPathEditorManager::GetBaseColor(const Cell& cell) {
    // For odd negative x the remainder is -1, so the test is against 0 and not 1.
    if (cell.x % 2 != 0) return {255, 124, 124, 255};
    return {};
}

bool BigMapPathEditorManager::AddPathCell(std::size_t pathIndex, const Cell& cell) {
    if (pathIndex > pathList.size()) return false;
    if (pathIndex == pathList.size()) {
        pathList.push_back({cell});
        return true;
    }
    Path& p = pathList[pathIndex];
    // Only a cell after the first is checked against its predecessor; a wrong starting cell is
    // left for Problems to report.
    if (!p.empty() && BigMapUtil::GetMoveDirection(p.back(), cell) == -2) return false;
    p.push_back(cell);
    return true;
}

void BigMapPathEditorManager::GenerateNodes() {
    nodeDic.Clear();
    CellMap<std::vector<int>> through;
    for (std::size_t i = 0; i < pathList.size(); ++i) {
        const Path& p = pathList[i];
        // The last cell of a path is left out because it has no next cell. This also keeps the at
        // + 1 below inside the path.
        for (std::size_t j = 0; j + 1 < p.size(); ++j) {
            auto& list = through[p[j]];
            // Paths are visited in ascending order, so comparing with the last entry is enough to
            // list a path once per cell.
            if (list.empty() || list.back() != static_cast<int>(i)) list.push_back(static_cast<int>(i));
        }
    }
    for (const auto& [cell, list] : through.Entries()) {
        if (list.size() < 2) continue;
        // Paths that share a stretch meet at its end only: the junction is where they part.
        bool parts = false;
        for (int i : list) {
            const Path& p = pathList[static_cast<std::size_t>(i)];
            const auto at = std::find(p.begin(), p.end(), cell);
            const Cell next = *(at + 1);
            for (int k : list) {
                const Path& q = pathList[static_cast<std::size_t>(k)];
                // With paths A-B-C and A-B-D, both go from A to B, which both contain, so A is no
                // junction. At B the next cell C is absent from the second path, so B becomes one.
                parts = parts || std::find(q.begin(), q.end(), next) == q.end();
            }
        }
        if (parts) nodeDic[cell] = list;
    }
}

std::vector<std::string> BigMapPathEditorManager::Problems() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < pathList.size(); ++i) {
        const Path& p = pathList[i];
        const std::string name = "path " + std::to_string(i);
        if (p.size() < 2) out.push_back(name + " has fewer than two cells");
        if (!p.empty() && !p.front().IsZero()) out.push_back(name + " does not start at 0_0");
        for (const Cell& c : p) {
            if (!BigMapBoard::InFogBand(c + Cell{BigMapBoard::PathStartOffsetX, 0})) out.push_back(name + " cell " + CellText(c) + " is too near the board's edge");
        }
    }
    std::string why;
    // The trial round trip runs only when the simpler checks pass, and adds the decoder's own
    // reason if it refuses the layout.
    if (out.empty() && !DecodePathData(EncodePathData({pathList, nodeDic, levelDic}), &why)) out.push_back(why);
    return out;
}

std::optional<std::vector<std::uint8_t>> BigMapPathEditorManager::Save() const {
    if (!Problems().empty()) return std::nullopt;
    return EncodePathData({pathList, nodeDic, levelDic});
}

bool BigMapPathEditorManager::Load(std::span<const std::uint8_t> bytes, std::string* error) {
    // Decoding goes into a local layout first, so refused bytes leave the drawing untouched.
    auto layout = DecodePathData(bytes, error);
    if (!layout) return false;
    pathList = std::move(layout->paths);
    nodeDic = std::move(layout->nodes);
    levelDic = std::move(layout->levels);
    showPathIndex = -1;
    return true;
}

void BigMapPathEditorManager::Clear() {
    pathList.clear();
    nodeDic.Clear();
    levelDic.Clear();
    showPathIndex = -1;
}

// The drag is measured from the press and not from the previous frame, so rounding does not add
// up. At orthographic size 5 a pixel is worth 0.01 units: 100 pixels to the right move the camera
// 1 unit left.
engine::Vector3 BigMapPathEditorCamerMove::Frame(bool middleDown, bool middleHeld, const engine::Vector2& pointer,
                                                 const engine::Vector3& camera, float orthographicSize) {
    if (middleDown) {
        pointerAtDown_ = pointer;
        cameraAtDown_ = camera;
    }
    if (!middleHeld && !middleDown) return camera;
    const float k = orthographicSize / 5.0f * 0.01f;
    return {cameraAtDown_.x + (pointerAtDown_.x - pointer.x) * k, cameraAtDown_.y + (pointerAtDown_.y - pointer.y) * k, -1.0f};
}

}  // namespace battle::bigmap
