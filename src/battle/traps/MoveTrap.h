#pragma once
// A trap that slides along the way points of its "MovePos" children (the shared way-point
// movement): it waits "DelayTime" before each leg to the first point, and at every other point
// that point's "WaitTime". Non-looping, it stops at the last point and keeps using its skills
// there. Hit characters are pushed along its motion unless "IsCenterBeatBack" pushes them away
// from its centre.

#include <vector>

#include "battle/level/WayPointMove.h"
#include "battle/traps/BaseTrap.h"

namespace battle::traps {

class MoveTrap1 final : public BaseTrap {
public:
    level::WayPointMove path;
    bool isCenterBeatBack = false;
    // Half the trap's drawn hit box (its SizeSerialize).
    sim::TDVector2 halfHitSize;

    static void DescribeFields(engine::FieldList<MoveTrap1>& f) { f.Inherit<BaseTrap>(); }

    void OnSyncedStart() override;
    void OnSyncedUpdate() override;
    [[nodiscard]] std::vector<sim::TDVector2> GetBeatBackDirectionArray(const std::vector<sim::FastPhysicsItem*>& colArray) override;
    // Marks the trap's current hit box as blocked in the path grid (no flood fill).
    void UpdatePathFinderGraph();

private:
    bool wayPointsRead_ = false;
};

}  // namespace battle::traps
