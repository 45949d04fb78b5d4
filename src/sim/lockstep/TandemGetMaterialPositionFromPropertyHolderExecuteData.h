#pragma once
// Where the items of a direct drop land around a defeated character or a destroyed object.
//
// Denser than the chest search: candidates sit 0.7 apart (ToMilliFP(700)) on three square rings
// around the drop point, and every accepted cell goes into a list of used cells that all drops of
// the level share, so later drops keep away from earlier ones. Because cells are exactly as wide
// as the spacing, neighbouring cells touch and touching counts as overlap: on open ground ring 1
// gives its 4 corners and ring 3 a checkerboard of 12.
//
// Calculate, with d the spacing and n items:
//   1. n <= 6: ring 1 (box 3d by 3d, 8 offsets);
//   2. still short and n <= 9: rings 1 and 2 (box 5d by 5d, 24 offsets);
//   3. still short: all three rings (box 7d by 7d, 48 offsets), forced.
// A search that fails keeps its accepted cells in the used list all the same.
//
// The used list belongs to the level (its owner passes it in and clears it when a level
// starts): a process-wide list would make a peer that played earlier levels place drops
// differently from one that just joined. Only the thread running the search touches it.

#include <array>
#include <span>
#include <vector>

#include "sim/lockstep/TandemGetItemPositionFromTreasureExecuteData.h"

namespace sim {

class TandemGetMaterialPositionFromPropertyHolderExecuteData final : public TandemGetItemPositionFromTreasureExecuteData {
public:
    // Ring 1, ring 2, ring 3; in a ring: the row y = -r, then the two ends of each inner row, then y = r.
    static const std::array<std::array<int, 2>, 48>& NewBaseItemPostionList();
    // 700 thousandths: 700 * FP 0.001.
    static FP NewItemDeltaDistance();

    // The level's used cells; null searches keep no record.
    std::vector<AABB>* usedAABBList = nullptr;

    [[nodiscard]] FP GetItemDeltaDistance() const override { return NewItemDeltaDistance(); }
    [[nodiscard]] std::span<const std::array<int, 2>> GetBaseItemPostionList() const override {
        return NewBaseItemPostionList();
    }
    [[nodiscard]] FP GetOffsetUnit() const override { return NewItemDeltaDistance(); }
    const std::vector<TDVector2>& Calculate(int random) override;
};

// The chest-drop form around a character: one forced search of the 5 x 5 pattern, any area.
class TandemGetTreasurePositionFromPropertyHolderExecuteData final : public TandemGetItemPositionFromTreasureExecuteData {
public:
    const std::vector<TDVector2>& Calculate(int random) override;
};

}  // namespace sim
