/*
 * Performs a GET on a detached thread and delivers the reply through a future, with a second
 * detached thread enforcing the deadline. Both hold the same GetState by shared pointer, so it
 * lives until the last of them ends. Whichever calls Answer first sets the promise; the later call
 * is ignored. HttpGet is the blocking form of the same path.
 */
#include "startup/boot/HttpGet.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace boot {

namespace {

// What the request's thread and its watchdog share; the first of them to finish answers.
struct GetState {
    std::mutex mutex;
    std::condition_variable finished;
    // Guarded by mutex. A promise may be set only once and throws on a second attempt, so this
    // flag must be tested and raised under the same lock.
    bool answered = false;
    std::promise<HttpReply> promise;
    std::atomic<bool> cut{false};
    std::unique_ptr<httplib::Client> client;

    void Answer(HttpReply reply) {
        std::lock_guard lock(mutex);
        if (answered) return;
        answered = true;
        promise.set_value(std::move(reply));
        finished.notify_all();
    }
};

HttpReply Failed(std::string error) {
    HttpReply reply;
    reply.error = std::move(error);
    return reply;
}

HttpReply Fetch(const std::string& url, const HttpGetLimits& limits, httplib::Client& client, const std::string& path) {
    HttpReply reply;
    bool tooLarge = false;
    std::string body;
    const auto result = client.Get(
        path,
        [&](const httplib::Response& response) {
            // Refuses an oversized reply by its announced length, before any of the body is read.
            if (response.has_header("Content-Length") &&
                response.get_header_value<std::uint64_t>("Content-Length") > limits.maxBytes) {
                tooLarge = true;
            }
            return !tooLarge;
        },
        [&](const char* data, std::size_t length) {
            // Catches bodies sent without a length: with a limit of 1000 and 900 bytes held, a
            // chunk of 200 is refused unstored.
            if (body.size() + length > limits.maxBytes) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
    // Tested before the result, because stopping in a callback also makes the request itself fail,
    // with a less useful error.
    if (tooLarge) {
        reply.error = url + ": reply larger than " + std::to_string(limits.maxBytes) + " bytes; refused";
        return reply;
    }
    if (!result) {
        reply.error = url + ": " + httplib::to_string(result.error());
        return reply;
    }
    reply.status = result->status;
    // Status and body are filled for non-2xx replies too: a 404 has ok false, status 404, the
    // server's body and an error text.
    reply.body = std::move(body);
    reply.ok = result->status >= 200 && result->status < 300;
    if (!reply.ok) reply.error = url + ": HTTP/1.1 " + std::to_string(result->status);
    return reply;
}

}  // namespace

HttpReply HttpGet(const std::string& url, HttpGetLimits limits) { return HttpGetAsync(url, limits).get(); }

std::future<HttpReply> HttpGetAsync(std::string url, HttpGetLimits limits) {
    auto state = std::make_shared<GetState>();
    std::future<HttpReply> future = state->promise.get_future();
    const auto scheme = url.find("://");
    // The scheme must be exactly "http" in lower case; "https" is refused. The future is then
    // ready at once and no thread starts.
    if (scheme == std::string::npos || url.compare(0, scheme, "http") != 0) {
        state->Answer(Failed("unsupported address " + url));
        return future;
    }
    const auto pathAt = url.find('/', scheme + 3);
    const std::string path = pathAt == std::string::npos ? "/" : url.substr(pathAt);
    state->client = std::make_unique<httplib::Client>(url.substr(0, pathAt));
    // Whole seconds, at least one: 30000 ms gives 30, 1500 gives 1, and 500 would give 0 without
    // the max.
    const int seconds = std::max(1, limits.deadlineMs / 1000);
    state->client->set_connection_timeout(std::min(seconds, 10));
    state->client->set_read_timeout(seconds);
    state->client->set_keep_alive(false);
    // The socket is made under the client's lock, which stop() takes too: a cut that came before
    // it is seen here, one after it finds the request in flight.
    state->client->set_socket_options([raw = state.get()](socket_t sock) {
        // The callback holds a raw pointer because the state owns the client and the client owns
        // the callback; a shared pointer here would form a cycle that is never freed.
        httplib::default_socket_options(sock);
        if (raw->cut.load()) ::shutdown(sock, SHUT_RDWR);
    });
    std::thread([state, url, path, limits] { state->Answer(Fetch(url, limits, *state->client, path)); }).detach();
    // The watchdog: past the deadline the reply is a time-out, and the connection is cut so that
    // the request's thread ends too.
    std::thread([state, url, limits] {
        std::unique_lock lock(state->mutex);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.deadlineMs);
        // The predicate covers an answer given before the wait began, as well as spurious
        // wake-ups.
        if (state->finished.wait_until(lock, deadline, [&] { return state->answered; })) return;
        // Answer locks the same non-recursive mutex, so keeping it here would deadlock.
        lock.unlock();
        state->Answer(Failed(url + ": no reply within " + std::to_string(limits.deadlineMs) + " ms"));
        // Raised before stop(), so a socket created after that call still sees the cut.
        state->cut = true;
        state->client->stop();
    }).detach();
    return future;
}

}  // namespace boot
