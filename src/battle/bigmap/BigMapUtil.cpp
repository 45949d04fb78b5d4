/*
 * Converts cells between text, world positions and neighbouring cells, and visits hexagons of
 * cells. NodeMove holds the rule for stepping across the board; GetMoveDirection answers the
 * reverse question, and the hexagon walk is built from NodeMove steps.
 */
#include "battle/bigmap/BigMapUtil.h"

#include <cstdlib>
#include <vector>

#include "config/core/BaseTypeTranslate.h"

namespace battle::bigmap {

std::string CellText(const Cell& c) { return std::to_string(c.x) + "_" + std::to_string(c.y); }

std::optional<Cell> ParseCell(std::string_view text) {
    const auto sep = text.find('_');
    if (sep == std::string_view::npos) return std::nullopt;
    int32_t x = 0, y = 0;
    if (!config::BaseTypeTranslate::TryInt(text.substr(0, sep), x) || !config::BaseTypeTranslate::TryInt(text.substr(sep + 1), y)) {
        return std::nullopt;
    }
    return Cell{x, y};
}

// Goes |y| up or down steps from the origin, then x - |y| forward steps. Cell (3, 2) is two up
// steps (1.4, 3.0) plus one forward step (2.1, 0.3), which gives (3.5, 3.3).
engine::Vector3 BigMapUtil::HexagonIndexPosToWorldPos(const Cell& cell) {
    const int a = std::abs(cell.y);
    engine::Vector3 row{};
    if (cell.y >= 1) row = OffsetPos1 * static_cast<float>(cell.y);
    else if (cell.y < 0) row = OffsetPos3 * static_cast<float>(-cell.y);
    return row + OffsetPos2 * static_cast<float>(cell.x - a);
}

Cell BigMapUtil::NodeMove(const Cell& cell, int direction) {
    // A step towards row 0 keeps x: from (3, 2), direction -1 gives (3, 1) while +1 gives (4, 3).
    const bool keepX = direction * cell.y < 0;
    return {keepX ? cell.x : cell.x + 1, cell.y + direction};
}

int BigMapUtil::GetMoveDirection(const Cell& start, const Cell& end) {
    if (end.x - start.x == 1) {
        if (end.y == start.y) return 0;
        if (start.y >= 0 && end.y == start.y + 1) return 1;
        if (start.y <= 0 && end.y == start.y - 1) return -1;
    }
    if (end.x != start.x) return -2;
    if (start.y > 0 && end.y == start.y - 1) return -1;
    if (start.y < 0 && end.y == start.y + 1) return 1;
    return -2;
}

// Each column grows from the one before: up to the widest it gains a cell below and one above,
// then it keeps its size. Two layers give columns of 1, 3 and 3 cells, six on the rim around one
// inside.
void BigMapUtil::SetHexagonByLeftPos(const Cell& leftPos, int layer, const CellFunc& insideFunc, const CellFunc& outsideFunc) {
    if (!outsideFunc(leftPos)) return;
    std::vector<Cell> column{leftPos};
    std::vector<Cell> next;
    for (int i = 1; i <= 2 * layer - 2; ++i) {
        next.clear();
        if (i < layer) {
            const Cell low = NodeMove(column.front(), -1);
            next.push_back(low);
            if (!outsideFunc(low)) return;
            for (const Cell& c : column) {
                const Cell n = NodeMove(c, 0);
                next.push_back(n);
                if (!insideFunc(n)) return;
            }
            const Cell high = NodeMove(column.back(), 1);
            next.push_back(high);
            if (!outsideFunc(high)) return;
        } else {
            for (std::size_t k = 0; k < column.size(); ++k) {
                const Cell n = NodeMove(column[k], 0);
                next.push_back(n);
                const bool rim = k == 0 || k + 1 == column.size() || i == 2 * layer - 2;
                if (!(rim ? outsideFunc(n) : insideFunc(n))) return;
            }
        }
        column.swap(next);
    }
}

void BigMapUtil::SetHexagonByCenter(const Cell& center, int layer, const CellFunc& insideFunc, const CellFunc& outsideFunc) {
    // A forward step adds one to x and keeps y, so four layers around (10, 0) start at (7, 0).
    SetHexagonByLeftPos({center.x - layer + 1, center.y}, layer, insideFunc, outsideFunc);
}

}  // namespace battle::bigmap
