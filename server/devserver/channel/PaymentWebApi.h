#pragma once
// The game's payment web API: the channel's asynchronous status callback (POST
// "/kqrwebapi/payment", port 8001 by default). It takes two notices of the channel, each signed
// with the key the channel and the game share (HMAC-SHA256 over the notice's fields, in hex):
//   {"kind": "pay", "orderNumber": n, "paidFen": 648, "sign": s}
//   {"kind": "advert", "account": channel account, "id": notice id, "sign": s}
// An unsigned, badly signed or malformed notice changes nothing and is answered {"code": -1}; a
// paid order is still granted only for exactly its price and once (the game server's OrderDesk);
// an advert notice counts once per notice id. The key is a setting ("GAME_PAYMENT_KEY"); without
// one the devserver draws a key of its own at start-up, which only its own channel knows.
// The key never goes into a log. Thread-safe.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace devserver {

class GuardedHttpServer;

struct PaymentWebApiHooks {
    // (order number, amount paid in hundredths) -> whether the order took the payment.
    std::function<bool(const std::string& orderNumber, int64_t paidFen)> paid;
    // A channel account watched a rewarded advert -> whether a game account took it.
    std::function<bool(const std::string& channelAccount)> advertWatched;
};

class PaymentWebApi {
public:
    static constexpr const char* kPath = "/kqrwebapi/payment";
    static constexpr uint16_t kPort = 8001;
    static constexpr const char* kKeySetting = "GAME_PAYMENT_KEY";
    static constexpr size_t kMaxBodyBytes = 4096;

    PaymentWebApi(std::string key, PaymentWebApiHooks hooks);
    ~PaymentWebApi();
    PaymentWebApi(const PaymentWebApi&) = delete;
    PaymentWebApi& operator=(const PaymentWebApi&) = delete;

    // The key of the setting, or a random one when it is unset or empty.
    static std::string KeyFromSetting();
    // The signed notices the channel sends.
    static std::string PaymentNotice(const std::string& key, const std::string& orderNumber, int64_t paidFen);
    static std::string AdvertNotice(const std::string& key, const std::string& channelAccount);

    // Handles one notice body: true when it was authentic and taken.
    bool Accept(const std::string& body);

    // Serves the callback over HTTP (port 0 picks a free one); false when it cannot bind.
    bool Start(const std::string& address, uint16_t port);
    // Serves it on the first loopback host 127.0.0.N (N from 2 to 254, beginning at 2 + first % 253
    // and wrapping) whose `port` is free: runs sharing a machine each get a host of their own
    // while the port stays the one the orders name. False when every host is taken.
    bool StartOnFreeLoopback(uint16_t port, unsigned first);
    void Stop();
    uint16_t port() const { return port_; }
    const std::string& Address() const { return address_; }
    // The callback address it serves: "http://" + address + ":" + port + kPath (empty before Start).
    std::string CallbackUrl() const;
    // The channel's side: posts a signed notice over HTTP to `callbackUrl` when that is this API's
    // own address, and answers whether it was taken. Any other address is refused without a
    // request: the channel follows no address a client wrote into its pay request.
    bool PostNotice(const std::string& callbackUrl, const std::string& notice) const;

private:
    bool Bind(const std::string& address, uint16_t port);

    const std::string key_;
    PaymentWebApiHooks hooks_;
    std::mutex mutex_;
    std::set<std::string> advertIds_;  // advert notices already counted
    std::unique_ptr<GuardedHttpServer> server_;
    uint16_t port_ = 0;
    std::string address_;
    bool routed_ = false;
};

}  // namespace devserver
