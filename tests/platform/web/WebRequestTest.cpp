// The web request against an HTTP server in the test process that keeps what it was sent.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/web/WebRequest.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Every test gets its own httplib server on a loopback port and sends WebRequests to it, polling
// isDone until each ends. SetUp registers the routes, binds, then listens on a second thread, so
// Url works only after it has run. Handlers run on the server's threads: they count each call in
// an atomic and share received and release with the test thread under the mutex. TearDown must
// free the handlers waiting in /silent before it stops the server and joins its thread.
class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Post("/upload_record", [this](const httplib::Request& req, httplib::Response& res) {
            Count();
            std::lock_guard lock(mutex);
            // A full copy, because req lives only as long as the handler while the test reads it
            // later.
            received = req;
            res.set_content("ok", "text/plain");
        });
        server.Post(R"(/status/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            Count();
            // matches[0] is the whole path and matches[1] the digits, so /status/403 answers 403.
            res.status = std::stoi(req.matches[1]);
            res.set_content("denied", "text/plain");
        });
        // A reply of N bytes, with its length given or sent in chunks.
        server.Post(R"(/reply/(\d+)(/chunked)?)", [this](const httplib::Request& req, httplib::Response& res) {
            Count();
            const std::size_t size = std::stoul(req.matches[1]);
            // The optional group has length 0 when /chunked is absent; set_content then sends the
            // size as Content-Length.
            if (req.matches[2].length() == 0) return res.set_content(std::string(size, 'r'), "text/plain");
            // The provider is called again and again until done(), so the count of bytes sent
            // lives in the mutable lambda itself.
            res.set_chunked_content_provider("text/plain", [size, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                if (sent == size) {
                    sink.done();
                    return true;
                }
                // A size of 150000 goes out as 65536, 65536 and 18928 bytes; the next call finds
                // sent == size and ends the reply.
                const std::size_t n = std::min<std::size_t>(64 * 1024, size - sent);
                const std::string piece(n, 'r');
                sent += n;
                return sink.write(piece.data(), n);
            });
        });
        // Takes the request and answers nothing until the test ends.
        server.Post("/silent", [this](const httplib::Request&, httplib::Response&) {
            Count();
            std::unique_lock lock(mutex);
            // Waiting gives up the mutex, so several handlers can be held here at once and
            // TearDown can still set the flag. As release stays true, a handler arriving late
            // returns at once; the 10 s only bound the wait.
            released.wait_for(lock, 10s, [this] { return release; });
        });
        // Binding here, before the thread starts, makes the port known to the test without any
        // locking.
        port = server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until server.stop(), hence a thread of its own.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        {
            // Set under the mutex so that a handler between checking the flag and falling asleep
            // cannot miss the notification.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        server.stop();
        thread.join();
    }

    void Count() { ++requests; }
    // A port that was just free: nobody listens there any more.
    static int FreedPort() {
        // The zeroed sin_port asks the system for a free port, which getsockname reads back. The
        // socket never listens, so after the close a connection to that port is refused. Returns 0
        // if either call fails.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                           ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
        ::close(fd);
        return bound ? ntohs(a.sin_port) : 0;
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    static void WaitDone(const WebRequest& r) {
        // Gives up after at least 4 s (2000 x 2 ms), so any timeout a test sets on a request has
        // to stay below that.
        for (int i = 0; i < 2000 && !r.isDone(); ++i) std::this_thread::sleep_for(2ms);
        // ASSERT_TRUE needs a void function and returns only from this one, not from the calling
        // test.
        ASSERT_TRUE(r.isDone());
    }
    std::unique_ptr<WebRequest> Run(const std::string& url, std::vector<std::uint8_t> body = {}) {
        auto request = WebRequest::Post(url, std::move(body));
        request->SendWebRequest();
        WaitDone(*request);
        return request;
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<int> requests{0};
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    httplib::Request received;
};

TEST_F(WebRequestTest, TheHeadersAndTheWholeBodyReachTheServer) {
    const std::string payload(100000, 'z');
    auto request = WebRequest::Post(Url("/upload_record"), std::vector<std::uint8_t>(payload.begin(), payload.end()));
    request->SetRequestHeader("Content-Type", "application/octet-stream");
    request->SetRequestHeader("Token", "T0K");
    request->SetRequestHeader("FileName", "a_0.zip");
    EXPECT_FALSE(request->isDone());
    request->SendWebRequest();
    // The headers are fixed once the request is sent: this one must show up neither in
    // RequestHeaders nor at the server.
    request->SetRequestHeader("Late", "ignored");
    WaitDone(*request);
    EXPECT_EQ(request->result(), WebRequest::Result::Success);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->downloadText(), "ok");
    // Compared as a vector, so RequestHeaders must also keep the order in which the headers were
    // set.
    const std::vector<std::pair<std::string, std::string>> set{
        {"Content-Type", "application/octet-stream"}, {"Token", "T0K"}, {"FileName", "a_0.zip"}};
    EXPECT_EQ(request->RequestHeaders(), set);

    std::lock_guard lock(mutex);
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.path, "/upload_record");
    for (const auto& [name, value] : set) {
        // Exactly one of each: a default Content-Type added beside the caller's would make two.
        EXPECT_EQ(received.get_header_value_count(name), 1u) << name;
        EXPECT_EQ(received.get_header_value(name), value) << name;
    }
    EXPECT_FALSE(received.has_header("Late"));
    EXPECT_EQ(received.get_header_value("Content-Length"), std::to_string(payload.size()));
    EXPECT_EQ(received.body, payload);
}

