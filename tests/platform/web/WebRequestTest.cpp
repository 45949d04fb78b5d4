// The web request against a bare socket server that keeps the request's bytes as they came.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/web/WebRequest.h"

namespace engine {
namespace {

// Accepts one connection, reads the request (headers and Content-Length bytes), answers reply
// (or nothing, holding the connection, when reply is empty).
class OneShotServer {
public:
    explicit OneShotServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 1);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~OneShotServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/upload_record"; }
    std::string Received() {
        for (int i = 0; i < 500 && !received_done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return received_;
    }

private:
    void Serve() {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        std::string in;
        char buf[4096];
        for (;;) {
            const std::size_t end = in.find("\r\n\r\n");
            if (end != std::string::npos) {
                const std::size_t cl = in.find("Content-Length: ");
                const std::size_t n = cl == std::string::npos ? 0 : std::stoul(in.substr(cl + 16));
                if (in.size() >= end + 4 + n) break;
            }
            const ssize_t r = ::recv(c, buf, sizeof buf, 0);
            if (r <= 0) break;
            in.append(buf, static_cast<std::size_t>(r));
        }
        received_ = in;
        received_done_ = true;
        if (!reply_.empty()) {
            ::send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        } else {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(c);
    }

    std::string reply_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> received_done_{false};
    std::string received_;
};

void WaitDone(const WebRequest& r) {
    for (int i = 0; i < 2000 && !r.isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(r.isDone());
}

TEST(WebRequestTest, HeadersGoOutInTheOrderSetAndTheBodyWhole) {
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    auto request = WebRequest::Post(server.Url(), std::vector<std::uint8_t>(10000, 'z'));
    request->SetRequestHeader("Content-Type", "application/octet-stream");
    request->SetRequestHeader("Token", "T0K");
    request->SetRequestHeader("FileName", "a_0.zip");
    EXPECT_FALSE(request->isDone());
    request->SendWebRequest();
    WaitDone(*request);
    EXPECT_EQ(request->result(), WebRequest::Result::Success);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->downloadText(), "ok");
    const std::string got = server.Received();
    EXPECT_EQ(got.rfind("POST /upload_record HTTP/1.1\r\n", 0), 0u) << got;
    const std::size_t type = got.find("Content-Type: application/octet-stream\r\n");
    const std::size_t token = got.find("\r\nToken: T0K\r\n");
    const std::size_t name = got.find("\r\nFileName: a_0.zip\r\n");
    ASSERT_NE(type, std::string::npos);
    EXPECT_LT(type, token);
    EXPECT_LT(token, name);
    EXPECT_NE(name, std::string::npos);
    EXPECT_EQ(got.substr(got.find("\r\n\r\n") + 4), std::string(10000, 'z'));
}

TEST(WebRequestTest, FailuresCarryTheRequestsOwnErrorText) {
    {
        OneShotServer server("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
        auto request = WebRequest::Post(server.Url(), {1, 2, 3});
        request->SendWebRequest();
        WaitDone(*request);
        EXPECT_EQ(request->result(), WebRequest::Result::ProtocolError);
        EXPECT_EQ(request->error(), "HTTP/1.1 403 Forbidden");
        EXPECT_EQ(request->responseCode(), 403);
    }
    int port = 0;
    {
        OneShotServer closed("x");  // a port that was just free: nobody listens there any more
        port = std::stoi(closed.Url().substr(17));
        auto poke = WebRequest::Post(closed.Url(), {});
        poke->SendWebRequest();
        WaitDone(*poke);
    }
    struct Case {
        std::string url;
        std::string error;
    };
    for (const Case& c : {Case{"http://127.0.0.1:" + std::to_string(port) + "/x", "Cannot connect to destination host"},
                          Case{"ftp://127.0.0.1/x", "Cannot resolve destination host: ftp://127.0.0.1/x"}}) {
        auto request = WebRequest::Post(c.url, {});
        request->SendWebRequest();
        WaitDone(*request);
        EXPECT_EQ(request->result(), WebRequest::Result::ConnectionError) << c.url;
        EXPECT_EQ(request->error(), c.error) << c.url;
    }
    // A header that would end the header block early is not sent.
    OneShotServer unused("HTTP/1.1 200 OK\r\n\r\n");
    auto injected = WebRequest::Post(unused.Url(), {});
    injected->SetRequestHeader("FileName", "a.zip\r\nToken: other");
    injected->SendWebRequest();
    WaitDone(*injected);
    EXPECT_EQ(injected->result(), WebRequest::Result::ConnectionError);
    // Let the server's accept return.
    auto drain = WebRequest::Post(unused.Url(), {});
    drain->SendWebRequest();
    WaitDone(*drain);
}

TEST(WebRequestTest, AnAbortedRequestEndsAsAborted) {
    OneShotServer silent("");  // takes the request, never answers
    auto request = WebRequest::Post(silent.Url(), {7});
    request->SendWebRequest();
    silent.Received();
    EXPECT_FALSE(request->isDone());
    request->Abort();
    WaitDone(*request);
    EXPECT_EQ(request->result(), WebRequest::Result::Aborted);
}

}  // namespace
}  // namespace engine
