#pragma once
// What the local player publishes of itself on joining a room: its hero record, its task lists
// (player::DailyTaskRoomList, AchievementRoomList) and the card of its worn achievement's row
// (empty when none is worn or the row names no card, logged "<row id> 该成就没有卡牌"), as the
// room's per-player properties carry them (RoomCustomDataManager::SetPlyaerCharacter).
// Every peer makes the run's daily task and achievement objects from these lists, and the
// settlement reports their progress to the game server.

#include "battle/match/RoomCustomDataManager.h"
#include "player/store/UserDataManager.h"

namespace app {

[[nodiscard]] match::RoleSetup PublishedRole(const player::UserDataManager& store, match::RolePtr hero);

}  // namespace app
