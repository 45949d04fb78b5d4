/*
 * Maps three JSON POST routes onto a ChannelService held by reference, which must outlive the
 * endpoint. Start registers the handlers and then binds; a handler parses the body, passes its
 * text fields to the service and sends the outcome back as a code of 1 or -1. The outcome travels
 * in the body alone, because Answer sets HTTP status 200 for refusals too.
 */
#include "server/devserver/channel/ChannelEndpoint.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>

#include "platform/room/RoomLog.h"
#include "server/devserver/http/GuardedHttpServer.h"

namespace devserver {

namespace {
// A missing key and a value that is not a string both give an empty string, so {"guest": 5}
// reaches LoginGuest as an empty device and is refused there.
std::string Text(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
void Answer(httplib::Response& res, const nlohmann::json& j) {
    res.status = 200;
    res.set_content(j.dump(), "application/json");
}
}  // namespace

ChannelEndpoint::ChannelEndpoint(ChannelService& service)
    : service_(service), server_(std::make_unique<GuardedHttpServer>(HttpLimits{.maxBodyBytes = kMaxBodyBytes})) {}

ChannelEndpoint::~ChannelEndpoint() { Stop(); }

bool ChannelEndpoint::Start(const std::string& address, uint16_t port) {
    server_->Post("/channel/login", [this](const httplib::Request& req, httplib::Response& res) {
        // With exceptions off, malformed JSON gives a discarded value for which is_object() is
        // false, so both branches are skipped and the answer is -1.
        const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
        std::optional<ChannelService::Session> s;
        // The key's presence alone picks this branch: an account of the wrong type is refused, not
        // tried as a guest.
        if (body.is_object() && body.contains("account")) {
            s = service_.LoginAccount(Text(body, "account"), Text(body, "password"), req.remote_addr);
        } else if (body.is_object()) {
            s = service_.LoginGuest(Text(body, "guest"), req.remote_addr);
        }
        if (!s) {
            Answer(res, {{"code", -1}});
            return;
        }
        Answer(res, {{"code", 1}, {"token", s->token}, {"openId", s->openId}});
    });
    server_->Post("/channel/pay", [this](const httplib::Request& req, httplib::Response& res) {
        const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
        const bool paid = body.is_object() && service_.Pay(Text(body, "token"), Text(body, "orderId"), Text(body, "amount"),
                                                            Text(body, "payStatusCallBack"));
        Answer(res, {{"code", paid ? 1 : -1}});
    });
    server_->Post("/channel/advert", [this](const httplib::Request& req, httplib::Response& res) {
        const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
        const bool taken = body.is_object() && service_.WatchAdvert(Text(body, "token"));
        Answer(res, {{"code", taken ? 1 : -1}});
    });
    const int bound = server_->Start(address, port);
    if (bound <= 0) {
        room::Log(room::LogLevel::Error, "devserver: the channel endpoint cannot bind " + address);
        return false;
    }
    port_ = static_cast<uint16_t>(bound);
    return true;
}

void ChannelEndpoint::Stop() { server_->Stop(); }

}  // namespace devserver
