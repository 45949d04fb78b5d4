#pragma once
// Tilemaps on a rectangular grid: cells hold tiles; a tile gives the cell's sprite and colour
// through GetTileData, which tile classes override to compute per-cell data (the custom tile
// data hook). The tilemap caches that data per cell; RefreshTile / RefreshAllTiles ask the
// tiles again, SwapTile replaces every use of one tile with another.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;
    friend bool operator==(const Vector3Int&, const Vector3Int&) = default;
    friend auto operator<=>(const Vector3Int& a, const Vector3Int& b) {
        if (a.z != b.z) return a.z <=> b.z;
        if (a.y != b.y) return a.y <=> b.y;
        return a.x <=> b.x;
    }
};

struct BoundsInt {
    Vector3Int min;
    Vector3Int size;
};

class Tilemap;

struct TileData {
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();
};

class TileBase {
public:
    virtual ~TileBase() = default;
    std::string name;
    bool sixteenGrid = false;  // a sixteen-neighbour auto tile, which refreshes its own cells
    virtual void GetTileData(const Vector3Int& cell, const Tilemap& tilemap, TileData& data) const = 0;
};

// A tile that always gives the same sprite and colour.
class Tile : public TileBase {
public:
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();
    void GetTileData(const Vector3Int& cell, const Tilemap& tilemap, TileData& data) const override;
};

class Tilemap : public Renderer {
public:
    static void DescribeFields(FieldList<Tilemap>& f) {
        f.Add("cellSize", &Tilemap::cellSize).Add("color", &Tilemap::color).Add("sortingOrder", &Tilemap::sortingOrder)
            .Add("visible", &Tilemap::visible);
    }
    Vector2 cellSize{1.0f, 1.0f};
    Color color = Color::White();

    void SetTile(const Vector3Int& cell, std::shared_ptr<const TileBase> tile);  // null clears
    const TileBase* GetTile(const Vector3Int& cell) const;
    bool HasTile(const Vector3Int& cell) const { return GetTile(cell) != nullptr; }
    std::shared_ptr<const Sprite> GetSprite(const Vector3Int& cell) const;
    Color GetColor(const Vector3Int& cell) const;
    void SwapTile(const TileBase* from, std::shared_ptr<const TileBase> to);
    void RefreshTile(const Vector3Int& cell);
    void RefreshAllTiles();
    void ClearAllTiles();
    int TileCount() const { return static_cast<int>(cells_.size()); }
    // Smallest box of cells holding every tile (empty map: size 0).
    BoundsInt CellBounds() const;
    // The cell's lower-left corner in world space, and its centre.
    Vector3 CellToWorld(const Vector3Int& cell) const;
    Vector3 GetCellCenterWorld(const Vector3Int& cell) const;
    Vector3Int WorldToCell(const Vector3& world) const;
    // Where the cell's sprite is drawn, in world space: its pivot on the cell's centre, at the
    // sprite's own size, which need not be the cell's. False for a cell without a sprite.
    bool SpriteWorldRect(const Vector3Int& cell, Vector2& min, Vector2& max) const;
    // One cell's box in the tilemap's local space: its centre and size.
    void GetBoundsLocal(const Vector3Int& cell, Vector3& center, Vector3& size) const;
    // Cells in drawing order (z, then y, then x).
    std::vector<Vector3Int> Cells() const;
    // Times GetTileData ran (for tests of the refresh rules).
    int TileDataQueries() const { return queries_; }

private:
    struct Cell {
        std::shared_ptr<const TileBase> tile;
        TileData data;
    };
    void Query(const Vector3Int& at, Cell& cell);
    std::map<Vector3Int, Cell> cells_;
    int queries_ = 0;
};

}  // namespace engine
