/*
 * Keeps one record per room and turns the records marked for upload into zips and HTTP posts.
 * Hooks and events add reasons to a record while its state is 0; CheckUpload() then decides per
 * room between waiting, uploading and removal. A room without a zip goes through CreateZip() on a
 * worker, and Update() passes the finished zip to UploadFile() and later completes the post.
 * uploadingList_ holds the rooms in this pipeline from CheckUpload() until Release(). Init() has
 * to run first to load the saved records, and Serialize() writes them back in the same field
 * order.
 */
#include "battle/match/records/UploadRecordManager.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SaveRecordManager.h"
#include "battle/match/SceneChanges.h"
#include "core/events/EventDispatcher.h"
#include "net/core/Protocol16.h"
#include "net/core/StreamBuffer.h"
#include "platform/engine/Logger.h"
#include "platform/save/SaveFile.h"
#include "platform/web/WebRequest.h"
#include "sim/lockstep/LockstepRun.h"

namespace match {

namespace fs = std::filesystem;
using net::Protocol16;
using net::StreamBuffer;

namespace {

// "{room}_{reasons}.zip" for this room, under any set of reasons (digits joined by "_").
bool IsZipOfRoom(const std::string& zip, const std::string& room) {
  constexpr std::string_view ext = ".zip";
  // The length test comes first: it keeps the index at room.size() in range and stops the
  // extension from overlapping the room part.
  if (zip.size() < room.size() + 1 + ext.size() || zip.compare(0, room.size(), room) != 0 || zip[room.size()] != '_' ||
      zip.compare(zip.size() - ext.size(), ext.size(), ext) != 0) {
    return false;
  }
  const std::string_view reasons(zip.data() + room.size() + 1, zip.size() - room.size() - 1 - ext.size());
  // True right after a digit, so an "_" is accepted only behind a number. For room "r1",
  // "r1_0_2.zip" matches, while "r1__0.zip" and "r1_2_.zip" do not.
  bool digit = false;  // the reasons are numbers, one "_" between two
  for (const char c : reasons) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '_' && digit) {
      digit = false;
    } else {
      return false;
    }
  }
  // Empty reasons match as well, because GetZipFileName() gives "r1_.zip" for a room without any.
  return reasons.empty() || digit;
}

}  // namespace

// Reasons appear in the order they were added: "r7" with Bug and then NOK gives "r7_2_0.zip".
// SetRoomNameSuffix() refuses changes once the state is not 0, so the name stays the same between
// two upload attempts.
std::string UploadRoomData::GetZipFileName() const {
  std::string name = roomName + "_";
  for (size_t i = 0; i < suffixList.size(); ++i) {
    if (i) name += "_";
    name += std::to_string(static_cast<int32_t>(suffixList[i]));
  }
  return name + ".zip";
}

// The pointer goes into roomDataDic_, so adding or erasing a room can invalidate it; look the room
// up again instead of keeping it. Null means the room has no record.
UploadRoomData* UploadRecordManager::Find(const std::string& roomName) {
  for (auto& r : roomDataDic_) {
    if (r.roomName == roomName) return &r;
  }
  return nullptr;
}

std::string UploadRecordManager::ZipFolder() {
  return (persistentFolder ? persistentFolder() : save::SaveFile::DefaultFolder().string()) + "/" + ZipPath;
}

