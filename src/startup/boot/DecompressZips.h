#pragma once
// Unpacks update packages on a background thread into a folder.
//
// Every archive is unpacked, in list order, into a temporary folder beside the target; only when
// all of them are complete are the files moved in, so a failure leaves the target as it was.
// An entry with an absolute path, a ".." part, a backslash or drive letter, or a symbolic link
// is refused and ends the unpacking with an error naming it (nothing of the package is moved in).
// The unpacking is bounded (a zip bomb): the entries of all archives by `maxEntries` and the
// bytes they unpack to by `maxBytes`, checked on the sizes the archives declare before anything
// is written and again on the bytes actually inflated; past either it ends with an error and
// nothing is moved in. The counters count entries, not bytes.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace boot {

struct UnpackLimits {
    std::int64_t maxEntries = 65536;
    std::int64_t maxBytes = std::int64_t{1} << 30;
};

class DecompressZips {
public:
    DecompressZips(std::vector<std::string> zipPath, std::filesystem::path outPath, UnpackLimits limits = {});
    ~DecompressZips();
    DecompressZips(const DecompressZips&) = delete;
    DecompressZips& operator=(const DecompressZips&) = delete;

    void Close();  // stops at the next entry
    bool isDone() const { return isDone_.load(); }
    std::string error() const;
    int totalBytes() const { return totalBytes_; }
    // (finished archives' entries + entries of the current one) / all entries; 1 for none.
    float progress() const;

    // The reason an entry name is refused, or empty when it is a safe relative path.
    static std::string CheckEntryName(std::string_view name);

private:
    void Run();
    std::string Extract(const std::string& zip, const std::filesystem::path& temp);
    // Every archive into temp, then temp over the output folder; the first error, or empty.
    std::string UnpackAll(const std::filesystem::path& temp);
    // The reason the archive's declared entries and sizes break the limits, or empty.
    std::string CheckDeclaredSizes(const std::string& path, void* zip);

    std::vector<std::string> zipPath_;
    std::filesystem::path outPath_;
    const UnpackLimits limits_;
    std::int64_t entries_ = 0;          // of the archives checked so far
    std::int64_t declaredBytes_ = 0;
    std::int64_t unpackedBytes_ = 0;    // inflated so far, by the unpacking thread
    int totalBytes_ = 0;
    std::vector<int> eachZipNeedDecompressBytesArray_;
    std::atomic<int> curDecompressBytes_{0};
    std::atomic<int> progressArray0_{0};
    std::atomic<bool> isDone_{false};
    std::atomic<bool> cancel_{false};
    mutable std::mutex mutex_;
    std::string error_;
    std::thread thread_;
};

}  // namespace boot
