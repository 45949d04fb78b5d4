/*
 * Sends one HTTP POST on a worker thread and hands the outcome back through an atomic flag.
 * SendWebRequest parses the URL and builds the client on the caller's thread, then starts Run,
 * which fills in the request, sends it and ends in Finish whichever way it goes. The worker reads
 * the headers, body and path without a lock, so they must not change once it runs.
 */
#include "platform/web/WebRequest.h"

#include <httplib.h>
#include <sys/socket.h>

#include <charconv>

namespace engine {
namespace {

constexpr int kDefaultTimeoutSeconds = 30;

struct Address {
    std::string host;
    int port = 80;
    std::string path = "/";
};

// The whole text must be the number: "80a" and an empty text fail, and so do 0 and 65536. On
// failure port may already be overwritten.
bool ParsePort(std::string_view text, int& port) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return ec == std::errc() && end == text.data() + text.size() && port > 0 && port <= 65535;
}

bool ParseUrl(const std::string& url, Address& out) {
    constexpr std::string_view scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    const std::string rest = url.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos) out.path = rest.substr(slash);
    if (!authority.empty() && authority.front() == '[') {  // [v6]:port
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        // In "[::1]:8080" the bracket closes at index 4, so the host is "::1" and the port text
        // starts at index 6.
        out.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':' || !ParsePort(std::string_view(authority).substr(close + 2), out.port)) return false;
        }
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string::npos) {
        out.host = authority.substr(0, colon);
        if (!ParsePort(std::string_view(authority).substr(colon + 1), out.port)) return false;
    } else {
        out.host = authority;
    }
    return !out.host.empty();
}

// A line break in a name or value would end the header early and begin another line of the
// request.
bool CleanHeaderText(const std::string& s) {
    for (const char c : s) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
    }
    return true;
}

// "HTTP/1.1 403 Forbidden", or without the reason when the server sent none.
std::string StatusLine(const httplib::Response& response) {
    std::string line = (response.version.empty() ? std::string("HTTP/1.1") : response.version) + " " +
                       std::to_string(response.status);
    if (!response.reason.empty()) line += " " + response.reason;
    return line;
}

}  // namespace

WebRequest::WebRequest(std::string url, std::vector<std::uint8_t> body) : url_(std::move(url)), body_(std::move(body)) {}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<std::uint8_t> body) {
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(url), std::move(body)));
}

WebRequest::~WebRequest() {
    Abort();
    // The thread uses this object's members, so it has to end before they are destroyed. A request
    // never sent has no thread to join.
    if (worker_.joinable()) worker_.join();
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    if (sent_) return;
    headers_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SendWebRequest() {
    if (sent_) return;
    sent_ = true;
    Address address;
    // A URL that does not parse leaves client_ null. The thread starts all the same and Run
    // reports the failure, so the caller learns of it by polling.
    if (ParseUrl(url_, address)) {
        path_ = address.path;
        client_ = std::make_unique<httplib::Client>(address.host, address.port);
        const int seconds = timeoutSeconds > 0 ? timeoutSeconds : kDefaultTimeoutSeconds;
        client_->set_connection_timeout(seconds);
        client_->set_read_timeout(seconds);
        client_->set_write_timeout(seconds);
        client_->set_keep_alive(false);
        // The socket is made under the client's own lock, which stop() also takes: an abort that
        // came before it is seen here, one after it finds the request in flight and stops it.
        client_->set_socket_options([this](socket_t sock) {
            httplib::default_socket_options(sock);
            if (abort_.load()) ::shutdown(sock, SHUT_RDWR);
        });
    }
    worker_ = std::thread([this] { Run(); });
}

void WebRequest::Abort() {
    abort_.store(true);
    if (client_) client_->stop();
}

void WebRequest::Finish(Result result, std::string error) {
    result_ = result;
    error_ = std::move(error);
    // Stored last, with release: whoever sees done_ through isDone also sees the result, error,
    // code and body, none of which is atomic.
    done_.store(true, std::memory_order_release);
}

void WebRequest::Run() {
    if (!client_) return Finish(Result::ConnectionError, "Cannot resolve destination host: " + url_);
    httplib::Request request;
    request.method = "POST";
    request.path = path_;
    for (const auto& [name, value] : headers_) {
        if (name.empty() || !CleanHeaderText(name) || !CleanHeaderText(value)) {
            return Finish(Result::ConnectionError, "Invalid request header " + name);
        }
        request.headers.emplace(name, value);
    }
    request.body.assign(body_.begin(), body_.end());

    bool tooLarge = false;
    request.response_handler = [&tooLarge](const httplib::Response& response) {
        if (response.has_header("Content-Length") &&
            response.get_header_value<std::uint64_t>("Content-Length") > kMaxResponseBytes) {
            tooLarge = true;
        }
        return !tooLarge;
    };
    std::string body;
    request.content_receiver = [&tooLarge, &body](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
        // Counts what arrives, since a chunked reply has no Content-Length. With 1,048,000 bytes
        // held, 1,000 more pass the limit of 1,048,576 and end the send.
        if (body.size() + size > kMaxResponseBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, size);
        return true;
    };

    if (abort_.load()) return Finish(Result::Aborted, "Request aborted");
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    const bool ok = client_->send(request, response, error);
    if (!ok) {
        // Checked first, because stopping the client also shows up as a failed send. An abort
        // after a successful send does not change its result.
        if (abort_.load()) return Finish(Result::Aborted, "Request aborted");
        if (tooLarge) return Finish(Result::ConnectionError, "Response too large");
        return Finish(Result::ConnectionError, httplib::to_string(error));
    }
    responseCode_ = response.status;
    responseBody_ = std::move(body);
    // Code and body are already stored, so a 404 is a ProtocolError whose reply text can still be
    // read.
    if (response.status < 200 || response.status >= 300) return Finish(Result::ProtocolError, StatusLine(response));
    Finish(Result::Success, {});
}

}  // namespace engine
