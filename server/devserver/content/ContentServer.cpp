#include "server/devserver/content/ContentServer.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace devserver {

struct ContentServer::Impl {
    httplib::Server server;
    mutable std::mutex mutex;
    std::vector<std::string> log;
};

ContentServer::ContentServer() : impl_(std::make_unique<Impl>()) {}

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
    port_ = port == 0 ? impl.server.bind_to_any_port(address) : (impl.server.bind_to_port(address, port) ? port : -1);
    if (port_ <= 0) return false;
    thread_ = std::thread([&impl] { impl.server.listen_after_bind(); });
    while (!impl.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void ContentServer::Stop() {
    if (thread_.joinable()) {
        impl_->server.stop();
        thread_.join();
    }
}

std::string ContentServer::BaseUrl() const {
    std::string url = "http://";
    url += address_;
    url += ':';
    url += std::to_string(port_);
    return url;
}

std::vector<std::string> ContentServer::RequestLog() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

}  // namespace devserver
