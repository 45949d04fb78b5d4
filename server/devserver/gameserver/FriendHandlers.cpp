// The friend requests: adding a player by nick name (15 -> 16, and 17 to the target when it is
// online) and answering a request (18 -> 19, and 20 to the proposer). A request speaks for its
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

}  // namespace

void RegisterFriendHandlers(HandlerRegistry& registry) {
  registry.Register<net::C2S_FriendAdd>(AddFriend);
  registry.Register<net::C2S_FriendConfirm>(ConfirmFriend);
}

}  // namespace gameserver
