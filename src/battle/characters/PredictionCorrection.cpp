/*
 * Filters out stale predictions, tracks whether the claimed position stands still, and limits the
 * move towards it.
 */
#include "battle/characters/PredictionCorrection.h"

#include <algorithm>
#include <limits>

namespace battle {

using sim::FP;
using sim::TDVector2;

TDVector2 PredictionCorrection::Apply(const TDVector2& position, const TDVector2& predictionPos, std::int32_t predictionTick,
                                      int simTick, FP maxSpeed, FP tickTime) {
    lastWasNew_ = false;
    if (predictionTick == std::numeric_limits<std::int32_t>::max() || predictionTick <= oldPredictionTick) return position;
    lastWasNew_ = true;
    // The tick is used up even if the position below turns out to be a marker value.
    oldPredictionTick = predictionTick;
    if (predictionPos.x == FP::MaxValue || predictionPos.x == FP::MinValue) return position;
    if (predictionPos == lastPredictionPos) {
        // The first record at a new spot sets the count to 0, so the fourth repeat sets the flag.
        if (++noMoveTime == kLongTimeNoMoveRecords) isLongTimeNoMove = true;
    } else {
        noMoveTime = 0;
        isLongTimeNoMove = false;
    }
    lastPredictionPos = predictionPos;

    const int ticks = std::clamp(simTick - lastAppliedSimTick_, 1, kMaxReachTicks);
    lastAppliedSimTick_ = simTick;
    const FP maxDistance = maxSpeed * tickTime * FP(ticks);
    // Box first, so the length below cannot overflow for a far-off claim.
    TDVector2 d(std::clamp(predictionPos.x - position.x, -maxDistance, maxDistance),
                std::clamp(predictionPos.y - position.y, -maxDistance, maxDistance));
    // With reach 0.75, a claim (3, 4) away is boxed to (0.75, 0.75), then shortened to about
    // (0.53, 0.53).
    if (d.LengthSquared() > maxDistance * maxDistance) d = d.normalized() * maxDistance;
    return position + d;
}

}  // namespace battle
