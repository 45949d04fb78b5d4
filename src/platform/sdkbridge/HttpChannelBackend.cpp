#include <httplib.h>

#include "platform/log/Logger.h"
#include "platform/sdkbridge/ChannelStandIn.h"

namespace sdkbridge {

std::optional<nlohmann::json> HttpChannelBackend::Post(const std::string& path, const nlohmann::json& body) const {
    httplib::Client client(host_, port_);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    const auto reply = client.Post(path, body.dump(), "application/json");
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
        body["password"] = choice.password;
    } else {
        body["guest"] = choice.device;
    }
    const auto j = Post("/channel/login", body);
    if (!j || j->value("code", 0) != 1) return std::nullopt;
    ChannelSession s{j->value("token", std::string()), j->value("openId", std::string())};
    if (s.token.empty()) return std::nullopt;
    return s;
}

int HttpChannelBackend::Pay(const std::string& token, const std::string& orderId, const std::string& amount,
                            const std::string& callbackUrl) {
    const auto j = Post("/channel/pay",
                        {{"token", token}, {"orderId", orderId}, {"amount", amount}, {"payStatusCallBack", callbackUrl}});
    return j && j->value("code", 0) == 1 ? 1 : -1;
}

bool HttpChannelBackend::AdvertWatched(const std::string& token) {
    const auto j = Post("/channel/advert", {{"token", token}});
    return j && j->value("code", 0) == 1;
}

}  // namespace sdkbridge
