/*
 * Moves the player between lobby and rooms, runs the match search and sends account requests such
 * as hero upgrades, unlocks and bindings. Server replies reach listeners registered in the
 * constructor, while room-client notifications drive joining and leaving. A move to another room
 * runs in stages: LeaveRoom stores the target in nextEnterRoom, OnJoinedLobby joins it, and
 * OnJoinedRoom clears it and reloads the scene. The search state lives in the room's MatchingTime
 * property, where -1 means no search. The last room's name is kept in the preferences so the
 * server can be asked about a return.
 */
#include "session/TutorialMenuMgr.h"

#include "core/audio/AudioClipManager.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "player/store/Binding.h"
#include "player/store/UserDataManager.h"

#include "core/prefs/PlayerPrefsManager.h"
#include "net/ApiMessage.h"
#include "net/rules/Guid.h"
#include "platform/log/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "session/LogManager.h"
#include "platform/room/NuvonNetwork.h"
#include "session/ReconnectManager.h"

namespace session {
namespace {
const char* const kTutorialTitle = "提示";

std::string LastJoinRoomName() {
  return core::PlayerPrefsManager::GetPlayerPrefs<std::string>(core::PlayerPrefsKey::LastJoinRoomName, "");
}
// An empty name means there is no room to return to; CheckReconnectRoom then sends nothing.
void SetLastJoinRoomName(const std::string& name) {
  core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::LastJoinRoomName, name);
}
}  // namespace

TutorialMenuMgr::TutorialMenuMgr(room::NetworkingPeer& peer, net::NetSystemManager& net, const SessionHooks& hooks,
                                 std::function<double()> timeSinceLevelLoad)
    : room::KelBehaviour(peer), net_(net), hooks_(hooks), time_(std::move(timeSinceLevelLoad)) {
  // Each registration has its counterpart in the destructor. A listener added here must be removed
  // there too, or the messaging layer would call a destroyed object.
  net_.AddListener<net::S2C_CheckUser, TutorialMenuMgr>(this, &TutorialMenuMgr::OnCheckUser);
  net_.AddListener<net::S2C_MatchCancel, TutorialMenuMgr>(this, &TutorialMenuMgr::OnMatchCancel);
  net_.AddListener<net::S2C_Assoc, TutorialMenuMgr>(this, &TutorialMenuMgr::OnAssoc);
  net_.AddListener<net::S2C_Match, TutorialMenuMgr>(this, &TutorialMenuMgr::OnMatch);
  net_.AddListener<net::S2C_Powerup, TutorialMenuMgr>(this, &TutorialMenuMgr::OnPowerup);
  net_.AddListener<net::S2C_UnlockRole, TutorialMenuMgr>(this, &TutorialMenuMgr::OnUnlockRole);
}

TutorialMenuMgr::~TutorialMenuMgr() {
  net_.RemoveListener<net::S2C_CheckUser, TutorialMenuMgr>(this, &TutorialMenuMgr::OnCheckUser);
  net_.RemoveListener<net::S2C_MatchCancel, TutorialMenuMgr>(this, &TutorialMenuMgr::OnMatchCancel);
  net_.RemoveListener<net::S2C_Assoc, TutorialMenuMgr>(this, &TutorialMenuMgr::OnAssoc);
  net_.RemoveListener<net::S2C_Match, TutorialMenuMgr>(this, &TutorialMenuMgr::OnMatch);
  net_.RemoveListener<net::S2C_Powerup, TutorialMenuMgr>(this, &TutorialMenuMgr::OnPowerup);
  net_.RemoveListener<net::S2C_UnlockRole, TutorialMenuMgr>(this, &TutorialMenuMgr::OnUnlockRole);
}

std::string TutorialMenuMgr::LocalUid() const { return client().player() ? client().player()->UserId : std::string(); }

