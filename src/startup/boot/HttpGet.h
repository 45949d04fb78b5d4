#pragma once
// One HTTP GET on a background thread, awaited by a routine that polls it once a frame.
//
// Every GET is bounded: the reply body by `maxBytes` (a longer one, announced or sent, ends the
// request with an error) and the whole request by `deadlineMs` from its start, however slowly a
// server trickles its bytes. The thread is never joined: dropping the future, or the deadline
// passing, cuts the connection and the thread ends on its own.

#include <cstddef>
#include <future>
#include <string>

namespace boot {

struct HttpReply {
    bool ok = false;  // a 2xx reply arrived
    int status = 0;
    std::string body;
    std::string error;  // network or HTTP error text when not ok
};

struct HttpGetLimits {
    std::size_t maxBytes = std::size_t{1} << 20;
    int deadlineMs = 30000;
};

std::future<HttpReply> HttpGetAsync(std::string url, HttpGetLimits limits = {});
HttpReply HttpGet(const std::string& url, HttpGetLimits limits = {});

}  // namespace boot
