#pragma once
// What the satisfied-condition table (SatisfiedConfig) means by its numbers: the item types a
// condition measures, the compare types that turn a measured value into a result, the stepped
// counted condition packed into one number, and the card filter in Extra.
//
// A condition measures a value v on a character and compares it with its number n; it holds
// when the result is not 0. The condition classes that measure (one per item type) and the
// sets that evaluate rows and add their buffs belong to the skill and buff code above.

#include <cstdint>
#include <optional>
#include <string_view>

#include "config/tables/SatisfiedConfig.h"

namespace config {

// Item types (measured quantities). Codes 8, 11 and 16 are members without a condition class;
// All is no item type but "evaluate every condition".
enum class SatisfiedCheckType : int32_t {
  All = -1,
  Level = 0,
  CardNum = 1,
  GoldNum = 2,
  MoveSpeed = 3,
  MaxBlood = 4,
  CurBlood = 5,
  MaxShield = 6,
  CurShield = 7,
  WeaponAttackInterval = 8,
  WeaponCriticalChance = 9,
  WeaponCriticalDamgeMul = 10,
  WeaponReloadTime = 11,
  WeaponBulletNum = 12,
  CurWeaponNum = 13,
  MaxWeaponNum = 14,
  DodgeProbability = 15,
  ReduceDamagePercent = 16,
  ReduceBlood = 17,
  ReduceShield = 18,
  CardPackageNum = 19,
  CardEquipNum = 20,
  ScaleAddDamege = 21,
};

// Whether an item type code has a condition class (0 to 21 except 8, 11 and 16). Building a
// condition of any other code fails with "SatisfiedConfig暂不支持{0} ItemType".
bool HasSatisfiedClass(int32_t itemType);

// The compare types: 0 v / n (0 when n is 0), 1 v == n, 2 v >= n, 3 v <= n, 4 v - n >= 0 in
// 32-bit arithmetic, -4 stepped: n = base * 10000 + step, result (v - base) / step (0 when the
// step is 0). Divisions truncate toward zero; differences wrap around.
bool IsSatisfiedCompareType(int32_t compareType);

// The result of compare type `compareType`. Any other type throws ConfigError
// "{className}没有CompareType {compareType}", className being the condition's class.
int32_t SatisfiedCompare(int32_t compareType, int32_t value, int32_t num, std::string_view className);

// base * 10000 + step, the number of a stepped (-4) condition (32-bit, wrapping).
int32_t PackSteppedNum(int32_t base, int32_t step);

struct SatisfiedCondition {
  int32_t itemType = 0;
  int32_t compareType = 0;
  int32_t num = 0;
  int32_t extra = 0;  // the row's Extra, handed to every condition
};

// Listed condition i (i below the length of CompareType): ItemType[i], CompareType[i], Num[i].
// A shorter ItemType or Num throws std::out_of_range.
SatisfiedCondition ListedSatisfiedCondition(const SatisfiedConfigRow& row, size_t i);

// The counted condition, none when EveryNum is 0. Item type EveryItemType; when CompareType's
// first entry is 4 it counts whole steps of EveryNum above Num[0] (compare type -4 with
// PackSteppedNum(Num[0], EveryNum); an absent or empty Num throws std::out_of_range),
// otherwise whole multiples of EveryNum (compare type 0).
std::optional<SatisfiedCondition> CountedSatisfiedCondition(const SatisfiedConfigRow& row);

// The card filter of item types 19 and 20: the units digit of Extra is the card-package row's
// Rarity (9: any), the rest (Extra / 10, truncated) its NewCardTypeConfig (0: any). Cards
// without a card-package row never count; that test is the caller's.
struct SatisfiedCardFilter {
  int32_t rarity = 9;
  int32_t cardType = 0;

  static SatisfiedCardFilter FromExtra(int32_t extra);
  bool Matches(int32_t packageRarity, int32_t packageCardType) const;
};

}  // namespace config
