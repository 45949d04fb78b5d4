#pragma once
// The stand-in publishing channel of the devserver: its accounts (a guest per device, or a
// named account with a password), the login tokens it hands to the game, which the game server
// asks it to verify, and its payments, which it reports to the game's payment notice with the
// amount it charged. It decides no price: the game server accepts a notice only for exactly
// the order's price. Thread-safe (the endpoint's threads and the game server's login).

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

struct ChannelSettings {
    // crypto_pwhash cost of the named accounts' passwords; tests lower it.
    uint64_t passwordOpsLimit = 2;
    size_t passwordMemLimit = 67108864;
};

class ChannelService {
public:
    // (order number, amount paid in hundredths) -> whether the game accepted the payment.
    using PaymentNotice = std::function<bool(const std::string& orderNumber, int64_t paidFen)>;

    explicit ChannelService(ChannelSettings settings = {}) : settings_(settings) {}
    void SetPaymentNotice(PaymentNotice notice);
    // (open id) -> told the game server that the account watched a rewarded advert.
    using AdvertNotice = std::function<void(const std::string& openId)>;
    void SetAdvertNotice(AdvertNotice notice);

    struct Session {
        std::string token, openId;
    };
    // A device's guest account (made on its first login).
    std::optional<Session> LoginGuest(const std::string& device);
    // A named account: made on its first login, its password checked afterwards.
    std::optional<Session> LoginAccount(const std::string& account, const std::string& password);
    // The channel account of a live token; each login replaces the account's earlier token.
    std::optional<std::string> Verify(const std::string& token) const;
    // The sign-in provider's stand-in: a signed-in user (its id) and the ID token the game
    // server verifies; a later sign-in of the user replaces the token.
    std::optional<Session> SignIn(const std::string& account);
    std::optional<std::string> VerifySignIn(const std::string& idToken) const;
    // Charges `amount` (whole units, at most two decimals) for `orderNumber` in the session of
    // `token`; true when the game accepted the payment.
    bool Pay(const std::string& token, const std::string& orderNumber, const std::string& amount);

    // Whole units with at most two decimals ("6.48", "6", "0.99") as hundredths; nothing otherwise.
    // Reports a rewarded advert watched in the session of `token`; false for an unknown token.
    bool AdvertWatched(const std::string& token);

    static std::optional<int64_t> ParseAmount(const std::string& text);

private:
    std::optional<Session> Open(const std::string& openId);

    ChannelSettings settings_;
    mutable std::mutex mutex_;
    PaymentNotice notice_;
    AdvertNotice advertNotice_;
    std::map<std::string, std::string> guests_;        // device -> open id
    std::map<std::string, std::string> accounts_;      // account -> password hash
    std::map<std::string, std::string> tokens_;        // token -> open id
    std::map<std::string, std::string> liveToken_;     // open id -> token
    std::map<std::string, std::string> idTokens_;      // ID token -> signed-in user id
    std::map<std::string, std::string> liveIdToken_;   // user id -> ID token
    uint64_t nextGuest_ = 1;
};

}  // namespace devserver
