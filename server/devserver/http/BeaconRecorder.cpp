#include "server/devserver/http/BeaconRecorder.h"

#include <httplib.h>

#include <chrono>
#include <fstream>

#include "platform/room/RoomLog.h"

namespace devserver {

BeaconRecorder::BeaconRecorder(std::filesystem::path recordFile, size_t keep)
    : recordFile_(std::move(recordFile)), keep_(keep), server_(std::make_unique<httplib::Server>()) {}

BeaconRecorder::~BeaconRecorder() { Stop(); }

bool BeaconRecorder::Start(const std::string& address, uint16_t port) {
  server_->Get(kPath, [this](const httplib::Request& req, httplib::Response& res) {
    // The raw target keeps the client's escaping, which is what a log server stores.
    if (req.target.size() > kMaxTargetBytes) {
      res.status = 414;
      return;
    }
    Record(req.target);
    res.status = 200;
    res.set_content("", "image/gif");
  });
  // Forwarded logs: the address as for a beacon, the text in the body.
  server_->set_payload_max_length(kMaxBodyBytes);
  server_->Post(kPath, [this](const httplib::Request& req, httplib::Response& res) {
    if (req.target.size() > kMaxTargetBytes) {
      res.status = 414;
      return;
    }
    Record(req.target + " " + req.body);
    res.status = 200;
    res.set_content("", "image/gif");
  });
  int bound = port == 0 ? server_->bind_to_any_port(address) : (server_->bind_to_port(address, port) ? port : -1);
  if (bound <= 0) {
    room::Log(room::LogLevel::Error, "devserver: the beacon endpoint cannot bind " + address);
    return false;
  }
  port_ = static_cast<uint16_t>(bound);
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop before the loop runs would be lost (and the join would wait for ever).
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void BeaconRecorder::Stop() {
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

void BeaconRecorder::Record(const std::string& target) {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::string line = std::to_string(now) + " " + target;
  for (char& ch : line) {
    if (ch == '\n' || ch == '\r') ch = '|';  // one request, one line
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (!recordFile_.empty()) {
    std::ofstream out(recordFile_, std::ios::app);
    out << line << '\n';
  }
  lines_.push_back(std::move(line));
  while (lines_.size() > keep_) lines_.pop_front();
}

std::vector<std::string> BeaconRecorder::Recorded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {lines_.begin(), lines_.end()};
}

}  // namespace devserver
