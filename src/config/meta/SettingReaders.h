#pragma once
// Keyed readers of the global settings (BaseSettingConfig) and of the term lists
// (BaseI2LocalizeConfig). Every reader fetches its row when called, so it sees the server's
// replacements; a reader that must keep what it read at creation holds a HeldSetting.
//
// A key read with Get that has no row fails with "BaseSettingConfig {key} 找不到"; a list shorter
// than the element a reader takes fails with std::out_of_range naming table, key, column and
// element. Neither substitutes a default.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/core/ConfigValue.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "sim/math/FP.h"

namespace config {

// Element i of a list column, or std::out_of_range (an absent list has no elements).
template <class T>
const T& ListElement(const ConfigList<T>& list, size_t i, std::string_view table, std::string_view key,
                     std::string_view column);
[[noreturn]] void ThrowListElement(std::string_view table, std::string_view key, std::string_view column, size_t i,
                                   size_t size);
template <class T>
const T& ListElement(const ConfigList<T>& list, size_t i, std::string_view table, std::string_view key,
                     std::string_view column) {
  const size_t size = list ? list->size() : 0;
  if (i >= size) ThrowListElement(table, key, column, i, size);
  return (*list)[i];
}

// Value1 of a setting (Get).
int32_t SettingValue1(std::string_view key);
// Element i of Value2 / Value3 / Value4 / Value5 of a setting (Get, checked).
const std::string& SettingName(std::string_view key, size_t i);
int32_t SettingNumber(std::string_view key, size_t i);
int32_t SettingSecondNumber(std::string_view key, size_t i);
int32_t SettingThirdNumber(std::string_view key, size_t i);

// A switch (TryGet): on when the row exists with a non-zero Value1.
bool SettingSwitchOn(std::string_view key);

// Value1 as thousandths or as milliseconds turned into seconds.
sim::FP SettingThousandths(std::string_view key);
sim::FP BeHitDeltaTime();  // "BeHitDeltaTime", milliseconds -> seconds

// A value read once (at creation) and kept: later replacements of its row do not reach it.
class HeldSetting {
 public:
  explicit HeldSetting(std::string_view key) : value_(SettingValue1(key)) {}
  int32_t Value1() const { return value_; }

 private:
  int32_t value_;
};

// Stamina: the maximum by month-card days, the entry cost (the sum of the stage costs) and the
// cost of stage k from 1 (entry k - 1); abyss runs read "CostAbyssVitality".
int32_t VitalityMaxFor(int32_t monthCardDays);
int32_t VitalityEntryCost(bool abyss);
int32_t VitalityStageCost(bool abyss, int stage);
int32_t LockConsumptionPrice(int lockedFactors);

// A currency and price pair: Value3[i] and Value4[i] ("ResetPropertyPoint", "ExtralSigil", ...).
struct SettingPrice {
  int32_t moneyType = 0;
  int32_t amount = 0;
  bool operator==(const SettingPrice&) const = default;
};
SettingPrice SettingPriceAt(std::string_view key, size_t i);

// Seconds left of the exchange event: "ExchangeEndTime" minus the login time; none when negative.
std::optional<int64_t> ExchangeCountdown(int64_t loginTime);

// The loading picture: "loadingPicSet" counts its Value2 entries and pick(n) draws 1 .. n; no row
// gives the default picture.
std::string LoadingPicture(const std::function<int(int count)>& pick);
inline constexpr std::string_view kDefaultLoadingPicture = "Assets.Resources.BigPicture_UI.mapBg_sp_1.png";

// The loading screen's skipped sprite fragments: appends each built-in fragment the row's Value2
// lacks, in place (the row keeps them), and returns the list.
const std::vector<std::string>& TileNotChangSprites(std::span<const std::string_view> builtIn);

// The item-icon category of a type code: the first "…Scope" row, in the listed order, whose
// Value3 [first, last] holds it. Codes 23, 100 and 2098 are categories by themselves, negative
// codes have none. A row stored with last below first has both entries negated in place on use.
inline constexpr std::string_view kIconTypeScopes[] = {
    "ForgeIconTypeScope",    "DrawingIconTypeScope",  "MoneyIconTypeScope",     "ActivityIconTypeScope",
    "BadgeIconTypeScope",    "CardFrageIconTypeScope", "FactorIconTypeScope",   "MaterialTypeForUIScope",
    "SigilIconTypeScope",    "RenameCardTypeScope"};
struct IconCategory {
  std::string_view scope;  // empty for a code that is its own category
  int32_t ownCode = 0;
  bool operator==(const IconCategory&) const = default;
};
std::optional<IconCategory> ItemIconCategory(int32_t typeCode);

// The adventure-map skin key of a room's map name: "BigMap" for a name ending in it, else the
// first of "Blood", "Grass", "Sea", "Castle", "Spirit" it contains ("BigMap" + word); none else.
std::optional<std::string> AdventureMapSkinKey(std::string_view mapName);

// A sound row held by its panel (Get): Value2 absent or empty holds no sound.
std::optional<std::string> HeldSoundName(std::string_view key);
// A sound fetched at each play (TryGet): no row, no sound; a row without Value2[0] is a data error.
std::optional<std::string> PlayedSoundName(std::string_view key);

// Term lists: entry i of a named list as its term "Config/BaseI2LocalizeConfig/" + entry, and
// translated. Names are case-sensitive; a missing name fails with Get's message, a short list
// with std::out_of_range.
std::string TermListTerm(std::string_view name, size_t i);
std::string TermListText(std::string_view name, size_t i);
std::vector<std::string> TermListTexts(std::string_view name);
// Entry s - 1 of "SeasonName" (checked: season 0 or past the list fails).
std::string SeasonNameText(int season);
// Entry r - 1 of "DreamDramaBanner" (TryGet: none without the row).
std::optional<std::string> DreamDramaBannerText(int round);
// The chat shortcut phrase of a slot; "DreamDramaShortcutStatement" in the scene "DreamDramaMap".
std::string ShortcutPhraseText(int slot, std::string_view sceneName);
// The next talk line of "GiftPackTalkContent": pick(n) draws 0 .. n-1, redrawn until it differs
// from the previous line (a one-entry list repeats its line).
size_t NextTalkLine(std::optional<size_t> previous, const std::function<int(int count)>& pick);
// The factor filter captions: stars 2-3, 4-5 and 6 are coloured.
std::string FactorFilterCaption(std::string_view name);

}  // namespace config
