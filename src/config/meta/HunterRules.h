#pragma once
// Hunter ranks: the requirement test, the next-rank test, the unlock codes a rank grants and
// what the rank panel and lobby show. Rank k is the row at position k - 1 of NewHunterConfig.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config/tables/NewHunterConfig.h"
#include "config/tables/NewHunterItemConfig.h"

namespace config {

// The account figures the requirement test reads.
struct HunterHero {
  int32_t roleLevel = -1;  // 0 or more: owned
  int32_t talentLevel = 0;
  int32_t skinCount = 0;
};
struct HunterAccount {
  int32_t hunterLevel = 0;
  std::map<int32_t, int32_t> processDataDic;  // game type -> level reached
  std::vector<HunterHero> roleDataArray;
  int32_t totalDailyTaskFinishNum = 0;
  int32_t totalRandomCardNum = 0;
  int32_t astrolabeLevel = 0;
  bool isEditorCardPackage = false;
};

// One requirement, by its CheckType. A type outside 0 to 8 is never met and logs
// "IsNewHunterItemFinish {0} 没有CheckType类型：{1}". A type-0 row without game types, or whose
// Level list is shorter, and a hero position outside the records are not met.
bool IsNewHunterItemFinish(const NewHunterItemConfigRow& item, const HunterAccount& account);

// The rank after the account's: every requirement met (all are tested; a key without a row fails
// with NewHunterItemConfig's Get message). No row after the account's rank: false. A rank
// without requirements counts as met.
bool IsCanLevelUpHunterLevel(const HunterAccount& account);

// The unlock codes of the ranks reached, for the login scan: rows in file order up to the first
// whose ID is above the rank.
std::vector<int32_t> ReachedRankUnlockCodes(int32_t hunterLevel);
// The codes a rise to rank grants (Get).
std::vector<int32_t> RankUnlockCodes(int32_t rank);

// The rank row whose badge and name stand for the account's rank: none at rank 0, the last row
// at or past the number of rows.
NewHunterConfig::RowPtr CurrentRankRow(int32_t hunterLevel);
// The memoir pages show rank 0 as rank 1.
NewHunterConfig::RowPtr MemoirRankRow(int32_t hunterLevel);

// Element 0 (badge) and 1 (number picture) of IconBgSprite; a row without it fails with
// std::out_of_range.
const std::string& RankBadge(const NewHunterConfigRow& row);
const std::string& RankNumberPicture(const NewHunterConfigRow& row);

// A rank panel flag.
enum class RankFlag { Reached, Next, Locked };
RankFlag RankFlagOf(int32_t rankId, int32_t hunterLevel);

// The first three unlock texts of a rank (untranslated terms).
std::vector<std::string> RankUnlockTerms(const NewHunterConfigRow& row);

}  // namespace config
