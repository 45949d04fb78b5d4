#include <gtest/gtest.h>

#include "battle/match/PredictionManager.h"
#include "battle/match/RoomModeManager.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/MyTandemManager.h"
#include "sim/lockstep/SimulationServerCommunicator.h"

namespace match {
namespace {

using sim::FP;
using sim::TDVector2;

struct Mover : IPredictionComponent {
  std::vector<TDVector2> inputs;
  int resets = 0;
  void PredictionUpdate(TDVector2& input) override { inputs.push_back(input); }
  void ForceReset() override { ++resets; }
};

struct Body : IPredictionBody {
  int velocityZeroed = 0, positionZeroed = 0;
  void SetVelocityZero() override { ++velocityZeroed; }
  void SetLocalPositionZero() override { ++positionZeroed; }
};

class PredictionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p.stepSecondsF = [] { return 0.035f; };
    p.lockstepTicks = [this] { return ticks; };
    p.moveInput = [this] { return input; };
    p.isPauseGame = [this] { return paused; };
    p.stepPhysics = [this](float) { ++physicsSteps; };
    p.AddComponent(&mover);
  }
  PredictionManager p;
  Mover mover;
  int ticks = 100;
  TDVector2 input = TDVector2(FP(1), FP(0));
  bool paused = false;
  int physicsSteps = 0;
};

TEST_F(PredictionTest, OneTickAheadRunsOneStep) {
  p.ForceSetTick(100);
  EXPECT_EQ(mover.resets, 1);
  p.Update(101);
  EXPECT_EQ(p.runTick(), p.StepOf(101));
  EXPECT_EQ(p.logicTick(), p.runTick());
  EXPECT_EQ(mover.inputs.size(), static_cast<size_t>(p.StepOf(101) - p.StepOf(100)));
  EXPECT_EQ(p.time().RawValue(), (PredictionManager::vessaPhysicsDeltaTime * FP(p.logicTick())).RawValue());
}

TEST_F(PredictionTest, TooFarAheadTakesSamplesButRunsNothing) {
  p.ForceSetTick(100);
  ticks = 90;  // the simulation is behind: the prediction may lead it by 0.14 s only
  p.Update(120);
  EXPECT_EQ(p.runTick(), p.StepOf(100));
  EXPECT_EQ(p.inputTick(), p.StepOf(120));
  EXPECT_EQ(p.queued(), static_cast<size_t>(p.StepOf(120) - p.StepOf(100)));
  // ForceSetTick drops the samples taken before it.
  p.ForceSetTick(100);
  EXPECT_EQ(p.queued(), 0u);
}

TEST_F(PredictionTest, APausedGameConsumesInputButSimulatesNothing) {
  Body body;
  p.RegisterAutoSetZero(&body, true);
  p.ForceSetTick(100);
  paused = true;
  p.Update(102);
  EXPECT_EQ(p.runTick(), p.StepOf(102));
  EXPECT_EQ(p.logicTick(), p.StepOf(100));
  EXPECT_EQ(physicsSteps, 0);
  EXPECT_EQ(body.velocityZeroed, 0);
  paused = false;
  p.Update(103);
  EXPECT_EQ(physicsSteps, 1);
  EXPECT_EQ(body.velocityZeroed, 1);
  EXPECT_EQ(body.positionZeroed, 1);
}

TEST_F(PredictionTest, RemovingABodyRegisteredTwiceRemovesItsFirstEntry) {
  Body body;
  p.RegisterAutoSetZero(&body, true);
  p.RegisterAutoSetZero(&body, false);
  p.RemoveAutoSetZero(&body);
  p.ForceSetTick(100);
  p.Update(101);
  EXPECT_EQ(body.velocityZeroed, 1);
  EXPECT_EQ(body.positionZeroed, 0);  // the entry left is the one without its transform
}