void UploadRecordManager::Reset() {
  // Blocks until the running compressions end; their results are dropped.
  for (auto& z : zipping_) {
    if (z.task.valid()) z.task.wait();
  }
  zipping_.clear();
  for (auto& u : uploads_) {
    u.request->Abort();
    while (!u.request->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A request that had already finished may still run its callback here, which is why the room
    // lists are cleared only after this loop.
    FinishUpload(u);
  }
  uploads_.clear();
  uploadingList_.clear();
  roomDataDic_.clear();
  if (levelPassListener_) core::EventDispatcher::Instance().RemoveListener("GameEventOnLevelPass", *levelPassListener_);
  levelPassListener_.reset();
  if (pauseSignal_) pauseSignal_->Disconnect(pauseConnection_);
  if (quitSignal_) quitSignal_->Disconnect(quitConnection_);
  pauseSignal_ = nullptr;
  quitSignal_ = nullptr;
  isInit_ = false;
}

void UploadRecordManager::Init(engine::Signal<bool>* applicationPause, engine::Signal<>* applicationQuit) {
  // A second call changes nothing until Reset() clears the flag, so the listeners are not
  // connected twice.
  if (isInit_) return;
  isInit_ = true;
  if (applicationPause) {
    pauseSignal_ = applicationPause;
    pauseConnection_ = applicationPause->Connect([](bool paused) {
      if (paused) Serialize();
    });
  }
  if (applicationQuit) {
    quitSignal_ = applicationQuit;
    quitConnection_ = applicationQuit->Connect([] { Serialize(); });
  }
  // The listeners are set up before the store is read, since a missing file leaves the function
  // early and they are needed then too.
  levelPassListener_ =
      core::EventDispatcher::Instance().AddListener("GameEventOnLevelPass", [](const core::EventArgs&) { OnLevelPass(); });
  roomDataDic_.clear();
  try {
    if (!save::SaveFile::FileExists(SavePath)) return;
    const auto bytes = save::SaveFile::LoadRawBytes(SavePath);
    StreamBuffer s(bytes);
    // Reads one integer and throws when the data has run out. A max of 0 or more also demands a
    // value from 0 to max; -1 turns that check off.
    auto readInt = [&s, &bytes](int32_t max) {
      const int32_t v = Protocol16::DeserializeInteger(s);
      if (s.ReadPastEnd()) throw std::runtime_error("the store ends early");
      if (max >= 0 && (v < 0 || v > max)) throw std::runtime_error("bad count " + std::to_string(v));
      (void)bytes;
      return v;
    };
    // A record takes more than one byte, so a count above the file size can only come from damaged
    // data and is refused before the loop starts.
    const int32_t n = readInt(static_cast<int32_t>(bytes.size()));
    // Rooms are gathered here first, so a store that breaks off halfway adds none of them to
    // roomDataDic_.
    std::vector<UploadRoomData> rooms;
    for (int32_t i = 0; i < n; ++i) {
      UploadRoomData r;
      const net::String name = Protocol16::DeserializeString(s);
      if (s.ReadPastEnd()) throw std::runtime_error("the store ends inside a room name");
      r.roomName = name.value_or("");
      const int32_t m = readInt(static_cast<int32_t>(bytes.size()));
      for (int32_t k = 0; k < m; ++k) r.suffixList.push_back(static_cast<SuffixType>(readInt(-1)));
      r.uploadTime = readInt(-1);
      r.uploadState = readInt(-1);
      r.bugTime = readInt(-1);
      rooms.push_back(std::move(r));
    }
    for (auto& r : rooms) {
      // The zip's and the folder's paths are built from the name: a damaged store must not reach outside.
      if (!IsSafePathName(r.roomName)) {
        engine::Logger::Error("UploadRecordManager Init: room name refused: '" + r.roomName + "'");
        continue;
      }
      // For a name stored twice the later entry replaces the earlier one in its place, which keeps
      // one record per room.
      if (UploadRoomData* old = Find(r.roomName)) {
        *old = std::move(r);
      } else {
        roomDataDic_.push_back(std::move(r));
      }
    }
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("UploadRecordManager Init ") + e.what());
    // After a failed load the manager starts with no rooms, and the file is deleted so the next
    // start does not trip over the same data. A failure of the deletion itself is swallowed.
    roomDataDic_.clear();
    try {
      save::SaveFile::DeleteFile(SavePath);
    } catch (const std::exception&) {
    }
  }
}

void UploadRecordManager::InstallHooks(RoomCustomDataManager& room) {
  room.hooks.registerUploadRoom = [](const std::string& roomName, bool tower) { RegisterRoom(roomName, tower); };
}

void UploadRecordManager::RegisterRoom(const std::string& roomName, bool tower) {
  // Cleared so that a mismatch left from an earlier run is not charged to this room when
  // OnLevelPass() reads the flag.
  sim::LockstepRun::isSendNOK = false;
  // The record has to exist before the reason is set, because SetRoomNameSuffix() ignores unknown
  // rooms. That also makes the Tower call harmless after a refused name.
  AddRoomName(roomName);
  if (tower) SetRoomNameSuffix(roomName, SuffixType::Tower);
}

void UploadRecordManager::OnErrorLogged() {
  const std::string room = RoomCustomDataManager::Instance().roomName.value_or("");
  if (room.empty()) return;
  const UploadRoomData* r = Find(room);
  if (r && r->uploadState == 0) SetRoomNameSuffix(room, SuffixType::Bug);
}

void UploadRecordManager::OnLevelPass() {
  // Only a run whose mismatch flag is set gets a reason; other level passes leave the record as it
  // is.
  if (!sim::LockstepRun::isSendNOK) return;
  const std::string room = RoomCustomDataManager::Instance().roomName.value_or("");
  if (!room.empty()) SetRoomNameSuffix(room, SuffixType::NOK);
}

