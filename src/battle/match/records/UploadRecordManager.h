#pragma once
// Uploads of runs that went wrong: per room played, the reasons (checksum mismatch, tower-like
// mode, error logs) and the decision whether to upload; at a lobby start the room's replay folder
// is zipped (deflate level 5) and posted to the record address. The same check removes records,
// replay folders and zips no longer needed.
//
// Store "UploadRecord.data" (under the save folder), big-endian protocol codec:
//   i32 n, then n times: text room name, i32 m, m x i32 reason, i32 uploadTime, i32 uploadState,
//   i32 bugTime.
// Zips: "{persistent}/UploadRecordFolder/{room}_{reasons joined by _}.zip".
//
// Everything runs on the main thread except the compression and the HTTP request, which run on
// background tasks that Update() polls once per frame; the frame never waits for them.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "platform/engine/Signal.h"
#include "platform/web/WebRequest.h"

namespace match {

class RoomCustomDataManager;

enum class SuffixType : int32_t { NOK = 0, Tower = 1, Bug = 2 };

struct UploadRoomData {
  std::string roomName;
  std::vector<SuffixType> suffixList;
  int32_t uploadTime = 0;
  int32_t uploadState = 0;  // 0 undecided, 1 settled, 2 to upload
  int32_t bugTime = 0;

  [[nodiscard]] std::string GetZipFileName() const;
};

struct UploadSettings {
  std::string recordUrl;  // "http://host:port/path"
  // A deployment setting; this default is the one the clients have always sent.
  std::string uploadToken = "K7Q2M9XW4TB8R1PZ";
};

class UploadRecordManager {
 public:
  static constexpr int UploadingMaxNum = 2;
  static constexpr int BugSufferanceMaxNum = 5;
  static constexpr const char* SavePath = "UploadRecord.data";
  static constexpr const char* ZipPath = "UploadRecordFolder";

  static inline UploadSettings settings;
  static inline std::function<std::string()> persistentFolder;
  // The stored preference "LastJoinRoomName".
  static inline std::function<std::string()> lastJoinRoomName;

  // Once per process (the start-up): loads the store and listens to "GameEventOnLevelPass" (a
  // run whose lockstep reported a checksum mismatch gets NOK); application pause and quit write
  // the store when their signals are given.
  static void Init(engine::Signal<bool>* applicationPause = nullptr, engine::Signal<>* applicationQuit = nullptr);
  // Forgets everything in memory and every hook (tests, a new process); a running upload is
  // stopped and counts as not completed.
  static void Reset();
  // Fills the room data manager's registration of a phone client's first level.
  static void InstallHooks(RoomCustomDataManager& room);
  // That registration: a fresh record, Tower for a tower-like run; the run's mismatch flag starts
  // clear.
  static void RegisterRoom(const std::string& roomName, bool tower);
  // The log manager's report of an error log (main thread): Bug for the room data manager's
  // room while its record still counts. A settled record is left alone: its refusal would be
  // an error log itself, reported again the next frame.
  static void OnErrorLogged();
  static void OnLevelPass();
  static void AddRoomName(const std::string& roomName);
  static void SetRoomNameSuffix(const std::string& roomName, SuffixType type);
  static void SetMasterClient(const std::string& roomName, int32_t state);
  static void CheckUpload();
  static void Serialize();
  // Main thread, once per frame: finishes the compressions and uploads that are done.
  static void Update();

  [[nodiscard]] static const std::vector<UploadRoomData>& Rooms() { return roomDataDic_; }
  [[nodiscard]] static UploadRoomData* Find(const std::string& roomName);
  [[nodiscard]] static const std::vector<std::string>& Uploading() { return uploadingList_; }
  [[nodiscard]] static std::string ZipFolder();

  // Posts the bytes of fileName (under the persistent folder when isAddPersistentDataPath and
  // the name is relative) with the headers "Content-Type", "Token" and "FileName", in that
  // order, and returns at once; Update() finishes it on a later frame: onSuccess, or the
  // request's error text in the error log and onFail. A request that did not complete logs
  // "UploadFile DontDone" and runs neither.
  static void UploadFile(const std::string& url, const std::string& serverFileName, const std::string& fileName,
                         std::function<void()> onSuccess, std::function<void()> onFail, bool isAddPersistentDataPath);
  // Zips the folder's files (no root entry, deflate level 5) into zipPath. Empty on success.
  static std::string ZipFolderTo(const std::string& folder, const std::string& zipPath);

 private:
  struct Zipping {
    std::string roomName;
    std::string zipPath;
    std::future<std::string> task;  // empty on success, else the error text
  };
  struct Upload {
    std::unique_ptr<engine::WebRequest> request;
    std::function<void()> onSuccess;
    std::function<void()> onFail;
  };
  static void CreateZip(const std::string& folderPath, const std::string& zipPath, const std::string& roomName);
  static void Release(const std::string& roomName);
  static void FinishUpload(Upload& upload);

  static inline bool isInit_ = false;
  static inline std::optional<core::EventHandle> levelPassListener_;
  static inline engine::Signal<bool>* pauseSignal_ = nullptr;
  static inline engine::Signal<>* quitSignal_ = nullptr;
  static inline std::uint64_t pauseConnection_ = 0;
  static inline std::uint64_t quitConnection_ = 0;
  static inline std::vector<UploadRoomData> roomDataDic_;  // in the order rooms were added
  static inline std::vector<std::string> uploadingList_;
  static inline std::vector<Zipping> zipping_;
  static inline std::vector<Upload> uploads_;
};

}  // namespace match
