#pragma once
// A request handed to the game server straight, without a room server: its one reply, decoded.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/NetSystemManager.h"
#include "server/devserver/gameserver/GameServer.h"

namespace gameserver::test {

template <class R>
std::shared_ptr<R> AskDirectly(GameServer& game, net::BaseProtocol& request, const std::string& sender) {
  FillAbsentRecords(request);
  const auto replies = game.HandleMessage(sender, net::NetSystemManager::GetProtocolBytes(request), "");
  EXPECT_EQ(replies.size(), 1u);
  if (replies.size() != 1) return nullptr;
  auto decoded = net::NetSystemManager::Instance().GetProtocol(replies[0]);
  auto* typed = dynamic_cast<R*>(decoded.get());
  EXPECT_NE(typed, nullptr);
  if (!typed) return nullptr;
  decoded.release();
  return std::shared_ptr<R>(typed);
}

// A new guest's first login (a guest login without a uid makes the account).
inline devserver::LoginResult LogInNewGuest(GameServer& game) {
  devserver::LoginRequest request;
  request.parameters = {{"loginType", "0"}};
  return game.Authenticate(request);
}

}  // namespace gameserver::test
