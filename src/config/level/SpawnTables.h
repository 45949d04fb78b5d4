#pragma once
// What the spawners read from their rows (AIBornConfig, BigAIBornConfig, BigAIBornItemConfig).
//
// Players is the lockstep player count. Per-player lists: AIBornConfig.PlayerNumAddNumArray at
// players - 1, AIBornConfig.AddCardPlayerNum at min(players, length) - 1, and
// BigAIBornItemConfig.PlayerNumAddNumArray at 4 * template + players - 1. An absent or empty
// list means no addition (and all cards); a list too short for an entry that must exist is a
// data error (std::out_of_range).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/AIBornConfig.h"
#include "config/tables/BigAIBornConfig.h"
#include "config/tables/BigAIBornItemConfig.h"

namespace config {

// Ids that contain "AIBorn_MatrialMap_Porta" are portal spawners.
bool IsPortalSpawner(std::string_view aiBornId);

int32_t AIBornPlayerAddNum(const AIBornConfigRow& row, int32_t players);

// The first AddCardPlayerNum[min(players, length) - 1] cards of AddCard, or every card.
std::vector<std::string> AIBornAddCards(const AIBornConfigRow& row, int32_t players);

// The templates a spawner preloads: the non-empty names, in list order.
std::vector<std::string> AIBornPreloadTemplates(const AIBornConfigRow& row);
// Every non-empty PrefabName of each listed entry (BigAIBornItemConfig.Get: a missing id throws).
std::vector<std::string> BigAIBornPreloadTemplates(const BigAIBornConfigRow& row);

// LifeType 0, 2 and 3 as written; any other value behaves as 1.
int32_t BigAIBornLifeType(const BigAIBornConfigRow& row);

// The boss entry of the k-th boss (from 1): past the end of AddAIBossConfig the last one.
// Empty when the list is absent or empty.
std::string BigAIBornBoss(const BigAIBornConfigRow& row, int32_t k);
// The pause after the k-th boss (from 1): past the end the last entry; 0 without a list.
int32_t BigAIBornBossAddTime(const BigAIBornConfigRow& row, int32_t k);

int32_t BigAIBornItemPlayerAddNum(const BigAIBornItemConfigRow& row, int32_t templateIndex, int32_t players);
// Whether template i adds the level's spawn-group addition / may bring an extra round; an
// absent list means yes.
bool BigAIBornItemUsesAddNum(const BigAIBornItemConfigRow& row, int32_t templateIndex);
bool BigAIBornItemUsesBornMore(const BigAIBornItemConfigRow& row, int32_t templateIndex);
// Camp 2 leaves the created objects out of the destroy tracking and the extra rounds.
bool BigAIBornItemIsUntracked(const BigAIBornItemConfigRow& row, int32_t templateIndex);

}  // namespace config
