#pragma once
// Movement along the way points of an object's "MovePos" children, shared by moving platforms
// and moving traps: wait, then move in equal steps for the travel time, and land exactly on the
// point. Before a leg to the first point (at the start and when a loop comes back) the wait is
// delayTime; before any other leg it is the wait of the point just reached, so the last point's
// wait is never used. Without a loop the object stops on its last point.
//
// Simulation code: FindNextTarget and Update run in the synced callbacks.

#include <vector>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace engine {
class GameObject;
}

namespace sim {
class TDTransform2D;
}

namespace battle::level {

struct WayPointMove {
    static constexpr int kBeforeFirstLeg = -1;
    static constexpr int kFinished = -2;

    std::vector<sim::TDVector2> moveEndPointArray;
    std::vector<sim::FP> moveNeedTimeArray;
    std::vector<sim::FP> waitTimeWhenArrivePointArray;
    bool isLoop = false;
    sim::FP delayTime;
    int curTargetPoint = kBeforeFirstLeg;
    sim::TDVector2 moveDistancePerDelta;
    sim::FP nextMoveTime;
    sim::FP arriveTime;

    // The points of the children named with "MovePos" that carry a SerializeData, in child order:
    // their simulated position, "MoveNeedTime" and "WaitTime" (ms; a non-number throws).
    void ReadWayPoints(engine::GameObject& owner);
    // The synced start: the first leg, or stopped without points.
    void Start(sim::TDTransform2D& transform);
    void FindNextTarget(const sim::TDVector2& position);
    // One tick of movement.
    void Update(sim::TDTransform2D& transform);
};

}  // namespace battle::level
