#pragma once
// The stand-in publishing channel of the devserver: its accounts (a guest per device, or a
// named account with a password), the login tokens it hands to the game, which the game server
// asks it to verify, and its payments and watched adverts, which it reports to the game's
// payment web API as notices signed with the key the two share (PaymentWebApi). It decides no
// price: the game server accepts a notice only for exactly the order's price. Thread-safe (the
// endpoint's threads and the game server's login).
//
// Accounts live in SQLite (the devserver's "channel.db"; in memory when no path is set). Tokens
// are kept in memory under a lock that is never held across a password hash or a query, so the
// game server's Verify, called on the room thread, waits for neither. Password hashes run on the
// caller's thread (the endpoint's), a few at once and fewer for one address; a login past either
// bound is refused at once, as is a new account past an address's hourly allowance.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

struct ChannelSettings {
    // crypto_pwhash cost of the named accounts' passwords; tests lower it.
    uint64_t passwordOpsLimit = 2;
    size_t passwordMemLimit = 67108864;
    // The key of the notices to the game's payment web API (never logged).
    std::string notifyKey;
};

struct ChannelAccountSettings {
    // The accounts' database; empty keeps them in memory.
    std::string databasePath;
    // Hashes running at once, in all and for one address; accounts one address may make an hour.
    size_t hashesAtOnce = 4;
    size_t hashesPerAddress = 2;
    size_t newAccountsPerAddressPerHour = 64;
    // Runs before every password hash or check (tests hold logins inside it).
    std::function<void()> beforeHash;
};

class ChannelService {
public:
    // A signed notice's body -> whether the game took it (the payment web API's answer).
    using PaymentNotice = std::function<bool(const std::string& signedNotice)>;

    // Throws std::runtime_error when the database cannot be opened.
    explicit ChannelService(ChannelSettings settings = {}, ChannelAccountSettings accounts = {});
    ~ChannelService();
    ChannelService(const ChannelService&) = delete;
    ChannelService& operator=(const ChannelService&) = delete;
    void SetPaymentNotice(PaymentNotice notice);
    // (the pay request's status callback address, signed notice) -> whether the game took it.
    // Set, it carries the notices of payments in place of the in-process one: the channel posts
    // them to the game's callback (the poster refuses every address but the game's own).
    using PaymentPost = std::function<bool(const std::string& callbackUrl, const std::string& signedNotice)>;
    void SetPaymentPost(PaymentPost post);

    struct Session {
        std::string token, openId;
    };
    // A device's guest account (made on its first login). `address`: the caller's, which the
    // allowance of new accounts counts by (empty: an in-process caller, not counted).
    std::optional<Session> LoginGuest(const std::string& device, const std::string& address = {});
    // A named account: made on its first login, its password checked afterwards.
    std::optional<Session> LoginAccount(const std::string& account, const std::string& password,
                                        const std::string& address = {});
    // The channel account of a live token; each login replaces the account's earlier token.
    std::optional<std::string> Verify(const std::string& token) const;
    // The sign-in provider's stand-in: a signed-in user (its id) and the ID token the game
    // server verifies; a later sign-in of the user replaces the token.
    std::optional<Session> SignIn(const std::string& account);
    std::optional<std::string> VerifySignIn(const std::string& idToken) const;
    // Charges `amount` (whole units, at most two decimals) for `orderNumber` in the session of
    // `token`; true when the game accepted the payment. The notice goes to `callbackUrl` through
    // the payment post when one is set, else to the in-process notice.
    bool Pay(const std::string& token, const std::string& orderNumber, const std::string& amount,
             const std::string& callbackUrl = {});
    // The player of `token` watched a rewarded advert to its end; true when the game took it.
    bool WatchAdvert(const std::string& token);

    // Whole units with at most two decimals ("6.48", "6", "0.99") as hundredths; nothing otherwise.
    static std::optional<int64_t> ParseAmount(const std::string& text);

    // Logins refused because a bound was reached, since the start.
    uint64_t RefusedLogins() const;

private:
    struct Db;
    std::optional<Session> Open(const std::string& openId);
    // Takes a hash slot for `address`; false when none is free. ReleaseHash gives it back.
    bool TakeHash(const std::string& address);
    void ReleaseHash(const std::string& address);
    // Whether `address` may make one more account now (and counts it when it may).
    bool MayMakeAccount(const std::string& address);

    ChannelSettings settings_;
    ChannelAccountSettings accounts_;
    std::unique_ptr<Db> db_;
    mutable std::mutex hashMutex_;
    size_t hashesRunning_ = 0;
    std::map<std::string, size_t> hashesByAddress_;
    uint64_t refused_ = 0;
    mutable std::mutex mutex_;  // the tokens and the notice only
    PaymentNotice notice_;
    PaymentPost post_;
    std::map<std::string, std::string> tokens_;        // token -> open id
    std::map<std::string, std::string> liveToken_;     // open id -> token
    std::map<std::string, std::string> idTokens_;      // ID token -> signed-in user id
    std::map<std::string, std::string> liveIdToken_;   // user id -> ID token
};

}  // namespace devserver
