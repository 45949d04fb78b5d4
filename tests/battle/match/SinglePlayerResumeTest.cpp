// A single-player run suspended after some ticks and resumed from its files in a fresh world
// re-simulates bit for bit: the fingerprint of every tick and the random streams agree with the
// run that was never interrupted.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "battle/match/MatchTestSupport.h"
#include "battle/match/SinglePlayerRecord.h"
#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "platform/save/SaveFile.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/SimulationServerCommunicator.h"

namespace match {
namespace {

using sim::FP;
using sim::TandemManager;

// Reads the tick's input, draws from the simulation's stream and fingerprints both.
class Fingerprint final : public sim::TandemBehaviour {
 public:
  std::map<int, uint64_t> trace;
  uint64_t h = 1469598103934665603ULL;
  void OnSyncedUpdate() override {
    const sim::InputData* in = sim::TandemInput::GetPlayerInput(1);
    const int v = in ? in->GetInt(1) : -1;
    const int r = sim::TDRandom::Range(0, 1000000, sim::RandomSeedType::Normal);
    for (uint64_t x : {static_cast<uint64_t>(static_cast<uint32_t>(v)), static_cast<uint64_t>(r),
                       static_cast<uint64_t>(TandemManager::Time().RawValue())}) {
      h ^= x;
      h *= 1099511628211ULL;
    }
    trace[TandemManager::Ticks()] = h;
  }
};

struct SoloRun {
  sim::test::FakeRoom room;
  sim::test::TestWorld world;
  sim::MyTandemManager* manager = nullptr;
  Fingerprint* fingerprint = nullptr;

  // resuming: the room answers that suspend data is being loaded, as the single-player manager
  // does until the re-simulation has finished.
  explicit SoloRun(sim::ISyncedDataSink* saver, bool resuming = false) {
    room.players = {{1, "me", true}};
    room.loadSingleRecord = resuming;
    engine::Scene& scene = world.AddScene("Level_01");
    engine::GameObject& o = world.World().CreateObject("Manager", scene);
    o.AddComponent<sim::MySimulationServerCommunicator>();
    manager = &o.AddComponent<sim::MyTandemManager>();
    manager->services.room = &room;
    manager->services.singlePlayerSaver = saver;
    fingerprint = &world.World().CreateObject("Fingerprint", scene).AddComponent<Fingerprint>();
    world.Frame();  // the warm-up ticks
  }
  std::unique_ptr<sim::SyncedData> Record(int tick, int value) const {
    auto r = sim::SyncedData::pool().GetNew();
    r->Init(1, tick, manager->Lockstep()->CurSceneName());
    r->activePlayer = 1;
    r->inputData.AddInt(1, value);
    return r;
  }
};

class SinglePlayerResume : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder_ = save::SaveFile::DefaultFolder();
    save::SaveFile::SetDefaultFolder(folder.Path());
    sim::ReplayRecord::replayMode = sim::ReplayMode::SINGLE_PLAYER;
    SinglePlayerRecord::IsLoadSingleRecord = false;
    SinglePlayerRecord::SetSaveDataName("resume-user");
    TandemManager::IsNewServer = false;
  }
  void TearDown() override {
    save::SaveFile::SetDefaultFolder(savedFolder_);
    TandemManager::SetReconnectState(false);
  }

  test::ReplayModeGuard modeGuard;
  testcommon::TempFolder folder{"resume_test"};
  testcommon::LogCapture logs;
  std::filesystem::path savedFolder_;
};

TEST_F(SinglePlayerResume, AResumedRunReSimulatesBitForBit) {
  constexpr int kTicks = 120;
  std::mt19937 inputs(99);
  std::vector<int> values;
  for (int i = 0; i < kTicks + 40; ++i) values.push_back(static_cast<int>(inputs() % 1000));

  // The run that is never interrupted: its inputs arrive a few ticks at a time.
  std::map<int, uint64_t> uninterrupted;
  {
    SoloRun run(nullptr);
    run.manager->ForceStart();
    const int first = run.manager->Lockstep()->Ticks();
    for (int t = first; t < first + kTicks + 20; ++t) {
      run.manager->Lockstep()->OnCustomEventDataReceivedSpecial(run.Record(t, values[static_cast<size_t>(t - first)]));
      while (run.manager->Lockstep()->Ticks() <= t && run.manager->Lockstep()->NewUpdate(true)) {
      }
    }
    uninterrupted = run.fingerprint->trace;
  }

  // The run that is suspended after kTicks: its frames go to the suspend file as it plays.
  int suspendedAt = 0;
  {
    SinglePlayerWriter writer(SinglePlayerRecord::SyncedDataName, std::chrono::milliseconds(5));
    writer.Start();
    SoloRun run(&writer);
    run.manager->ForceStart();
    const int first = run.manager->Lockstep()->Ticks();
    for (int t = first; t < first + kTicks; ++t) {
      run.manager->Lockstep()->OnCustomEventDataReceivedSpecial(run.Record(t, values[static_cast<size_t>(t - first)]));
      while (run.manager->Lockstep()->Ticks() <= t && run.manager->Lockstep()->NewUpdate(true)) {
      }
    }
    suspendedAt = run.manager->Lockstep()->Ticks();
    writer.SaveSyncedDataFinal();  // the application is closed here
  }

  // The resume: a fresh world re-simulates the saved frames within one frame.
  auto saved = SinglePlayerRecord::LoadSyncedData();
  ASSERT_FALSE(saved.empty());
  SinglePlayerRecord::IsLoadSingleRecord = true;
  SoloRun resumed(nullptr, true);
  const int reached = SinglePlayerRecord::Resimulate(*resumed.manager, std::move(saved));
  resumed.room.loadSingleRecord = false;
  EXPECT_FALSE(SinglePlayerRecord::IsLoadSingleRecord);
  EXPECT_GE(reached, suspendedAt - 1);
  ASSERT_FALSE(resumed.fingerprint->trace.empty());
  for (const auto& [tick, hash] : resumed.fingerprint->trace) {
    ASSERT_EQ(uninterrupted.count(tick), 1u) << tick;
    EXPECT_EQ(hash, uninterrupted.at(tick)) << "tick " << tick;
  }
  EXPECT_GE(resumed.fingerprint->trace.rbegin()->first, suspendedAt - 1);
}

}  // namespace
}  // namespace match
