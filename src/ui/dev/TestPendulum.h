#pragma once
// A pendulum for test scenes: a bob on a rope of fixed length from a pivot, integrated in fixed
// 0.01 s steps of single-precision float and drawn between the last two steps. The step clock
// starts at the engine time of the component's first run, and a frame takes at most
// kMaxStepsPerFrame steps (the rest of a long stall is dropped), so a pendulum placed late in a
// run, or after a stall, does not integrate the time before it in one frame.

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {
class GameObject;
}

namespace ui::dev {

class TestPendulum : public engine::Behaviour {
public:
    static constexpr int kMaxStepsPerFrame = 10;
    static void DescribeFields(engine::FieldList<TestPendulum>& f) {
        f.Add("Pivot", &TestPendulum::Pivot).Add("Bob", &TestPendulum::Bob).Add("mass", &TestPendulum::mass)
            .Add("ropeLength", &TestPendulum::ropeLength).Add("dt", &TestPendulum::dt).Add("gravity", &TestPendulum::gravity);
    }
    engine::Ref<engine::GameObject> Pivot;
    engine::Ref<engine::GameObject> Bob;
    float mass = 1.0f;
    float ropeLength = 2.0f;
    // The engine stand-in has no 3D physics: its gravity is this component's setting.
    engine::Vector3 gravity{0.0f, -9.81f, 0.0f};

    engine::Vector3 bobStartingPosition{};
    bool bobStartingPositionSet = false;
    engine::Vector3 gravityDirection{};
    engine::Vector3 tensionDirection{};
    engine::Vector3 tangentDirection{};
    engine::Vector3 pendulumSideDirection{};
    float tensionForce = 0.0f;
    float gravityForce = 0.0f;
    engine::Vector3 currentVelocity{};
    engine::Vector3 currentStatePosition{};
    engine::Vector3 previousStatePosition{};
    float t = 0.0f;
    float dt = 0.01f;
    float currentTime = 0.0f;
    float accumulator = 0.0f;

    void PendulumInit();
    void ResetPendulumForces();
    void ResetPendulumPosition();
    void MoveBob(const engine::Vector3& resetBobPosition);
    engine::Vector3 PendulumUpdate(const engine::Vector3& position, float deltaTime);
    // The fixed-step loop for the engine time now (Update's work).
    void Advance(float engineTime);
    [[nodiscard]] int lastFrameSteps() const { return lastFrameSteps_; }

protected:
    void Start() override;
    void Update() override;

private:
    bool started_ = false;
    int lastFrameSteps_ = 0;
};

engine::Vector3 GetPointOnLine(const engine::Vector3& start, const engine::Vector3& end, float distanceFromStart);

}  // namespace ui::dev
