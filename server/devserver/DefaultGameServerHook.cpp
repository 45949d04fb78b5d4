/*
 * Answers logins without a real game server and supplies the session secret and encoding helpers
 * that go with them. Authenticate settles on a uid, stores the nickname in profiles_ and encodes
 * the reply. Profile reads that same map later, and ForgetLogin removes the entry. Session secrets
 * live in a separate map by uid, written on issue and compared on check.
 */
#include "server/devserver/DefaultGameServerHook.h"

#include <sodium.h>

#include <chrono>
#include <random>

#include "platform/room/RoomLog.h"

namespace devserver {

// The first match wins. A missing key gives an empty string, just like an empty value, and
// Authenticate's fallbacks rely on that.
std::string LoginRequest::Get(const std::string& key) const {
  for (const auto& [k, v] : parameters) {
    if (k == key) return v;
  }
  return {};
}

bool ConstantTimeEquals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differences are gathered over the whole length with no early exit, so the time taken does not
  // tell where the first mismatch is. Only a length mismatch returns early.
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string HexBytes(const unsigned char* bytes, size_t n) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

std::string NewSessionSecret() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return HexBytes(bytes, sizeof bytes);
}

int64_t UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int64_t UnixMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool GameServerHook::CheckSessionSecret(const std::string& uid, const std::string& secret) {
  auto it = sessionSecrets_.find(uid);
  // An empty secret is refused before any comparison, as is a uid that was never issued one.
  return it != sessionSecrets_.end() && !secret.empty() && ConstantTimeEquals(it->second, secret);
}

std::string GameServerHook::IssueSessionSecret(const std::string& uid, const LoginRequest& request) {
  (void)request;
  std::string secret = NewSessionSecret();
  // A new secret replaces the uid's earlier one, which stops matching from here on.
  sessionSecrets_[uid] = secret;
  return secret;
}

namespace {
void PutShort(Frame& f, int16_t v) {
  auto u = static_cast<uint16_t>(v);
  // High byte first: 2001 is 0x07D1 and goes out as 07, D1.
  f.push_back(static_cast<uint8_t>(u >> 8));
  f.push_back(static_cast<uint8_t>(u));
}
void PutString(Frame& f, const std::string& s) {
  PutShort(f, static_cast<int16_t>(s.size()));
  f.insert(f.end(), s.begin(), s.end());
}
}  // namespace

Frame EncodeMinimalLoginReply(int16_t rtCode, const std::string& uid, const std::string& nickname) {
  Frame f = {0, 0, 0, 4};
  PutShort(f, rtCode);
  PutString(f, "");
  // 32767 is the largest length the signed 16-bit count can carry; a longer string would wrap it
  // negative.
  PutString(f, uid.substr(0, 32767));
  PutString(f, nickname.substr(0, 32767));
  return f;
}

LoginResult DefaultGameServerHook::Authenticate(const LoginRequest& request) {
  LoginResult result;
  result.uid = request.Get("uid");
  if (result.uid.empty()) result.uid = request.claimedUserId;
  if (result.uid.empty()) {
    std::random_device rd;
    result.uid = "guest-" + std::to_string(++guestCounter_) + "-" + std::to_string(rd() % 1000000);
  }
  result.nickname = request.Get("nickname");
  // Creates an empty profile for a new uid. A login without a nickname keeps the stored name:
  // after "Bo", an empty one still replies "Bo".
  PlayerProfile& profile = profiles_[result.uid];
  if (!result.nickname.empty()) profile.name = result.nickname;
  result.nickname = profile.name;
  result.accepted = true;
  result.loginReply = EncodeMinimalLoginReply(2001, result.uid, result.nickname);
  return result;
}

Frame DefaultGameServerHook::LoginRefusal(int16_t rtCode) { return EncodeMinimalLoginReply(rtCode, "", ""); }

std::vector<Frame> DefaultGameServerHook::HandleMessage(const std::string& uid, const Frame& frame,
                                                        const std::string& roomName) {
  (void)roomName;
  room::Log(room::LogLevel::Info, "no game server behind the devserver: message of " + std::to_string(frame.size()) +
                                      " bytes from " + uid + " left unanswered");
  return {};
}

std::vector<std::string> DefaultGameServerHook::FriendsOf(const std::string& uid) {
  (void)uid;
  return {};
}

PlayerProfile DefaultGameServerHook::Profile(const std::string& uid) {
  auto it = profiles_.find(uid);
  return it == profiles_.end() ? PlayerProfile{} : it->second;
}

void DefaultGameServerHook::ForgetLogin(const std::string& uid) {
  profiles_.erase(uid);
  GameServerHook::ForgetLogin(uid);
}

}  // namespace devserver