void UploadRecordManager::AddRoomName(const std::string& roomName) {
  // Room names come from the room server and become file names of the zip folder.
  if (!IsSafePathName(roomName)) {
    engine::Logger::Error("UploadRecordManager: room name refused: '" + roomName + "'");
    return;
  }
  // A room registered again starts over: no reasons, state 0 and both counters at zero, in its old
  // place in the list.
  UploadRoomData fresh;
  fresh.roomName = roomName;
  if (UploadRoomData* old = Find(roomName)) {
    *old = fresh;
  } else {
    roomDataDic_.push_back(fresh);
  }
}

void UploadRecordManager::SetRoomNameSuffix(const std::string& roomName, SuffixType type) {
  UploadRoomData* r = Find(roomName);
  if (!r) return;
  if (r->uploadState != 0) {
    engine::Logger::Error("UploadRecordManager SetRoomNameSuffix " + roomName + " 状态为" + std::to_string(r->uploadState));
    return;
  }
  // A reason is listed once, but errors keep counting: three Bug calls leave one Bug in suffixList
  // and bugTime at 3. CheckUpload() compares that counter with its limit.
  if (std::find(r->suffixList.begin(), r->suffixList.end(), type) == r->suffixList.end()) r->suffixList.push_back(type);
  if (type == SuffixType::Bug) ++r->bugTime;
}

void UploadRecordManager::SetMasterClient(const std::string& roomName, int32_t state) {
  UploadRoomData* r = Find(roomName);
  if (!r) return;
  if (r->uploadState != 0) {
    engine::Logger::Error("UploadRecordManager SetMasterClient " + roomName + " 状态为" + std::to_string(r->uploadState));
    return;
  }
  // The decision can be taken once: after a value other than 0, later calls are refused with an
  // error log. CheckUpload() uploads for 2, provided the record has a reason.
  r->uploadState = state;
}

// The order of the fields must match the reads in Init(), as the format carries no field names. If
// writing fails the file is deleted, so that the next start finds no store instead of a partial
// one; the records in memory are untouched.
void UploadRecordManager::Serialize() {
  try {
    StreamBuffer s;
    Protocol16::SerializeInteger(s, static_cast<int32_t>(roomDataDic_.size()));
    for (const auto& r : roomDataDic_) {
      Protocol16::SerializeString(s, std::string_view(r.roomName));
      Protocol16::SerializeInteger(s, static_cast<int32_t>(r.suffixList.size()));
      for (SuffixType t : r.suffixList) Protocol16::SerializeInteger(s, static_cast<int32_t>(t));
      Protocol16::SerializeInteger(s, r.uploadTime);
      Protocol16::SerializeInteger(s, r.uploadState);
      Protocol16::SerializeInteger(s, r.bugTime);
    }
    save::SaveFile::SaveRaw(SavePath, s.ToArray());
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("UploadRecordManager Serialize ") + e.what());
    try {
      save::SaveFile::DeleteFile(SavePath);
    } catch (const std::exception&) {
    }
  }
}

// Gives back the room's place in uploadingList_. Each way a zip or a post can succeed or fail has
// to end here, or the room would be skipped by later checks and keep counting towards
// UploadingMaxNum.
void UploadRecordManager::Release(const std::string& roomName) {
  std::erase(uploadingList_, roomName);
}

