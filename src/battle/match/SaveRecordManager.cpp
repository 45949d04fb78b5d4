/*
 * Records a running level to disk as a room snapshot followed by tick records, and lists, deletes
 * and reads back such recordings. Paths are built in a chain of root, room folder and file; room
 * and file names pass CheckName on the way, and a refused name travels up as an empty optional.
 * Init fixes the level path and, outside single-player mode, starts the background writer.
 * SetSyncedData and SaveSyncedData then forward to that writer until the level-pass event or
 * Destroy makes the final flush. ReadLevel reverses the layout, taking the end of the snapshot as
 * the start of the first frame.
 */
#include "battle/match/SaveRecordManager.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SceneChanges.h"
#include "net/core/Protocol16.h"
#include "net/core/StreamBuffer.h"
#include "platform/engine/Logger.h"
#include "platform/save/SaveFile.h"
#include "sim/replay/ReplayRecord.h"

namespace match {

namespace fs = std::filesystem;
using net::Protocol16;
using net::StreamBuffer;

namespace {

bool CheckName(const std::string& name, const char* what) {
  if (IsSafePathName(name)) return true;
  engine::Logger::Error(std::string("replay ") + what + " refused: '" + name + "'");
  return false;
}

// The error code turns a missing folder into an empty list. The iteration itself uses the throwing
// overloads.
std::vector<std::string> Entries(const std::string& folder, bool directories) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (directories ? entry.is_directory() : entry.is_regular_file()) out.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so sorting makes the first match in GetReplayFilePath
  // repeatable. The order is by characters, not by number: "Cave_Level10.data" comes before
  // "Cave_Level2.data".
  std::sort(out.begin(), out.end());
  return out;
}

std::string ReadField(StreamBuffer& s, const char* field) {
  net::String v = Protocol16::DeserializeString(s);
  if (s.ReadPastEnd()) throw std::runtime_error(std::string("replay header ends inside ") + field);
  return v.value_or("");
}

}  // namespace

// ---- header ----

std::vector<uint8_t> ReplayHeader::Encode() const {
  // The order of fields here must match Decode, since the stream carries no field names. The count
  // goes before the players because Decode needs it to know when to stop.
  StreamBuffer s;
  Protocol16::SerializeString(s, std::string_view(date));
  Protocol16::SerializeString(s, std::string_view(version));
  Protocol16::SerializeString(s, std::string_view(roomName));
  Protocol16::SerializeInteger(s, static_cast<int32_t>(players.size()));
  for (const Player& p : players) {
    Protocol16::SerializeString(s, std::string_view(p.userId));
    Protocol16::SerializeString(s, std::string_view(p.name));
  }
  return s.ToArray();
}

ReplayHeader ReplayHeader::Decode(std::span<const uint8_t> bytes) {
  StreamBuffer s(bytes);
  ReplayHeader h;
  h.date = ReadField(s, "the date");
  h.version = ReadField(s, "the version");
  h.roomName = ReadField(s, "the room name");
  const int32_t n = Protocol16::DeserializeInteger(s);
  if (s.ReadPastEnd()) throw std::runtime_error("replay header ends inside the player count");
  // Each player takes at least four bytes: a larger count is damage.
  if (n < 0 || static_cast<size_t>(n) > bytes.size() / 4) throw std::runtime_error("replay header: bad player count " + std::to_string(n));
  // The bound above counts the whole buffer, so it is coarse: 40 bytes allow up to 10 players even
  // though the leading texts take part of them. A count that passes but is still too large ends in
  // ReadField's exception.
  for (int32_t i = 0; i < n; ++i) {
    Player p;
    p.userId = ReadField(s, "a user id");
    p.name = ReadField(s, "a player name");
    h.players.push_back(std::move(p));
  }
  return h;
}

// Frames are borrowed from the shared pool and go back here. This also covers ReadLevel failing
// halfway, when its local result is destroyed. A moved-from object has an empty list and returns
// nothing.
ReplayLevelFile::~ReplayLevelFile() {
  for (auto& r : frames) sim::SyncedData::pool().GiveBack(std::move(r));
}

// ---- folder operations ----

std::string SaveRecordManager::SearchDirectory() {
  return (persistentFolder ? persistentFolder() : save::SaveFile::DefaultFolder().string()) + "/RecordReplay";
}

std::optional<std::string> SaveRecordManager::GetRecordPath(const std::string& roomName) {
  if (!CheckName(roomName, "room name")) return std::nullopt;
  return SearchDirectory() + "/" + roomName;
}