std::string TutorialMenuMgr::HeroAt(int characterIndex) const {
  const auto& heroes = player::UserDataManager::characterIndexConfig();
  // The sign is tested before the cast, which would turn a negative index into a huge one. An
  // empty name tells callers there is no such hero.
  if (characterIndex < 0 || static_cast<size_t>(characterIndex) >= heroes.size()) return {};
  return heroes[static_cast<size_t>(characterIndex)];
}

void TutorialMenuMgr::PowerUpRole(int characterIndex) {
  const std::string role = HeroAt(characterIndex);
  const player::MyRoleData* record = store && !role.empty() ? store->GetRole(role) : nullptr;
  // Without a store, a valid hero or a record for it there is no current level to build on, so
  // nothing is sent.
  if (!record) return;
  net::C2S_Powerup m;
  m.uid = LocalUid();
  m.role = role;
  // Asks for the next level, for example 5 for a hero at 4. The stored level changes only when the
  // reply arrives in HeroChanged.
  m.power = record->roleLevel + 1;
  net_.SendMessage(m, false);
}

void TutorialMenuMgr::UnlockRole(int characterIndex) {
  const std::string role = HeroAt(characterIndex);
  if (role.empty()) return;
  net::C2S_UnlockRole m;
  m.type = 0;
  m.uid = LocalUid();
  m.role = role;
  net_.SendMessage(m, false);
}

// Shared end of a successful upgrade, paid in stars, and a successful unlock, paid in diamonds; an
// unlock arrives with level 0.
void TutorialMenuMgr::HeroChanged(const std::string& role, int level, const net::Record<net::MoneyData>& money,
                                  bool paidInStars) {
  core::AudioClipManager::PlayEffectSound("UI/starLevelUp");
  if (store) {
    if (player::MyRoleData* record = store->GetRole(role)) record->roleLevel = level;
    if (money) {
      // What was spent is what the server took: the balance before its reply less the one in it.
      const int spent = paidInStars ? store->starNum() - money->star : store->diamond() - money->diamond;
      store->SetMoney(*money);
      if (log) {
        log->PurchaseItem(1, spent,
                          paidInStars ? LogManager::PurchaseAndUseItem::Powerup_ : LogManager::PurchaseAndUseItem::UnlockRole_,
                          role);
      }
    }
    // The lobby model is rebuilt only when the upgraded hero is the chosen one and the lobby is
    // the active scene.
    if (paidInStars && role == store->userChooseHero() && hooks_.ActiveScene() == "Lobby") {
      if (recreateLobbyHero) {
        recreateLobbyHero();
      } else {
        engine::UnfilledHook::Report("TutorialMenuMgr.recreateLobbyHero", "the client's lobby (app::MatchClient)");
      }
    }
  }
  core::EventDispatcher::Instance().Dispatcher(core::EventName::RedImageEvent::NewHunter);
}

void TutorialMenuMgr::OnPowerup(const net::S2C_Powerup& reply) {
  // Only this code brings up a popup; other failures leave the stored hero and balance as they
  // are.
  if (reply.rtCode == 4010) {
    if (hooks_.showWarning) hooks_.showWarning(hooks_.Translate("提示"), hooks_.Translate("钻石不足"), true);
  } else if (reply.rtCode == net::ApiMessage::kSuccess) {
    HeroChanged(reply.role.value_or(""), reply.power, reply.moneyData, true);
  }
}

void TutorialMenuMgr::OnUnlockRole(const net::S2C_UnlockRole& reply) {
  if (reply.rtCode == 4010) {
    if (hooks_.showWarning) hooks_.showWarning(hooks_.Translate("提示"), hooks_.Translate("钻石不足"), true);
  } else if (reply.rtCode == net::ApiMessage::kSuccess) {
    HeroChanged(reply.role.value_or(""), 0, reply.moneyData, false);
  }
}

// The fallback covers both being outside a room and a room that lacks the property.
int TutorialMenuMgr::RoomInt(const char* key, int fallback) const {
  room::Room* r = client().room();
  const room::Value* v = r ? r->CustomProperties.Find(std::string(key)) : nullptr;
  return v ? static_cast<int>(v->AsInteger(fallback)) : fallback;
}

