/*
 * Carries an object from point to point in simulation time. ReadWayPoints fills three lists that
 * share one index, Start plans the first leg, and Update waits, steps or, once the leg's end time
 * has come, lands and has FindNextTarget plan the next leg from there. curTargetPoint tells the
 * state: an index into those lists or a negative mark.
 */
#include "battle/level/WayPointMove.h"

#include <string>

#include "battle/level/SerializeData.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;
using sim::TDVector2;

namespace {

FP MsOf(const SerializeData& data, const char* key) {
    const auto value = data.FindInt(key);
    return value ? FP(*value) / FP(1000) : FP::Zero;
}

}  // namespace

void WayPointMove::ReadWayPoints(engine::GameObject& owner) {
    for (engine::GameObject* child : owner.Children()) {
        if (child->Name().find("MovePos") == std::string::npos) continue;
        auto* data = child->GetComponent<SerializeData>();
        if (!data) continue;
        TDVector2 point;
        // A child with neither transform still adds its default point, which keeps the three lists
        // equally long.
        if (auto* follow = child->GetComponent<sim::TDFollowTransform2D>()) {
            point = follow->position();
        } else if (auto* t = child->GetComponent<sim::TDTransform2D>()) {
            point = t->position();
        }
        moveEndPointArray.push_back(point);
        moveNeedTimeArray.push_back(MsOf(*data, "MoveNeedTime"));
        waitTimeWhenArrivePointArray.push_back(MsOf(*data, "WaitTime"));
    }
}

void WayPointMove::Start(sim::TDTransform2D& transform) {
    if (moveEndPointArray.empty()) {
        curTargetPoint = kFinished;
        return;
    }
    if (curTargetPoint != kFinished) FindNextTarget(transform.position());
    transform.isStatic = false;
}

void WayPointMove::FindNextTarget(const TDVector2& position) {
    const int count = static_cast<int>(moveEndPointArray.size());
    // Must not run once finished: -2 would become -1, no valid index. With three points, 2 becomes
    // 3, which a loop wraps to 0 and a single run takes as the end.
    curTargetPoint += 1;
    if (isLoop) curTargetPoint %= count;
    if (curTargetPoint == count) {
        curTargetPoint = kFinished;
        return;
    }
    const auto k = static_cast<std::size_t>(curTargetPoint);
    const FP now = TandemManager::Time();
    // Six units in 2 s at a 0.05 s tick give 0.15 per tick.
    moveDistancePerDelta = (moveEndPointArray[k] - position) / moveNeedTimeArray[k] * TandemManager::DeltaTime();
    const FP wait = k == 0 ? delayTime : waitTimeWhenArrivePointArray[k - 1];
    nextMoveTime = now + wait;
    arriveTime = now + moveNeedTimeArray[k] + wait;
}

void WayPointMove::Update(sim::TDTransform2D& transform) {
    if (curTargetPoint == kFinished) return;
    const FP now = TandemManager::Time();
    if (now >= arriveTime) {
        // Assigning the point keeps rounding in the summed steps from reaching the next leg.
        transform.SetPosition(moveEndPointArray[static_cast<std::size_t>(curTargetPoint)]);
        FindNextTarget(transform.position());
        if (curTargetPoint == kFinished) return;
    }
    if (now >= nextMoveTime) transform.SetPosition(transform.position() + moveDistancePerDelta);
}

}  // namespace battle::level
