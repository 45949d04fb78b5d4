#pragma once
// The drop-spot job: where the items dropped from a chest land. Queued on the 2D physics world,
// it searches on the physics task (before the world step) and hands the spots to its callback
// on the main thread after the step; without asynchronous physics the caller runs Calculate at
// once instead.
//
// Calculate, with d = GetItemDeltaDistance(), P the chest and N items:
//   1. N < 4: the row below P (box at (P.x, P.y - d), 3d by d, the first 3 offsets);
//   2. still short and N < 9: the eight neighbours (box at P, 3d by 3d, 8 offsets);
//   3. still short: the 5 x 5 pattern (box at P, 5d by 5d, 24 offsets), forced, any area.
// A search appends exactly N spots or none. Candidates are P plus the whole-unit offsets of
// GetBaseItemPostionList(); a candidate is kept when its grid area equals the chest's, its box
// (d by d) touches no obstacle's box and, with a list of used boxes, none of those. The spots are
// drawn from the kept candidates with the Normal stream (one draw per spot); a forced search
// puts the spots it cannot fill on P. A chest on no walkable node (no node, or area 0) puts every
// item on P.
//
// Threads: Execute runs on the physics task, which owns the world and, between ticks, the
// random streams; ExecuteInMainThread on the main thread. The job is its own main-thread result:
// it must not be queued again before it has been delivered.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "sim/math/TDVector2.h"
#include "sim/physics/AABB.h"
#include "sim/physics/TDPhysics2D.h"

namespace sim {

class TandemGetItemPositionFromTreasureExecuteData : public TandemBaseExecuteData, public TandemMainThreadResult {
public:
    static constexpr std::uint32_t NoArea = 0xFFFFFFFF;
    // Layers Default, BrokenBox, WallAir, Trigger and Trap.
    static constexpr int ObstacleLayerMask = 92798977;
    // The eight neighbours, then the ring at distance 2.
    static constexpr std::array<std::array<int, 2>, 24> BaseItemPostionList{{
        {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1},
        {-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {-2, -1}, {2, -1}, {-2, 0},
        {2, 0}, {-2, 1}, {2, 1}, {-2, 2}, {-1, 2}, {0, 2}, {1, 2}, {2, 2},
    }};

    using CallBack = std::function<void(std::span<const TDVector2> spots)>;

    TDVector2 treasurePos;
    int itemNum = 0;
    CallBack callBack;
    std::uint32_t defaultArea = NoArea;
    std::vector<TDVector2> itemPositionList;  // the result of Calculate
    std::vector<TDVector2> posList;           // the candidates of the last search
    // Runs after the callback (the owner gives the job back to its pool here).
    std::function<void(TandemGetItemPositionFromTreasureExecuteData&)> onDelivered;

    TandemGetItemPositionFromTreasureExecuteData();
    ~TandemGetItemPositionFromTreasureExecuteData() override = default;

    void Execute(TDPhysics2D& physics2D) override;
    void ExecuteInMainThread() override;

    [[nodiscard]] virtual FP GetItemDeltaDistance() const { return FP::One; }
    [[nodiscard]] virtual std::span<const std::array<int, 2>> GetBaseItemPostionList() const { return BaseItemPostionList; }
    // The length of one offset step: candidates are P + offset * GetOffsetUnit().
    [[nodiscard]] virtual FP GetOffsetUnit() const { return FP::One; }
    // The spots; the argument is not used.
    virtual const std::vector<TDVector2>& Calculate(int random);

protected:
    // Appends exactly itemNum spots to out, or none. The last argument is not used.
    void SetItemPositionFromTreasure(const AABB& colliderBox, const TDVector2& treasure, int items,
                                     int baseItemPositionRange, std::vector<TDVector2>& out, bool forceAdd,
                                     std::uint32_t area, std::vector<AABB>* usedAABBList, int random);

private:
    TDPhysics2D* physics_ = nullptr;  // the world of the running Execute; otherwise the current one
    std::vector<TDVector2> delivered_;
    std::vector<Collider2D*> obstacles_;
};

}  // namespace sim