TEST_F(WebRequestTest, AnErrorStatusCarriesTheStatusLine) {
    struct Case {
        int status;
        std::string error;
    };
    // The 302 is reported like the errors, not followed, and the body stays readable in all three
    // cases.
    for (const Case& c : {Case{403, "HTTP/1.1 403 Forbidden"}, Case{500, "HTTP/1.1 500 Internal Server Error"},
                          Case{302, "HTTP/1.1 302 Found"}}) {
        auto request = Run(Url("/status/" + std::to_string(c.status)), {1, 2, 3});
        EXPECT_EQ(request->result(), WebRequest::Result::ProtocolError) << c.status;
        EXPECT_EQ(request->error(), c.error);
        EXPECT_EQ(request->responseCode(), c.status);
        EXPECT_EQ(request->downloadText(), "denied");
    }
}

TEST_F(WebRequestTest, AReplyBeyondOneMebibyteIsRefused) {
    struct Case {
        std::string path;
        WebRequest::Result result;
    };
    const std::string limit = std::to_string(WebRequest::kMaxResponseBytes);
    const std::string over = std::to_string(WebRequest::kMaxResponseBytes + 1);
    // Both sides of the limit, each with the length announced and in chunks, where the excess
    // shows only as the data arrives. A refused reply leaves no partial text.
    for (const Case& c : {Case{"/reply/" + limit, WebRequest::Result::Success},
                          Case{"/reply/" + limit + "/chunked", WebRequest::Result::Success},
                          Case{"/reply/" + over, WebRequest::Result::ConnectionError},
                          Case{"/reply/" + over + "/chunked", WebRequest::Result::ConnectionError}}) {
        auto request = Run(Url(c.path));
        EXPECT_EQ(request->result(), c.result) << c.path;
        if (c.result == WebRequest::Result::Success) {
            EXPECT_EQ(request->downloadText(), std::string(WebRequest::kMaxResponseBytes, 'r')) << c.path;
        } else {
            EXPECT_EQ(request->error(), "Response too large") << c.path;
            EXPECT_EQ(request->downloadText(), "") << c.path;
        }
    }
}

