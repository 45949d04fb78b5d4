/*
 * Swings a bob on a rope around a pivot in fixed time steps and shows it blended between the last
 * two simulated states. Start measures the rope from the scene positions and zeroes the velocity,
 * so it has to run before the first step. After that, Update feeds the world's time to Advance,
 * which runs PendulumUpdate as often as the elapsed time asks, up to a limit per frame. The
 * simulated position is kept apart from the object's transform, which is only written from it.
 */
#include "ui/dev/TestPendulum.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace ui::dev {
namespace {

using engine::Vector3;

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(const Vector3& v) { return std::sqrt(Dot(v, v)); }
Vector3 Normalize(const Vector3& v) {
    const float n = Length(v);
    // Vectors too short to have a usable direction become zero, which avoids dividing by zero.
    return n > 1e-5f ? v * (1.0f / n) : Vector3::Zero();
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The angle in degrees between two directions.
float AngleDegrees(const Vector3& a, const Vector3& b) {
    const float denominator = std::sqrt(Dot(a, a) * Dot(b, b));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float c = std::clamp(Dot(a, b) / denominator, -1.0f, 1.0f);
    return std::acos(c) * 57.29578f;
}
// The engine's float comparison: equal within a relative epsilon.
bool Approximately(float a, float b) {
    // The tolerance grows with the values, about 1e-5 at 10; the tiny floor lets 0 equal 0 under
    // the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8.0f);
}
Vector3 PositionOf(const engine::GameObject& o) { return o.GetTransform().Position(); }

}  // namespace

Vector3 GetPointOnLine(const Vector3& start, const Vector3& end, float distanceFromStart) {
    return start + Normalize(end - start) * distanceFromStart;
}

void TestPendulum::Start() {
    if (Bob) {
        bobStartingPosition = PositionOf(*Bob);
        bobStartingPositionSet = true;
    }
    PendulumInit();
}

void TestPendulum::PendulumInit() {
    // Without both objects the rope keeps the length it had.
    if (Pivot && Bob) ropeLength = Length(PositionOf(*Bob) - PositionOf(*Pivot));
    ResetPendulumForces();
}

void TestPendulum::ResetPendulumForces() {
    currentVelocity = Vector3::Zero();
    if (Bob) currentStatePosition = PositionOf(*Bob);
}

void TestPendulum::ResetPendulumPosition() {
    if (bobStartingPositionSet) {
        MoveBob(bobStartingPosition);
    } else {
        PendulumInit();
    }
}

// Moves the simulated state along with the object; otherwise the next Advance would put the bob
// back on its old path. The velocity is left as it is.
void TestPendulum::MoveBob(const Vector3& resetBobPosition) {
    if (Bob) Bob->GetTransform().SetPosition(resetBobPosition);
    currentStatePosition = resetBobPosition;
}

Vector3 TestPendulum::PendulumUpdate(const Vector3& position, float deltaTime) {
    gravityForce = mass * Length(gravity);
    gravityDirection = Normalize(gravity);
    currentVelocity = currentVelocity + gravityDirection * (gravityForce * deltaTime);
    const Vector3 pivot = Pivot ? PositionOf(*Pivot) : Vector3::Zero();
    const Vector3 bob = currentStatePosition;
    // Tests where gravity alone would carry the bob this step: the rope pulls only when that point
    // is at or beyond its length.
    const float distance = Length(pivot - (bob + currentVelocity * deltaTime));
    if (distance > ropeLength || Approximately(distance, ropeLength)) {
        tensionDirection = Normalize(pivot - bob);
        // The tension direction turned by 90 degrees about the vertical axis, kept horizontal.
        const Vector3 turned{tensionDirection.z, tensionDirection.y, -tensionDirection.x};
        pendulumSideDirection = Normalize(Vector3::Scale(turned, {1.0f, 0.0f, 1.0f}));
        tangentDirection = Normalize(Cross(tensionDirection, pendulumSideDirection) * -1.0f);
        const float angle = AngleDegrees(bob - pivot, gravityDirection);
        tensionForce = mass * Length(gravity) * std::cos(angle * 0.017453292f);
        // Adds the pull that keeps the bob on its circle to the gravity along the rope: mass 1,
        // speed 2 and rope 4 add 1 * 4 / 4 = 1.
        tensionForce += mass * Dot(currentVelocity, currentVelocity) / ropeLength;
        currentVelocity = currentVelocity + tensionDirection * (tensionForce * deltaTime);
    }
    const Vector3 next = position + currentVelocity * deltaTime;
    // Keeps step errors from stretching the rope: with rope 5, a point 5.02 away is drawn back to
    // 5, while one at 4.9 stays.
    return GetPointOnLine(pivot, next, std::min(Length(next - pivot), ropeLength));
}

void TestPendulum::Update() { Advance(GetGameObject().GetWorld().Time()); }

void TestPendulum::Advance(float engineTime) {
    if (!started_) {
        // The clock starts now, not at the engine's start.
        started_ = true;
        currentTime = engineTime;
    }
    const float frameTime = engineTime - currentTime;
    currentTime = engineTime;
    accumulator += frameTime;
    lastFrameSteps_ = 0;
    // With dt 0.01, a frame of 0.025 runs two steps and carries 0.005 over to the next frame.
    while (accumulator >= dt && lastFrameSteps_ < kMaxStepsPerFrame) {
        previousStatePosition = currentStatePosition;
        currentStatePosition = PendulumUpdate(currentStatePosition, dt);
        accumulator -= dt;
        t += dt;
        ++lastFrameSteps_;
    }
    // A stall longer than the frame's steps is dropped, not caught up.
    if (accumulator >= dt) accumulator = std::fmod(accumulator, dt);
    // The remainder is below dt here, so alpha stays under 1; a remainder of 0.005 with dt 0.01
    // shows the bob halfway between the two states.
    const float alpha = accumulator / dt;
    if (Bob) Bob->GetTransform().SetPosition(currentStatePosition * alpha + previousStatePosition * (1.0f - alpha));
}

}  // namespace ui::dev
