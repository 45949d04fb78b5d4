/*
 * Answers come from the test's callbacks and maps, with a fixed fallback where none is set, and
 * what arrives is kept in public members the test reads afterwards. Logins and messages are
 * recorded before their callback runs, so a callback already finds its own call in the list.
 * Nothing here locks these members.
 */
#include "server/devserver/ScriptedGameServerHook.h"

#include "server/devserver/DefaultGameServerHook.h"

namespace devserver {

LoginResult ScriptedGameServerHook::Authenticate(const LoginRequest& request) {
  logins.push_back(request);
  if (onAuthenticate) return onAuthenticate(request);
  LoginResult result;
  result.uid = request.Get("uid");
  result.nickname = request.Get("nickname");
  // The uid alone decides: a login without a nickname is accepted, while an empty uid gives code
  // 4007 and "no uid".
  result.accepted = !result.uid.empty();
  result.refusalMessage = result.accepted ? "" : "no uid";
  result.loginReply = EncodeMinimalLoginReply(result.accepted ? 2001 : 4007, result.uid, result.nickname);
  return result;
}

std::optional<LoginResult> ScriptedGameServerHook::BeginLogin(uint64_t ticket, const LoginRequest& request,
                                                              const LoginOrigin& origin) {
  // A held login reaches neither `logins` nor `onAuthenticate`; its ticket is not kept, so only
  // the count shows it.
  if (!holdLogins) return GameServerHook::BeginLogin(ticket, request, origin);
  ++held;
  return std::nullopt;
}

Frame ScriptedGameServerHook::LoginRefusal(int16_t rtCode) { return EncodeMinimalLoginReply(rtCode, "", ""); }

std::vector<Frame> ScriptedGameServerHook::HandleMessage(const std::string& uid, const Frame& frame,
                                                         const std::string& roomName) {
  received.push_back({uid, frame, roomName});
  if (onMessage) return onMessage(uid, frame, roomName);
  return {frame};
}

std::vector<std::string> ScriptedGameServerHook::FriendsOf(const std::string& uid) {
  auto it = friends.find(uid);
  // Looked up with find, since operator[] would add an empty entry to the test's map.
  return it == friends.end() ? std::vector<std::string>{} : it->second;
}

PlayerProfile ScriptedGameServerHook::Profile(const std::string& uid) {
  auto it = profiles.find(uid);
  return it == profiles.end() ? PlayerProfile{} : it->second;
}

void ScriptedGameServerHook::OnRoomJoined(const std::string& uid, const std::string& roomName, bool isMatch) {
  roomChanges.push_back({uid, roomName, true, isMatch, false});
}

void ScriptedGameServerHook::OnRoomLeft(const std::string& uid, const std::string& roomName, bool isMatch,
                                        bool inactive) {
  // Joins and leaves share one list, which keeps their order across players and rooms.
  roomChanges.push_back({uid, roomName, false, isMatch, inactive});
}

void ScriptedGameServerHook::OnRoomSessionStarted(const std::string& roomName, const std::string& sceneName,
                                                  const RoomScene& room) {
  (void)room;
  sessions.emplace_back(roomName, sceneName);
}

void ScriptedGameServerHook::OnRoomSceneWritten(const std::string& roomName, const std::string& sceneName) {
  scenesWritten.emplace_back(roomName, sceneName);
}

void ScriptedGameServerHook::OnRoomTicksRelayed(const std::string& roomName, int ticks, int stepMs, int players) {
  (void)players;
  // Overwrites the room's entry: reports of 10 and then 20 ticks leave 20, not 30.
  relayed[roomName] = {ticks, stepMs};
}

}  // namespace devserver
