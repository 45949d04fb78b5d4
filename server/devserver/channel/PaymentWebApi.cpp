/*
 * Signs, sends and checks the JSON notices that report payments and adverts. The static builders
 * sign with a key they are given, and Accept recomputes the signature with key_, so both sides
 * need the same key. Bind exposes Accept over HTTP, and PostNotice is the matching client, which
 * works only after a successful Bind has stored the address. A notice counts as taken only when
 * its hook returns true.
 */
#include "server/devserver/channel/PaymentWebApi.h"

#include <httplib.h>
#include <sodium.h>

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "platform/room/RoomLog.h"
#include "server/devserver/http/GuardedHttpServer.h"

namespace devserver {

namespace {

std::string Hex(const unsigned char* bytes, size_t size) {
    // One byte more for the NUL that sodium_bin2hex writes; pop_back drops it, so 16 bytes give 32
    // characters.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

std::string Sign(const std::string& key, const std::string& text) {
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    crypto_auth_hmacsha256_final(&state, mac);
    return Hex(mac, sizeof mac);
}

// The signed text: the kind and the fields, each prefixed by its length, so no two notices share one.
std::string Signed(std::initializer_list<std::string> fields) {
    std::string text;
    // A payment of 648 for order "A1" gives "3:pay;2:A1;3:648;".
    for (const std::string& f : fields) text += std::to_string(f.size()) + ":" + f + ";";
    return text;
}

std::string Text(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool SameSign(const std::string& a, const std::string& b) {
    // The sizes must match first, as sodium_memcmp reads the same length from both; its time does
    // not depend on where the bytes differ.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

PaymentWebApi::PaymentWebApi(std::string key, PaymentWebApiHooks hooks)
    : key_(std::move(key)),
      hooks_(std::move(hooks)),
      server_(std::make_unique<GuardedHttpServer>(HttpLimits{.maxBodyBytes = kMaxBodyBytes})) {}

PaymentWebApi::~PaymentWebApi() { Stop(); }

// Without the setting each call makes a new random key, so call it once and give that one result
// to both the signer and the checker.
std::string PaymentWebApi::KeyFromSetting() {
    if (const char* key = std::getenv(kKeySetting); key != nullptr && *key != '\0') return key;
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    return Hex(random, sizeof random);
}

std::string PaymentWebApi::PaymentNotice(const std::string& key, const std::string& orderNumber, int64_t paidFen) {
    nlohmann::ordered_json j;
    j["kind"] = "pay";
    j["orderNumber"] = orderNumber;
    j["paidFen"] = paidFen;
    // The signature covers the Signed text, not the JSON, so key order and spacing may change, but
    // the order of the fields here must match the one in Accept.
    j["sign"] = Sign(key, Signed({"pay", orderNumber, std::to_string(paidFen)}));
    return j.dump();
}

std::string PaymentWebApi::AdvertNotice(const std::string& key, const std::string& channelAccount) {
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    const std::string id = Hex(random, sizeof random);
    nlohmann::ordered_json j;
    j["kind"] = "advert";
    j["account"] = channelAccount;
    j["id"] = id;
    j["sign"] = Sign(key, Signed({"advert", channelAccount, id}));
    return j.dump();
}

bool PaymentWebApi::Accept(const std::string& body) {
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object()) return false;
    const std::string kind = Text(j, "kind");
    const std::string sign = Text(j, "sign");
    if (kind == "pay") {
        const auto fen = j.find("paidFen");
        // A decimal such as 648.0 is refused: the signed text is rebuilt from an integer.
        if (fen == j.end() || !fen->is_number_integer()) return false;
        const std::string order = Text(j, "orderNumber");
        const int64_t paid = fen->get<int64_t>();
        if (!SameSign(sign, Sign(key_, Signed({"pay", order, std::to_string(paid)})))) {
            room::Log(room::LogLevel::Warning, "payment web API: a payment notice with a wrong signature was ignored");
            return false;
        }
        return hooks_.paid && hooks_.paid(order, paid);
    }
    if (kind == "advert") {
        const std::string account = Text(j, "account");
        const std::string id = Text(j, "id");
        if (id.empty() || !SameSign(sign, Sign(key_, Signed({"advert", account, id})))) {
            room::Log(room::LogLevel::Warning, "payment web API: an advert notice with a wrong signature was ignored");
            return false;
        }
        {
            // The id is recorded only after its signature matched, so forged bodies cannot use ids
            // up. It is recorded before the hook runs, so a repeat is refused even if the hook
            // returned false.
            std::lock_guard lock(mutex_);
            if (!advertIds_.insert(id).second) return false;
        }
        return hooks_.advertWatched && hooks_.advertWatched(account);
    }
    return false;
}

bool PaymentWebApi::Bind(const std::string& address, uint16_t port) {
    // StartOnFreeLoopback may call Bind up to 253 times, and the handler is to be registered only
    // once.
    if (!routed_) {
        server_->Post(kPath, [this](const httplib::Request& req, httplib::Response& res) {
            const bool taken = Accept(req.body);
            res.status = 200;
            res.set_content(nlohmann::json{{"code", taken ? 1 : -1}}.dump(), "application/json");
        });
        routed_ = true;
    }
    const int bound = server_->Start(address, port);
    if (bound <= 0) return false;
    port_ = static_cast<uint16_t>(bound);
    address_ = address;
    return true;
}

bool PaymentWebApi::Start(const std::string& address, uint16_t port) {
    if (Bind(address, port)) return true;
    room::Log(room::LogLevel::Error, "devserver: the payment web API cannot bind " + address + ":" + std::to_string(port));
    return false;
}

// Tries the hosts in a ring with the port unchanged, and `first` picks the start. With first = 252
// the first try ends in 2 + 252 = 254, and the next wraps round to 2.
bool PaymentWebApi::StartOnFreeLoopback(uint16_t port, unsigned first) {
    constexpr unsigned kHosts = 253;  // 127.0.0.2 .. 127.0.0.254
    for (unsigned i = 0; i < kHosts; ++i) {
        if (Bind("127.0.0." + std::to_string(2 + (first + i) % kHosts), port)) return true;
    }
    room::Log(room::LogLevel::Error, "devserver: the payment web API finds no loopback host with port " +
                                         std::to_string(port) + " free");
    return false;
}

void PaymentWebApi::Stop() { server_->Stop(); }

std::string PaymentWebApi::CallbackUrl() const {
    if (address_.empty()) return {};
    return "http://" + address_ + ":" + std::to_string(port_) + kPath;
}

// The URL is compared as a whole and never parsed: the connection goes to the stored address_ and
// port_.
bool PaymentWebApi::PostNotice(const std::string& callbackUrl, const std::string& notice) const {
    if (address_.empty() || callbackUrl != CallbackUrl()) {
        room::Log(room::LogLevel::Warning, "channel: a payment's status callback is not the game's own; no notice sent");
        return false;
    }
    httplib::Client client(address_, port_);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    const auto reply = client.Post(kPath, notice, "application/json");
    if (!reply || reply->status != 200) {
        room::Log(room::LogLevel::Warning, "channel: the game's payment callback did not answer");
        return false;
    }
    const nlohmann::json j = nlohmann::json::parse(reply->body, nullptr, false);
    // A body that does not parse is not an object, and a missing code reads as 0, so both count as
    // not taken.
    return j.is_object() && j.value("code", 0) == 1;
}

}  // namespace devserver