// Outside a room this reads -1, the same as no search, so Update does nothing there.
int TutorialMenuMgr::matchingTime() const { return RoomInt("MatchingTime", -1); }
int TutorialMenuMgr::gameType() const { return RoomInt("GameType", 0); }
int TutorialMenuMgr::difficulty() const { return RoomInt("Difficulty", 0); }

void TutorialMenuMgr::SetMatchingTime(int ms) {
  room::Hashtable p;
  p.Set(std::string("MatchingTime"), static_cast<int32_t>(ms));
  client().SetRoomCustomProperties(p);
  client().SendOutgoingCommands();
}

void TutorialMenuMgr::JoinOrCreateRoom(const std::string& name, bool isMatch) {
  // Room data is cleared before the join is requested, so nothing from the previous room is
  // carried into the next one.
  if (clearRoomData) clearRoomData();
  room::RoomOptions options = baseRoomOptions ? baseRoomOptions(name, 0, 0, "") : room::RoomOptions{};
  client().JoinOrCreateRoom(name, options, nullptr, isMatch);
}

void TutorialMenuMgr::JoinOrCreateRoomInLobbyScene(int type, int level, const std::string& gameConfig) {
  if (clearRoomData) clearRoomData();
  std::string name = newRoomName ? newRoomName() : std::string();
  // Covers both an unset hook and one that answers with an empty name.
  if (name.empty()) name = net::NewGuid();
  room::RoomOptions options = baseRoomOptions ? baseRoomOptions(name, type, level, gameConfig) : room::RoomOptions{};
  client().JoinOrCreateRoom(name, options, nullptr, false);
}

void TutorialMenuMgr::ReconnectRoom() {
  // Stored before the rejoin is requested because ReconnectManager's join-failure handler reads it
  // to delete the matching save and then empties it.
  ReconnectRoomName = LastJoinRoomName();
  if (clearRoomData) clearRoomData();
  client().ReJoinRoom(ReconnectRoomName);
}

void TutorialMenuMgr::LeaveRoom(const std::string& nextRoom) {
  // A deliberate exit forgets the room, so arriving in the lobby does not lead to an offer to
  // return to it.
  SetLastJoinRoomName("");
  // Set before leaving: OnLeftRoom reads it to decide against loading the lobby, and OnJoinedLobby
  // to know where to go.
  nextEnterRoom = nextRoom;
  // The last player out ends a running search. It has to happen before leaving, because the cancel
  // request names the current room and its players.
  if (client().playerList().size() == 1 && matchingTime() != -1) CancelMatch();
  client().LeaveRoom(false, true);
}

void TutorialMenuMgr::Match() {
  // Only marks the search as started; the requests themselves come from Update on the master
  // client.
  if (matchingTime() == -1) SetMatchingTime(0);
}

void TutorialMenuMgr::CancelMatch() {
  if (matchingTime() != -1) SetMatchingTime(-1);
  // The cancel request is sent even when no search was marked as running.
  JoinRandomRoom(true, MatchValue());
}

// Joins nothing itself: it sends the server a match or cancel request for the current room and its
// players. False means nothing was sent because the client is offline, disconnected or not in a
// room.
bool TutorialMenuMgr::JoinRandomRoom(bool isCancel, int matchValue) {
  if (!client().connected() || client().offlineMode || !client().inRoom()) {
    engine::Logger::Info("false");
    return false;
  }
  net::C2S_Match match;
  match.gameId = client().room()->Name;
  std::vector<net::String> users;
  // A missing player still takes a place, with an empty id, so the list is as long as the room's.
  for (const auto& p : client().playerList()) users.emplace_back(p ? p->UserId : std::string());
  match.UserList = std::move(users);
  match.matchType = matchValue;
  match.isCancel = isCancel;
  net_.SendMessage(match, false);
  return true;
}

