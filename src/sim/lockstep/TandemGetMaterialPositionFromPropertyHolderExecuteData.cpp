/*
 * Finds landing spots for dropped items by running one or more square searches around treasurePos.
 * Both Calculate methods empty itemPositionList first and return a reference to it, so a result
 * lasts until the next call on the same object.
 */
#include "sim/lockstep/TandemGetMaterialPositionFromPropertyHolderExecuteData.h"

namespace sim {

namespace {

// Ring r has 8r cells: two rows of 2r + 1 and two sides of 2r - 1. Rings 1 to 3 give 8 + 16 + 24 =
// 48 and fill the array exactly, so a fourth ring needs a larger array.
std::array<std::array<int, 2>, 48> BuildRings() {
    std::array<std::array<int, 2>, 48> out{};
    std::size_t n = 0;
    for (int r = 1; r <= 3; ++r) {
        for (int x = -r; x <= r; ++x) out[n++] = {x, -r};
        for (int y = -r + 1; y <= r - 1; ++y) {
            out[n++] = {-r, y};
            out[n++] = {r, y};
        }
        for (int x = -r; x <= r; ++x) out[n++] = {x, r};
    }
    return out;
}

}  // namespace

const std::array<std::array<int, 2>, 48>& TandemGetMaterialPositionFromPropertyHolderExecuteData::NewBaseItemPostionList() {
    static const std::array<std::array<int, 2>, 48> rings = BuildRings();
    return rings;
}

FP TandemGetMaterialPositionFromPropertyHolderExecuteData::NewItemDeltaDistance() { return FP(700) * FP::EN3; }

const std::vector<TDVector2>& TandemGetMaterialPositionFromPropertyHolderExecuteData::Calculate(int) {
    const FP d = NewItemDeltaDistance();
    const TDVector2 p = treasurePos;
    const int n = itemNum;
    itemPositionList.clear();
    if (n <= 6) {
        SetItemPositionFromTreasure(AABB(p, d * FP(3), d * FP(3)), p, n, 8, itemPositionList, false, NoArea,
                                    usedAABBList, 0);
    }
    // Seven to nine items start here with an empty list; ten or more go straight to the forced
    // search below.
    if (static_cast<int>(itemPositionList.size()) < n && n <= 9) {
        SetItemPositionFromTreasure(AABB(p, d * FP(5), d * FP(5)), p, n, 24, itemPositionList, false, NoArea,
                                    usedAABBList, 0);
    }
    if (static_cast<int>(itemPositionList.size()) < n) {
        SetItemPositionFromTreasure(AABB(p, d * FP(7), d * FP(7)), p, n, 48, itemPositionList, true, NoArea,
                                    usedAABBList, 0);
    }
    return itemPositionList;
}

const std::vector<TDVector2>& TandemGetTreasurePositionFromPropertyHolderExecuteData::Calculate(int) {
    itemPositionList.clear();
    SetItemPositionFromTreasure(AABB(treasurePos, GetItemDeltaDistance() * FP(5), GetItemDeltaDistance() * FP(5)),
                                treasurePos, itemNum, 24, itemPositionList, true, NoArea, nullptr, 0);
    return itemPositionList;
}

}  // namespace sim
