#pragma once
// The per-account queue of settlements and account requests that the server has not confirmed
// yet, kept in the file "Count.data" and sent again, all at once, after a later login.
//
// "Count.data", big-endian like the protocol codec, no header:
//   int32 entryCount
//   entryCount times: uid (int16 byte length, 0xFFFF for null, UTF-8 bytes),
//                     int32 messageCount,
//                     messageCount times: int32 frame length, the frame (int32 message code, then
//                     the message's fields as its encoder writes them)
//
// The file is rewritten (temporary file, then rename) after every change of the queue, so a
// process killed between sending and confirmation still has the message on the next start. A
// failed write is reported and the queue is kept. Reading bounds every count by what the file
// can hold and accepts only the five kinds the queue carries; a damaged file is renamed aside
// ("Count.data.damaged-<ms>"), reported, and the queue starts empty.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"

namespace session {

class LogManager;

class ResendCountManager {
 public:
  static constexpr const char* FileName = "Count.data";
  static constexpr int32_t kMaxEntries = 1024;
  static constexpr int32_t kMaxMessagesPerEntry = 4096;

  using Queue = std::vector<std::pair<std::string, std::vector<std::shared_ptr<net::BaseProtocol>>>>;

  // path: the save path of the queue file (relative paths are in the save files' folder).
  ResendCountManager(net::NetSystemManager& net, LogManager* log, std::string path = FileName);
  ~ResendCountManager();
  ResendCountManager(const ResendCountManager&) = delete;
  ResendCountManager& operator=(const ResendCountManager&) = delete;

  // Listens for confirmations, then loads the file.
  void Init();
  void Save(const std::string& uid, std::shared_ptr<net::BaseProtocol> message);
  bool ResendCount(const std::string& uid);
  // Replaces the queue with the file's contents; false when the file was damaged (set aside).
  bool LoadToDic();
  void OnCountConfirmCallBack(const net::S2C_CountConfirm& confirm);
  // Paused: writes the file; resumed: reloads it (a failed reload keeps the queue in memory).
  void OnApplicationPause(bool paused);
  void SetLogInfo(const net::C2S_Count& count);

  // The queue, in the order uids were first queued: account uid -> messages in queue order.
  Queue resendDic;
  const std::vector<std::shared_ptr<net::BaseProtocol>>* Find(const std::string& uid) const;

  // The file's bytes for a queue, and the queue of the bytes (throws std::runtime_error with
  // the reason for damaged bytes).
  static std::vector<uint8_t> Serialize(const Queue& queue);
  Queue Parse(std::span<const uint8_t> bytes) const;

  // Where errors go (the engine log by default); tests record them.
  std::function<void(const std::string&)> onError;

 private:
  bool WriteFile();
  void Error(const std::string& line) const;
  std::vector<std::shared_ptr<net::BaseProtocol>>* List(const std::string& uid);

  net::NetSystemManager& net_;
  LogManager* log_;
  std::string path_;
  bool listening_ = false;
};

}  // namespace session
