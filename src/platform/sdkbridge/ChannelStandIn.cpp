#include "platform/sdkbridge/ChannelStandIn.h"

#include "platform/log/Logger.h"

namespace sdkbridge {

ChannelStandIn::ChannelStandIn(IChannelBackend& backend, ChannelStandInSettings settings, AndroidBridge& bridge)
    : backend_(backend), settings_(std::move(settings)), bridge_(bridge) {}

void ChannelStandIn::Answer(const std::string& callback, int code, const std::optional<std::string>& data) {
    nlohmann::json j;
    j["code"] = code;
    if (data) j["data"] = *data;
    bridge_.SendMessage(answerObject_, callback, j.dump());
}

bool ChannelStandIn::CallStatic(const std::string& className, const std::string& method,
                                const std::vector<std::string>& args) {
    if (className != kActivityClass || args.size() != 2) return false;
    const std::string& data = args[0];
    const std::string& callback = args[1];
    requests_.push_back({method, data, callback});
    if (method == "init") {
        const nlohmann::json j = nlohmann::json::parse(data, nullptr, false);
        if (!j.is_object()) {
            Answer(callback, -1);
            return true;
        }
        answerObject_ = j.value("callbackgameobject", std::string("MySDKManager"));
        initialised_ = j.value("key", std::string()) == settings_.gameId && j.value("value", std::string()) == settings_.appKey;
        Answer(callback, initialised_ ? 1 : -1);
        return true;
    }
    if (!initialised_) {
        // The channel answers nothing before a successful init.
        engine::Logger::Warning("channel stand-in: " + method + " before init");
        return true;
    }
    if (method == "getChannelld") {
        Answer(callback, settings_.channelId);
    } else if (method == "login") {
        if (nextLogin.kind == ChannelLoginChoice::Kind::Cancel) {
            Answer(callback, 2);
            return true;
        }
        session_ = backend_.Login(nextLogin);
        if (session_) {
            Answer(callback, 1, session_->token);
        } else {
            Answer(callback, -1);
        }
    } else if (method == "switchAccount") {
        session_.reset();
        Answer(callback, 1);
    } else if (method == "loadVideoAd") {
        Answer(callback, 1);
        adLoaded_ = true;
        Answer(callback, 2);
    } else if (method == "ShowAd") {
        if (adLoaded_) {
            adLoaded_ = false;
            // The game server hears of the watched advert from the channel, not from the game.
            if (session_) backend_.AdvertWatched(session_->token);
            Answer(callback, 3);
        } else {
            Answer(callback, -3);
        }
    } else if (method == "pay") {
        Pay(callback, data);
    } else if (method == "reportLoginRoleInfo" || method == "creatingRole" || method == "levelLog" || method == "exit") {
        Answer(callback, 1);
    } else {
        return false;
    }
    return true;
}

void ChannelStandIn::Pay(const std::string& callback, const std::string& data) {
    const nlohmann::json j = nlohmann::json::parse(data, nullptr, false);
    if (!j.is_object() || !session_) {
        Answer(callback, -1);
        return;
    }
    if (cancelNextPay) {
        cancelNextPay = false;
        Answer(callback, 2);
        return;
    }
    const auto text = [&j](const char* key) {
        const auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    Answer(callback, backend_.Pay(session_->token, text("orderId"), text("amount"), text("payStatusCallBack")) == 1 ? 1 : -1);
}

}  // namespace sdkbridge
