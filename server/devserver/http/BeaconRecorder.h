#pragma once
// The devserver's HTTP endpoint that records what clients report on the log server's own path
// "/_eventclick.gif": analytics beacons (GET, the values in the query) and forwarded error logs
// (POST, the text in the body). Each request becomes one line "<ms since 1970> <path>?<query>"
// (then a blank and the body for a POST; line breaks in it become '|'), appended to the record
// file and kept in memory (the last `keep` lines) for tests. Answers 200 with an empty body;
// other paths get 404. The server runs on a thread of its own; Recorded() is safe from any
// thread. The record file is bounded: past `maxFileBytes` it becomes "<file>.1" (replacing the
// one before) and a new file begins, so the two hold at most twice the bound.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

class GuardedHttpServer;

class BeaconRecorder {
 public:
  static constexpr const char* kPath = "/_eventclick.gif";
  // Longer request targets are refused (414) and not recorded.
  static constexpr size_t kMaxTargetBytes = 8192;
  static constexpr size_t kMaxBodyBytes = 65536;
  // A line is cut here (the time, the target and the body fit): rotation happens between lines.
  static constexpr size_t kMaxLineBytes = 32 + kMaxTargetBytes + kMaxBodyBytes;
  static constexpr uintmax_t kDefaultMaxFileBytes = 64u << 20;

  // recordFile empty: memory only.
  BeaconRecorder(std::filesystem::path recordFile, size_t keep = 1000, uintmax_t maxFileBytes = kDefaultMaxFileBytes);
  ~BeaconRecorder();
  BeaconRecorder(const BeaconRecorder&) = delete;
  BeaconRecorder& operator=(const BeaconRecorder&) = delete;

  // Binds and starts serving; port 0 picks a free one. False when it cannot bind.
  bool Start(const std::string& address, uint16_t port);
  void Stop();
  uint16_t port() const { return port_; }

  std::vector<std::string> Recorded() const;

 private:
  void Record(const std::string& target);

  std::filesystem::path recordFile_;
  size_t keep_;
  uintmax_t maxFileBytes_;
  uintmax_t fileBytes_ = 0;  // of the record file, once opened
  bool fileSized_ = false;
  std::unique_ptr<GuardedHttpServer> server_;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
};

}  // namespace devserver
