/*
 * Steps the local prediction in fixed slices towards the lockstep's target tick. Update first
 * queues one input for each slice up to the target, then consumes them as far as the lead bound
 * allows. ForceSetTick brings all counters to one tick and empties the queue, so the queue's
 * length stays equal to inputTick_ minus runTick_.
 */
#include "battle/match/PredictionManager.h"

#include <algorithm>
#include <cmath>

#include "platform/log/UnfilledHook.h"
#include "sim/lockstep/TandemManager.h"

namespace match {

const sim::FP PredictionManager::vessaPhysicsDeltaTime = sim::FP::FromFloat(0.035f);

void PredictionManager::FollowRunningLockstep() {
  // Not the simulation's Ticks(): that one stands while a timeline plays or the game is paused,
  // and the lead bound would then hold every later step back by as long, each frame's stick
  // played that much late.
  lockstepTicks = [] { return sim::TandemManager::TrueTicks() + sim::TandemManager::RunInFirstTick; };
  stepSecondsF = [] { return sim::TandemManager::DeltaTime().AsFloat(); };
  isPauseGame = [] { return sim::TandemManager::IsPauseGame(); };
}

void PredictionManager::AddComponent(IPredictionComponent* component) { predictionList_.push_back(component); }

void PredictionManager::RemoveComponent(IPredictionComponent* component) {
  auto it = std::find(predictionList_.begin(), predictionList_.end(), component);
  if (it != predictionList_.end()) predictionList_.erase(it);
}

void PredictionManager::RegisterAutoSetZero(IPredictionBody* body, bool needSetZero) {
  // The two vectors run in parallel: entry i of the second is the flag for body i, so both must
  // grow and shrink together.
  autoSetVelocityZero_.push_back(body);
  autoSetLocalPosZero_.push_back(needSetZero);
}

void PredictionManager::RemoveAutoSetZero(IPredictionBody* body) {
  auto it = std::find(autoSetVelocityZero_.begin(), autoSetVelocityZero_.end(), body);
  if (it == autoSetVelocityZero_.end()) return;
  const auto at = it - autoSetVelocityZero_.begin();
  autoSetVelocityZero_.erase(it);
  autoSetLocalPosZero_.erase(autoSetLocalPosZero_.begin() + at);
}

// Converts lockstep ticks to prediction steps, rounding down: with 0.02 s ticks, tick 10 is 0.2 s,
// and 0.2 / 0.035 = 5.71 gives step 5.
int PredictionManager::StepOf(int tick) const {
  const float s = stepSecondsF ? stepSecondsF() : 0.02f;
  return static_cast<int>(std::floor(s * static_cast<float>(tick) / kStepF));
}

void PredictionManager::ForceSetTick(int tick) {
  const int a = StepOf(tick);
  runTick_ = logicTick_ = inputTick_ = a;
  time_ = vessaPhysicsDeltaTime * sim::FP(a);
  timeF_ = static_cast<float>(a) * kStepF;
  inputQueue_.clear();
  for (IPredictionComponent* c : predictionList_) c->ForceReset();
}

void PredictionManager::Update(int targetTick) {
  const int a = StepOf(targetTick);
  // Steps that came due since the last call share one sample of the input.
  if (inputTick_ < a) {
    const sim::TDVector2 sample = moveInput ? moveInput() : sim::TDVector2::zero;
    while (inputTick_ < a) {
      inputQueue_.push_back(sample);
      ++inputTick_;
    }
  }
  const float s = stepSecondsF ? stepSecondsF() : 0.02f;
  const int t = lockstepTicks ? lockstepTicks() : 0;
  if (runTick_ >= a) return;
  // Bounds the lead over the lockstep. At lockstep tick 0 steps run while runTick_ * 0.035 is at
  // most 0.14, so runTick_ stops at 5 even when the target is higher; the remaining inputs wait in
  // the queue.
  while (s * static_cast<float>(t) + kMaxLeadSeconds >= static_cast<float>(runTick_) * kStepF) {
    ++runTick_;
    sim::TDVector2 input = inputQueue_.empty() ? sim::TDVector2::zero : inputQueue_.front();
    if (!inputQueue_.empty()) inputQueue_.pop_front();
    // A paused game still uses up the step and its input, so moves made during the pause are not
    // replayed afterwards; only logic time and physics stand still.
    if (!(isPauseGame && isPauseGame())) {
      ++logicTick_;
      time_ = time_ + vessaPhysicsDeltaTime;
      timeF_ += kStepF;
      for (IPredictionComponent* c : predictionList_) c->PredictionUpdate(input);
      // Done after the components have moved the predicted body and right before the physics step,
      // so obstacles enter it without speed of their own.
      for (size_t i = 0; i < autoSetVelocityZero_.size(); ++i) {
        autoSetVelocityZero_[i]->SetVelocityZero();
        if (autoSetLocalPosZero_[i]) autoSetVelocityZero_[i]->SetLocalPositionZero();
      }
      if (engine::RequiredHook(stepPhysics, "PredictionManager.stepPhysics", "the client's battle run (app::RunBattle)")) stepPhysics(kStepF);
    }
    if (runTick_ >= a) return;
  }
}

}  // namespace match
