#pragma once
// A trap that slides along the way points of its "MovePos" children: it waits at each point
// for that point's "WaitTime", travels to the next in its "MoveNeedTime", and before each leg
// to the first point waits the trap's "DelayTime". Non-looping, it stops at the last point and
// keeps using its skills there. Hit characters are pushed along its motion unless
// "IsCenterBeatBack" pushes them away from its centre.

#include <vector>

#include "battle/traps/BaseTrap.h"

namespace battle::traps {

class MoveTrap1 final : public BaseTrap {
public:
    static constexpr int kBeforeFirstLeg = -1;
    static constexpr int kFinished = -2;

    std::vector<sim::TDVector2> moveEndPointArray;
    std::vector<sim::FP> moveNeedTimeArray;
    std::vector<sim::FP> waitTimeWhenArrivePointArray;
    bool isLoop = false;
    bool isCenterBeatBack = false;
    int curTargetPoint = kBeforeFirstLeg;
    sim::TDVector2 moveDistancePerDelta;
    sim::FP nextMoveTime;
    sim::FP arriveTime;

    void OnSyncedStart() override;
    void OnSyncedUpdate() override;
    [[nodiscard]] std::vector<sim::TDVector2> GetBeatBackDirectionArray(const std::vector<sim::FastPhysicsItem*>& colArray) override;

private:
    void ReadWayPoints();
    void FindNextTarget();
    bool wayPointsRead_ = false;
};

}  // namespace battle::traps
