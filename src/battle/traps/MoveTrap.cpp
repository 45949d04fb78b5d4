/*
 * Adds way-point movement to the base trap: the path is read and started around the base's synced
 * start, then advanced after the base's update. Skills due in an update are therefore used before
 * the trap moves.
 */
#include "battle/traps/MoveTrap.h"

#include "battle/level/LevelObjects.h"
#include "battle/level/SerializeData.h"
#include "sim/lockstep/LegalPosition.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle::traps {

using sim::TDVector2;

namespace {

// Anything but exactly "1" is false, including a missing key or no data at all.
bool FlagOf(const level::SerializeData* data, const char* key) {
    const auto value = data ? data->FindValue(key) : std::nullopt;
    return value && *value == "1";
}

}  // namespace

void MoveTrap1::OnSyncedStart() {
    // The way points are read once, at the start (the children exist by then).
    if (!wayPointsRead_) {
        wayPointsRead_ = true;
        path.ReadWayPoints(GetGameObject());
        path.isLoop = FlagOf(serializeData_, "IsLoop");
        isCenterBeatBack = FlagOf(serializeData_, "IsCenterBeatBack");
    }
    // Has to come before the path starts, since it reads the delayTime that is handed to the path
    // below.
    BaseTrap::OnSyncedStart();
    if (auto* box = GetComponent<level::SizeSerialize>()) halfHitSize = box->size * sim::FP::Half;
    path.delayTime = delayTime;
    if (auto* t = GetComponent<sim::TDTransform2D>()) path.Start(*t);
}

void MoveTrap1::OnSyncedUpdate() {
    BaseTrap::OnSyncedUpdate();
    if (auto* t = GetComponent<sim::TDTransform2D>()) path.Update(*t);
}

std::vector<TDVector2> MoveTrap1::GetBeatBackDirectionArray(const std::vector<sim::FastPhysicsItem*>& colArray) {
    if (isCenterBeatBack) return BaseTrap::GetBeatBackDirectionArray(colArray);
    // Every item gets the same direction, that of the path's current step, wherever it was hit.
    return std::vector<TDVector2>(colArray.size(), path.moveDistancePerDelta.normalized());
}

void MoveTrap1::UpdatePathFinderGraph() {
    const TDVector2 at = TrapPosition();
    sim::LegalPosition::UpdatePathFinderGraph(sim::AABB{at - halfHitSize, at + halfHitSize}, false, false);
}

}  // namespace battle::traps
