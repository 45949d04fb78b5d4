#pragma once
// What the room data manager needs of the room client and of the subsystems around it. The room
// client is reached through IRoomLink (NuvonRoomLink adapts the real one); the rest are hooks that
// the match flow and the presentation fill, each doing nothing until set.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/room/Value.h"

namespace net {
class Room_ReplayData;
}

namespace match {

class RoomCustomDataManager;

class IRoomLink {
 public:
  virtual ~IRoomLink() = default;
  [[nodiscard]] virtual bool InRoom() const = 0;
  [[nodiscard]] virtual bool IsMasterClient() const = 0;
  // Actor number of the local player (0 outside a room) and of the master.
  [[nodiscard]] virtual int LocalPlayerId() const = 0;
  [[nodiscard]] virtual int MasterClientId() const = 0;
  // The players in the room, in the room client's player-list order.
  [[nodiscard]] virtual std::vector<int> PlayerIds() const = 0;
  // Without expected values the room client applies the change locally at once (it calls the
  // manager's change handler before returning).
  virtual bool SetRoomCustomProperties(const room::Hashtable& properties, const room::Hashtable* expected) = 0;
  virtual void SendOutgoingCommands() = 0;
  // Drops the room's cached events; sets the room not open and not visible.
  virtual void ClearRoomCache() {}
  virtual void CloseRoom() {}
};

struct RoomDataHooks {
  std::function<std::string()> activeSceneName;
  // The scene loader's event name for a load through the room client.
  std::function<void(const std::string& eventName)> raiseLoadScene;
  // A game event without arguments (the factor panel and the matching clock hear them).
  // Required: the client's run services fill it; called empty it reports itself unfilled and no
  // panel hears the change.
  std::function<void(const std::string& eventName)> raiseEvent;
  // Every change of "playTime" goes to the running lockstep manager's SetPlayTime. Required:
  // the client's lockstep room state fills it; called empty it reports itself unfilled and the
  // level's play clock never starts.
  std::function<void(int playTime)> setPlayTime;
  // A replay level file sent by the master (developer mode only). Optional: no replay is watched
  // without it.
  std::function<void(const net::Room_ReplayData& data)> startWatchingReplay;
  // The room-start countdown in its non-master form.
  std::function<void()> showRoomStartCountdown;
  // The adventure map's shared data, and its saved state of a room.
  std::function<void()> clearBigMapData;
  std::function<void(const std::string& roomName)> deleteBigMapData;
  // The party left the map for a level: the map is kept in the room's file.
  std::function<void(const std::string& roomName)> saveBigMapData;
  // The card-reward configuration of a long-map route button ("set%set%set"): its level type,
  // the big maps chosen so far with the new pick, and the route's difficulty (the room's may not
  // be written yet). Optional: without it every button's configuration is empty.
  std::function<std::string(const RoomCustomDataManager& room, int levelType, const std::vector<int32_t>& chosenMaps,
                            int difficulty)>
      routeCardRewards;
  // Matchmaking is cancelled when a player leaves the waiting room of the master.
  std::function<bool()> isWaitingRoomManager;
  std::function<void()> cancelMatch;
  std::function<bool()> isDeveloperMode;
  // Phone clients record the first level's replay and register the room for upload. Optional,
  // each: no record kept for upload without them (a desktop client).
  std::function<bool()> isPhone;
  std::function<void(const std::string& roomName, bool towerSuffix)> registerUploadRoom;
  std::function<void(bool save)> setSaveRecord;
  // The clock seed: local time in 100 ns ticks since year 1, low 32 bits.
  std::function<int32_t()> clockSeed;
  // Whether a behaviour tree is one the AI players may be given (the AI list file); unset: none.
  std::function<bool(const std::string& tree)> isOfferedAiTree;
};

}  // namespace match
