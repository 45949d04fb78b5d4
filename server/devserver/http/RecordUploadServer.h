#pragma once
// The devserver's endpoint for the clients' record uploads: a POST of a zip's bytes to kPath with
// the headers "Token" (must equal the configured upload token) and "FileName" (the zip's name).
// The body is stored as <folder>/<FileName>. A wrong token answers 403; a file name with a path
// separator, "..", a control character or nothing at all answers 400; neither stores anything.
// Runs on its own port and thread (uploads are larger than the beacon endpoint's bodies).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace devserver {

class RecordUploadServer {
 public:
  static constexpr const char* kPath = "/upload_record";
  static constexpr size_t kMaxBodyBytes = 64u * 1024u * 1024u;

  RecordUploadServer(std::filesystem::path folder, std::string token);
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
  std::filesystem::path folder_;
  std::string token_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> stored_;
};

}  // namespace devserver
