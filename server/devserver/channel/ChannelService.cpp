#include "server/devserver/channel/ChannelService.h"

#include <sodium.h>

#include <stdexcept>

#include <cctype>

namespace devserver {

namespace {
std::string RandomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    hex.pop_back();
    return hex;
}
}  // namespace

std::optional<int64_t> ChannelService::ParseAmount(const std::string& text) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string cents = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (whole.empty() || whole.size() > 12 || cents.size() > 2 || (dot != std::string::npos && cents.empty())) {
    return std::nullopt;
  }
  for (const char c : whole + cents) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  int64_t fen = std::stoll(whole) * 100;
  if (cents.size() == 1) fen += (cents[0] - '0') * 10;
  if (cents.size() == 2) fen += std::stoll(cents);
  return fen;
}


void ChannelService::SetPaymentNotice(PaymentNotice notice) {
    std::lock_guard lock(mutex_);
    notice_ = std::move(notice);
}

std::optional<ChannelService::Session> ChannelService::Open(const std::string& openId) {
    const std::string token = RandomHex(24);
    if (auto it = liveToken_.find(openId); it != liveToken_.end()) tokens_.erase(it->second);
    liveToken_[openId] = token;
    tokens_[token] = openId;
    return Session{token, openId};
}

std::optional<ChannelService::Session> ChannelService::LoginGuest(const std::string& device) {
    if (device.empty() || device.size() > 128) return std::nullopt;
    std::lock_guard lock(mutex_);
    auto [it, added] = guests_.try_emplace(device);
    if (added) it->second = "guest" + std::to_string(nextGuest_++);
    return Open(it->second);
}

std::optional<ChannelService::Session> ChannelService::LoginAccount(const std::string& account, const std::string& password) {
    if (account.empty() || account.size() > 64 || password.size() < 6 || password.size() > 64) return std::nullopt;
    std::lock_guard lock(mutex_);
    const std::string openId = "acct_" + account;
    if (auto it = accounts_.find(account); it != accounts_.end()) {
        if (crypto_pwhash_str_verify(it->second.c_str(), password.c_str(), password.size()) != 0) return std::nullopt;
        return Open(openId);
    }
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.c_str(), password.size(), settings_.passwordOpsLimit, settings_.passwordMemLimit) != 0) {
        return std::nullopt;
    }
    accounts_[account] = hash;
    return Open(openId);
}

std::optional<std::string> ChannelService::Verify(const std::string& token) const {
    std::lock_guard lock(mutex_);
    const auto it = tokens_.find(token);
    if (it == tokens_.end()) return std::nullopt;
    return it->second;
}

std::optional<ChannelService::Session> ChannelService::SignIn(const std::string& account) {
    if (account.empty() || account.size() > 64) return std::nullopt;
    std::lock_guard lock(mutex_);
    const std::string userId = "gp_" + account;
    const std::string idToken = RandomHex(32);
    if (auto it = liveIdToken_.find(userId); it != liveIdToken_.end()) idTokens_.erase(it->second);
    liveIdToken_[userId] = idToken;
    idTokens_[idToken] = userId;
    return Session{idToken, userId};
}

std::optional<std::string> ChannelService::VerifySignIn(const std::string& idToken) const {
    std::lock_guard lock(mutex_);
    const auto it = idTokens_.find(idToken);
    if (it == idTokens_.end()) return std::nullopt;
    return it->second;
}

void ChannelService::SetAdvertNotice(AdvertNotice notice) {
    std::lock_guard lock(mutex_);
    advertNotice_ = std::move(notice);
}

bool ChannelService::AdvertWatched(const std::string& token) {
    AdvertNotice notice;
    std::string openId;
    {
        std::lock_guard lock(mutex_);
        const auto it = tokens_.find(token);
        if (it == tokens_.end()) return false;
        openId = it->second;
        notice = advertNotice_;
    }
    if (!notice) return false;
    notice(openId);
    return true;
}

bool ChannelService::Pay(const std::string& token, const std::string& orderNumber, const std::string& amount) {
    PaymentNotice notice;
    {
        std::lock_guard lock(mutex_);
        if (!tokens_.contains(token)) return false;
        notice = notice_;
    }
    const std::optional<int64_t> fen = ParseAmount(amount);
    if (!fen || !notice) return false;
    return notice(orderNumber, *fen);
}

}  // namespace devserver
