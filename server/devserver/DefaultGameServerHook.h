#pragma once
// The game server that the devserver runs when no other is given: it authenticates any uid and
// pushes a minimal login reply, answers no game messages and knows no friends. The full stand-in
// with accounts comes with the login work.

#include <map>
#include <string>

#include "server/devserver/GameServerHook.h"

namespace devserver {

// The leading fields of the login reply in the game codec (big-endian): int32 message code 4,
// int16 rtCode, then the strings dgMessage, uid and nickname (int16 byte count + UTF-8 each).
Frame EncodeMinimalLoginReply(int16_t rtCode, const std::string& uid, const std::string& nickname);

class DefaultGameServerHook : public GameServerHook {
 public:
  LoginResult Authenticate(const LoginRequest& request) override;
  Frame LoginRefusal(int16_t rtCode) override;
  std::vector<Frame> HandleMessage(const std::string& uid, const Frame& frame, const std::string& roomName) override;
  std::vector<std::string> FriendsOf(const std::string& uid) override;
  PlayerProfile Profile(const std::string& uid) override;
  void ForgetLogin(const std::string& uid) override;
  size_t RememberedProfiles() const { return profiles_.size(); }

 private:
  std::map<std::string, PlayerProfile> profiles_;
  int guestCounter_ = 0;
};

}  // namespace devserver
