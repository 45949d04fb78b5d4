/*
 * Keeps a sparse map from cell coordinates to tiles, each stored with the sprite and colour its
 * tile last gave. Storing a tile goes through Query, which asks the tile and keeps the answer, so
 * the sprite and colour getters and SpriteWorldRect read that copy without calling the tile. A
 * tile whose own fields change therefore shows its old data until its cell is refreshed, swapped
 * or set again. The geometry methods scale x and y by cellSize, take z as it is, and leave
 * position, rotation and scale to the transform.
 */
#include "platform/render/Tilemap.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace engine {

void Tile::GetTileData(const Vector3Int&, const Tilemap&, TileData& data) const {
    data.sprite = sprite;
    data.color = color;
}

// Starts from fresh defaults, so a tile that fills in just one field leaves the other at its
// default and not at the previous answer.
void Tilemap::Query(const Vector3Int& at, Cell& cell) {
    cell.data = TileData{};
    if (cell.tile) {
        ++queries_;
        cell.tile->GetTileData(at, *this, cell.data);
    }
}

// Queries this cell alone: neighbours keep their cached data, so tiles whose look depends on what
// is next to them need RefreshTile on those cells too.
void Tilemap::SetTile(const Vector3Int& cell, std::shared_ptr<const TileBase> tile) {
    if (!tile) {
        cells_.erase(cell);
        return;
    }
    Cell& c = cells_[cell];
    // Stored before the query, so a GetTileData that looks up its own cell already finds the new
    // tile.
    c.tile = std::move(tile);
    Query(cell, c);
}

const TileBase* Tilemap::GetTile(const Vector3Int& cell) const {
    auto it = cells_.find(cell);
    return it == cells_.end() ? nullptr : it->second.tile.get();
}

std::shared_ptr<const Sprite> Tilemap::GetSprite(const Vector3Int& cell) const {
    auto it = cells_.find(cell);
    return it == cells_.end() ? nullptr : it->second.data.sprite;
}

Color Tilemap::GetColor(const Vector3Int& cell) const {
    auto it = cells_.find(cell);
    return it == cells_.end() ? Color::White() : it->second.data.color;
}

// Matches by object identity, not by name or content. A null `to` removes the matching cells.
void Tilemap::SwapTile(const TileBase* from, std::shared_ptr<const TileBase> to) {
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (it->second.tile.get() != from) {
            ++it;
        } else if (!to) {
            // erase returns the next cell, so this branch must not advance the iterator again.
            it = cells_.erase(it);
        } else {
            it->second.tile = to;
            Query(it->first, it->second);
            ++it;
        }
    }
}

void Tilemap::RefreshTile(const Vector3Int& cell) {
    if (auto it = cells_.find(cell); it != cells_.end()) Query(cell, it->second);
}

void Tilemap::RefreshAllTiles() {
    for (auto& [at, c] : cells_) Query(at, c);
}

void Tilemap::ClearAllTiles() { cells_.clear(); }

BoundsInt Tilemap::CellBounds() const {
    if (cells_.empty()) return {};
    Vector3Int lo = cells_.begin()->first;
    Vector3Int hi = lo;
    for (const auto& [at, c] : cells_) {
        lo = {std::min(lo.x, at.x), std::min(lo.y, at.y), std::min(lo.z, at.z)};
        hi = {std::max(hi.x, at.x), std::max(hi.y, at.y), std::max(hi.z, at.z)};
    }
    // Both ends count: cells from x = -2 to x = 3 give a size of 3 - (-2) + 1 = 6.
    return {lo, {hi.x - lo.x + 1, hi.y - lo.y + 1, hi.z - lo.z + 1}};
}

Vector3 Tilemap::CellToWorld(const Vector3Int& cell) const {
    return GetTransform().TransformPoint(
        {static_cast<float>(cell.x) * cellSize.x, static_cast<float>(cell.y) * cellSize.y, static_cast<float>(cell.z)});
}

Vector3 Tilemap::GetCellCenterWorld(const Vector3Int& cell) const {
    return GetTransform().TransformPoint({(static_cast<float>(cell.x) + 0.5f) * cellSize.x,
                                          (static_cast<float>(cell.y) + 0.5f) * cellSize.y, static_cast<float>(cell.z)});
}

// floor, not a bare cast, keeps negative positions in the right cell: with cells 1 wide, local x =
// -0.25 gives -1, where a cast would give 0. Cells sit at whole z values, so z goes to the nearest
// one: 0.4 gives 0, 0.6 gives 1.
Vector3Int Tilemap::WorldToCell(const Vector3& world) const {
    const Vector3 local = GetTransform().InverseTransformPoint(world);
    return {static_cast<int>(std::floor(local.x / cellSize.x)), static_cast<int>(std::floor(local.y / cellSize.y)),
            static_cast<int>(std::floor(local.z + 0.5f))};
}

// The pivot is a fraction of the sprite's size. A sprite 2 wide with pivot 0.5 in cell 0 of width
// 1 has its centre at 0.5 and spans -0.5 to 1.5. `min` and `max` stay untouched on false.
bool Tilemap::SpriteWorldRect(const Vector3Int& cell, Vector2& min, Vector2& max) const {
    const auto sprite = GetSprite(cell);
    if (!sprite) return false;
    const Vector2 size = sprite->Size();
    const Vector2 pivot = sprite->Pivot();
    const float cx = (static_cast<float>(cell.x) + 0.5f) * cellSize.x, cy = (static_cast<float>(cell.y) + 0.5f) * cellSize.y;
    const Vector3 a = GetTransform().TransformPoint({cx - pivot.x * size.x, cy - pivot.y * size.y, static_cast<float>(cell.z)});
    const Vector3 b = GetTransform().TransformPoint({cx + (1.0f - pivot.x) * size.x, cy + (1.0f - pivot.y) * size.y, static_cast<float>(cell.z)});
    // A negative scale swaps the two corners, so they are sorted again here.
    min = {std::min(a.x, b.x), std::min(a.y, b.y)};
    max = {std::max(a.x, b.x), std::max(a.y, b.y)};
    return true;
}

void Tilemap::GetBoundsLocal(const Vector3Int& cell, Vector3& center, Vector3& size) const {
    center = {(static_cast<float>(cell.x) + 0.5f) * cellSize.x, (static_cast<float>(cell.y) + 0.5f) * cellSize.y,
              static_cast<float>(cell.z)};
    size = {cellSize.x, cellSize.y, 1.0f};
}

std::vector<Vector3Int> Tilemap::Cells() const {
    std::vector<Vector3Int> out;
    out.reserve(cells_.size());
    for (const auto& [at, c] : cells_) out.push_back(at);
    return out;
}

}  // namespace engine
