/*
 * Turns each accepted GET or POST on kPath into one timestamped line, kept in a size-bounded file
 * and an in-memory queue. Start() registers both handlers and then binds. They run on the server's
 * connection threads and meet in Record(), where mutex_ guards the file, its byte count and the
 * queue that Recorded() copies.
 */
#include "server/devserver/http/BeaconRecorder.h"

#include <httplib.h>

#include <chrono>
#include <fstream>

#include "server/devserver/http/GuardedHttpServer.h"

#include "platform/room/RoomLog.h"

namespace devserver {

BeaconRecorder::BeaconRecorder(std::filesystem::path recordFile, size_t keep, uintmax_t maxFileBytes)
    : recordFile_(std::move(recordFile)), keep_(keep), maxFileBytes_(maxFileBytes),
      server_(std::make_unique<GuardedHttpServer>(HttpLimits{.maxBodyBytes = kMaxBodyBytes})) {}

// Stops here because lines_ and mutex_ are destroyed before server_, and a handler still running
// would use them.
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
  server_->Post(kPath, [this](const httplib::Request& req, httplib::Response& res) {
    if (req.target.size() > kMaxTargetBytes) {
      res.status = 414;
      return;
    }
    Record(req.target + " " + req.body);
    res.status = 200;
    res.set_content("", "image/gif");
  });
  // Connections are accepted from inside this call on, so both handlers are registered before it.
  const int bound = server_->Start(address, port);
  if (bound <= 0) {
    room::Log(room::LogLevel::Error, "devserver: the beacon endpoint cannot bind " + address);
    return false;
  }
  port_ = static_cast<uint16_t>(bound);
  return true;
}

void BeaconRecorder::Stop() { server_->Stop(); }

void BeaconRecorder::Record(const std::string& target) {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::string line = std::to_string(now) + " " + target;
  if (line.size() > kMaxLineBytes) line.resize(kMaxLineBytes);
  for (char& ch : line) {
    if (ch == '\n' || ch == '\r') ch = '|';  // one request, one line
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (!recordFile_.empty()) {
    std::error_code ec;
    // Read from disk once, so a file left by an earlier run counts towards the bound; a missing
    // one counts as 0.
    if (!fileSized_) {
      const uintmax_t size = std::filesystem::file_size(recordFile_, ec);
      fileBytes_ = ec ? 0 : size;
      fileSized_ = true;
    }
    // The 1 is the line feed. With a bound of 100 and 90 bytes in the file, a 12-byte line would
    // make 103, so the file rotates first. An empty file never rotates: a line longer than the
    // bound is still written.
    if (fileBytes_ > 0 && fileBytes_ + line.size() + 1 > maxFileBytes_) {
      std::filesystem::path previous = recordFile_;
      previous += ".1";
      std::filesystem::rename(recordFile_, previous, ec);
      fileBytes_ = 0;
    }
    std::ofstream out(recordFile_, std::ios::app);
    out << line << '\n';
    fileBytes_ += line.size() + 1;
  }
  lines_.push_back(std::move(line));
  while (lines_.size() > keep_) lines_.pop_front();
}

std::vector<std::string> BeaconRecorder::Recorded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {lines_.begin(), lines_.end()};
}

}  // namespace devserver