void TutorialMenuMgr::Update() {
  // Only the master client asks, so a room with several players does not send the same request
  // from each of them. A found match stops the requests.
  if (matchingTime() == -1 || !client().isMasterClient() || isMatchSuccess) return;
  const double now = time_ ? time_() : 0.0;
  if (now < nextSendJoinRandomRoomTime) return;
  JoinRandomRoom(false, MatchValue());
  // The next time counts from this request, so a long frame delays the following one instead of
  // causing a burst.
  nextSendJoinRandomRoomTime = now + kMatchRequestInterval;
}

void TutorialMenuMgr::BindingWithEmail(const std::string& email, const std::string& password) {
  Bind(1, email, password, "");
}

void TutorialMenuMgr::Bind(int assocType, const std::string& email, const std::string& password,
                           const std::string& cid) {
  net::C2S_Assoc assoc;
  assoc.assocType = assocType;
  assoc.uid = LocalUid();
  assoc.email = email;
  assoc.password = password;
  assoc.cid = cid;
  // Noted before sending because OnAssoc completes the binding from the store alone, without
  // passing on which type was asked for.
  if (store) player::NoteBindingRequest(*store, assocType);
  // Credentials go only over the encrypted channel; before the key exchange the send is refused.
  net_.SendMessage(assoc, true);
}

void TutorialMenuMgr::Disconnect() {
  // Disarmed before the disconnect; otherwise the disconnect notification would open the reconnect
  // popup and start an attempt.
  if (reconnect) {
    reconnect->isNeedReconnect(false);
    reconnect->CloseNotification();
  }
  client().DisconnectFromServer();
  if (hooks_.ActiveScene() != "Login" && hooks_.loadScene) hooks_.loadScene("Login");
}

void TutorialMenuMgr::CheckReconnectRoom() {
  const std::string last = LastJoinRoomName();
  if (last.empty()) return;
  net::C2S_CheckUser check;
  check.uid = LocalUid();
  check.gameId = last;
  net_.SendMessage(check, false);
}

void TutorialMenuMgr::Init() {
  if (!client().insideLobby()) return;
  const std::string uid = LocalUid();
  const std::string special =
      core::PlayerPrefsManager::GetPlayerPrefs<std::string>(core::PlayerPrefsKey::LastSpecialJoinRoomName, "", false, uid);
  const std::string specialServer = core::PlayerPrefsManager::GetPlayerPrefs<std::string>(
      core::PlayerPrefsKey::LastSpecialJoinServerRoomName, "", false, uid);
  const std::string last = LastJoinRoomName();
  // Both names must be present and the first must contain the marker; one alone does not count as
  // a special run.
  const bool specialPair = !special.empty() && !specialServer.empty() && special.find("DeepDark_") != std::string::npos;
  if (last.empty() && specialPair) return;
  // When the last room is the special run's own server room, the server is not asked about it.
  if (!last.empty() && last == specialServer) return;
  // The single-player suspend save belongs to the match flow; without it the server is asked.
  CheckReconnectRoom();
}

void TutorialMenuMgr::OnLeftRoom() {
  if (clearRoomData) clearRoomData();
  const std::string scene = hooks_.ActiveScene();
  // Loads the lobby only from a scene whose name starts with "Room", and only when the player is
  // really going back. A pending target or a found match means another room follows, and a lost
  // connection is left to the reconnect logic.
  if (scene.rfind("Room", 0) == 0 && nextEnterRoom.empty() && !isMatchSuccess && client().connected() &&
      hooks_.loadScene) {
    hooks_.loadScene("Lobby");
  }
}

void TutorialMenuMgr::OnCreatedRoom() { Raise("MainTutorialMenuEventOnCreateRoom"); }

// From here Update sends no more match requests, and OnLeftRoom no longer loads the lobby.
void TutorialMenuMgr::OnBeginJoinRandomRoom() { isMatchSuccess = true; }

void TutorialMenuMgr::OnJoinedLobby() {
  // An arrival without a pending move is the moment to ask whether the last room can be returned
  // to.
  if (nextEnterRoom.empty()) {
    CheckReconnectRoom();
    return;
  }
  std::string next = nextEnterRoom;
  nextEnterRoom.clear();
  // The flag is taken and reset here, so it applies to this one join and not to a later move.
  const bool match = isMatchJoin;
  isMatchJoin = false;
  JoinOrCreateRoom(next, match);
  // Remembered until the join lands, so OnJoinedRoom knows it came from a pending move.
  nextEnterRoom = next;
}