// On a running lockstep a timeline or a pause holds the simulation's own tick count while the
// lockstep's goes on. Afterwards every frame still runs its steps with its own stick, so a stop
// reaches the predicted body in the frame it is made, whether the frame runs one tick or three.
// (Held against the simulation's count, the steps fell behind by the hold and took each stick
// that much late: after the boss level's opening the shown body ran on for 40 ticks past a stop.)
TEST(PredictionOnLockstep, AfterAHoldEachFramesStickIsPlayedInIt) {
  struct Timeline final : sim::ITimelineItem {
    bool Tick() override { return true; }
    engine::GameObject* Object() const override { return nullptr; }
  };
  struct Hold {
    const char* name;
    bool timeline;
  };
  for (const Hold hold : {Hold{"timeline", true}, Hold{"pause", false}}) {
    sim::test::FakeRoom room;
    room.players = {{1, "me", true}};
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("Level");
    engine::GameObject& o = world.World().CreateObject("Manager", scene);
    o.AddComponent<sim::MySimulationServerCommunicator>();
    auto& manager = o.AddComponent<sim::MyTandemManager>();
    manager.services.room = &room;
    world.Frame();  // the warm-up ticks
    const auto step = [&manager] {
      manager.Lockstep()->ForceSetSimulationStateRunning();
      return manager.Lockstep()->NewUpdate(true);
    };

    PredictionManager p;
    p.FollowRunningLockstep();
    TDVector2 stick = TDVector2::zero;
    p.moveInput = [&stick] { return stick; };
    Mover mover;
    p.AddComponent(&mover);
    p.ForceSetTick(manager.Lockstep()->Ticks());

    Timeline timeline;
    if (hold.timeline) {
      sim::TandemManager::TimelineItem = &timeline;
    } else {
      sim::TandemManager::SetIsPauseGame(true);
    }
    const int simulated = sim::TandemManager::Ticks();
    for (int i = 0; i < 60; ++i) {
      ASSERT_TRUE(step()) << hold.name;
      p.Update(manager.Lockstep()->Ticks());
    }
    sim::TandemManager::TimelineItem = nullptr;
    sim::TandemManager::SetIsPauseGame(false);
    ASSERT_EQ(sim::TandemManager::Ticks(), simulated) << hold.name;

    // Frames of one and of three ticks: walking for twenty, then standing.
    for (int frame = 0; frame < 24; ++frame) {
      stick = frame < 20 ? TDVector2(FP(1), FP(0)) : TDVector2::zero;
      const std::size_t before = mover.inputs.size();
      for (int t = 0; t < (frame % 2 == 0 ? 1 : 3); ++t) ASSERT_TRUE(step()) << hold.name;
      p.Update(manager.Lockstep()->Ticks());
      EXPECT_EQ(p.runTick(), p.StepOf(manager.Lockstep()->Ticks())) << hold.name << " frame " << frame;
      EXPECT_EQ(p.queued(), 0u) << hold.name << " frame " << frame;
      if (mover.inputs.size() > before) {
        EXPECT_EQ(mover.inputs.back(), stick) << hold.name << " frame " << frame;
      }
    }
  }
}

TEST(RoomDriftWatchTest, ReloadsAfterFiveDisagreeingFrames) {
  struct Case {
    const char* name;
    RoomFrame frame;
    int frames;
    RoomDriftWatch::Action last;
  };
  RoomFrame inStep{false, true, true, 2, 2, "7", "7", true};
  RoomFrame joined = inStep;
  joined.roleCount = 3;
  RoomFrame missingOnMaster = inStep;
  missingOnMaster.roleCount = 1;
  RoomFrame missingOnOther = missingOnMaster;
  missingOnOther.isMaster = false;
  RoomFrame away = joined;
  away.inRoom = false;
  const Case cases[] = {
      {"in step", inStep, 100, RoomDriftWatch::Action::None},
      {"a member joined", joined, 5, RoomDriftWatch::Action::Reload},
      {"four frames", joined, 4, RoomDriftWatch::Action::None},
      {"master missing a role", missingOnMaster, 5, RoomDriftWatch::Action::ResetServerProperty},
      {"non-master missing a role", missingOnOther, 8, RoomDriftWatch::Action::None},
      {"not in a room", away, 10, RoomDriftWatch::Action::None},
  };
  for (const auto& c : cases) {
    RoomDriftWatch w;
    RoomDriftWatch::Action a = RoomDriftWatch::Action::None;
    for (int i = 0; i < c.frames; ++i) a = w.Frame(c.frame);
    EXPECT_EQ(a, c.last) << c.name;
  }
  // After the master's republish the renewed token makes it reload.
  RoomDriftWatch w;
  for (int i = 0; i < 5; ++i) w.Frame(missingOnMaster);
  RoomFrame renewed = missingOnMaster;
  renewed.syncedDataSceneName = "8";
  EXPECT_EQ(w.Frame(renewed), RoomDriftWatch::Action::Reload);
}

TEST(SceneIndexTest, StartsAtOneInEveryScene) {
  SceneIndex index;
  EXPECT_EQ(index.GetIndex(), 1);
  EXPECT_EQ(index.GetIndex(), 2);
  index.Reset();
  EXPECT_EQ(index.GetIndex(), 1);
}

TEST(SinglePlayerSwitch, OnlyAloneAndWithoutAComputerPlayer) {
  EXPECT_TRUE(ShouldSwitchToSinglePlayer(true, 1, true, false, false));
  EXPECT_FALSE(ShouldSwitchToSinglePlayer(true, 1, true, true, false));
  EXPECT_FALSE(ShouldSwitchToSinglePlayer(true, 2, true, false, false));
  EXPECT_FALSE(ShouldSwitchToSinglePlayer(false, 1, true, false, false));
  EXPECT_FALSE(ShouldSwitchToSinglePlayer(true, 1, true, false, true));
}

}  // namespace
}  // namespace match
