#pragma once
// What the local player publishes of itself on joining a room: its hero record and its task
// lists as the room's per-player properties carry them (RoomCustomDataManager::SetPlyaerCharacter).
//   daily tasks:  [1, taskId] for each daily task record not yet finished, in the account's order
//   achievements: [extraData length + 1, achievementId, extraData...] for every achievement record
//   worn card:    the card of the worn achievement's row; empty when none is worn or the row
//                 names no card (logged "<row id> 该成就没有卡牌")
// Every peer makes the run's daily task and achievement objects from these lists, and the
// settlement reports their progress to the game server.

#include "battle/match/RoomCustomDataManager.h"
#include "player/store/UserDataManager.h"

namespace app {

[[nodiscard]] match::RoleSetup PublishedRole(const player::UserDataManager& store, match::RolePtr hero);

}  // namespace app
