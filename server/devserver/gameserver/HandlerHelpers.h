#pragma once
// Small pieces the handler families share: the text of an optional string, the sender check
// (the uid a request names is the client's word: the session's own account is the only one a
// request may speak for); the complete balances record of a reply is MoneyTotals (PlayerHandlers.h).

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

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

// Whether a player-written name holds a word of the server's filter list (ASCII case folded).
inline bool ContainsFilteredWord(const std::string& name, const std::vector<std::string>& words) {
  auto lower = [](std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  const std::string text = lower(name);
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return !w.empty() && text.find(lower(w)) != std::string::npos; });
}

}  // namespace gameserver
