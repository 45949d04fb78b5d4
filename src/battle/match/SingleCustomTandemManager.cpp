/*
 * Runs the life of a solo battle scene: Awake prepares the files and the writer, Start launches
 * Resume when a saved run is being loaded, and the way out decides whether the files survive.
 * IsLoadSingleRecord steers this: it is set before the scene starts and cleared by Resume, and
 * while it is set neither the snapshot nor new frames are written. The writer's batches also reach
 * the replay recorder, through a shared slot guarded by a mutex. Several exits ask for the final
 * save, and the first one stops the writer.
 */
#include "battle/match/SingleCustomTandemManager.h"

#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SaveRecordManager.h"
#include "battle/match/SceneChanges.h"
#include "battle/match/SinglePlayerRecord.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "platform/save/SaveFile.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/MyTandemManager.h"
#include "sim/lockstep/SimulationServerCommunicator.h"
#include "sim/lockstep/TDPlayer.h"
#include "sim/replay/ReplayRecord.h"

namespace match {

SingleCustomTandemManager::SingleCustomTandemManager() = default;
SingleCustomTandemManager::~SingleCustomTandemManager() = default;

bool SingleCustomTandemManager::AutoAddComponent() {
  if (!GetGameObject().GetComponent<sim::SimulationServerCommunicator>()) {
    GetGameObject().AddComponent<sim::MySimulationServerCommunicator>();
  }
  return false;
}

void SingleCustomTandemManager::Awake() {
  if (!BaseCreation()) return;
  BattleSceneServices& s = Services();
  RoomCustomDataManager& room = Room();
  sim::ReplayRecord::replayMode = sim::ReplayMode::SINGLE_PLAYER;
  if (IRoomLink* link = room.link(); link && link->InRoom()) Scenes().LeaveRoom();
  room.ResortPlayerDic();

  const std::string scene = s.ActiveSceneName();
  const std::string roomName = room.roomName.value_or("");
  const bool deepDark = scene.find("DeepDark_") != std::string::npos;
  if (deepDark) {
    s.SetLastSpecialJoin(scene, roomName);
    // Must come before WriteSnapshot below, which refuses to write while the special file name is
    // empty.
    SinglePlayerRecord::SetSaveSpecialDataName(s.LocalUserId());
  }
  // The replay recorder keeps the header and the level file's path; the level file gets the
  // snapshot and the frames as this manager writes them.
  if (sim::ReplayRecord::IsSaveRecord) StartReplayRecorder();
  if (SinglePlayerRecord::IsLoadSingleRecord) {
    s.SetLoadingBarText(s.Translate("读取存档中"));
  } else if (SinglePlayerRecord::WriteSnapshot(room, deepDark) && sim::ReplayRecord::IsSaveRecord && SaveRecordManager::Instance) {
    // Goes to the recorder before the writer exists, so the room snapshot precedes the batches of
    // frames.
    SaveRecordManager::Instance->SaveCustomData(room.Serialize());
  }
  s.SetLastJoinRoomName(roomName);

  writer_ = std::make_unique<SinglePlayerWriter>(SinglePlayerRecord::SyncedDataName);
  // Runs on the writer's thread, or on the caller's for the last batch. It captures the slot
  // rather than this, and holds the lock just long enough to copy the pointer, so
  // ShareBatchesWithRecorder does not wait for a save.
  writer_->onBatchWritten = [slot = recorderSlot_](const std::vector<uint8_t>& bytes) {
    std::shared_ptr<SaveRecordManager> recorder;
    {
      std::lock_guard lock(slot->mutex);
      recorder = slot->recorder;
    }
    if (recorder) recorder->SaveCustomData(bytes);
  };
  ShareBatchesWithRecorder();
  writer_->Start();
  if (tandemManager) tandemManager->services.singlePlayerSaver = writer_.get();

  levelPass_ = core::EventDispatcher::Instance().AddListener(kLevelPassEvent, [this](const core::EventArgs&) {
    SaveSaveSyncedDataFinal();
  });
  listening_ = true;

  auto state = std::make_shared<net::C2S_PlaySceneState>();
  state->uid = s.LocalUserId();
  state->type = 1;
  s.Send(state);
}

void SingleCustomTandemManager::Start() {
  CustomTandemManager::Start();
  if (SinglePlayerRecord::IsLoadSingleRecord) StartRoutine(Resume());
}

engine::Routine SingleCustomTandemManager::Resume() {
  BattleSceneServices& s = Services();
  RoomCustomDataManager& room = Room();
  // A copy, because room is a reference: after the re-simulation it shows whether the saved ticks
  // moved on to another scene.
  const net::String remembered = room.curScene;
  auto* manager = dynamic_cast<sim::MyTandemManager*>(tandemManager);
  if (manager && !SinglePlayerRecord::SyncedDataName.empty() &&
      save::SaveFile::FileExists(SinglePlayerRecord::SyncedDataName)) {
    co_await engine::WaitFrames{2};
    ResumeReplayRecording();
    // Awake filled the slot before recording resumed, so it is filled again with the current
    // recorder.
    ShareBatchesWithRecorder();
    SinglePlayerRecord::Resimulate(*manager, SinglePlayerRecord::LoadSyncedData(), sim::TandemManager::PredictionManager());
  }
  // Resimulate clears the flag itself, but it is skipped when there is no frames file, and the
  // writer drops records for as long as the flag is set.
  SinglePlayerRecord::IsLoadSingleRecord = false;
  if (manager) {
    manager->IsStopInSinglePlayerMode(true);
    sim::MyDefaultLockstep* lockstep = manager->Lockstep();
    // The simulation starts only once the local player has a record for tick 0.
    if (lockstep && lockstep->Ticks() <= sim::TandemManager::RunInFirstTick && lockstep->LocalPlayer()) {
      auto empty = sim::SyncedData::pool().GetNew();
      empty->Init(lockstep->LocalPlayer()->Id(), 0, lockstep->CurSceneName());
      lockstep->LocalPlayer()->AddData(std::move(empty));
    }
  }
  if (room.curScene == remembered) {
    if (manager) manager->SetPlayTime(0);
    s.ShowSettingsPanel();
  }
  if (tandemManager) tandemManager->SetEnabled(true);
  s.SnapCharacterViews();
}

void SingleCustomTandemManager::ShareBatchesWithRecorder() {
  if (!sim::ReplayRecord::IsSaveRecord) return;
  std::lock_guard lock(recorderSlot_->mutex);
  recorderSlot_->recorder = Recorder();
}

// Reached from the level pass, the exits, quitting and the final cleanup. A repeated call writes
// nothing, because the writer remembers that it was stopped, and after EndGame there is no writer
// left. Exceptions are logged here so that the exit itself still goes through.
void SingleCustomTandemManager::SaveSaveSyncedDataFinal() {
  if (!writer_) return;
  try {
    writer_->SaveSyncedDataFinal();
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("SaveSaveSyncedDataFinal ") + e.what());
  }
}

