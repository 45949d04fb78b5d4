#pragma once
// Small pieces the handler families share: the text of an optional string, the sender check
// (the uid a request names is the client's word: the session's own account is the only one a
// request may speak for); the complete balances record of a reply is MoneyTotals (PlayerHandlers.h).

#include <memory>
#include <string>

#include "net/messages/AllMessages.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/gameserver/HandlerRegistry.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace gameserver {

inline const std::string& TextOf(const net::String& s) {
  static const std::string kEmpty;
  return s ? *s : kEmpty;
}

// True when the request names its sender's own account; logs and refuses any other.
inline bool SpeaksForSender(const HandlerContext& c, const net::String& uid) {
  if (uid && !c.uid.empty() && *uid == c.uid) return true;
  room::Log(room::LogLevel::Warning, "game server: " + c.uid + " sent a request for '" + TextOf(uid) + "': refused");
  return false;
}

}  // namespace gameserver