TEST_F(WebRequestTest, TransportFailuresCarryTheTransportsErrorText) {
    const int closedPort = FreedPort();
    struct Case {
        std::string url;
        std::string error;
    };
    for (const Case& c : {Case{"http://127.0.0.1:" + std::to_string(closedPort) + "/x", "Connection"},
                          Case{"ftp://127.0.0.1/x", "Cannot resolve destination host: ftp://127.0.0.1/x"},
                          Case{"http://127.0.0.1:http/x", "Cannot resolve destination host: http://127.0.0.1:http/x"}}) {
        auto request = Run(c.url);
        EXPECT_EQ(request->result(), WebRequest::Result::ConnectionError) << c.url;
        EXPECT_EQ(request->error(), c.error) << c.url;
    }

    auto slow = WebRequest::Post(Url("/silent"), {1});
    // The handler would hold the reply for up to 10 s; 1 s ends the request well within WaitDone's
    // limit.
    slow->timeoutSeconds = 1;
    slow->SendWebRequest();
    WaitDone(*slow);
    EXPECT_EQ(slow->result(), WebRequest::Result::ConnectionError);
    EXPECT_EQ(slow->error(), "Read");
}

TEST_F(WebRequestTest, AHeaderThatWouldEndTheHeaderBlockIsNotSent) {
    struct Case {
        std::string name;
        std::string value;
    };
    // The length 3 keeps the NUL inside the string; without it the value would end after "a".
    for (const Case& c : {Case{"FileName", "a.zip\r\nToken: other"}, Case{"FileName", std::string("a\0b", 3)},
                          Case{"File\nName", "a.zip"}, Case{"", "a.zip"}}) {
        auto request = WebRequest::Post(Url("/upload_record"), {1});
        request->SetRequestHeader("Token", "T0K");
        request->SetRequestHeader(c.name, c.value);
        request->SendWebRequest();
        WaitDone(*request);
        EXPECT_EQ(request->result(), WebRequest::Result::ConnectionError) << c.name;
        // One bad header fails the whole request, though Token was valid. The message names the
        // header but not its value.
        EXPECT_EQ(request->error(), "Invalid request header " + c.name);
    }
    EXPECT_EQ(requests, 0);
}

TEST_F(WebRequestTest, AnAbortedRequestEndsAsAbortedWhateverItWasDoing) {
    // The server holds the request.
    auto held = WebRequest::Post(Url("/silent"), {7});
    held->SendWebRequest();
    // Waits for the handler to count the request, so the abort surely meets one the server already
    // holds.
    for (int i = 0; i < 2000 && requests == 0; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(requests, 1);
    EXPECT_FALSE(held->isDone());
    held->Abort();
    WaitDone(*held);
    EXPECT_EQ(held->result(), WebRequest::Result::Aborted);

    // Aborted before it was sent: nothing reaches the server.
    auto early = WebRequest::Post(Url("/silent"), {7});
    early->Abort();
    early->SendWebRequest();
    WaitDone(*early);
    EXPECT_EQ(early->result(), WebRequest::Result::Aborted);
    // Leaves a wrongly sent request time to arrive before the count, still 1 from the held one, is
    // checked.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(requests, 1);

    // Aborted at once, in whatever step the request has reached, with and without a body.
    for (int i = 0; i < 20; ++i) {
        // Odd rounds carry a body, even ones none.
        auto request = WebRequest::Post(Url("/silent"), i % 2 ? std::vector<std::uint8_t>(5000, 1) : std::vector<std::uint8_t>{});
        request->SendWebRequest();
        // Rounds 0 and 1 abort at once, 2 and 3 after 100 and 150 microseconds, and so on up to
        // 950, so both kinds of body meet both timings. How many requests reach the server varies,
        // so they are not counted here.
        if (i % 4 >= 2) std::this_thread::sleep_for(std::chrono::microseconds(50 * i));
        request->Abort();
        WaitDone(*request);
        EXPECT_EQ(request->result(), WebRequest::Result::Aborted) << i;
    }

    // Destroying a running request stops it too (the server would hold it for seconds).
    auto dropped = WebRequest::Post(Url("/silent"), {7});
    dropped->SendWebRequest();
    dropped.reset();
}

}  // namespace
}  // namespace engine
