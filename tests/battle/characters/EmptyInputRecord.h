#pragma once
// A per-tick input record as it reads when its sender pressed and chose nothing.

#include <limits>

#include "battle/characters/InputRecord.h"

namespace battle::test {

inline PlayerInputRecord EmptyInputRecord() {
    constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
    PlayerInputRecord r;
    r.move = sim::TDVector2(sim::FP::MaxValue, sim::FP::MaxValue);
    r.buttonIndex.fill(kNoPressIndex);
    r.uiSelectTick = kNone;
    r.otherMessageTick = kNone;
    r.predictionPos = sim::TDVector2(sim::FP::MaxValue, sim::FP::MaxValue);
    r.predictionTick = kNone;
    return r;
}

}  // namespace battle::test
