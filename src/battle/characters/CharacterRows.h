#pragma once
// The rules of the character tables' columns: composed keys (hero level rows, skin numbers,
// strengthen rows), the defaults that empty cells stand for, the points the hero panels show,
// and the application of addition rows to copies of property and skill-container rows.
// Tables are never changed: every modified row is a new row.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/PetSigilConfig.h"
#include "config/tables/PropertyAdditionConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/SkillContainerConfig.h"
#include "config/tables/SkinConfig.h"

namespace battle {

using PropertyRow = config::PropertyConfig::Row;
using AdditionRow = config::PropertyAdditionConfig::Row;
using ContainerRowPtr = std::shared_ptr<const config::SkillContainerConfig::Row>;

namespace CharacterRows {

// "Rover12" -> "Rover": base ids never end in a digit.
std::string StripTrailingDigits(std::string_view id);
// "BloodMage12" -> role "BloodMage", number 12; no trailing digits: number 0.
void SplitSkinId(std::string_view id, std::string& role, int& number);

// The hero's row at a level: the base row (Get, throws when missing) below level 1, else the
// name followed by the level (TryGet: null when the level has no row of its own).
std::shared_ptr<config::PropertyConfig::Row> GetHeroRow(const std::string& heroName, int level);

// Numbered skins of a role: 1, 2, ... up to the first number without a row.
int CountSkins(const std::string& role);
// The row a player wears in a match: none for skin 0, else "<role><n>" (Get).
std::shared_ptr<config::SkinConfig::Row> MatchSkinRow(const std::string& role, int curSkin);
// The row a lobby figure wears: "<role>" for skin 0, else "<role><n>" (Get).
std::shared_ptr<config::SkinConfig::Row> LobbySkinRow(const std::string& role, int curSkin);

// SavePlayerTime 0 stands for 2000 ms.
int SavePlayerTimeMs(const PropertyRow& row);
// An empty BossVSSpritePath shows the default boss.
std::string BossVSSprite(const PropertyRow& row);
// The row's capacity plus the holder's bonus, never below 0.
int CardCapacity(const PropertyRow& row, int bonus);
// Hero panel points, integer division.
inline int AgilityPoints(const PropertyRow& row) { return row.DodgeProbability / 30; }
inline int SpeedPoints(const PropertyRow& row) { return (row.BaseMoveSpeed - 5500) / 500; }

// Composed key of a strengthen row: 10000 x (character index + 1) + stat index (0 health,
// 1 shield, 2 attack, 3 move speed, 4 dodge).
constexpr int StrengthenId(int characterIndex, int statIndex) { return 10000 * (characterIndex + 1) + statIndex; }

// A new row: a copy of `row` with the addition rows applied in list order (stats add up, card
// operations run in order, the last replacement of each kind wins). Throws std::out_of_range
// when a card operation has no card at its position.
std::shared_ptr<config::PropertyConfig::Row> CreateNewRow(const PropertyRow& row,
                                                          const std::vector<std::shared_ptr<const AdditionRow>>& additions);

// Rewrites the containers of a base skill holder by the additions' hooks: each container that a
// hook changes is replaced once by a copy, and its list of that kind becomes the next values.
// Throws std::invalid_argument for a negative count, a count list longer than the containers
// or fewer values than the counts take.
void SetSkillContainerConfigList(std::vector<ContainerRowPtr>& containers,
                                 const std::vector<std::shared_ptr<const AdditionRow>>* additions);

// ---- skins in the windows ----
struct SkinPrice {
    bool forSale = false;  // UnlockMoneyType -1: only from special events
    int moneyType = 0;
    int price = 0;
    bool hasNext = false;
    int next = 0;
};
// The price of a skin when `otherOwners` of the account's other heroes own their skin of the
// same number: ladder entry k, and entry k + 1 as the next price. Past the end of the ladder
// the last entry holds.
SkinPrice GetSkinPrice(const config::SkinConfig::Row& row, int otherOwners);
// The skin browser's next page from `page` (0 the default look, n "<role><n>") in direction
// +1 or -1: pages wrap, and a hidden skin (IsShow 1) is stepped over once.
int StepSkinPage(const std::string& role, int page, int direction);

// ---- pet sigils ----
// A slot of kind 0 takes every sigil; any other kind only sigils of that Type.
constexpr bool SlotTakesSigil(int jewelOrderEntry, int sigilType) { return jewelOrderEntry == 0 || jewelOrderEntry == sigilType; }
// The family stem of a sigil's name cell: every "_Name" and the digit after it removed (any case).
std::string SigilFamilyStem(std::string_view nameCell);
// What forging everything held would give: counts by sigil id, each forged by its row into its
// target as long as any count reaches its ForgeNum.
std::map<int, int> ForgePreview(std::map<int, int> counts);

}  // namespace CharacterRows
}  // namespace battle
