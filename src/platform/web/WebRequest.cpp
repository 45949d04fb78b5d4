#include "platform/web/WebRequest.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>

namespace engine {
namespace {

constexpr int kSliceMs = 50;                      // how often a waiting request looks at Abort
constexpr std::size_t kMaxResponse = 1u << 20;    // a reply beyond this is not one of ours

struct Address {
    std::string host;
    std::string port = "80";
    std::string path = "/";
};

bool ParseUrl(const std::string& url, Address& out) {
    constexpr std::string_view scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    const std::string rest = url.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos) out.path = rest.substr(slash);
    if (!authority.empty() && authority.front() == '[') {  // [v6]:port
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        out.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            out.port = authority.substr(close + 2);
        }
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string::npos) {
        out.host = authority.substr(0, colon);
        out.port = authority.substr(colon + 1);
    } else {
        out.host = authority;
    }
    return !out.host.empty() && !out.port.empty();
}

bool CleanHeaderText(const std::string& s) {
    for (const char c : s) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
    }
    return true;
}

class Socket {
public:
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
    int fd = -1;
};

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<std::uint8_t> body) {
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(url), std::move(body)));
}

WebRequest::~WebRequest() {
    Abort();
    if (worker_.joinable()) worker_.join();
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    if (sent_) return;
    headers_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SendWebRequest() {
    if (sent_) return;
    sent_ = true;
    worker_ = std::thread([this] { Run(); });
}

void WebRequest::Abort() { abort_.store(true, std::memory_order_release); }

void WebRequest::Finish(Result result, std::string error) {
    result_ = result;
    error_ = std::move(error);
    done_.store(true, std::memory_order_release);
}

void WebRequest::Run() {
    const auto timeout = std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : 30);
    Address address;
    if (!ParseUrl(url_, address)) return Finish(Result::ConnectionError, "Cannot resolve destination host: " + url_);
    std::string head = "POST " + address.path + " HTTP/1.1\r\nHost: " + address.host + ":" + address.port + "\r\n";
    for (const auto& [name, value] : headers_) {
        if (name.empty() || !CleanHeaderText(name) || !CleanHeaderText(value)) {
            return Finish(Result::ConnectionError, "Invalid request header " + name);
        }
        head += name + ": " + value + "\r\n";
    }
    head += "Content-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n";

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found) != 0 || !found) {
        return Finish(Result::ConnectionError, "Cannot resolve destination host");
    }
    Socket sock;
    bool connected = false;
    for (addrinfo* a = found; a && !connected; a = a->ai_next) {
        if (sock.fd >= 0) ::close(sock.fd);
        sock.fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (sock.fd < 0) continue;
        if (::connect(sock.fd, a->ai_addr, a->ai_addrlen) == 0) {
            connected = true;
            break;
        }
        if (errno != EINPROGRESS) continue;
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (!abort_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until) {
            pollfd p{sock.fd, POLLOUT, 0};
            if (::poll(&p, 1, kSliceMs) > 0) {
                int err = 0;
                socklen_t len = sizeof err;
                getsockopt(sock.fd, SOL_SOCKET, SO_ERROR, &err, &len);
                connected = err == 0;
                break;
            }
        }
    }
    freeaddrinfo(found);
    if (abort_.load(std::memory_order_acquire)) return Finish(Result::Aborted, "Request aborted");
    if (!connected) return Finish(Result::ConnectionError, "Cannot connect to destination host");

    // Sends one buffer whole, waiting for room in slices.
    const auto sendAll = [&](const char* data, std::size_t size) -> Result {
        auto until = std::chrono::steady_clock::now() + timeout;
        while (size > 0) {
            if (abort_.load(std::memory_order_acquire)) return Result::Aborted;
            const ssize_t n = ::send(sock.fd, data, size, MSG_NOSIGNAL);
            if (n > 0) {
                data += n;
                size -= static_cast<std::size_t>(n);
                until = std::chrono::steady_clock::now() + timeout;
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Result::ConnectionError;
            if (std::chrono::steady_clock::now() >= until) return Result::ConnectionError;
            pollfd p{sock.fd, POLLOUT, 0};
            ::poll(&p, 1, kSliceMs);
        }
        return Result::Success;
    };
    for (const auto& [data, size] : {std::pair<const char*, std::size_t>{head.data(), head.size()},
                                     std::pair<const char*, std::size_t>{reinterpret_cast<const char*>(body_.data()), body_.size()}}) {
        const Result r = sendAll(data, size);
        if (r == Result::Aborted) return Finish(Result::Aborted, "Request aborted");
        if (r != Result::Success) return Finish(Result::ConnectionError, "Failed to send data");
    }

    // The reply: up to the end of its body (Content-Length) or the connection's close.
    std::string reply;
    std::size_t headerEnd = std::string::npos;
    std::size_t expected = std::string::npos;
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (abort_.load(std::memory_order_acquire)) return Finish(Result::Aborted, "Request aborted");
        if (headerEnd != std::string::npos && expected != std::string::npos && reply.size() >= headerEnd + expected) break;
        char buffer[4096];
        const ssize_t n = ::recv(sock.fd, buffer, sizeof buffer, 0);
        if (n == 0) break;
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Finish(Result::ConnectionError, "Failed to receive data");
            if (std::chrono::steady_clock::now() >= until) return Finish(Result::ConnectionError, "Request timeout");
            pollfd p{sock.fd, POLLIN, 0};
            ::poll(&p, 1, kSliceMs);
            continue;
        }
        until = std::chrono::steady_clock::now() + timeout;
        reply.append(buffer, static_cast<std::size_t>(n));
        if (reply.size() > kMaxResponse) return Finish(Result::ConnectionError, "Response too large");
        if (headerEnd == std::string::npos) {
            const std::size_t at = reply.find("\r\n\r\n");
            if (at == std::string::npos) continue;
            headerEnd = at + 4;
            std::string lower = reply.substr(0, at);
            for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (const std::size_t cl = lower.find("\r\ncontent-length:"); cl != std::string::npos) {
                std::size_t v = cl + 17;
                while (v < lower.size() && lower[v] == ' ') ++v;
                std::size_t length = 0;
                if (std::from_chars(lower.data() + v, lower.data() + lower.size(), length).ec == std::errc()) expected = length;
            }
        }
    }
    const std::size_t lineEnd = reply.find("\r\n");
    const std::string statusLine = reply.substr(0, lineEnd);
    long code = 0;
    if (statusLine.rfind("HTTP/", 0) == 0) {
        const std::size_t space = statusLine.find(' ');
        if (space != std::string::npos) {
            std::from_chars(statusLine.data() + space + 1, statusLine.data() + statusLine.size(), code);
        }
    }
    if (code == 0 || headerEnd == std::string::npos) return Finish(Result::ConnectionError, "Received no data");
    responseCode_ = code;
    responseBody_ = reply.substr(headerEnd);
    if (code < 200 || code >= 300) return Finish(Result::ProtocolError, statusLine);
    Finish(Result::Success, {});
}

}  // namespace engine