void TutorialMenuMgr::OnJoinedRoom() {
  if (publishLocalPlayer) publishLocalPlayer();
  Raise("MainTutorialMenuEventOnJoinedRoom");
  // Remembered from now on, so a restart or a cut connection can lead back to this room; LeaveRoom
  // empties it again.
  if (client().room()) SetLastJoinRoomName(client().room()->Name);
  client().SetPlayerName(client().playerName());
  // Must be read before the target is cleared on the next line.
  const bool moved = !nextEnterRoom.empty() || isMatchSuccess;
  nextEnterRoom.clear();
  // The active scene is loaded again after a move because OnLeftRoom did not switch scenes for it.
  if (moved && hooks_.loadScene) hooks_.loadScene(hooks_.ActiveScene());
}

void TutorialMenuMgr::OnNuvonPlayerConnected(const room::NuvonPlayer&) { Raise("MainTutorialMenuEventOnPlayerConnect"); }
void TutorialMenuMgr::OnNuvonPlayerDisconnected(const room::NuvonPlayer&) {
  Raise("MainTutorialMenuEventOnPlayerDisconnect");
}

void TutorialMenuMgr::OnCheckUser(const net::S2C_CheckUser& reply) {
  Raise("MainTutorialMenuEventOnReconnectRoomMsgBack", reply.isIn);
  if (!reply.isIn) {
    const std::string last = LastJoinRoomName();
    // The save is found by the room's name, so it goes before the name is emptied.
    if (hooks_.deleteBigMapSave && !last.empty()) hooks_.deleteBigMapSave(last);
    SetLastJoinRoomName("");
    return;
  }
  // The offer appears only in the lobby. Elsewhere the name is kept, so the question can be asked
  // again on a later arrival.
  if (hooks_.ActiveScene() == "Lobby" && hooks_.showConfirm) {
    hooks_.showConfirm(hooks_.Translate(kTutorialTitle), hooks_.Translate("重连房间"), [this] { ReconnectRoom(); }, nullptr);
  }
}

void TutorialMenuMgr::OnMatch(const net::S2C_Match& reply) {
  if (reply.rtCode != net::ApiMessage::kSuccess || !reply.gameId || reply.gameId->empty()) return;
  const int state = accountState ? accountState() : (client().inRoom() ? kInRoom : 0);
  // Outside a room the match can be joined at once, with no leave step.
  if (state != kInRoom) {
    JoinOrCreateRoom(*reply.gameId, true);
    return;
  }
  // From inside a room the move goes through the lobby, so the flag carries the match mark across
  // to OnJoinedLobby, which passes it to the join.
  isMatchJoin = true;
  LeaveRoom(*reply.gameId);
}

void TutorialMenuMgr::OnMatchCancel(const net::S2C_MatchCancel&) {
  // Other players ignore the notice, so the room sends one cancel request and not one per player.
  if (client().isMasterClient()) CancelMatch();
}

void TutorialMenuMgr::OnAssoc(const net::S2C_Assoc& reply) {
  if (reply.rtCode != net::ApiMessage::kSuccess) {
    const auto& texts = net::ApiMessage::message();
    auto it = texts.find(reply.rtCode);
    if (hooks_.showWarning) {
      hooks_.showWarning(hooks_.Translate(kTutorialTitle),
                         hooks_.Translate(it != texts.end() ? it->second : std::to_string(reply.rtCode)), true);
    }
    return;
  }
  if (store) player::OnBindingSucceeded(*store);
  if (hooks_.bindingSucceeded) hooks_.bindingSucceeded();
  if (hooks_.showWarning) hooks_.showWarning(hooks_.Translate(kTutorialTitle), hooks_.Translate("绑定成功"), true);
}

}  // namespace session
