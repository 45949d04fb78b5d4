#pragma once
// The network front-end of the lobby and room scenes: joins, creates and rejoins rooms, runs
// the matchmaking loop (the master client asks the game server for partners every 5 seconds
// while the room property "MatchingTime" is not -1), moves into a matched room, checks after
// login whether the player still holds a place in the last room, binds the account to a
// credential, and returns to the login scene.
//
// What the room's shared properties and the account store add around a join (the base room
// options, the published hero and tasks, clearing the room data) comes through hooks, filled by
// the subsystems that own them. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "platform/room/KelBehaviour.h"
#include "platform/room/RoomTypes.h"
#include "session/SessionHooks.h"

namespace player {
class UserDataManager;
}

namespace session {

class LogManager;
class ReconnectManager;

class TutorialMenuMgr : public room::KelBehaviour {
 public:
  static constexpr double kMatchRequestInterval = 5.0;
  static constexpr int kInRoom = 2;  // the account store's state while in a room

  // The room name of the last rejoin attempt.
  static inline std::string ReconnectRoomName;

  // timeSinceLevelLoad: seconds since the scene loaded (the matchmaking loop's clock).
  TutorialMenuMgr(room::NetworkingPeer& peer, net::NetSystemManager& net, const SessionHooks& hooks,
                  std::function<double()> timeSinceLevelLoad);
  ~TutorialMenuMgr() override;

  std::string gameSceneName = "Game";
  std::string nextEnterRoom;
  bool isMatchJoin = false;
  bool isMatchSuccess = false;
  double nextSendJoinRandomRoomTime = 0;

  // Hooks of the room data and the account store.
  std::function<room::RoomOptions(const std::string& roomName, int gameType, int difficulty,
                                  const std::string& gameConfig)>
      baseRoomOptions;
  std::function<void()> clearRoomData;
  // The name of the next room this client opens in the lobby (a fresh id when unset or empty):
  // the room's code, which the others type to join it.
  std::function<std::string()> newRoomName;
  std::function<void()> publishLocalPlayer;  // steps 1-8 of a join: hero, tasks, potions, ...
  std::function<int()> accountState;         // kInRoom while in a room (default: the room client's)
  std::function<void(const std::string& event, bool arg)> raise;  // "MainTutorialMenuEvent..."
  ReconnectManager* reconnect = nullptr;
  // The account store: the heroes' records and the balances a power-up or unlock reply sets.
  player::UserDataManager* store = nullptr;
  // Where a power-up's stars and an unlock's diamonds are reported; nothing reported when null.
  LogManager* log = nullptr;
  // Re-creates the lobby's hero and pet after the chosen hero changed level (the lobby's own).
  std::function<void()> recreateLobbyHero;

  // A hero's next star (power = its level + 1) and a hero's unlock, by its index in the store's
  // hero list; the game server prices both and answers with the new balances.
  void PowerUpRole(int characterIndex);
  void UnlockRole(int characterIndex);

  void JoinOrCreateRoom(const std::string& name, bool isMatch);
  void JoinOrCreateRoomInLobbyScene(int gameType, int difficulty, const std::string& gameConfig);
  void ReconnectRoom();
  void LeaveRoom(const std::string& nextRoom);
  void Match();
  void CancelMatch();
  // Sends C2S_Match for the current room; false (logging "false") outside a room.
  bool JoinRandomRoom(bool isCancel, int matchValue);
  void BindingWithEmail(const std::string& email, const std::string& password);
  void BindingWithGooglePlay(const std::string& cid) { Bind(2, "", "", cid); }
  void BindingWithFacebook(const std::string& cid) { Bind(3, "", "", cid); }
  void BindingWithSDK(const std::string& cid, int loginType) { Bind(loginType, "", "", cid); }
  void Disconnect();
  // The reconnect check after entering the lobby or a room scene.
  void Init();
  // Asks the game server whether the player still belongs to the last joined room.
  void CheckReconnectRoom();
  // The matchmaking loop, once per frame.
  void Update();

  int matchingTime() const;
  int gameType() const;
  int difficulty() const;
  int MatchValue() const { return gameType() + difficulty() * 100; }

  void OnLeftRoom() override;
  void OnCreatedRoom() override;
  void OnBeginJoinRandomRoom() override;
  void OnJoinedLobby() override;
  void OnJoinedRoom() override;
  void OnNuvonPlayerConnected(const room::NuvonPlayer& player) override;
  void OnNuvonPlayerDisconnected(const room::NuvonPlayer& player) override;

  void OnCheckUser(const net::S2C_CheckUser& reply);
  void OnMatch(const net::S2C_Match& reply);
  void OnMatchCancel(const net::S2C_MatchCancel& reply);
  void OnAssoc(const net::S2C_Assoc& reply);
  void OnPowerup(const net::S2C_Powerup& reply);
  void OnUnlockRole(const net::S2C_UnlockRole& reply);

 private:
  void Bind(int assocType, const std::string& email, const std::string& password, const std::string& cid);
  void SetMatchingTime(int ms);
  int RoomInt(const char* key, int fallback) const;
  void Raise(const std::string& event, bool arg = false) const {
    if (raise) raise(event, arg);
  }
  std::string LocalUid() const;
  // The hero's config id at an index of the store's list; empty when out of range.
  std::string HeroAt(int characterIndex) const;
  // A hero's new level and the balances: the star sound, the store's records, the red dot.
  // A power-up is paid in stars, an unlock in diamonds; the spent amount goes to the analytics.
  void HeroChanged(const std::string& role, int level, const net::Record<net::MoneyData>& money, bool paidInStars);

  net::NetSystemManager& net_;
  const SessionHooks& hooks_;
  std::function<double()> time_;
};

}  // namespace session