void UploadRecordManager::CheckUpload() {
  // With two rooms already in progress the whole check is put off, clean-up included.
  if (static_cast<int>(uploadingList_.size()) >= UploadingMaxNum) return;
  const std::string lastJoin = lastJoinRoomName ? lastJoinRoomName() : "";
  const std::string zipFolder = ZipFolder();
  // Names are collected and handled after the loop, because erasing from roomDataDic_ while
  // iterating over it would invalidate the iteration.
  std::vector<std::string> removal;
  for (auto& r : roomDataDic_) {
    // A room being zipped or posted is passed over, so its folder and zip are not removed while
    // they are in use.
    if (std::find(uploadingList_.begin(), uploadingList_.end(), r.roomName) != uploadingList_.end()) continue;
    // Five errors are tolerated; the sixth makes bugTime 6 and marks an undecided room for upload.
    // The room joined last is exempt.
    if (r.bugTime > BugSufferanceMaxNum && r.uploadState == 0 && r.roomName != lastJoin) {
      engine::Logger::Error("Room" + r.roomName + "max bugs" + std::to_string(r.bugTime));
      r.uploadState = 2;
    }
    if (r.uploadState == 2 && !r.suffixList.empty()) {
      // uploadTime counts started attempts. Values 0 and 1 go on to an upload and 2 leads to
      // removal, so a room gets two attempts.
      if (r.uploadTime > 1) {
        removal.push_back(r.roomName);
        continue;
      }
      if (settings.recordUrl.empty()) continue;  // no address here: it waits, the clean-up still runs
      // The place is taken before the work begins, and the attempt is counted even if it fails
      // later. Waiting for an address, above, costs neither.
      uploadingList_.push_back(r.roomName);
      ++r.uploadTime;
      const std::string zipName = r.GetZipFileName();
      const std::string zipPath = zipFolder + "/" + zipName;
      std::error_code ec;
      // A zip left by an earlier attempt is posted again without compressing the folder a second
      // time.
      if (fs::is_regular_file(zipPath, ec)) {
        // The callbacks capture the name, not r: they may run frames later, when the vector's
        // elements have moved or the room is gone. If UploadFile() fails at once, onFail changes
        // only uploadingList_, so this loop stays valid.
        const std::string room = r.roomName;
        UploadFile(
            settings.recordUrl, zipName, std::string(ZipPath) + "/" + zipName,
            [room] {
              Release(room);
              if (UploadRoomData* d = Find(room)) d->uploadState = 1;
            },
            [room] { Release(room); }, true);
      } else if (SaveRecordManager::ExistsRecord(r.roomName)) {
        CreateZip(*SaveRecordManager::GetRecordPath(r.roomName), zipPath, r.roomName);
      } else {
        engine::Logger::Error(r.roomName + "uploadState为2但是却找不到录像");
        // With neither zip nor replay folder there is nothing to send. State 1 settles the room,
        // and a later check removes the record once it is not the last joined room.
        r.uploadState = 1;
        Release(r.roomName);
      }
    } else if (r.roomName != lastJoin) {
      // Reached in state 0 or 1, or in state 2 without reasons: nothing is to be sent, so the
      // record goes unless it is the room joined last.
      removal.push_back(r.roomName);
    }
  }
  std::error_code ec;
  fs::create_directories(zipFolder, ec);
  std::vector<std::string> zips;
  for (const auto& e : fs::directory_iterator(zipFolder, ec)) {
    if (e.is_regular_file()) zips.push_back(e.path().filename().string());
  }
  // Directory order is unspecified; sorting makes the first match below the same on each run.
  std::sort(zips.begin(), zips.end());
  for (const std::string& name : removal) {
    SaveRecordManager::DeleteRecord(name);
    // The first listed zip of this room (its name, "_" and reasons): a name that merely
    // contains the room name may be another room's ("r1" in "r10_1.zip").
    if (auto z = std::find_if(zips.begin(), zips.end(), [&name](const std::string& zip) { return IsZipOfRoom(zip, name); });
        z != zips.end()) {
      fs::remove(zipFolder + "/" + *z, ec);
      zips.erase(z);
    }
    std::erase_if(roomDataDic_, [&name](const UploadRoomData& d) { return d.roomName == name; });
  }
  for (const std::string& z : zips) {
    const size_t cut = z.find('_');
    if (cut == std::string::npos) continue;  // no room-name part: not one of ours, kept
    if (!Find(z.substr(0, cut))) fs::remove(zipFolder + "/" + z, ec);
  }
  // Runs after the removals, so replay folders are compared with the records that are left; a
  // folder without a record is deleted.
  for (const std::string& folder : SaveRecordManager::GetRecordArray()) {
    if (!Find(folder)) SaveRecordManager::DeleteRecord(folder);
  }
}

void UploadRecordManager::CreateZip(const std::string& folderPath, const std::string& zipPath, const std::string& roomName) {
  Zipping z;
  z.roomName = roomName;
  z.zipPath = zipPath;
  // The paths are copied into the task because it outlives this call. Its result is the error
  // text, which Update() collects.
  z.task = std::async(std::launch::async, [folderPath, zipPath] { return ZipFolderTo(folderPath, zipPath); });
  zipping_.push_back(std::move(z));
}

