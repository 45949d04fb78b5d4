#pragma once
// Replay records: one folder per room under "{persistent}/RecordReplay", a header file
// "BaseData.data" written once per room and one level file per level. A level file is the room
// snapshot of the level's start followed by the stored tick records of every player (the same
// records as the single-player frames file), appended by a background writer about once a
// second.
//
// Header file, big-endian protocol codec (texts: i16 byte count, -1 for none, then UTF-8):
//   text date "yyyy.MM.dd.HH.mm.ss", text asset version, text room name,
//   i32 player count n, then n times: text user id, text player name.
//
// Room names and file names come from outside (the room server, a developer tool, an upload
// header): a name with a path separator, "..", a control character or nothing at all is refused
// (IsSafePathName), so every path built here stays inside the replay folder.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "battle/match/SinglePlayerRecord.h"
#include "core/events/EventDispatcher.h"
#include "sim/input/SyncedData.h"
#include "sim/lockstep/LockstepTypes.h"

namespace match {

class RoomCustomDataManager;

struct ReplayHeader {
  struct Player {
    std::string userId;
    std::string name;
  };
  std::string date;
  std::string version;
  std::string roomName;
  std::vector<Player> players;

  [[nodiscard]] std::vector<uint8_t> Encode() const;
  // Throws std::runtime_error naming what is damaged.
  static ReplayHeader Decode(std::span<const uint8_t> bytes);
};

// One level file read back: the snapshot's end and every frame record after it.
struct ReplayLevelFile {
  size_t snapshotEnd = 0;
  std::vector<std::unique_ptr<sim::SyncedData>> frames;

  ReplayLevelFile() = default;
  ReplayLevelFile(ReplayLevelFile&&) = default;
  ReplayLevelFile& operator=(ReplayLevelFile&&) = default;
  ~ReplayLevelFile();
};

class SaveRecordManager final : public sim::ISyncedDataSink {
 public:
  static constexpr const char* kHeaderName = "BaseData";

  static inline SaveRecordManager* Instance = nullptr;
  // The application's persistent data folder ("{0}" of every path).
  static inline std::function<std::string()> persistentFolder;

  // ---- folder operations; nothing (one error logged) for an unsafe name ----
  static std::string SearchDirectory();
  static std::optional<std::string> GetRecordPath(const std::string& roomName);
  static std::optional<std::string> GetPath(const std::string& roomName, const std::string& fileName);
  // The same in the current room's folder.
  static std::optional<std::string> GetPath(const std::string& fileName);
  // The current level's file: "{scene}_Level{passed}" of the room's scene and passed-scene count.
  static std::optional<std::string> GetLevelPath(const RoomCustomDataManager& room);
  static std::optional<std::string> GetLevelPath();
  // Recording goes on (never off) when the current level's file already exists: a client back in
  // a level it was recording, or a resumed single-player run.
  static void IsSaveRecord();
  static void IsSaveRecord(const RoomCustomDataManager& room);
  // What the level's writer logs when a write fails.
  static SinglePlayerWriter::Logs WriterLogs();
  // "yyyy.MM.dd.HH.mm.ss" in local time.
  static std::string DateText(std::chrono::system_clock::time_point t);
  static bool ExistsRecord(const std::string& roomName);
  // Deletes the room's folder when it exists. An unsafe name deletes nothing. True when a folder
  // was deleted.
  static bool DeleteRecord(const std::string& roomName);
  static void ClearAllReplay();
  // Sub-folder names of the replay root, sorted; empty when the root does not exist.
  static std::vector<std::string> GetRecordArray();
  // File names in the room's folder (header included), sorted; empty for an unsafe name.
  static std::vector<std::string> GetRecordLevelArray(const std::string& roomName);
  // "{replayPath}/{name}" of the first file (by name) that ends with "Level{level}.data".
  static std::optional<std::string> GetReplayFilePath(const std::string& replayPath, int level);
  // "{scene}_Level{passed}".
  static std::string LevelFileName(const std::string& scene, int passedScenes);

  // Reads a level file's bytes: the snapshot into room, then every frame. A damaged snapshot or
  // frame throws std::runtime_error naming the byte where it failed; nothing of the frames is kept.
  // afterSnapshot runs once the snapshot is in the room data, before the frames are read.
  static ReplayLevelFile ReadLevel(RoomCustomDataManager& room, std::span<const uint8_t> bytes,
                                   const std::function<void()>& afterSnapshot = {});

  // ---- one recorded level ----
  explicit SaveRecordManager(RoomCustomDataManager& room,
                             std::chrono::milliseconds period = std::chrono::milliseconds(1000));
  ~SaveRecordManager() override;
  SaveRecordManager(const SaveRecordManager&) = delete;
  SaveRecordManager& operator=(const SaveRecordManager&) = delete;

  // What the header takes from outside the room data.
  std::function<std::string()> now;            // "yyyy.MM.dd.HH.mm.ss"; the system clock when unset
  std::function<std::string()> assetVersion;
  std::function<std::string(int roomPlayerId)> userIdOf;

  // Header at level 1 when missing; in single-player mode only that and recordPath. Otherwise
  // the level file is replaced by the snapshot and the writer starts. A failure is logged and
  // leaves isInitSuccess false.
  void Init();
  void SetSyncedData(std::span<sim::SyncedData* const> records, int referenceTick) override;
  // Writes what is queued as one batch; false (the error logged) when the write failed.
  bool SaveSyncedData();
  void SaveCustomData(std::span<const uint8_t> bytes);
  // Stops the writer and writes what is queued; also on "GameEventOnLevelPass".
  void SaveSyncedDataFinal();
  // Instance becomes nothing; the final flush; stops listening to the level pass.
  void Destroy();

  [[nodiscard]] const std::string& RecordPath() const { return recordPath_; }
  [[nodiscard]] bool IsInitSuccess() const { return isInitSuccess_; }

 private:
  RoomCustomDataManager& room_;
  std::chrono::milliseconds period_;
  std::string recordPath_;
  bool isInitSuccess_ = true;
  std::unique_ptr<SinglePlayerWriter> writer_;
  core::EventHandle levelPass_{};
  bool listening_ = false;
};

}  // namespace match