void SingleCustomTandemManager::EndGame() { EndGame({}, true); }

void SingleCustomTandemManager::DetachSaver() {
  if (!tandemManager) return;
  // The running lockstep holds its own copy of the saver: it must not write into a gone writer.
  tandemManager->services.singlePlayerSaver = nullptr;
  if (sim::MyDefaultLockstep* lockstep = tandemManager->Lockstep()) lockstep->singlePlayerSink = nullptr;
}

void SingleCustomTandemManager::EndGame(const std::string& sceneName, bool usNuvon) {
  Services().SetLastJoinRoomName({});
  // The run ends for good: the writer stops without a last write and both files go.
  DetachSaver();
  // Destroying the writer joins its thread, so no append can be running or still to come when
  // DeleteRecord removes the files.
  writer_.reset();
  SinglePlayerRecord::DeleteRecord();
  Scenes().SinglePlayerEndGame(sceneName, usNuvon);
}

void SingleCustomTandemManager::ExitAndSave() {
  SaveSaveSyncedDataFinal();
  sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
  Services().LoadScene(Services().InLobbySceneSet() ? "Lobby" : "Main");
}

void SingleCustomTandemManager::SpecialRoomDataExit() {
  if (tandemManager) tandemManager->SaveRecord();
  Scenes().SinglePlayerEndGame({}, true);
  Services().SetLastJoinRoomName({});
  SaveSaveSyncedDataFinal();
}

void SingleCustomTandemManager::OnApplicationPause(bool paused) {
  if (!paused) return;
  if (auto* manager = dynamic_cast<sim::MyTandemManager*>(tandemManager)) manager->IsStopInSinglePlayerMode(true);
  Services().ShowSettingsPanel();
}

void SingleCustomTandemManager::OnApplicationQuit() { SaveSaveSyncedDataFinal(); }

void SingleCustomTandemManager::CleanOnTrueDestroy() {
  SaveSaveSyncedDataFinal();
  Services().HideSettingsPanel();
  CustomTandemManager::CleanOnTrueDestroy();
  // This method and OnDestroy may both run: the flag lets whichever comes first remove the
  // listener and the other skip it.
  if (listening_) {
    core::EventDispatcher::Instance().RemoveListener(kLevelPassEvent, levelPass_);
    listening_ = false;
  }
}

void SingleCustomTandemManager::OnDestroy() {
  // Has to happen while writer_ is still alive, since the lockstep holds a raw pointer to it.
  DetachSaver();
  CustomTandemManager::OnDestroy();
  if (listening_) {
    core::EventDispatcher::Instance().RemoveListener(kLevelPassEvent, levelPass_);
    listening_ = false;
  }
}

}  // namespace match