void UploadRecordManager::UploadFile(const std::string& url, const std::string& serverFileName, const std::string& fileName,
                                     std::function<void()> onSuccess, std::function<void()> onFail,
                                     bool isAddPersistentDataPath) {
  const fs::path file(fileName);
  // "UploadRecordFolder/r7_2.zip" with the flag set is looked up under the persistent folder; an
  // absolute name, or any name without the flag, is used as given.
  const std::string path = isAddPersistentDataPath && file.is_relative()
                               ? (persistentFolder ? persistentFolder() : save::SaveFile::DefaultFolder().string()) + "/" + fileName
                               : fileName;
  std::vector<std::uint8_t> bytes;
  try {
    bytes = save::SaveFile::ReadAll(path);
  } catch (const std::exception& e) {
    engine::Logger::Error(e.what());
    // An unreadable file is reported before this function returns, so callers must be ready for
    // onFail during the call itself.
    if (onFail) onFail();
    return;
  }
  Upload u;
  u.request = engine::WebRequest::Post(url, std::move(bytes));
  u.request->SetRequestHeader("Content-Type", "application/octet-stream");
  u.request->SetRequestHeader("Token", settings.uploadToken);
  u.request->SetRequestHeader("FileName", serverFileName);
  u.request->SendWebRequest();
  u.onSuccess = std::move(onSuccess);
  u.onFail = std::move(onFail);
  uploads_.push_back(std::move(u));
}

// Ends one upload in one of three ways. An aborted or unfinished request runs no callback, so the
// room's place is not released here; Reset() clears the list itself.
void UploadRecordManager::FinishUpload(Upload& upload) {
  const engine::WebRequest& request = *upload.request;
  if (!request.isDone() || request.result() == engine::WebRequest::Result::Aborted) {
    engine::Logger::Error("UploadFile DontDone");
  } else if (request.result() != engine::WebRequest::Result::Success) {
    engine::Logger::Error(request.error());
    if (upload.onFail) upload.onFail();
  } else if (upload.onSuccess) {
    upload.onSuccess();
  }
  upload.request.reset();
}

void UploadRecordManager::Update() {
  for (size_t i = 0; i < zipping_.size();) {
    Zipping& z = zipping_[i];
    if (z.task.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++i;
      continue;
    }
    // get() can be called once per future. Room and path are then copied, because z refers to the
    // element erased next; i stays put, as the following entry moves into its place.
    const std::string error = z.task.get();
    const std::string room = z.roomName;
    const std::string zipPath = z.zipPath;
    zipping_.erase(zipping_.begin() + static_cast<std::ptrdiff_t>(i));
    std::error_code ec;
    // The file is checked besides the error text because libzip writes no archive when there are
    // no entries: an empty replay folder gives no error and no zip.
    if (error.empty() && fs::is_regular_file(zipPath, ec)) {
      UploadFile(
          settings.recordUrl, fs::path(zipPath).filename().string(), zipPath,
          [room] {
            engine::Logger::Info("上传成功");
            Release(room);
            if (UploadRoomData* r = Find(room)) r->uploadState = 1;
          },
          [room] { Release(room); }, false);
    } else {
      // The state stays 2, so a later check tries again while uploadTime allows it.
      Release(room);
      engine::Logger::Error("压缩出错 " + error);
    }
  }
  // Finished uploads leave the list before their callbacks run (a callback may start another).
  std::vector<Upload> done;
  for (size_t i = 0; i < uploads_.size();) {
    if (uploads_[i].request->isDone()) {
      done.push_back(std::move(uploads_[i]));
      uploads_.erase(uploads_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (Upload& u : done) FinishUpload(u);
}

// Runs on a worker thread when called through CreateZip(), so it works only with its arguments and
// touches none of the manager's static lists.
std::string UploadRecordManager::ZipFolderTo(const std::string& folder, const std::string& zipPath) {
  std::error_code ec;
  fs::create_directories(fs::path(zipPath).parent_path(), ec);
  fs::remove(zipPath, ec);
  int err = 0;
  zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!archive) return "zip_open failed " + std::to_string(err);
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // Entry names are relative to the folder with forward slashes: "a/b.bin" for "r7/a/b.bin" when
    // the folder is "r7".
    const std::string entry = fs::relative(file, folder).generic_string();
    // Start 0 and length -1 mean the whole file. libzip reads the data only in zip_close(), so the
    // files must stay in place until then.
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
    if (!source) {
      zip_discard(archive);
      return "zip_source_file failed for " + entry;
    }
    const zip_int64_t index = zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // The archive takes over the source only when adding succeeds; after a failure it is still
      // ours to free.
      zip_source_free(source);
      zip_discard(archive);
      return "zip_file_add failed for " + entry;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 5);
  }
  if (zip_close(archive) != 0) {
    // Compression and writing happen in zip_close(), so most errors show up here. The archive
    // stays open after a failure, and its error text must be copied before zip_discard() frees it.
    const std::string error = zip_strerror(archive);
    zip_discard(archive);
    return "zip_close failed: " + error;
  }
  return {};
}

}  // namespace match
