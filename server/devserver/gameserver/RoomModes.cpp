// The modes a room may be made for: the lobby's choices, each behind the unlock the lobby shows
// it behind, with the configuration its rooms carry; and the adventure kingdoms' maps, each behind
// the unlock the map chooser shows it behind. A client writes a room's mode and scene as it
// likes; the room server asks here before it makes the room, moves it or lets a joiner in, and
// the matchmaking before it matches a waiting room.

#include <iterator>
#include <optional>
#include <string>

#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace lobby_modes {

// Unlock items, in the client's numbering.
constexpr int kTower = 2;
constexpr int kDifficultLongMap = 13;
constexpr int kPuppetCity = 28;
constexpr int kPhantomTheatre = 29;
constexpr int kEndless = 33;
constexpr int kAbyss = 34;
constexpr int kTrainingRoom = 37;
// Not an unlock item: open to every account, or once it passed the prologue.
constexpr int kOpen = -1;
constexpr int kPrologue = -2;

struct Mode {
  int gameType;
  int difficulty;
  int unlock;
  // Besides none, the one configuration its rooms carry: the long map's difficulty, or the row of
  // a ticketed mode (`row`), which the server's rows must hold.
  const char* config;
  bool row;
};

constexpr Mode kModes[] = {
    {0, 0, kOpen, nullptr, false},  // the adventure map; also every room made by its name alone
    {0, 1, kTrainingRoom, nullptr, false},
    {1, 0, kTower, nullptr, false},
    {2, 0, kPrologue, nullptr, false},
    {2, 1, kDifficultLongMap, "1", false},
    {2, 2, kAbyss, "2", false},
    {3, 0, kPuppetCity, "SkyBattle", true},
    {4, 0, kPhantomTheatre, "DreamDrama", true},
    {5, 0, kEndless, nullptr, false},
    {6, 0, kOpen, "ActivitySpecial", true},  // the anniversary's map
};

// The map chooser's lock of each kingdom by its position: normal, nightmare (kOpen: none).
// Past these four the chooser shows no lock.
struct KingdomLock {
  int normal;
  int nightmare;
};
constexpr KingdomLock kKingdomLocks[] = {{kOpen, 6}, {0, 7}, {4, 8}, {5, 9}};

}  // namespace lobby_modes

bool GameServer::HoldsUnlock(const std::string& uid, int item) {
  if (config_.RankUnlocks(PlayerLedger(store_).HunterLevel(uid), item)) return true;
  SqlQuery q(store_.Handle(), "SELECT 1 FROM unlocks WHERE uid = ?1 AND item = ?2;");
  q.Bind(1, uid).Bind(2, static_cast<int64_t>(item));
  return q.Row();
}

std::string GameServer::RoomModeRefusal(const std::string& uid, const RoomMode& mode) {
  using namespace lobby_modes;
  const Mode* found = nullptr;
  bool typeKnown = false;
  for (const Mode& m : kModes) {
    typeKnown = typeKnown || m.gameType == mode.gameType;
    if (m.gameType == mode.gameType && m.difficulty == mode.difficulty) found = &m;
  }
  if (!typeKnown) return "no such game type";
  if (!found) return "no such difficulty of the game type";
  if (!mode.gameConfig.empty()) {
    if (!found->config) return "the mode takes no game config";
    if (mode.gameConfig != found->config) {
      return std::string("the game config is not the mode's own ('") + found->config + "')";
    }
    if (found->row && !config_.HasAffixation(mode.gameConfig)) return "the server's rows hold no such row";
  }
  if (found->unlock == kPrologue) {
    SqlQuery q(store_.Handle(), "SELECT prologue_success FROM accounts WHERE uid = ?1;");
    q.Bind(1, uid);
    if (!q.Row() || q.Int(0) == 0) return "the account has not passed the prologue";
  } else if (found->unlock != kOpen && !HoldsUnlock(uid, found->unlock)) {
    return "the account has not unlocked it (unlock item " + std::to_string(found->unlock) + ")";
  }
  return {};
}

std::optional<std::string> GameServer::SceneRefusal(const std::string& uid, const std::string& scene) {
  using namespace lobby_modes;
  const std::optional<ServerConfig::KingdomScene> kingdom = config_.KingdomOfScene(scene);
  if (!kingdom) return std::nullopt;
  if (kingdom->position >= static_cast<int>(std::size(kKingdomLocks))) return std::string();
  const KingdomLock& lock = kKingdomLocks[kingdom->position];
  const int item = kingdom->nightmare ? lock.nightmare : lock.normal;
  if (item == kOpen || HoldsUnlock(uid, item)) return std::string();
  return "the account has not unlocked it (unlock item " + std::to_string(item) + ")";
}

}  // namespace gameserver
