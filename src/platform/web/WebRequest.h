#pragma once
// One HTTP/1.1 request ("http://host[:port]/path"), sent on a background thread and polled by
// the main thread once a frame, as the engine's web request is:
//
//     auto request = engine::WebRequest::Post(url, bytes);
//     request->SetRequestHeader("Content-Type", "application/octet-stream");
//     request->SendWebRequest();
//     ... each frame: if (request->isDone()) { request->result(), request->error() }
//
// Abort() (or destroying the request) stops it: it is then done with result Aborted, which
// callers treat as a request that did not complete. The transport sends the headers in its own
// order (HTTP gives the order of distinct names no meaning); RequestHeaders() keeps the set order.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Client;
}

namespace engine {

class WebRequest {
public:
    enum class Result : std::uint8_t { InProgress, Success, ConnectionError, ProtocolError, Aborted };

    // A reply body beyond this is refused (ConnectionError): no reply of ours is that large.
    static constexpr std::size_t kMaxResponseBytes = std::size_t{1} << 20;

    static std::unique_ptr<WebRequest> Post(std::string url, std::vector<std::uint8_t> body);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Before SendWebRequest only.
    void SetRequestHeader(std::string name, std::string value);
    // Seconds for the connection, each send and each receive (0: 30 s).
    int timeoutSeconds = 0;
    void SendWebRequest();
    // From the thread that owns the request. While the connection is being set up this returns
    // once that attempt ends (at most the timeout); after that it cuts the request short at once.
    void Abort();

    [[nodiscard]] bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Valid once done.
    [[nodiscard]] Result result() const { return result_; }
    [[nodiscard]] const std::string& error() const { return error_; }  // empty on success
    [[nodiscard]] long responseCode() const { return responseCode_; }
    [[nodiscard]] const std::string& downloadText() const { return responseBody_; }
    // The headers as they were set, in order.
    [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& RequestHeaders() const { return headers_; }

private:
    WebRequest(std::string url, std::vector<std::uint8_t> body);
    void Run();
    void Finish(Result result, std::string error);

    std::string url_;
    std::vector<std::uint8_t> body_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string path_;
    std::unique_ptr<httplib::Client> client_;  // made by SendWebRequest, used by the worker
    std::thread worker_;
    std::atomic<bool> abort_{false};
    std::atomic<bool> done_{false};
    bool sent_ = false;
    Result result_ = Result::InProgress;
    std::string error_;
    long responseCode_ = 0;
    std::string responseBody_;
};

}  // namespace engine
