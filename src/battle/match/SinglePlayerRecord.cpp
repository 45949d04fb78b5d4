/*
 * Keeps a solo run on disk and brings it back: static functions name, write, load and delete the
 * snapshot and frames files, Resimulate plays loaded records through the lockstep, and a writer
 * thread appends new ones. Records go from SetSyncedData into a queue, which WriteQueued drains,
 * encodes and appends as one batch. IsLoadSingleRecord links the two halves, since it holds back
 * both the snapshot and the queueing while a resume runs. The file names have to be set first: an
 * empty one counts as no record.
 */
#include "battle/match/SinglePlayerRecord.h"

#include <algorithm>
#include <limits>
#include <map>

#include "battle/match/RoomCustomDataManager.h"
#include "platform/log/Logger.h"
#include "platform/save/SaveFile.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/MyTandemManager.h"
#include "sim/replay/ReplayRecord.h"
#include "startup/bundles/HashUtil.h"

namespace match {

namespace {

// Lives as long as the process, so paths kept here are gone after a restart.
std::map<std::string, std::string>& MemoryPrefs() {
  static std::map<std::string, std::string> prefs;
  return prefs;
}
std::string GetPref(const std::string& key) {
  if (SinglePlayerRecord::getPref) return SinglePlayerRecord::getPref(key);
  auto it = MemoryPrefs().find(key);
  return it == MemoryPrefs().end() ? std::string() : it->second;
}
void SetPref(const std::string& key, const std::string& value) {
  if (SinglePlayerRecord::setPref) {
    SinglePlayerRecord::setPref(key, value);
    return;
  }
  MemoryPrefs()[key] = value;
}

// Whatever characters the user id holds, the hash leaves only hex digits, which fit a file name.
std::string H(const std::string& s) { return BundleWorks::HashUtil::Get(s, false); }
std::string Relative(const std::string& name) { return "SingleRecord/" + H(name) + ".data"; }
std::string Absolute(const std::string& name) {
  return save::SaveFile::DefaultFolder().string() + "/SingleRecord/" + H(name) + ".data";
}

bool Load(RoomCustomDataManager& room, const std::string& path, bool special) {
  sim::ReplayRecord::replayMode = sim::ReplayMode::SINGLE_PLAYER;
  // A deep-dark load leaves the flag false, so the level runs as a new start: its snapshot is
  // written again and nothing is re-simulated.
  SinglePlayerRecord::IsLoadSingleRecord = !special;
  try {
    const std::vector<uint8_t> bytes = save::SaveFile::LoadRawBytes(path);
    room.Deserialize(bytes);
    return true;
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("反序列化存档出错") + e.what());
  }
  sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
  SinglePlayerRecord::IsLoadSingleRecord = false;
  return false;
}

}  // namespace

void SinglePlayerRecord::SetSaveDataName(const std::string& uid) {
  RoomDataName = Relative(uid + "RoomDataName");
  SyncedDataName = Absolute(uid + "SyncedDataName");
}

void SinglePlayerRecord::SetSaveSpecialDataName(const std::string& uid) {
  SpecialRoomDataName = Relative(uid + "SpecialRoomDataName");
  SpecialSyncedDataName = Absolute(uid + "SpecialSyncedDataName");
  SetPref("SpecialRoomDataName" + uid, SpecialRoomDataName);
  SetPref("SpecialSyncedDataName" + uid, SpecialSyncedDataName);
}

void SinglePlayerRecord::GetSpecialDataName(const std::string& uid) {
  SpecialRoomDataName = GetPref("SpecialRoomDataName" + uid);
  SpecialSyncedDataName = GetPref("SpecialSyncedDataName" + uid);
}

bool SinglePlayerRecord::HaveRecord() { return !RoomDataName.empty() && save::SaveFile::FileExists(RoomDataName); }
bool SinglePlayerRecord::HaveSpecialRecord() {
  return !SpecialRoomDataName.empty() && save::SaveFile::FileExists(SpecialRoomDataName);
}

void SinglePlayerRecord::DeleteRecord() {
  try {
    // The snapshot goes first: HaveRecord looks at that file alone, so a failure between the two
    // deletes leaves no run on offer.
    if (!RoomDataName.empty()) save::SaveFile::DeleteFile(RoomDataName);
    if (!SyncedDataName.empty()) save::SaveFile::DeleteFile(SyncedDataName);
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("SingleCustomTandemManager DeleteRecord ") + e.what());
  }
}

