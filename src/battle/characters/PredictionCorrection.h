#pragma once
// The predicted position a player's record carries, applied to its simulated character on every
// peer. A record could place the character anywhere, so the overwrite moves the character at
// most as far as its speed allows over the ticks since the last applied prediction; the bound
// uses only simulated values, so every peer clamps alike.

#include <cstdint>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {

class PredictionCorrection {
public:
    static constexpr int kLongTimeNoMoveRecords = 4;
    // The most ticks of reach one record gets: a record after a long gap (the first one, one after
    // a hand-over, a death or a stall) moves no further than half a second of running would.
    static constexpr int kMaxReachTicks = 10;

    int oldPredictionTick = 0;
    sim::TDVector2 lastPredictionPos;
    int noMoveTime = 0;
    bool isLongTimeNoMove = false;

    // The position after the record's prediction (position when nothing applies). simTick is the
    // simulation's tick, maxSpeed the character's speed limit in units per second, tickTime the
    // length of one tick.
    [[nodiscard]] sim::TDVector2 Apply(const sim::TDVector2& position, const sim::TDVector2& predictionPos,
                                       std::int32_t predictionTick, int simTick, sim::FP maxSpeed, sim::FP tickTime);
    // Whether the last Apply took a new tick (the speeds follow in every case that reached it).
    [[nodiscard]] bool lastWasNew() const { return lastWasNew_; }

private:
    bool lastWasNew_ = false;
    int lastAppliedSimTick_ = 0;
};

}  // namespace battle
