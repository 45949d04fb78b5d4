/*
 * Plays the channel's side of the bridge: each accepted request is recorded, handled by its method
 * name and answered with a JSON code through the bridge's queue, so the game sees nothing before
 * the next Deliver. A matching init must come first. Login then sets the session that adverts and
 * payments pass to the backend by its token.
 */
#include "platform/sdkbridge/ChannelStandIn.h"

#include <memory>

#include "platform/log/Logger.h"

namespace sdkbridge {

ChannelStandIn::ChannelStandIn(IChannelBackend& backend, ChannelStandInSettings settings, AndroidBridge& bridge)
    : backend_(backend), settings_(std::move(settings)), bridge_(bridge) {}

void ChannelStandIn::Answer(const std::string& callback, int code, const std::optional<std::string>& data) {
    nlohmann::json j;
    j["code"] = code;
    // Without data the key is left out altogether, as in {"code":1}.
    if (data) j["data"] = *data;
    bridge_.SendMessage(answerObject_, callback, j.dump());
}

bool ChannelStandIn::CallStatic(const std::string& className, const std::string& method,
                                const std::vector<std::string>& args) {
    if (className != kActivityClass || args.size() != 2) return false;
    const std::string& data = args[0];
    const std::string& callback = args[1];
    // Recorded before the method is looked at, so requests made before init and unknown methods
    // show up in Requests too.
    requests_.push_back({method, data, callback});
    if (method == "init") {
        const nlohmann::json j = nlohmann::json::parse(data, nullptr, false);
        // Parsing with exceptions off yields a discarded value for bad text, which is not an
        // object either.
        if (!j.is_object()) {
            Answer(callback, -1);
            return true;
        }
        // Set before the answer below, so the reply to init already goes to the object named in
        // it.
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
        // The result replaces the old session even when the login fails, which leaves none.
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
        // Watched to its end and taken by the game: 3; closed early: -2; not loaded or not
        // reported (no session, the game refused): -3.
        const bool loaded = adLoaded_;
        // One load serves one showing, whatever its outcome; a second ShowAd without a new load
        // answers -3.
        adLoaded_ = false;
        if (loaded && skipNextAdvert) {
            skipNextAdvert = false;
            Answer(callback, -2);
        } else {
            // The backend is asked only when an advert was loaded and a session exists.
            Answer(callback, loaded && session_ && backend_.WatchAdvert(session_->token) ? 3 : -3);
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
    if (!j.is_object()) {
        Answer(callback, -1);
        return;
    }
    if (payPage && !session_) session_ = backend_.Login(nextLogin);
    if (!session_) {
        Answer(callback, -1);
        return;
    }
    // A missing field or one that is not a string reads as empty text: the amount "6" is kept, the
    // number 6 is not.
    const auto text = [&j](const char* key) {
        const auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string order = text("orderId"), amount = text("amount"), payTo = text("payStatusCallBack");
    const auto charge = [this, callback, order, amount, payTo] {
        Answer(callback, session_ && backend_.Pay(session_->token, order, amount, payTo) == 1 ? 1 : -1);
    };
    if (!payPage) {
        if (cancelNextPay) {
            cancelNextPay = false;
            Answer(callback, 2);
            return;
        }
        charge();
        return;
    }
    // One page at a time: a second payment while one is asked is refused.
    if (payPageOpen_) {
        Answer(callback, -1);
        return;
    }
    // Set before the page is shown, since the page may answer within that very call and clear it
    // again.
    payPageOpen_ = true;
    // Shared, so that all copies of the answer function see the same flag and a second answer is
    // ignored.
    auto answered = std::make_shared<bool>(false);
    payPage({order, amount, text("goodsName")}, [this, answered, callback, charge](bool pay) {
        if (*answered) return;
        *answered = true;
        payPageOpen_ = false;
        if (pay) {
            charge();
        } else {
            Answer(callback, 2);
        }
    });
}

}  // namespace sdkbridge
