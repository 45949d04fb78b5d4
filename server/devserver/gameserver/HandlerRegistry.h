#pragma once
// The one table of game-protocol handlers: message code -> handler. Each handler gets the
// decoded request and a context that knows the sender and collects the replies. A feature adds
// its messages with Register<T>(...) in its own Register...Handlers function, called from
// GameServer's constructor; a second registration of a code is a programming error. Every
// handler runs inside one transaction of the account database (GameServer::HandleMessage):
// a throw rolls back all it changed and sends nothing, and its pushes go out after the commit.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/core/BaseProtocol.h"
#include "server/devserver/GameServerHook.h"

namespace gameserver {

class GameServer;

struct HandlerContext {
  GameServer& server;
  const std::string& uid;       // the sender's account, bound by the login
  const std::string& roomName;  // empty in the lobby
  std::vector<devserver::Frame>& replies;

  // Encodes a reply to the sender (sent in order after the handler returns).
  void Reply(net::BaseProtocol& message);
};

class HandlerRegistry {
 public:
  using Handler = std::function<void(HandlerContext&, net::BaseProtocol&)>;

  template <class T>
  void Register(std::function<void(HandlerContext&, T&)> handler) {
    Add(T::kCode, [handler = std::move(handler)](HandlerContext& c, net::BaseProtocol& m) {
      handler(c, static_cast<T&>(m));
    });
  }
  // Null when the code has no handler.
  const Handler* Find(int32_t code) const;
  size_t Size() const { return handlers_.size(); }

 private:
  void Add(int32_t code, Handler handler);
  std::map<int32_t, Handler> handlers_;
};

}  // namespace gameserver
