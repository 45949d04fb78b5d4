#pragma once
// A stand-in for the publishing channel's Android activity ("com.vessa.newqvsdk.MainActivity"),
// so that the game's SDK layer runs end to end on a machine without Android. It takes the same
// requests (method name, request JSON, answer method) and answers through the bridge with the
// same JSON answers and codes as the channel: {"code": n} or {"code": n, "data": "..."}.
//
// What the channel's own screens would ask the player (which account, whether to pay) is set
// beforehand on the stand-in. Accounts, tokens and payments are the backend's (the devserver's
// channel endpoint over HTTP, or an in-process one in tests): the stand-in holds no price and
// decides no payment itself.

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdkbridge/AndroidBridge.h"

namespace sdkbridge {

struct ChannelLoginChoice {
    enum class Kind : std::uint8_t { Guest, Account, Cancel };
    Kind kind = Kind::Guest;
    std::string account, password;  // Account only
    std::string device = "stand-in-device";  // the guest's device id
};

struct ChannelSession {
    std::string token;   // handed to the game, which has its game server verify it
    std::string openId;  // the channel account
};

class IChannelBackend {
public:
    virtual ~IChannelBackend() = default;
    virtual std::optional<ChannelSession> Login(const ChannelLoginChoice& choice) = 0;
    // The channel charges `amount` for `orderId` and tells the game's payment callback; 1 paid,
    // -1 refused (unknown order, wrong amount, failed session).
    virtual int Pay(const std::string& token, const std::string& orderId, const std::string& amount,
                    const std::string& callbackUrl) = 0;
    // The player of the session watched a rewarded advert to its end; the channel tells the game
    // (which grants what an advert unlocks only on that word). False when it was not taken.
    virtual bool WatchAdvert(const std::string& token) = 0;
};

// What the channel's pay page shows the player, who pays or cancels there.
struct ChannelPayPage {
    std::string orderId, amount, goodsName;
};
using ChannelPayPageShow = std::function<void(const ChannelPayPage& page, std::function<void(bool pay)> answer)>;

struct ChannelStandInSettings {
    std::string gameId;   // the channel's numeric game id, as text
    std::string appKey;   // the channel app key
    int channelId = 7;    // answered to "getChannelld" in "code"
};

class ChannelStandIn final : public IAndroidSide {
public:
    static constexpr const char* kActivityClass = "com.vessa.newqvsdk.MainActivity";

    ChannelStandIn(IChannelBackend& backend, ChannelStandInSettings settings, AndroidBridge& bridge = AndroidBridge::Instance());

    // What the player does on the channel's next login screen, and on its next payment sheet.
    ChannelLoginChoice nextLogin;
    bool cancelNextPay = false;
    bool skipNextAdvert = false;  // the player closes the next advert before its end
    // The channel's own pay page, shown to a person (the app's popup): the payment waits for the
    // answer, given once. Without it the payment is answered at once (cancelNextPay). A player
    // not signed in to the channel is signed in as the guest of `nextLogin` first, as the
    // channel's pay sheet would ask.
    ChannelPayPageShow payPage;
    [[nodiscard]] bool payPageOpen() const { return payPageOpen_; }

    struct Request {
        std::string method, data, callback;
    };
    const std::vector<Request>& Requests() const { return requests_; }
    const std::optional<ChannelSession>& Session() const { return session_; }
    bool Initialised() const { return initialised_; }

    bool CallStatic(const std::string& className, const std::string& method,
                    const std::vector<std::string>& args) override;
    std::optional<std::string> StaticObject(const std::string&, const std::string&, bool) override { return std::nullopt; }
    std::optional<std::string> CallObject(const std::string&, const std::string&, const std::vector<std::string>&) override {
        return std::nullopt;
    }
    PermissionAnswer RequestPermission(const std::string&) override { return PermissionAnswer::Granted; }

private:
    void Answer(const std::string& callback, int code, const std::optional<std::string>& data = std::nullopt);
    void Pay(const std::string& callback, const std::string& data);

    IChannelBackend& backend_;
    ChannelStandInSettings settings_;
    AndroidBridge& bridge_;
    std::string answerObject_ = "MySDKManager";
    bool initialised_ = false;
    bool adLoaded_ = false;
    bool payPageOpen_ = false;
    std::optional<ChannelSession> session_;
    std::vector<Request> requests_;
};

// The devserver's channel endpoint: POST /channel/login, /channel/pay and /channel/advert with
// JSON bodies.
class HttpChannelBackend final : public IChannelBackend {
public:
    HttpChannelBackend(std::string host, int port) : host_(std::move(host)), port_(port) {}
    std::optional<ChannelSession> Login(const ChannelLoginChoice& choice) override;
    int Pay(const std::string& token, const std::string& orderId, const std::string& amount,
            const std::string& callbackUrl) override;
    bool WatchAdvert(const std::string& token) override;

private:
    std::optional<nlohmann::json> Post(const std::string& path, const nlohmann::json& body) const;
    std::string host_;
    int port_;
};

}  // namespace sdkbridge
