#pragma once
// What every peer does with a player's input record of a tick, and the properties it must keep
// whatever the record holds: the values read lie within the input bounds (or are absence marks),
// and the movement arithmetic on them (the speed from the move, the predicted speed state, their
// lengths) never throws.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "battle/characters/InputRecord.h"
#include "battle/characters/SpeedCalculater.h"
#include "net/core/StreamBuffer.h"
#include "sim/input/InputData.h"
#include "sim/input/TandemInput.h"

namespace fuzzcheck {

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

inline bool Absent(const sim::TDVector2& v) { return v.x == sim::FP::MaxValue && v.y == sim::FP::MaxValue; }

inline void CheckRecord(sim::InputData& data) {
    using battle::InputBound::kAngleDegrees;
    using battle::InputBound::kMoveAxis;
    using battle::InputBound::kWorldCoordinate;
    sim::TandemInput::SetCurrentSimulationData(&data);
    const battle::PlayerInputRecord r = battle::ReadInputRecord();
    const sim::TDVector2 direction = battle::ReadDirection1();
    const sim::FP angle = battle::ReadRotateAngle();
    sim::TandemInput::SetCurrentSimulationData(nullptr);

    if (!Absent(r.move) && !battle::WithinBound(r.move, kMoveAxis)) Fail("a move past its bound was read");
    if (!Absent(direction) && !battle::WithinBound(direction, kWorldCoordinate)) Fail("a pointer past its bound was read");
    if (angle != sim::FP::MaxValue && (angle > kAngleDegrees || angle < -kAngleDegrees)) Fail("an angle past its bound was read");
    const bool noPosition = r.predictionPos.x == sim::FP::MaxValue || r.predictionPos.x == sim::FP::MinValue;
    if (!noPosition && !battle::WithinBound(r.predictionPos, kWorldCoordinate)) Fail("a prediction past its bound was read");

    // The movement slot from the move at a fast character's speed, then the velocity's length.
    battle::SpeedCalculater speeds(nullptr, "");
    if (!Absent(r.move)) speeds.AddSpeed(r.move * sim::FP(40), 0, sim::FP(1));
    (void)speeds.Update().magnitude();
    if (!Absent(direction)) (void)direction.magnitude();  // the pointer's facing

    // The predicted speed state, as the physics controller takes it.
    battle::SpeedCalculater read(nullptr, "");
    try {
        net::StreamBuffer buffer(std::vector<std::uint8_t>(r.predictionVelocity.begin(), r.predictionVelocity.end()));
        read.DeserializeForPrediction(buffer);
        if (buffer.ReadPastEnd()) return;
    } catch (const std::exception&) {
        return;  // refused: the current speeds stay
    }
    for (const auto& [slot, s] : read.speedDataDic) {
        if (!battle::WithinBound(s.speed, battle::InputBound::kSpeed)) return;  // refused as well
    }
    speeds.SetValueBy(read);
    (void)speeds.Update().magnitude();
}

}  // namespace fuzzcheck
