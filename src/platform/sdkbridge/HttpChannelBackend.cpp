/*
 * Sends logins, payments and adverts to the channel endpoint as blocking JSON posts. Post reduces
 * transport errors, other statuses and replies that are not objects to an empty result, and the
 * public methods then accept nothing but code 1.
 */
#include <httplib.h>

#include "platform/log/Logger.h"
#include "platform/sdkbridge/ChannelStandIn.h"

namespace sdkbridge {
namespace {

// The endpoint's answers are read by their fields' types: a field of another type is absent, so a
// mistyped answer is a failed one, never a thrown one.
int CodeOf(const nlohmann::json& j) {
    const auto it = j.find("code");
    // The fallback 0 differs from 1, the one code the callers take as success.
    return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
}

std::string TextOf(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<nlohmann::json> HttpChannelBackend::Post(const std::string& path, const nlohmann::json& body) const {
    httplib::Client client(host_, port_);
    // Both limits are in seconds, and the calling thread waits that long at worst for each stage.
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    const auto reply = client.Post(path, body.dump(), "application/json");
    // The reply is empty when the transfer itself failed, so it is tested before its status is
    // read.
    if (!reply || reply->status != 200) {
        engine::Logger::Warning("channel endpoint " + path + " did not answer");
        return std::nullopt;
    }
    nlohmann::json j = nlohmann::json::parse(reply->body, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    return j;
}

std::optional<ChannelSession> HttpChannelBackend::Login(const ChannelLoginChoice& choice) {
    nlohmann::json body;
    if (choice.kind == ChannelLoginChoice::Kind::Account) {
        body["account"] = choice.account;
        // Every kind other than Account takes the branch below and signs in by device id.
        body["password"] = choice.password;
    } else {
        body["guest"] = choice.device;
    }
    const auto j = Post("/channel/login", body);
    if (!j || CodeOf(*j) != 1) return std::nullopt;
    ChannelSession s{TextOf(*j, "token"), TextOf(*j, "openId")};
    // A session without a token is no use, as payments and adverts name the session by it; code 1
    // with no token therefore counts as a failed login.
    if (s.token.empty()) return std::nullopt;
    return s;
}

int HttpChannelBackend::Pay(const std::string& token, const std::string& orderId, const std::string& amount,
                            const std::string& callbackUrl) {
    const auto j = Post("/channel/pay",
                        {{"token", token}, {"orderId", orderId}, {"amount", amount}, {"payStatusCallBack", callbackUrl}});
    return j && CodeOf(*j) == 1 ? 1 : -1;
}

bool HttpChannelBackend::WatchAdvert(const std::string& token) {
    const auto j = Post("/channel/advert", {{"token", token}});
    return j && CodeOf(*j) == 1;
}

}  // namespace sdkbridge
