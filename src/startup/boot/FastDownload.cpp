/*
 * Fetches a list of package files in order on one background thread and checks each against an
 * expected size and hash. The constructor starts Run, which calls Fetch for each address, verifies
 * the result and stops at the first error. The owner polls atomics for progress and completion,
 * while the error text, the path list and the pointer to the current client are shared under
 * mutex_. Close sets the cancel flag and cuts the connection; the destructor does the same and
 * then joins.
 */
#include "startup/boot/FastDownload.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/engine/AssetStore.h"
#include "startup/bundles/HashUtil.h"

namespace boot {

namespace fs = std::filesystem;

namespace {

// Reads the whole file into memory. The digest is compared as plain text, so the expected one must
// use the same letter case.
std::string FileSha256(const fs::path& file) { return BundleWorks::HashUtil::Sha256(engine::ReadWholeFile(file).value_or("")); }

}  // namespace

FastDownload::FastDownload(std::int64_t totalBytes, std::vector<std::string> urlArray, fs::path downloadDirPath,
                           std::vector<std::string> expectedSha256, std::vector<std::int64_t> expectedBytes)
    : totalBytes_(totalBytes), urlArray_(std::move(urlArray)), downloadDirPath_(std::move(downloadDirPath)),
      expected_(std::move(expectedSha256)), expectedBytes_(std::move(expectedBytes)) {
    // With nothing to fetch the object is done at once and no thread exists, which is why the
    // destructor tests joinable().
    if (urlArray_.empty()) {
        isDone_ = true;
        return;
    }
    thread_ = std::thread([this] { Run(); });
}

FastDownload::~FastDownload() {
    Close();
    if (thread_.joinable()) thread_.join();
}

void FastDownload::Close() {
    // The flag goes up before the lock is taken, so a request that has no socket yet still finds
    // it in the socket callback, where stop() would have nothing to cut.
    isCancel_ = true;
    std::lock_guard lock(mutex_);
    if (client_) client_->stop();
}

std::string FastDownload::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::vector<std::string> FastDownload::downloadFilePathArray() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

float FastDownload::progress() const {
    if (totalBytes_ <= 0) return isDone_ ? 1.0f : 0.0f;
    const double p = static_cast<double>(curReceiveBytes_.load()) / static_cast<double>(totalBytes_);
    return static_cast<float>(std::clamp(p, 0.0, 1.0));
}

std::string FastDownload::LocalName(std::string_view url) {
    if (const auto q = url.find("?t="); q != std::string_view::npos) url = url.substr(0, q);
    if (const auto slash = url.rfind('/'); slash != std::string_view::npos) url = url.substr(slash + 1);
    return std::string(url);
}

void FastDownload::Run() {
    for (std::size_t i = 0; i < urlArray_.size() && !isCancel_; ++i) {
        const fs::path file = downloadDirPath_ / LocalName(urlArray_[i]);
        {
            std::lock_guard lock(mutex_);
            paths_.push_back(file.string());
        }
        const std::string expected = i < expected_.size() ? expected_[i] : std::string();
        const std::int64_t signedBytes = i < expectedBytes_.size() ? expectedBytes_[i] : -1;
        // A signed size of 500 gives a cap of 500; -1, or a list too short for this index, gives
        // kMaxPackageBytes, which also limits larger signed sizes.
        const std::int64_t cap = signedBytes >= 0 ? std::min(signedBytes, kMaxPackageBytes) : kMaxPackageBytes;
        bool resumed = false;
        std::string err = Fetch(urlArray_[i], file, cap, true, resumed);
        // Only a resumed file earns a second try. A file fetched whole with a wrong hash falls
        // through to the next check and is refused there.
        if (err.empty() && !expected.empty() && FileSha256(file) != expected && resumed) {
            fs::remove(file);  // the kept part was not the start of this file: fetch it whole
            err = Fetch(urlArray_[i], file, cap, false, resumed);
        }
        if (err.empty() && !expected.empty() && FileSha256(file) != expected) {
            fs::remove(file);
            err = file.filename().string() + ": SHA-256 does not match the signed version file; package refused";
        }
        // A cancelled run leaves without setting isDone_ or error_, so a poller must not wait for
        // isDone() after Close().
        if (isCancel_) return;
        if (!err.empty()) {
            std::lock_guard lock(mutex_);
            // The text is stored before isDone_ is raised, so a reader that sees the download done
            // also finds its error. Done alone does not mean success.
            error_ = err;
            isDone_ = true;
            return;
        }
        // The finished file's real size becomes the base for the next one, replacing the count
        // gathered chunk by chunk.
        downloadBytes_ += static_cast<std::int64_t>(fs::file_size(file));
        curReceiveBytes_ = downloadBytes_.load();
    }
    if (!isCancel_) isDone_ = true;
}

std::string FastDownload::Fetch(const std::string& url, const fs::path& file, std::int64_t cap, bool allowResume,
                                bool& resumed) {
    const auto scheme = url.find("://");
    const auto pathAt = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (scheme == std::string::npos || pathAt == std::string::npos) return "bad package address " + url;
    httplib::Client client(url.substr(0, pathAt));
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    // A cancel before the socket is made is seen here (stop() only cuts a request in flight).
    client.set_socket_options([this](socket_t sock) {
        // Setting a callback replaces the library's default one, so the defaults are applied by
        // hand.
        httplib::default_socket_options(sock);
        if (isCancel_) ::shutdown(sock, SHUT_RDWR);
    });
    {
        std::lock_guard lock(mutex_);
        client_ = &client;
    }
    // client_ points at a local object. This guard is declared after the client and so is
    // destroyed before it, on each way out; Close() holds the same mutex during stop() and cannot
    // meet a dead client.
    struct Forget {
        FastDownload& d;
        ~Forget() {
            std::lock_guard lock(d.mutex_);
            d.client_ = nullptr;
        }
    } forget{*this};
    const fs::path part = file.string() + ".part";
    std::int64_t have = 0;
    if (allowResume && fs::exists(part)) have = static_cast<std::int64_t>(fs::file_size(part));
    if (have >= cap) have = 0;  // a part as long as the whole file or longer cannot be resumed
    httplib::Headers headers;
    if (have > 0) headers.emplace("Range", "bytes=" + std::to_string(have) + "-");
    std::ofstream out;
    resumed = false;
    int status = 0;
    bool overCap = false;
    std::int64_t written = 0;  // of the part, with what it held
    const auto result = client.Get(
        url.substr(pathAt), headers,
        [&](const httplib::Response& response) {
            status = response.status;
            // 206 is accepted only if a range was asked for, and appends to the kept bytes. A 200
            // carries the whole file, so the kept part is dropped and the count starts from zero.
            if (response.status == 206 && have > 0) {
                resumed = true;
                out.open(part, std::ios::binary | std::ios::app);
            } else if (response.status == 200) {
                have = 0;
                out.open(part, std::ios::binary | std::ios::trunc);
            } else {
                return false;
            }
            written = have;
            // The announced length of a 206 covers only the remainder: with a cap of 1000 and 400
            // bytes kept, 700 announced exceeds the 600 left and is refused.
            if (response.has_header("Content-Length") &&
                response.get_header_value<std::uint64_t>("Content-Length") > static_cast<std::uint64_t>(cap - have)) {
                overCap = true;
                return false;
            }
            // Set, not added, so bytes counted by an earlier attempt at this file do not stay in
            // the progress.
            curReceiveBytes_ = downloadBytes_.load() + have;
            return static_cast<bool>(out) && !isCancel_;
        },
        [&](const char* data, std::size_t length) {
            // Tested before writing, which keeps written at or below cap and the subtraction from
            // going negative. This also covers replies without a Content-Length.
            if (static_cast<std::uint64_t>(length) > static_cast<std::uint64_t>(cap - written)) {
                overCap = true;
                return false;
            }
            written += static_cast<std::int64_t>(length);
            out.write(data, static_cast<std::streamsize>(length));
            curReceiveBytes_ += static_cast<std::int64_t>(length);
            return static_cast<bool>(out) && !isCancel_;
        });
    // Closing flushes the buffered bytes before the file is renamed and hashed.
    out.close();
    // Comes first because a cut connection also looks like a failed request. The part stays on
    // disk for a later resume.
    if (isCancel_) return "cancelled";
    if (overCap) {
        std::error_code ec;
        fs::remove(part, ec);
        return url + ": larger than its signed size of " + std::to_string(cap) + " bytes; package refused";
    }
    if (!result) {
        // A refused status makes the header callback return false, which the library reports as a
        // cancelled request; the saved status gives the real cause.
        if (status != 0 && status != 200 && status != 206) return url + ": HTTP status " + std::to_string(status);
        return url + ": " + httplib::to_string(result.error());
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) return file.string() + ": " + ec.message();
    return {};
}

}  // namespace boot