void SinglePlayerRecord::DeleteSpecialRecord(const std::string& uid) {
  try {
    if (!SpecialRoomDataName.empty()) save::SaveFile::DeleteFile(SpecialRoomDataName);
    if (!SpecialSyncedDataName.empty()) save::SaveFile::DeleteFile(SpecialSyncedDataName);
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("SingleCustomTandemManager DeleteSpecialRecord ") + e.what());
  }
  // Outside the try, so the stored paths are emptied even when a file could not be deleted, and a
  // later GetSpecialDataName finds none.
  SetPref("SpecialRoomDataName" + uid, "");
  SetPref("SpecialSyncedDataName" + uid, "");
}

bool SinglePlayerRecord::WriteSnapshot(const RoomCustomDataManager& room, bool special) {
  const std::string& snapshot = special ? SpecialRoomDataName : RoomDataName;
  const std::string& frames = special ? SpecialSyncedDataName : SyncedDataName;
  if (IsLoadSingleRecord) return true;  // a resume re-simulates: the files stay as they are
  try {
    if (snapshot.empty()) throw std::runtime_error("no suspend file name (SetSaveDataName was not called)");
    save::SaveFile::SaveRaw(snapshot, room.Serialize());
    if (!frames.empty()) save::SaveFile::DeleteFile(frames);
    return true;
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("SingleCustomTandemManager SerializeData ") + e.what());
    return false;
  }
}

bool SinglePlayerRecord::LoadRoomDataAndSet(RoomCustomDataManager& room) { return Load(room, RoomDataName, false); }
bool SinglePlayerRecord::LoadSpecialRoomDataAndSet(RoomCustomDataManager& room) {
  return Load(room, SpecialRoomDataName, true);
}

std::vector<std::unique_ptr<sim::SyncedData>> SinglePlayerRecord::LoadSyncedData() {
  std::vector<std::unique_ptr<sim::SyncedData>> out;
  if (SyncedDataName.empty() || !save::SaveFile::FileExists(SyncedDataName)) return out;
  try {
    const std::vector<uint8_t> bytes = save::SaveFile::LoadRawBytes(SyncedDataName);
    size_t offset = 0;
    while (offset < bytes.size()) {
      auto record = sim::SyncedData::pool().GetNew();
      if (!record->DecodeStored(bytes, offset)) {
        sim::SyncedData::pool().GiveBack(std::move(record));
        throw std::runtime_error("damaged record at byte " + std::to_string(offset) + " of " + std::to_string(bytes.size()));
      }
      out.push_back(std::move(record));
    }
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("LoadSyncedData ") + e.what());
  }
  return out;
}

int SinglePlayerRecord::Resimulate(sim::MyTandemManager& manager, std::vector<std::unique_ptr<sim::SyncedData>> records,
                                   sim::IPredictionManager* prediction) {
  sim::MyDefaultLockstep* lockstep = manager.Lockstep();
  if (!lockstep) throw std::logic_error("Resimulate: the lockstep has not been made");
  // Never past the saved ticks: local play may step on the last record without new input.
  int lastTick = -1;
  // Takes the highest tick, not the last record's, and must run before the loop below moves the
  // records away. With records for ticks 0 to 120 it gives 120, and stepping ends once Ticks() has
  // passed that.
  for (const auto& r : records) {
    if (r) lastTick = std::max(lastTick, r->tick);
  }
  for (auto& r : records) lockstep->OnCustomEventDataReceivedSpecial(std::move(r));
  sim::TandemManager::SetReconnectState(true);
  manager.ForceStart();
  for (int i = 0; i < 15 && lockstep->Ticks() <= lastTick; ++i) lockstep->NewUpdate(true);
  manager.ForceOnServerGameStarted();
  // Also ends when NewUpdate returns false, so a step that cannot be taken before lastTick does
  // not keep the loop spinning.
  while (lockstep->Ticks() <= lastTick && lockstep->NewUpdate(true)) {
  }
  sim::TandemManager::SetReconnectState(false);
  const int tick = lockstep->Ticks();
  const int window = sim::TandemManager::CurSyncWindow();
  // With tick 121, a window of 4 and 50 ms per tick this sets 125 * 50 = 6250 ms. The cast widens
  // the sum before the multiplication.
  manager.SetOffsetServerMillisecondsTime(static_cast<int64_t>(tick + window) * sim::TandemManager::DeltaMilliTime());
  if (prediction) {
    // Put one tick back so that Update moves it forward onto the current one: for tick 121, set to
    // 120 and then updated to 121.
    prediction->ForceSetTick(tick - 1);
    prediction->Update(tick);
  }
  // Cleared only now: had the writer accepted records during the loops above, the saved ticks
  // would have been appended to the frames file a second time.
  IsLoadSingleRecord = false;
  manager.IsStopInSinglePlayerMode(true);
  return tick;
}

