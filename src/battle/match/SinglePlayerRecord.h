#pragma once
// The single-player suspend files: a room snapshot taken when a level starts and a frames file
// that grows with every simulated tick's input records. A resume loads the snapshot, loads its
// level and re-simulates every saved tick. A second pair serves the deep-dark levels, which
// resume only from the level's start (their frames file is never written).
//
// Files (H = lower-case hex SHA-1 of the UTF-8 text; uid = the logged-in user id):
//   snapshot   "SingleRecord/" + H(uid + "RoomDataName") + ".data", under the save folder
//   frames     <save folder> + "/SingleRecord/" + H(uid + "SyncedDataName") + ".data"
//   deep dark  the same with "SpecialRoomDataName" and "SpecialSyncedDataName"
// The snapshot file holds exactly the room snapshot; the frames file holds stored tick records
// (SyncedData::EncodeStored; older untagged records still read) back to back, appended in batches.
//
// Every write goes to a temporary file that is renamed over the old one, so a failed write
// leaves the previous pair whole. A level start writes the new snapshot first and empties the
// frames file only once that has succeeded: the pair on disk always describes one level.

#include <chrono>
#include <deque>
#include <span>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/input/SyncedData.h"
#include "sim/lockstep/LockstepTypes.h"

namespace sim {
class MyTandemManager;
class IPredictionManager;
}

namespace match {

class RoomCustomDataManager;

class SinglePlayerRecord {
 public:
  static inline std::string RoomDataName;
  static inline std::string SyncedDataName;
  static inline std::string SpecialRoomDataName;
  static inline std::string SpecialSyncedDataName;
  static inline bool IsLoadSingleRecord = false;

  // Where the deep-dark paths are kept between runs (the engine's stored preferences); an
  // in-memory table until set.
  static inline std::function<std::string(const std::string& key)> getPref;
  static inline std::function<void(const std::string& key, const std::string& value)> setPref;

  static void SetSaveDataName(const std::string& uid);
  static void SetSaveSpecialDataName(const std::string& uid);
  // Reads the deep-dark paths back from the stored preferences (empty when absent).
  static void GetSpecialDataName(const std::string& uid);

  static bool HaveRecord();
  static bool HaveSpecialRecord();
  static void DeleteRecord();
  static void DeleteSpecialRecord(const std::string& uid);

  // Writes the room snapshot as the (deep-dark) snapshot file; on success the frames file is
  // emptied. False, with the previous files kept, when the write fails (the error is logged).
  static bool WriteSnapshot(const RoomCustomDataManager& room, bool special);

  // Sets the single-player mode and reads the snapshot file into the room data. A file that
  // cannot be read or does not hold a whole snapshot is refused: the error is logged, the mode
  // goes back to no replay, the room data is left as it was, and the answer is false.
  static bool LoadRoomDataAndSet(RoomCustomDataManager& room);
  static bool LoadSpecialRoomDataAndSet(RoomCustomDataManager& room);

  // Every whole record of the frames file, in file order. A damaged tail is logged and the
  // records before it are kept.
  static std::vector<std::unique_ptr<sim::SyncedData>> LoadSyncedData();

  // The re-simulation of a resume, all within one engine frame: hands every saved record to the
  // lockstep as received input, force-starts it with the reconnect flag set, runs 15 updates, raises
  // the game start, runs updates until none is left, then sets the server-time offset and the local
  // prediction to the tick reached. Clears IsLoadSingleRecord and pauses the single-player clock.
  // Returns the tick reached.
  static int Resimulate(sim::MyTandemManager& manager, std::vector<std::unique_ptr<sim::SyncedData>> records,
                        sim::IPredictionManager* prediction = nullptr);
};

// The background writer of one level's frames: the lockstep hands it each step's records; a
// long-running task appends them to the frames file about once a second. The lockstep never waits
// for the disk: a step costs one record copy and one enqueue per record.
class SinglePlayerWriter final : public sim::ISyncedDataSink {
 public:
  // What a failed write logs. With batchLine the failed batch logs its error text on a line of
  // its own and the task's or the final write's line is the bare text; otherwise that line
  // carries the error text.
  struct Logs {
    bool batchLine = false;
    std::string task = "WriteSyncedDataInTask";
    std::string final = "SaveSaveSyncedDataFinal";
  };

  // framesPath: the frames file; period: the sleep between write cycles.
  explicit SinglePlayerWriter(std::string framesPath, std::chrono::milliseconds period = std::chrono::milliseconds(1000));
  SinglePlayerWriter(std::string framesPath, std::chrono::milliseconds period, Logs logs);
  ~SinglePlayerWriter() override;
  SinglePlayerWriter(const SinglePlayerWriter&) = delete;
  SinglePlayerWriter& operator=(const SinglePlayerWriter&) = delete;

  void Start();
  // Nothing while a resume re-simulates; records of the "no data" tick are skipped.
  void SetSyncedData(std::span<sim::SyncedData* const> records, int referenceTick) override;
  // Stops the task and writes what is still queued on the calling thread; once only, and not
  // after the task ended on an error.
  void SaveSyncedDataFinal();
  // Writes what is queued as one batch (nothing when the queue is empty); false when the write
  // failed. Only the task calls it while the task runs.
  bool SaveSyncedData();

  // Handed the bytes of every batch written (the replay recorder takes them as custom data).
  std::function<void(const std::vector<uint8_t>&)> onBatchWritten;

  [[nodiscard]] bool TaskEnded() const { return taskEnded_; }

 private:
  void Run();
  void WriteQueued();
  // The error text of the last failed batch.
  std::string lastError_;
  Logs logs_;

  std::string framesPath_;
  std::chrono::milliseconds period_;
  std::mutex queueMutex_;
  std::deque<std::unique_ptr<sim::SyncedData>> queue_;
  std::mutex writeMutex_;  // held for the length of one write: the final save waits on it
  std::condition_variable wake_;
  std::atomic<bool> stopTask_{false};
  std::atomic<bool> taskEnded_{false};
  bool started_ = false;
  std::thread task_;
};

}  // namespace match
