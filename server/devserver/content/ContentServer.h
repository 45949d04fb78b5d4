#pragma once
// The content server of the demo: serves a folder over HTTP on its own thread.
//   GET /cdn.txt   the CDN-address file: the server's own base address ("http://host:port")
//   GET /<path>    files of the folder (the platform's Version.txt, Version.txt.sig and the
//                  update packages), with range requests so that a cut download resumes.
// Paths are confined to the folder; loopback by default. Connections, request time and bodies
// are bounded as on every devserver endpoint (GuardedHttpServer).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/devserver/http/GuardedHttpServer.h"

namespace devserver {

class ContentServer {
public:
    explicit ContentServer(HttpLimits limits = {.maxBodyBytes = 4096});
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Starts serving `folder`; port 0 picks a free one. False when it cannot listen.
    bool Start(const std::filesystem::path& folder, const std::string& address = "127.0.0.1", int port = 0);
    void Stop();
    int Port() const { return port_; }
    std::string BaseUrl() const;
    // Requests seen, for tests ("GET /Android/Version.txt bytes=10-").
    std::vector<std::string> RequestLog() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string address_;
    int port_ = 0;
};

}  // namespace devserver