// ---------------------------------------------------------------------------------------------

SinglePlayerWriter::SinglePlayerWriter(std::string framesPath, std::chrono::milliseconds period)
    : SinglePlayerWriter(std::move(framesPath), period, Logs{}) {}

SinglePlayerWriter::SinglePlayerWriter(std::string framesPath, std::chrono::milliseconds period, Logs logs)
    : logs_(std::move(logs)), framesPath_(std::move(framesPath)), period_(period) {}

// Records still queued go back to the pool unwritten, unlike in SaveSyncedDataFinal. The join
// comes first, because the thread uses the members destroyed after this body.
SinglePlayerWriter::~SinglePlayerWriter() {
  stopTask_ = true;
  wake_.notify_all();
  if (task_.joinable()) task_.join();
  std::lock_guard lock(queueMutex_);
  for (auto& r : queue_) sim::SyncedData::pool().GiveBack(std::move(r));
}

void SinglePlayerWriter::Start() {
  // Assigning a new thread over one that is still joinable would terminate the program.
  if (started_) return;
  started_ = true;
  task_ = std::thread([this] { Run(); });
}

void SinglePlayerWriter::SetSyncedData(std::span<sim::SyncedData* const> records, int referenceTick) {
  if (SinglePlayerRecord::IsLoadSingleRecord || stopTask_) return;
  for (sim::SyncedData* r : records) {
    if (!r || r->tick == std::numeric_limits<int32_t>::min()) continue;
    auto copy = sim::SyncedData::pool().GetNew();
    r->CopyTo(*copy);
    copy->dropFromPlayerId = r->dropFromPlayerId;
    copy->dropPlayer = r->dropPlayer;
    // Stored under the tick of the step that used it, whatever tick the record carries: one marked
    // 38 and handed in with reference tick 40 is saved as 40.
    copy->tick = referenceTick;
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(copy));
  }
}

void SinglePlayerWriter::WriteQueued() {
  std::vector<std::unique_ptr<sim::SyncedData>> batch;
  {
    // The lock covers only the move out of the queue. Encoding and the disk write follow without
    // it, so SetSyncedData on the lockstep's side does not wait for them.
    std::lock_guard lock(queueMutex_);
    while (!queue_.empty()) {
      batch.push_back(std::move(queue_.front()));
      queue_.pop_front();
    }
  }
  if (batch.empty()) return;
  std::vector<uint8_t> bytes;
  for (auto& r : batch) {
    r->EncodeStored(bytes);
    sim::SyncedData::pool().GiveBack(std::move(r));
  }
  save::SaveFile::AppendRaw(framesPath_, bytes);
  // Reached only after the append succeeded, so the callback sees no bytes that failed to reach
  // the file. An exception from it counts as a failed batch too.
  if (onBatchWritten) onBatchWritten(bytes);
}

bool SinglePlayerWriter::SaveSyncedData() {
  try {
    WriteQueued();
    return true;
  } catch (const std::exception& e) {
    // Has no lock of its own: the task and the final save both hold writeMutex_ around this call
    // and while they read the text.
    lastError_ = e.what();
    if (logs_.batchLine) engine::Logger::Error(lastError_);
    return false;
  }
}

void SinglePlayerWriter::Run() {
  while (true) {
    {
      std::lock_guard write(writeMutex_);
      if (stopTask_) break;
      if (!SaveSyncedData()) {
        engine::Logger::Error(logs_.batchLine ? logs_.task : logs_.task + " " + lastError_);
        // One failed batch ends the task for good, and SaveSyncedDataFinal then makes no further
        // attempt.
        break;
      }
    }
    std::unique_lock lock(queueMutex_);
    wake_.wait_for(lock, period_, [this] { return stopTask_.load(); });
    if (stopTask_) break;
  }
  taskEnded_ = true;
}

void SinglePlayerWriter::SaveSyncedDataFinal() {
  if (stopTask_) return;
  if (taskEnded_) return;
  // Set before waiting for writeMutex_: SetSyncedData queues nothing on later calls, and the task
  // leaves its loop at the next test instead of starting another write.
  stopTask_ = true;
  wake_.notify_all();
  {
    std::lock_guard write(writeMutex_);  // never overlaps a write of the task
    if (!SaveSyncedData()) engine::Logger::Error(logs_.batchLine ? logs_.final : logs_.final + " " + lastError_);
  }
  // Joined after writeMutex_ is released, because the task may need that mutex to reach its stop
  // test; joining while holding it could deadlock.
  if (task_.joinable()) task_.join();
}

}  // namespace match
