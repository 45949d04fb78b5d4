/*
 * Receives files by POST into one folder, within a quota of file count and total bytes. Start()
 * first counts what the folder already holds, then serves. Each upload passes the token, name and
 * quota checks, streams into a part file of its own, and is renamed to its final name after a
 * second quota check. Uploads run on parallel connection threads, so the totals, the part serial
 * and the list of stored names are used under mutex_.
 */
#include "server/devserver/http/RecordUploadServer.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>

#include "server/devserver/http/GuardedHttpServer.h"

#include "platform/room/RoomLog.h"

namespace devserver {

RecordUploadServer::RecordUploadServer(std::filesystem::path folder, std::string token, UploadQuota quota)
    : folder_(std::move(folder)), token_(std::move(token)), quota_(quota),
      server_(std::make_unique<GuardedHttpServer>(HttpLimits{.maxConnections = kMaxConnections,
                                                             .maxConnectionsPerAddress = kMaxConnectionsPerAddress,
                                                             .requestDeadlineMs = 60000,
                                                             .maxBodyBytes = kMaxBodyBytes,
                                                             .headDeadlineMs = 5000})) {}

RecordUploadServer::~RecordUploadServer() { Stop(); }

// With no separators and no "..", folder_ / name stays directly inside the folder; "a..b" is
// refused too. The unsigned char keeps bytes from 0x80 up, as in UTF-8 names, from comparing as
// negative control characters.
bool RecordUploadServer::IsSafeFileName(const std::string& name) {
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Call with mutex_ held. A file of the same name gives its room back: with a quota of 100 bytes,
// 90 used and 30 of them replaced, 35 new bytes make 95 and fit.
bool RecordUploadServer::Fits(const std::string& name, uintmax_t bytes) const {
  std::error_code ec;
  const std::filesystem::path target = folder_ / name;
  const bool replaces = std::filesystem::is_regular_file(target, ec);
  const uintmax_t replaced = replaces ? std::filesystem::file_size(target, ec) : 0;
  return files_ + (replaces ? 0 : 1) <= quota_.maxFiles && bytes_ - replaced + bytes <= quota_.maxBytes;
}

bool RecordUploadServer::Start(const std::string& address, uint16_t port) {
  {
    std::error_code ec;
    // A missing folder yields no entries instead of throwing; the first upload creates it.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
      if (!entry.is_regular_file(ec)) continue;
      if (entry.path().extension() == ".part") {  // an upload cut short by a stop
        std::filesystem::remove(entry.path(), ec);
        continue;
      }
      files_++;
      bytes_ += entry.file_size(ec);
    }
  }
  // The body goes to a part file as it arrives, so a connection holds a buffer, not the zip.
  server_->Post(kPath, [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
    // A missing header reads as an empty string, so without the first test an unset token would
    // admit everyone.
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
    // Stays 0 for a chunked upload, which has no length header; the check on each piece below then
    // limits it.
    uintmax_t announced = 0;  // the server's framing checked it is a number
    const std::string length = req.get_header_value("Content-Length");
    std::from_chars(length.data(), length.data() + length.size(), announced);
    uint64_t serial = 0;
    uintmax_t replacing = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      std::error_code sizeEc;
      replacing = std::filesystem::file_size(folder_ / name, sizeEc);
      if (sizeEc) replacing = 0;
      // Refuses early, before the body is read, but reserves nothing: two uploads can both pass
      // here, hence the second check before the rename.
      if (!Fits(name, announced)) {
        res.status = 507;
        res.set_content("upload quota reached", "text/plain");
        return;
      }
      // Gives simultaneous uploads of one name separate part files, such as "a.zip.7.part" and
      // "a.zip.8.part".
      serial = nextPart_++;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path tmp = folder_ / (name + "." + std::to_string(serial) + ".part");
    uintmax_t written = 0;
    bool overQuota = false;
    bool ok = false;
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      ok = out && read([&](const char* data, size_t size) {
        written += size;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          // The min keeps the unsigned subtraction from wrapping if the total has dropped below
          // the size noted earlier. Returning false ends the read.
          if (bytes_ - std::min(bytes_, replacing) + written > quota_.maxBytes) {
            overQuota = true;
            return false;
          }
        }
        out.write(data, static_cast<std::streamsize>(size));
        return static_cast<bool>(out);
      });
      // Flushed so that a late write error, such as a full disk, is seen before the rename.
      ok = ok && static_cast<bool>(out.flush());
    }
    if (!ok) {
      std::filesystem::remove(tmp, ec);
      res.status = overQuota ? 507 : 400;
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const std::filesystem::path target = folder_ / name;
    // Read before the rename, after which the target would show the new size. The lock is held
    // until the totals are updated.
    const bool replaces = std::filesystem::is_regular_file(target, ec);
    const uintmax_t replaced = replaces ? std::filesystem::file_size(target, ec) : 0;
    if (!Fits(name, written)) {  // another upload may have taken the room meanwhile
      std::filesystem::remove(tmp, ec);
      res.status = 507;
      res.set_content("upload quota reached", "text/plain");
      return;
    }
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
      std::filesystem::remove(tmp, ec);
      res.status = 500;
      return;
    }
    files_ += replaces ? 0 : 1;
    bytes_ = bytes_ - replaced + written;
    // One entry per finished upload, so a replaced name appears again.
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
