/*
 * Serves a folder through httplib and keeps a line per logged request in memory. Start installs
 * the logger, the CDN route and the folder mount before it listens; server threads then append to
 * the log that RequestLog reads under the same mutex.
 */
#include "server/devserver/content/ContentServer.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace devserver {

struct ContentServer::Impl {
    explicit Impl(HttpLimits limits) : server(limits) {}
    GuardedHttpServer server;
    mutable std::mutex mutex;
    std::vector<std::string> log;
};

ContentServer::ContentServer(HttpLimits limits) : impl_(std::make_unique<Impl>(limits)) {}

// The handlers capture this object and its Impl, so serving has to end before the members are
// destroyed.
ContentServer::~ContentServer() { Stop(); }

bool ContentServer::Start(const std::filesystem::path& folder, const std::string& address, int port) {
    address_ = address;
    Impl& impl = *impl_;
    impl.server.set_logger([&impl](const httplib::Request& req, const httplib::Response&) {
        std::lock_guard lock(impl.mutex);
        std::string line = req.method;
        line += ' ';
        line += req.path;
        if (req.has_header("Range")) {
            line += ' ';
            line += req.get_header_value("Range");
        }
        impl.log.push_back(line);
    });
    impl.server.Get("/cdn.txt", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(BaseUrl(), "text/plain");
    });
    // The mount point refuses paths that leave the folder.
    if (!impl.server.set_mount_point("/", folder.string())) return false;
    port_ = impl.server.Start(address, port);
    // Zero or a negative port means the server is not listening.
    return port_ > 0;
}

void ContentServer::Stop() { impl_->server.Stop(); }

std::string ContentServer::BaseUrl() const {
    std::string url = "http://";
    url += address_;
    url += ':';
    url += std::to_string(port_);
    return url;
}

std::vector<std::string> ContentServer::RequestLog() const {
    std::lock_guard lock(impl_->mutex);
    // Copied under the lock, so later requests don't alter the caller's list.
    return impl_->log;
}

}  // namespace devserver
