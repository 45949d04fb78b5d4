#include "startup/boot/FastDownload.h"

#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/engine/AssetStore.h"
#include "startup/bundles/HashUtil.h"

namespace boot {

namespace fs = std::filesystem;

namespace {

std::string FileSha256(const fs::path& file) { return BundleWorks::HashUtil::Sha256(engine::ReadWholeFile(file).value_or("")); }

}  // namespace

FastDownload::FastDownload(std::int64_t totalBytes, std::vector<std::string> urlArray, fs::path downloadDirPath,
                           std::vector<std::string> expectedSha256)
    : totalBytes_(totalBytes), urlArray_(std::move(urlArray)), downloadDirPath_(std::move(downloadDirPath)),
      expected_(std::move(expectedSha256)) {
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

void FastDownload::Close() { isCancel_ = true; }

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
        bool resumed = false;
        std::string err = Fetch(urlArray_[i], file, true, resumed);
        if (err.empty() && !expected.empty() && FileSha256(file) != expected && resumed) {
            fs::remove(file);  // the kept part was not the start of this file: fetch it whole
            err = Fetch(urlArray_[i], file, false, resumed);
        }
        if (err.empty() && !expected.empty() && FileSha256(file) != expected) {
            fs::remove(file);
            err = file.filename().string() + ": SHA-256 does not match the signed version file; package refused";
        }
        if (isCancel_) return;
        if (!err.empty()) {
            std::lock_guard lock(mutex_);
            error_ = err;
            isDone_ = true;
            return;
        }
        downloadBytes_ += static_cast<std::int64_t>(fs::file_size(file));
        curReceiveBytes_ = downloadBytes_.load();
    }
    if (!isCancel_) isDone_ = true;
}

std::string FastDownload::Fetch(const std::string& url, const fs::path& file, bool allowResume, bool& resumed) {
    const auto scheme = url.find("://");
    const auto pathAt = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (scheme == std::string::npos || pathAt == std::string::npos) return "bad package address " + url;
    httplib::Client client(url.substr(0, pathAt));
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    const fs::path part = file.string() + ".part";
    std::int64_t have = 0;
    if (allowResume && fs::exists(part)) have = static_cast<std::int64_t>(fs::file_size(part));
    httplib::Headers headers;
    if (have > 0) headers.emplace("Range", "bytes=" + std::to_string(have) + "-");
    std::ofstream out;
    resumed = false;
    int status = 0;
    const auto result = client.Get(
        url.substr(pathAt), headers,
        [&](const httplib::Response& response) {
            status = response.status;
            if (response.status == 206 && have > 0) {
                resumed = true;
                out.open(part, std::ios::binary | std::ios::app);
            } else if (response.status == 200) {
                have = 0;
                out.open(part, std::ios::binary | std::ios::trunc);
            } else {
                return false;
            }
            curReceiveBytes_ = downloadBytes_.load() + have;
            return static_cast<bool>(out) && !isCancel_;
        },
        [&](const char* data, std::size_t length) {
            out.write(data, static_cast<std::streamsize>(length));
            curReceiveBytes_ += static_cast<std::int64_t>(length);
            return static_cast<bool>(out) && !isCancel_;
        });
    out.close();
    if (isCancel_) return "cancelled";
    if (!result) {
        if (status != 0 && status != 200 && status != 206) return url + ": HTTP status " + std::to_string(status);
        return url + ": " + httplib::to_string(result.error());
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) return file.string() + ": " + ec.message();
    return {};
}

}  // namespace boot
