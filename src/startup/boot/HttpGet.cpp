#include "startup/boot/HttpGet.h"

#include <httplib.h>

namespace boot {

HttpReply HttpGet(const std::string& url) {
    HttpReply reply;
    const auto scheme = url.find("://");
    if (scheme == std::string::npos || url.compare(0, scheme, "http") != 0) {
        reply.error = "unsupported address " + url;
        return reply;
    }
    auto pathAt = url.find('/', scheme + 3);
    const std::string host = url.substr(0, pathAt);
    const std::string path = pathAt == std::string::npos ? "/" : url.substr(pathAt);
    httplib::Client client(host);
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    const auto result = client.Get(path);
    if (!result) {
        reply.error = url + ": " + httplib::to_string(result.error());
        return reply;
    }
    reply.status = result->status;
    reply.body = result->body;
    reply.ok = result->status >= 200 && result->status < 300;
    if (!reply.ok) reply.error = url + ": HTTP/1.1 " + std::to_string(result->status);
    return reply;
}

std::future<HttpReply> HttpGetAsync(std::string url) {
    return std::async(std::launch::async, [u = std::move(url)] { return HttpGet(u); });
}

}  // namespace boot
