#include "server/devserver/http/RecordUploadServer.h"

#include <httplib.h>

#include <chrono>
#include <fstream>

#include "platform/room/RoomLog.h"

namespace devserver {

RecordUploadServer::RecordUploadServer(std::filesystem::path folder, std::string token)
    : folder_(std::move(folder)), token_(std::move(token)), server_(std::make_unique<httplib::Server>()) {}

RecordUploadServer::~RecordUploadServer() { Stop(); }

bool RecordUploadServer::IsSafeFileName(const std::string& name) {
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool RecordUploadServer::Start(const std::string& address, uint16_t port) {
  server_->set_payload_max_length(kMaxBodyBytes);
  server_->Post(kPath, [this](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Token") != token_) {
      res.status = 403;
      return;
    }
    const std::string name = req.get_header_value("FileName");
    if (!IsSafeFileName(name)) {
      res.status = 400;
      res.set_content("bad file name", "text/plain");
      return;
    }
    std::error_code ec;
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
    std::filesystem::rename(tmp, folder_ / name, ec);
    if (ec) {
      res.status = 500;
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stored_.push_back(name);
    }
    res.status = 200;
  });
  int bound = port == 0 ? server_->bind_to_any_port(address) : (server_->bind_to_port(address, port) ? port : -1);
  if (bound <= 0) {
    room::Log(room::LogLevel::Error, "devserver: the record upload endpoint cannot bind " + address);
    return false;
  }
  port_ = static_cast<uint16_t>(bound);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void RecordUploadServer::Stop() {
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

std::vector<std::string> RecordUploadServer::Stored() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stored_;
}

}  // namespace devserver