std::optional<std::string> SaveRecordManager::GetPath(const std::string& roomName, const std::string& fileName) {
  // The file name is checked first, so when both names are bad only this one is logged.
  if (!CheckName(fileName, "file name")) return std::nullopt;
  auto folder = GetRecordPath(roomName);
  if (!folder) return std::nullopt;
  return *folder + "/" + fileName + ".data";
}

std::optional<std::string> SaveRecordManager::GetPath(const std::string& fileName) {
  return GetPath(RoomCustomDataManager::Instance().roomName.value_or(""), fileName);
}

std::optional<std::string> SaveRecordManager::GetLevelPath(const RoomCustomDataManager& room) {
  // The scene name becomes part of the file name and is checked with it. Scene "Cave" with 3 as
  // total level gives "Cave_Level3.data" in the room's folder.
  return GetPath(room.roomName.value_or(""), LevelFileName(room.curScene.value_or(""), room.GetTotalLevel()));
}

std::optional<std::string> SaveRecordManager::GetLevelPath() { return GetLevelPath(RoomCustomDataManager::Instance()); }

void SaveRecordManager::IsSaveRecord() { IsSaveRecord(RoomCustomDataManager::Instance()); }

void SaveRecordManager::IsSaveRecord(const RoomCustomDataManager& room) {
  const auto path = GetLevelPath(room);
  if (path && save::SaveFile::FileExists(*path)) sim::ReplayRecord::IsSaveRecord = true;
}

SinglePlayerWriter::Logs SaveRecordManager::WriterLogs() {
  return {true, "SaveRecordManager.WriteSyncedDataInTask", "SaveRecordManager.Destroy"};
}

std::string SaveRecordManager::DateText(std::chrono::system_clock::time_point t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  // localtime_r fills the local struct, so concurrent calls share no buffer. With a four-digit
  // year the text takes 19 characters plus the terminator, and its zero-padded fields sort in time
  // order.
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y.%m.%d.%H.%M.%S", &local);
  return text;
}

bool SaveRecordManager::ExistsRecord(const std::string& roomName) {
  const auto folder = GetRecordPath(roomName);
  std::error_code ec;
  return folder && fs::is_directory(*folder, ec);
}

bool SaveRecordManager::DeleteRecord(const std::string& roomName) {
  const auto folder = GetRecordPath(roomName);
  std::error_code ec;
  // is_directory follows links, so a link to a folder passes this test and has to be caught by the
  // separate link test below.
  if (!folder || !fs::is_directory(*folder, ec)) return false;
  // A symbolic link named like a room would lead the recursive delete out of the folder.
  if (fs::is_symlink(*folder, ec)) {
    engine::Logger::Error("replay room folder is a link, not deleted: '" + roomName + "'");
    return false;
  }
  // This overload throws on failure, so the success line and the true result are reached only
  // after the delete went through.
  fs::remove_all(*folder);
  engine::Logger::Info("删除存档" + roomName + "成功");
  return true;
}

void SaveRecordManager::ClearAllReplay() {
  std::error_code ec;
  const std::string root = SearchDirectory();
  if (fs::is_directory(root, ec)) fs::remove_all(root);
}

std::vector<std::string> SaveRecordManager::GetRecordArray() { return Entries(SearchDirectory(), true); }

std::vector<std::string> SaveRecordManager::GetRecordLevelArray(const std::string& roomName) {
  const auto folder = GetRecordPath(roomName);
  return folder ? Entries(*folder, false) : std::vector<std::string>{};
}

std::optional<std::string> SaveRecordManager::GetReplayFilePath(const std::string& replayPath, int level) {
  const std::string suffix = "Level" + std::to_string(level) + ".data";
  for (const std::string& name : Entries(replayPath, false)) {
    // The size test comes first because the subtraction would wrap for a shorter name. Level 1
    // looks for "Level1.data", which fits "Cave_Level1.data" but not "Cave_Level11.data", whose
    // last 11 characters are "evel11.data".
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return replayPath + "/" + name;
    }
  }
  return std::nullopt;
}

std::string SaveRecordManager::LevelFileName(const std::string& scene, int passedScenes) {
  return scene + "_Level" + std::to_string(passedScenes);
}

