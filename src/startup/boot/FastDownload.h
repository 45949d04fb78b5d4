#pragma once
// Downloads update packages one after another on a background thread, with progress.
//
// Each file goes to "<name>.part" and is renamed to its name once complete. A ".part" left by a
// killed download is resumed with a range request; when the server sends the whole file
// instead, or the resumed file fails its hash, the file is fetched again from the start (once).
// A file whose SHA-256 differs from the expected one is deleted and ends the download with an
// error. A file is capped at its signed byte size: a server that announces or sends more is cut
// off at once, the part deleted, and the download ends with an error (nothing past the cap is
// written). Fields are written by the download thread and read by the main thread once a frame.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Client;
}

namespace boot {

class FastDownload {
public:
    // expectedSha256: one hex digest per url, or empty for no check. expectedBytes: one byte size
    // per url (a negative one, or none, caps at kMaxPackageBytes).
    FastDownload(std::int64_t totalBytes, std::vector<std::string> urlArray, std::filesystem::path downloadDirPath,
                 std::vector<std::string> expectedSha256 = {}, std::vector<std::int64_t> expectedBytes = {});
    static constexpr std::int64_t kMaxPackageBytes = std::int64_t{2} << 30;
    ~FastDownload();
    FastDownload(const FastDownload&) = delete;
    FastDownload& operator=(const FastDownload&) = delete;

    void Close();  // cancels: the connection in flight is cut, and the thread ends at once

    std::int64_t totalBytes() const { return totalBytes_; }
    std::int64_t curReceiveBytes() const { return curReceiveBytes_.load(); }
    bool isDone() const { return isDone_.load(); }
    std::string error() const;
    // Received over announced, clamped to 0..1; 0 while nothing is announced.
    float progress() const;
    // Local paths, in url order (complete once isDone without error).
    std::vector<std::string> downloadFilePathArray() const;

    // The local file name of an address: its last path part without the query.
    static std::string LocalName(std::string_view url);

private:
    void Run();
    // Empty on success, else the error text.
    std::string Fetch(const std::string& url, const std::filesystem::path& file, std::int64_t cap, bool allowResume,
                      bool& resumed);

    const std::int64_t totalBytes_;
    const std::vector<std::string> urlArray_;
    const std::filesystem::path downloadDirPath_;
    const std::vector<std::string> expected_;
    const std::vector<std::int64_t> expectedBytes_;
    std::atomic<std::int64_t> curReceiveBytes_{0};
    std::atomic<std::int64_t> downloadBytes_{0};
    std::atomic<bool> isDone_{false};
    std::atomic<bool> isCancel_{false};
    mutable std::mutex mutex_;
    std::string error_;
    std::vector<std::string> paths_;
    httplib::Client* client_ = nullptr;  // the request in flight, under mutex_
    std::thread thread_;
};

}  // namespace boot
