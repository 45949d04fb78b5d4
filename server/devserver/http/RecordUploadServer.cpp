#include "server/devserver/http/RecordUploadServer.h"

#include <httplib.h>

#include <chrono>
#include <fstream>

#include "server/devserver/http/GuardedHttpServer.h"

#include "platform/room/RoomLog.h"

namespace devserver {

RecordUploadServer::RecordUploadServer(std::filesystem::path folder, std::string token, UploadQuota quota)
    : folder_(std::move(folder)), token_(std::move(token)), quota_(quota),
      server_(std::make_unique<GuardedHttpServer>(HttpLimits{.maxConnections = kMaxConnections,
                                                             .maxConnectionsPerAddress = kMaxConnections,
                                                             .requestDeadlineMs = 60000,
                                                             .maxBodyBytes = kMaxBodyBytes})) {}

RecordUploadServer::~RecordUploadServer() { Stop(); }

bool RecordUploadServer::IsSafeFileName(const std::string& name) {
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool RecordUploadServer::Start(const std::string& address, uint16_t port) {
  {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
      if (!entry.is_regular_file(ec)) continue;
      files_++;
      bytes_ += entry.file_size(ec);
    }
  }
  server_->Post(kPath, [this](const httplib::Request& req, httplib::Response& res) {
    if (token_.empty() || req.get_header_value("Token") != token_) {
      res.status = 403;
      return;
    }
    const std::string name = req.get_header_value("FileName");
    if (!IsSafeFileName(name)) {
      res.status = 400;
      res.set_content("bad file name", "text/plain");
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::error_code ec;
    const std::filesystem::path target = folder_ / name;
    const bool replaces = std::filesystem::is_regular_file(target, ec);
    const uintmax_t replaced = replaces ? std::filesystem::file_size(target, ec) : 0;
    if (files_ + (replaces ? 0 : 1) > quota_.maxFiles || bytes_ - replaced + req.body.size() > quota_.maxBytes) {
      res.status = 507;
      res.set_content("upload quota reached", "text/plain");
      return;
    }
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path tmp = folder_ / (name + ".part");
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out.write(req.body.data(), static_cast<std::streamsize>(req.body.size()));
      if (!out) {
        res.status = 500;
        return;
      }
    }
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
      std::filesystem::remove(tmp, ec);
      res.status = 500;
      return;
    }
    files_ += replaces ? 0 : 1;
    bytes_ = bytes_ - replaced + req.body.size();
    stored_.push_back(name);
    res.status = 200;
  });
  const int bound = server_->Start(address, port);
  if (bound <= 0) {
    room::Log(room::LogLevel::Error, "devserver: the record upload endpoint cannot bind " + address);
    return false;
  }
  port_ = static_cast<uint16_t>(bound);
  return true;
}

void RecordUploadServer::Stop() { server_->Stop(); }

std::vector<std::string> RecordUploadServer::Stored() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stored_;
}

}  // namespace devserver
