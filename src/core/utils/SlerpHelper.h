#pragma once
// Moves a point along a circular arc between two points in real time: after a delay, for a
// duration, calling back with each new point and once at the end. View code (markers flying
// along arcs on the long map); float vectors only.
//
// The arc's centre lies on the perpendicular bisector of start and end, centerLocalY from the
// midpoint (positive: to the left of the direction of travel). Points in between come from
// spherical interpolation of the offsets from the centre, the shorter way round: the direction
// turns at constant angular speed and the length changes linearly. When the offsets point in opposite
// directions (centre on the midpoint) the turn is counter-clockwise about +z.

#include <functional>

#include "platform/engine/Math.h"

namespace core {

class SlerpHelper {
public:
    enum class State : int { Waiting = 0, Running = 1, Finish = 2 };

    void Init(const engine::Vector3& start, const engine::Vector3& end, float duration, float centerLocalY,
              float delayTime, std::function<void(const engine::Vector3&)> updateAction = nullptr,
              std::function<void()> finishAction = nullptr);
    State Update(float deltaTime);

    engine::Vector3 curValue{};

    // Read-only views of the set-up (start and end are relative to center after Init).
    const engine::Vector3& start() const { return start_; }
    const engine::Vector3& end() const { return end_; }
    const engine::Vector3& center() const { return center_; }
    float curTime() const { return curTime_; }

    // Vector3 spherical interpolation as described above; t is not clamped.
    static engine::Vector3 Slerp(const engine::Vector3& a, const engine::Vector3& b, float t);

private:
    engine::Vector3 start_{};
    engine::Vector3 end_{};
    engine::Vector3 center_{};
    float curTime_ = 0;
    float beginTime_ = 0;
    float endTime_ = 0;
    float duration_ = 0;
    std::function<void(const engine::Vector3&)> updateAction_;
    std::function<void()> finishAction_;
    bool isFirstFinish_ = true;
};

}  // namespace core
