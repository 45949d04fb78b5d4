// The social family: adding a player by nick name (15 -> 16, and 17 to the target when it is
// online, or 20 at once from a demo account that accepts), answering a request (18 -> 19, and 20
// to the proposer), removing a friend (230 ->
// 231), and chat lines relayed to the active players of the sender's room, the sender
// included, under the sender's own actor number. A request speaks for its
// sender only; names shown to the other side are the accounts' own, not the request's; an answer
// is taken only for a request that is open.

#include <algorithm>

#include "net/messages/AllMessages.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/ResultCodes.h"

namespace gameserver {
namespace {

void AddFriend(HandlerContext& c, net::C2S_FriendAdd& m) {
  net::S2C_FriendAdd reply;
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    c.Reply(reply);
  };
  if (m.proposerId.value_or("") != c.uid) {
    room::Log(room::LogLevel::Warning, "game server: " + c.uid + " sent a friend request as '" + m.proposerId.value_or("") + "': refused");
    answer(rt::kBadParameters);
    return;
  }
  AccountStore& store = c.server.store();
  const std::optional<Account> target = store.FindByNickname(m.targetName.value_or(""));
  if (!target) return answer(rt::kNoSuchPlayer);
  if (target->uid == c.uid) return answer(rt::kSelf);
  if (store.AreFriends(c.uid, target->uid)) return answer(rt::kAlreadyFriends);
  devserver::ServerApi* api = c.server.serverApi();
  const std::vector<DemoAccount>& accepting = c.server.settings().demo.acceptingAccounts;
  if (std::any_of(accepting.begin(), accepting.end(), [&](const DemoAccount& a) { return a.uid == target->uid; })) {
    // The demo account answers yes at once: the request's reply, then the answer, in that order.
    store.AddFriendship(c.uid, target->uid, api ? api->NowMs() : 0);
    answer(rt::kOk);
    net::S2C_FriendConfirmTarget yes;
    yes.rtCode = rt::kOk;
    yes.result = true;
    yes.proposerId = target->uid;
    yes.proposerName = target->nickname;
    c.Reply(yes);
    return;
  }
  if (!api || !api->IsOnline(target->uid)) return answer(rt::kNotOnline);
  store.AddFriendRequest(c.uid, target->uid, api->NowMs());
  const std::optional<Account> proposer = store.Find(c.uid);
  net::S2C_FriendAddTarget push;
  push.rtCode = rt::kOk;
  push.proposerId = c.uid;
  push.proposerName = proposer ? proposer->nickname : std::string();
  c.server.Push(target->uid, push);
  answer(rt::kOk);
}

// In the answer, proposerId is the answering player and targetId the one who asked.
void ConfirmFriend(HandlerContext& c, net::C2S_FriendConfirm& m) {
  net::S2C_FriendConfirm reply;
  const std::string asker = m.targetId.value_or("");
  AccountStore& store = c.server.store();
  if (m.proposerId.value_or("") != c.uid || !store.TakeFriendRequest(asker, c.uid)) {
    room::Log(room::LogLevel::Warning, "game server: " + c.uid + " answered no open friend request of '" + asker + "'");
    reply.rtCode = rt::kBadParameters;
    c.Reply(reply);
    return;
  }
  devserver::ServerApi* api = c.server.serverApi();
  if (m.result) store.AddFriendship(asker, c.uid, api ? api->NowMs() : 0);
  reply.rtCode = rt::kOk;
  c.Reply(reply);
  const std::optional<Account> answering = store.Find(c.uid);
  net::S2C_FriendConfirmTarget push;
  push.rtCode = rt::kOk;
  push.result = m.result;
  push.proposerId = c.uid;
  push.proposerName = answering ? answering->nickname : std::string();
  c.server.Push(asker, push);
}

void DeleteFriend(HandlerContext& c, net::C2S_DeleteFriend& m) {
  net::S2C_DeleteFriend reply;
  const std::string other = m.friend_.value_or("");
  AccountStore& store = c.server.store();
  const std::optional<Account> friendAccount = store.Find(other);
  if (m.uid.value_or("") != c.uid || !store.RemoveFriendship(c.uid, other)) {
    room::Log(room::LogLevel::Warning, "game server: " + c.uid + " removed no friend '" + other + "'");
    reply.rtCode = rt::kBadParameters;
    reply.dgMessage = std::string();
  } else {
    reply.rtCode = rt::kOk;
    reply.dgMessage = friendAccount ? friendAccount->nickname : std::string();
  }
  c.Reply(reply);
}

// UTF-16 units of a UTF-8 text (characters past the basic plane count two).
size_t Utf16Units(const std::string& text) {
  size_t units = 0;
  for (unsigned char ch : text) {
    if ((ch & 0xC0) != 0x80) units += ch >= 0xF0 ? 2 : 1;
  }
  return units;
}

constexpr size_t kMostChatUnits = 30;
constexpr int kEmojis = 9;

// The line goes out as sent, to the room's active players; the speaker is the sender, whose
// actor number the line must carry.
void Chat(HandlerContext& c, net::C2S_Chat& m) {
  devserver::ServerApi* api = c.server.serverApi();
  const std::string content = m.content.value_or("");
  const int actor = api ? api->ActorOf(c.uid) : 0;
  const bool text = m.type == 0 && !content.empty() && Utf16Units(content) <= kMostChatUnits;
  const bool emoji = m.type == 1 && content.size() == 1 && content[0] >= '0' && content[0] < '0' + kEmojis;
  std::string why;
  if (c.roomName.empty() || actor == 0) {
    why = "outside a room";
  } else if (m.id != actor) {
    why = "for player " + std::to_string(m.id) + " (it is " + std::to_string(actor) + ")";
  } else if (!text && !emoji) {
    why = "of type " + std::to_string(m.type) + " that is not a line";
  }
  if (!why.empty()) {
    room::Log(room::LogLevel::Warning, "game server: chat of " + c.uid + " " + why + ": dropped");
    return;
  }
  for (const std::string& mate : api->RoomMatesOf(c.uid)) c.server.Push(mate, m);
}

}  // namespace

void RegisterFriendHandlers(HandlerRegistry& registry) {
  registry.Register<net::C2S_FriendAdd>(AddFriend);
  registry.Register<net::C2S_FriendConfirm>(ConfirmFriend);
  registry.Register<net::C2S_DeleteFriend>(DeleteFriend);
  registry.Register<net::C2S_Chat>(Chat);
}

}  // namespace gameserver
