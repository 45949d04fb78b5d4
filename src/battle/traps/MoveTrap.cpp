#include "battle/traps/MoveTrap.h"

#include <string>

#include "battle/level/SerializeData.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::traps {

using sim::FP;
using sim::TandemManager;
using sim::TDVector2;

namespace {

FP MsOf(const level::SerializeData& data, const char* key) {
    const auto value = data.FindValue(key);
    return value && !value->empty() ? FP(std::stoi(*value)) / FP(1000) : FP::Zero;
}

bool FlagOf(const level::SerializeData* data, const char* key) {
    const auto value = data ? data->FindValue(key) : std::nullopt;
    return value && *value == "1";
}

}  // namespace

// The way points are read once, at the start (the children exist by then).
void MoveTrap1::ReadWayPoints() {
    for (engine::GameObject* child : GetGameObject().Children()) {
        if (child->Name().find("MovePos") == std::string::npos) continue;
        auto* data = child->GetComponent<level::SerializeData>();
        if (!data) continue;
        TDVector2 point;
        if (auto* follow = child->GetComponent<sim::TDFollowTransform2D>()) {
            point = follow->position();
        } else if (auto* t = child->GetComponent<sim::TDTransform2D>()) {
            point = t->position();
        }
        moveEndPointArray.push_back(point);
        moveNeedTimeArray.push_back(MsOf(*data, "MoveNeedTime"));
        waitTimeWhenArrivePointArray.push_back(MsOf(*data, "WaitTime"));
    }
    isLoop = FlagOf(serializeData_, "IsLoop");
    isCenterBeatBack = FlagOf(serializeData_, "IsCenterBeatBack");
}

void MoveTrap1::OnSyncedStart() {
    if (!wayPointsRead_) {
        wayPointsRead_ = true;
        ReadWayPoints();
    }
    BaseTrap::OnSyncedStart();
    if (moveEndPointArray.empty()) {
        curTargetPoint = kFinished;
        return;
    }
    if (curTargetPoint != kFinished) FindNextTarget();
    if (auto* t = GetComponent<sim::TDTransform2D>()) t->isStatic = false;
}

void MoveTrap1::FindNextTarget() {
    const int count = static_cast<int>(moveEndPointArray.size());
    curTargetPoint += 1;
    if (isLoop) curTargetPoint %= count;
    if (curTargetPoint == count) {
        curTargetPoint = kFinished;
        return;
    }
    const auto k = static_cast<std::size_t>(curTargetPoint);
    const FP now = TandemManager::Time();
    moveDistancePerDelta = (moveEndPointArray[k] - TrapPosition()) / moveNeedTimeArray[k] * TandemManager::DeltaTime();
    if (k == 0) {
        arriveTime = now + moveNeedTimeArray[k] + delayTime;
        nextMoveTime = now + delayTime;
    } else {
        arriveTime = now + moveNeedTimeArray[k] + waitTimeWhenArrivePointArray[k - 1];
        nextMoveTime = now + waitTimeWhenArrivePointArray[k - 1];
    }
}

void MoveTrap1::OnSyncedUpdate() {
    BaseTrap::OnSyncedUpdate();
    if (curTargetPoint == kFinished) return;
    auto* t = GetComponent<sim::TDTransform2D>();
    if (!t) return;
    const FP now = TandemManager::Time();
    if (now >= arriveTime) {
        t->SetPosition(moveEndPointArray[static_cast<std::size_t>(curTargetPoint)]);
        FindNextTarget();
        if (curTargetPoint == kFinished) return;
    }
    if (now >= nextMoveTime) t->SetPosition(t->position() + moveDistancePerDelta);
}

std::vector<TDVector2> MoveTrap1::GetBeatBackDirectionArray(const std::vector<sim::FastPhysicsItem*>& colArray) {
    if (isCenterBeatBack) return BaseTrap::GetBeatBackDirectionArray(colArray);
    return std::vector<TDVector2>(colArray.size(), moveDistancePerDelta.normalized());
}

}  // namespace battle::traps
