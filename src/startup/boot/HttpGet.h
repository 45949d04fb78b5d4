#pragma once
// One HTTP GET on a background thread, awaited by a routine that polls it once a frame.

#include <future>
#include <string>

namespace boot {

struct HttpReply {
    bool ok = false;  // a 2xx reply arrived
    int status = 0;
    std::string body;
    std::string error;  // network or HTTP error text when not ok
};

std::future<HttpReply> HttpGetAsync(std::string url);
HttpReply HttpGet(const std::string& url);

}  // namespace boot
