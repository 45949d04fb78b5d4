#pragma once
// Small pieces the handler families share: the text of an optional string, the sender check
// (the uid a request names is the client's word: the session's own account is the only one a
// request may speak for); the complete balances record of a reply is MoneyTotals (PlayerHandlers.h).

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "core/text/TextFold.h"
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

// Whether a player-written name holds a word of the server's filter list, both in their matching
// fold (case, full-width and decomposed forms, invisible characters, marks and look-alikes).
inline bool ContainsFilteredWord(const std::string& name, const std::vector<std::string>& words) {
  const std::string text = core::FoldedUtf8(name);
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) {
    const std::string word = core::FoldedUtf8(w);
    return !word.empty() && text.find(word) != std::string::npos;
  });
}

}  // namespace gameserver
