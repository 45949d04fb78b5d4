#pragma once
// The geometry of the adventure map's hexagonal board.
//
// The board is laid out in forward bands: a step along a path moves one band on, in one of
// three directions, -1 (down-forward), 0 (forward) and +1 (up-forward). Coordinates are chosen
// so that a step keeps or increases x: a down step from y > 0 and an up step from y < 0 keep x,
// every other step adds one. The zero cell (0, 0) never lies on the board; it stands for a
// missing neighbour.

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace battle::bigmap {

struct Cell {
    int x = 0;
    int y = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
    friend auto operator<=>(const Cell&, const Cell&) = default;
    friend Cell operator+(const Cell& a, const Cell& b) { return {a.x + b.x, a.y + b.y}; }
    [[nodiscard]] bool IsZero() const { return x == 0 && y == 0; }
};

// "x_y", the name the scene gives a cell's objects.
std::string CellText(const Cell& c);
// The inverse of CellText; nothing for any other text.
std::optional<Cell> ParseCell(std::string_view text);

class BigMapUtil {
public:
    static constexpr engine::Vector3 OffsetPos1{0.7f, 1.5f, 0.0f};   // one up step
    static constexpr engine::Vector3 OffsetPos2{2.1f, 0.3f, 0.0f};   // one forward step
    static constexpr engine::Vector3 OffsetPos3{1.4f, -1.2f, 0.0f};  // one down step

    static engine::Vector3 HexagonIndexPosToWorldPos(const Cell& cell);
    // x * 1000 + y: the form the room keeps open levels in.
    static int Vector2IntToInt(const Cell& cell) { return cell.x * 1000 + cell.y; }
    static Cell NodeMove(const Cell& cell, int direction);
    // The direction d with NodeMove(start, d) == end; -2 when the cells are not forward neighbours.
    static int GetMoveDirection(const Cell& start, const Cell& end);

    // A callback returns false to stop the walk at once.
    using CellFunc = std::function<bool(const Cell&)>;
    // The hexagon of `layer` layers whose leftmost cell is leftPos, column by column from the
    // left, each column bottom to top: outsideFunc on rim cells, insideFunc on interior ones.
    static void SetHexagonByLeftPos(const Cell& leftPos, int layer, const CellFunc& insideFunc, const CellFunc& outsideFunc);
    static void SetHexagonByCenter(const Cell& center, int layer, const CellFunc& insideFunc, const CellFunc& outsideFunc);
};

}  // namespace battle::bigmap
