#pragma once
// What the local player writes of itself into a room it joins, after its hero: its potions, its
// worn pet, its looks, and the worn card page with each card at its level, which every peer's run
// reads as this player's deck (CustomTandemManager::GetNewCardPackage).

#include <cstdint>
#include <string>
#include <vector>

#include "battle/match/RoomCustomDataManager.h"
#include "player/rules/PlayerNewCardPackageData.h"
#include "player/store/UserDataManager.h"

namespace app {

// The worn page's cards as CardConfig row positions, in page order: each card id at its owned
// level; -1 for a card the tables do not hold (logged). Empty when no page is worn.
[[nodiscard]] std::vector<int32_t> WornPageCardPositions(player::PlayerNewCardPackageData& cards);

// The join's writes: the room nick name with the account's astrolabe level (the light factor
// slots the waiting room's factor stand offers), the hero record with tasks and worn achievement,
// then the potions, the first worn pet, the looks, the new-card-package setting and the worn page,
// all in one room change, so that no peer holds the hero without the rest.
// Into a match already running only the hero goes again: the rest is the run's own by then (a
// bottle may have changed the deck, the connection state and the chosen factors are the run's),
// and every peer already holds it.
void PublishLocalPlayer(match::RoomCustomDataManager& room, player::UserDataManager& store, match::RolePtr hero,
                        bool intoRunningMatch, const std::string& nickName);

}  // namespace app
