#pragma once
// The local player's movement prediction: a float-free view-side stepper that runs the engine's
// local 2D physics in fixed 0.035 s steps with the movement input, ahead of the simulation, and
// lets registered prediction components move the predicted body. Other characters' bodies take
// part only as obstacles: their velocity is set to zero before every step. It runs on the main
// thread in real time and never feeds the shared simulation.

#include <deque>
#include <functional>
#include <vector>

#include "sim/lockstep/LockstepServices.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace match {

class IPredictionComponent {
 public:
  virtual ~IPredictionComponent() = default;
  // One step with the step's movement input; a component may change it for those after it.
  virtual void PredictionUpdate(sim::TDVector2& inputMove) = 0;
  virtual void ForceReset() = 0;
};

// An engine 2D body taking part as an obstacle.
class IPredictionBody {
 public:
  virtual ~IPredictionBody() = default;
  virtual void SetVelocityZero() = 0;
  // The body's own transform back to local position zero.
  virtual void SetLocalPositionZero() = 0;
};

class PredictionManager final : public sim::IPredictionManager {
 public:
  // The single-precision 0.035 converted to fixed point.
  static const sim::FP vessaPhysicsDeltaTime;
  static constexpr float kStepF = 0.035f;
  static constexpr float kMaxLeadSeconds = 0.14f;

  // What the manager reads around it; each has a neutral default.
  std::function<sim::TDVector2()> moveInput;      // the platform's current movement input
  std::function<int()> lockstepTicks;              // the lockstep's current tick count
  std::function<float()> stepSecondsF;             // the lockstep's step length as a float
  std::function<bool()> isPauseGame;
  // One fixed step of the local 2D world. Required: the client's battle run fills it when it
  // makes the prediction; called empty it reports itself unfilled and the world stands still.
  std::function<void(float seconds)> stepPhysics;

  // Reads the running lockstep: its own tick count (the one Update's target is in: it goes on
  // through a pause or a timeline, where the simulation's count stands), its step and its pause.
  void FollowRunningLockstep();

  void AddComponent(IPredictionComponent* component);
  void RemoveComponent(IPredictionComponent* component);
  void RegisterAutoSetZero(IPredictionBody* body, bool needSetZero);
  void RemoveAutoSetZero(IPredictionBody* body);

  void ForceSetTick(int tick) override;
  void Update(int targetTick) override;

  // a(t) = FloorToInt(S * t / 0.035) in single precision.
  [[nodiscard]] int StepOf(int tick) const;

  [[nodiscard]] int runTick() const { return runTick_; }
  [[nodiscard]] int logicTick() const { return logicTick_; }
  [[nodiscard]] int inputTick() const { return inputTick_; }
  [[nodiscard]] sim::FP time() const { return time_; }
  [[nodiscard]] float timeF() const { return timeF_; }
  [[nodiscard]] size_t queued() const { return inputQueue_.size(); }

 private:
  int runTick_ = 0;
  int logicTick_ = 0;
  int inputTick_ = 0;
  sim::FP time_ = sim::FP(0);
  float timeF_ = 0.0f;
  std::vector<IPredictionComponent*> predictionList_;
  std::deque<sim::TDVector2> inputQueue_;
  std::vector<IPredictionBody*> autoSetVelocityZero_;
  std::vector<bool> autoSetLocalPosZero_;
};

}  // namespace match
