#pragma once
// The devserver's endpoint for the clients' record uploads: a POST of a zip's bytes to kPath with
// the headers "Token" (must equal the configured upload token) and "FileName" (the zip's name).
// The body is stored as <folder>/<FileName>. A wrong token answers 403 (every token does when the
// configured one is empty: uploads are off); a file name with a path separator, "..", a control
// character or nothing at all answers 400; neither stores anything. The folder has a quota of
// files and bytes (what it held at the start counts): an upload past it answers 507 and is not
// stored. Runs on its own port and thread (uploads are larger than the beacon endpoint's
// bodies). A body is written to "<FileName>.<n>.part" as it arrives and renamed when whole, so
// a connection holds a buffer rather than its upload; a Content-Length past the limit or the
// quota is refused before the body is read. Part files left by a stop are removed at the start.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

class GuardedHttpServer;

struct UploadQuota {
  size_t maxFiles = 1000;
  uintmax_t maxBytes = 1ull << 30;
};

class RecordUploadServer {
 public:
  static constexpr const char* kPath = "/upload_record";
  static constexpr size_t kMaxBodyBytes = 64u * 1024u * 1024u;
  static constexpr size_t kMaxConnections = 32;
  static constexpr size_t kMaxConnectionsPerAddress = 8;

  RecordUploadServer(std::filesystem::path folder, std::string token, UploadQuota quota = {});
  ~RecordUploadServer();
  RecordUploadServer(const RecordUploadServer&) = delete;
  RecordUploadServer& operator=(const RecordUploadServer&) = delete;

  // Binds and starts serving; port 0 picks a free one. False when it cannot bind.
  bool Start(const std::string& address, uint16_t port);
  void Stop();
  uint16_t port() const { return port_; }

  // Names of the files stored so far, in arrival order.
  std::vector<std::string> Stored() const;

  static bool IsSafeFileName(const std::string& name);

 private:
  // Whether `bytes` more under `name` stay within the quota (the caller holds mutex_).
  bool Fits(const std::string& name, uintmax_t bytes) const;

  std::filesystem::path folder_;
  std::string token_;
  UploadQuota quota_;
  size_t files_ = 0;       // in the folder
  uintmax_t bytes_ = 0;
  uint64_t nextPart_ = 0;
  std::unique_ptr<GuardedHttpServer> server_;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> stored_;
};

}  // namespace devserver
