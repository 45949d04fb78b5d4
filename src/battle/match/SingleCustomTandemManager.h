#pragma once
// The battle-scene manager of a level played alone, or resumed from the suspend files. It leaves
// the room, runs the lockstep through the in-process communicator, writes the level's snapshot at
// its start and keeps a writer appending every tick's records to the frames file. A resume loads
// the level, waits two frames, re-simulates the saved records at once and leaves the player in
// the settings panel, paused, to continue from there.

#include <memory>
#include <mutex>
#include <string>

#include "battle/match/CustomTandemManager.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/Routine.h"

namespace match {

class SinglePlayerWriter;

class SingleCustomTandemManager : public CustomTandemManager {
 public:
  static constexpr const char* kSettingPanel = "Assets.Resources.Prefab.UI.Notification.SettingNotification.prefab";
  static constexpr const char* kLevelPassEvent = "GameEventOnLevelPass";

  SingleCustomTandemManager();
  ~SingleCustomTandemManager() override;

  // Ends the run for good: no resume offer, both files deleted, the room data cleared, back to
  // the home scene (or the named one).
  void EndGame();
  void EndGame(const std::string& sceneName, bool usNuvon);
  // Leaves the run but keeps it resumable.
  void ExitAndSave();
  // Leaves a deep-dark run: the lockstep's replay record is saved, the room data cleared and
  // the home scene loaded, then the last frames are written.
  void SpecialRoomDataExit();
  // Stops the writer after a last write on this thread; once.
  void SaveSaveSyncedDataFinal();

  [[nodiscard]] SinglePlayerWriter* Writer() const { return writer_.get(); }

  bool AutoAddComponent() override;
  void CleanOnTrueDestroy() override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void DetachSaver();
  engine::Routine Resume();
  // The writer's task hands each batch to the replay recorder too, once one records.
  void ShareBatchesWithRecorder();

  struct RecorderSlot {
    std::mutex mutex;
    std::shared_ptr<SaveRecordManager> recorder;
  };
  std::shared_ptr<RecorderSlot> recorderSlot_ = std::make_shared<RecorderSlot>();
  std::unique_ptr<SinglePlayerWriter> writer_;
  core::EventHandle levelPass_{};
  bool listening_ = false;
};

}  // namespace match