ReplayLevelFile SaveRecordManager::ReadLevel(RoomCustomDataManager& room, std::span<const uint8_t> bytes,
                                             const std::function<void()>& afterSnapshot) {
  ReplayLevelFile file;
  file.snapshotEnd = room.Deserialize(bytes);
  // From here on the room already holds the snapshot's data, and it keeps it even if a later frame
  // throws.
  if (afterSnapshot) afterSnapshot();
  size_t offset = file.snapshotEnd;
  while (offset < bytes.size()) {
    auto record = sim::SyncedData::pool().GetNew();
    // DecodeStored has to move offset past the record it read, as the loop has no other step that
    // advances.
    if (!record->DecodeStored(bytes, offset)) {
      // The failed record is not in the list yet, so the destructor of file would miss it.
      sim::SyncedData::pool().GiveBack(std::move(record));
      throw std::runtime_error("damaged replay: frame record " + std::to_string(file.frames.size()) + " at byte " +
                               std::to_string(offset) + " of " + std::to_string(bytes.size()));
    }
    file.frames.push_back(std::move(record));
  }
  return file;
}

// ---- one recorded level ----

SaveRecordManager::SaveRecordManager(RoomCustomDataManager& room, std::chrono::milliseconds period)
    : room_(room), period_(period) {}

SaveRecordManager::~SaveRecordManager() { Destroy(); }

void SaveRecordManager::Init() {
  Instance = this;
  try {
    const std::string roomName = room_.roomName.value_or("");
    const auto header = GetPath(roomName, kHeaderName);
    if (!header) throw std::runtime_error("room name refused");
    const bool single = sim::ReplayRecord::replayMode == sim::ReplayMode::SINGLE_PLAYER;
    // The header is written once per room: replaying level 1 finds the file and keeps the first
    // date and player list.
    if (room_.level == 1 && !save::SaveFile::FileExists(*header)) {
      if (single) room_.ResortPlayerDic();
      ReplayHeader h;
      h.date = now ? now() : DateText(std::chrono::system_clock::now());
      h.version = assetVersion ? assetVersion() : "";
      h.roomName = roomName;
      if (IRoomLink* link = room_.link()) {
        for (int id : link->PlayerIds()) {
          auto name = room_.playerNameDic.find(id);
          h.players.push_back({userIdOf ? userIdOf(id) : "",
                               name != room_.playerNameDic.end() ? name->second.value_or("") : ""});
        }
      }
      save::SaveFile::SaveRaw(*header, h.Encode());
    }
    const auto level = GetLevelPath(room_);
    if (!level) throw std::runtime_error("scene name refused");
    recordPath_ = *level;
    // Single-player mode stops with the path set and no writer, so the calls that forward to the
    // writer do nothing here.
    if (single) return;
    // The snapshot must be on disk before the writer starts, because the writer appends and
    // ReadLevel expects the snapshot at byte 0.
    save::SaveFile::SaveRaw(recordPath_, room_.Serialize());
    writer_ = std::make_unique<SinglePlayerWriter>(recordPath_, period_, WriterLogs());
    writer_->Start();
    // The handler captures this, so Destroy must remove it before the object goes away.
    levelPass_ = core::EventDispatcher::Instance().AddListener("GameEventOnLevelPass",
                                                               [this](const core::EventArgs&) { SaveSyncedDataFinal(); });
    listening_ = true;
  } catch (const std::exception& e) {
    // The exception ends here, so a caller learns of the failure only through IsInitSuccess.
    // Instance stays set until Destroy.
    isInitSuccess_ = false;
    engine::Logger::Error(std::string("SaveRecordManager Init ") + e.what());
  }
}

void SaveRecordManager::SetSyncedData(std::span<sim::SyncedData* const> records, int referenceTick) {
  if (writer_) writer_->SetSyncedData(records, referenceTick);
}

// Having no writer counts as success, since nothing is queued.
bool SaveRecordManager::SaveSyncedData() { return !writer_ || writer_->SaveSyncedData(); }

void SaveRecordManager::SaveCustomData(std::span<const uint8_t> bytes) {
  // Needs only the path, not the writer, so it also works in single-player mode once Init has run.
  if (!recordPath_.empty()) save::SaveFile::AppendRaw(recordPath_, bytes);
}

void SaveRecordManager::SaveSyncedDataFinal() {
  // May run twice for one level, from the level-pass event and again from Destroy.
  if (writer_) writer_->SaveSyncedDataFinal();
}

void SaveRecordManager::Destroy() {
  // The comparison keeps a newer recorder in place if it has already taken over Instance.
  if (Instance == this) Instance = nullptr;
  SaveSyncedDataFinal();
  if (listening_) {
    core::EventDispatcher::Instance().RemoveListener("GameEventOnLevelPass", levelPass_);
    listening_ = false;
  }
}

}  // namespace match
