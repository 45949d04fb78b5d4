/*
 * Reads single settings, lists and term texts on demand, fetching the table row inside each call
 * and keeping nothing between calls. List readers funnel through a bounds-checked element access
 * that throws on a missing entry, while a few readers test for the row or list first and return an
 * empty result. Numbered readers turn a number counted from 1 into a list index before that
 * access. Two readers also write to the row they fetch, so their effect outlasts the call and
 * reaches whoever reads that row next.
 */
#include "config/meta/SettingReaders.h"

#include <algorithm>
#include <stdexcept>

#include "config/ConfigHelper.h"
#include "core/utils/UtilsMath.h"

namespace config {

// Builds the one message shared by the list checks: element 3 of a three-entry list reads "has no
// element 3 (3 entries)". It never returns, so callers need no fallback after it.
void ThrowListElement(std::string_view table, std::string_view key, std::string_view column, size_t i, size_t size) {
  throw std::out_of_range(std::string(table) + " " + std::string(key) + " " + std::string(column) + " has no element " +
                          std::to_string(i) + " (" + std::to_string(size) + " entries)");
}

namespace {
const BaseSettingConfig::RowPtr& Setting(std::string_view key) { return BaseSettingConfig::Current().Get(key); }

// The member pointer picks the column, so one template serves both the string list and the number
// lists. The result is a reference into the row's own list, not a copy.
template <class T>
const T& SettingElement(std::string_view key, ConfigList<T> BaseSettingConfigRow::*column, std::string_view name,
                        size_t i) {
  const auto& row = Setting(key);
  return ListElement((*row).*column, i, BaseSettingConfig::Name, key, name);
}
}  // namespace

int32_t SettingValue1(std::string_view key) { return Setting(key)->Value1; }

const std::string& SettingName(std::string_view key, size_t i) {
  return SettingElement(key, &BaseSettingConfigRow::Value2, "Value2", i);
}
int32_t SettingNumber(std::string_view key, size_t i) {
  return SettingElement(key, &BaseSettingConfigRow::Value3, "Value3", i);
}
int32_t SettingSecondNumber(std::string_view key, size_t i) {
  return SettingElement(key, &BaseSettingConfigRow::Value4, "Value4", i);
}
int32_t SettingThirdNumber(std::string_view key, size_t i) {
  return SettingElement(key, &BaseSettingConfigRow::Value5, "Value5", i);
}

// TryGet makes an absent row read as off, where the other Value1 readers would fail.
bool SettingSwitchOn(std::string_view key) {
  const auto row = BaseSettingConfig::Current().TryGet(key);
  return row && row->Value1 != 0;
}

sim::FP SettingThousandths(std::string_view key) { return core::Utils::ToMilliFP(SettingValue1(key)); }
sim::FP BeHitDeltaTime() { return SettingThousandths("BeHitDeltaTime"); }

int32_t VitalityMaxFor(int32_t monthCardDays) {
  return SettingValue1(monthCardDays >= 1 ? "VitalityMaxMonthCard" : "VitalityMax");
}

namespace {
std::string_view CostKey(bool abyss) { return abyss ? "CostAbyssVitality" : "CostVitality"; }
}  // namespace

// An absent cost list sums to 0 here, while asking for a single stage of the same list throws.
int32_t VitalityEntryCost(bool abyss) {
  const auto& costs = Setting(CostKey(abyss))->Value3;
  int32_t total = 0;
  if (costs) {
    for (const int32_t cost : *costs) total += cost;
  }
  return total;
}

int32_t VitalityStageCost(bool abyss, int stage) {
  // Tested before the cast, because a negative int turned into size_t becomes a huge index. Stage
  // 1 reads entry 0.
  if (stage < 1) ThrowListElement(BaseSettingConfig::Name, CostKey(abyss), "Value3", 0, 0);
  return SettingNumber(CostKey(abyss), static_cast<size_t>(stage - 1));
}

int32_t LockConsumptionPrice(int lockedFactors) {
  if (lockedFactors < 0) ThrowListElement(BaseSettingConfig::Name, "LockConsumption", "Value3", 0, 0);
  return SettingNumber("LockConsumption", static_cast<size_t>(lockedFactors));
}

// Both columns must reach index i. Value3 is read first, so it is the one named when both are
// short.
SettingPrice SettingPriceAt(std::string_view key, size_t i) { return {SettingNumber(key, i), SettingSecondNumber(key, i)}; }

std::optional<int64_t> ExchangeCountdown(int64_t loginTime) {
  // Widened to 64 bits before subtracting, so the difference is not squeezed into 32. Exactly 0
  // left still returns a value; only a negative rest returns none.
  const int64_t left = static_cast<int64_t>(SettingValue1("ExchangeEndTime")) - loginTime;
  if (left < 0) return std::nullopt;
  return left;
}

std::string LoadingPicture(const std::function<int(int count)>& pick) {
  const auto& table = BaseSettingConfig::Current();
  // Asked first because Get fails on a missing row. Beyond that only the number of names matters:
  // with three entries pick receives 3, and a draw of 2 gives "loadingChange_2.png".
  if (!table.ContainsKey("loadingPicSet")) return std::string(kDefaultLoadingPicture);
  const auto& names = table.Get("loadingPicSet")->Value2;
  const int count = names ? static_cast<int>(names->size()) : 0;
  return "Assets.Resources.BigPicture_UI.loadingChange_" + std::to_string(pick(count)) + ".png";
}

const std::vector<std::string>& TileNotChangSprites(std::span<const std::string_view> builtIn) {
  const auto& row = Setting("TileNotChangSprite");
  // An absent list is created on the row itself so that the appended fragments have somewhere to
  // stay. Since each fragment is searched for first, repeated calls with the same fragments add
  // nothing more.
  if (!row->Value2) row->Value2 = std::make_shared<std::vector<std::string>>();
  auto& names = *row->Value2;
  for (const std::string_view fragment : builtIn) {
    if (std::find(names.begin(), names.end(), fragment) == names.end()) names.emplace_back(fragment);
  }
  return names;
}

std::optional<IconCategory> ItemIconCategory(int32_t typeCode) {
  // Must come before the scope search: a range that was negated covers negative numbers and could
  // otherwise match a negative code.
  if (typeCode < 0) return std::nullopt;
  // Settled ahead of the scopes, so a range that happens to include one of these codes cannot
  // claim it.
  if (typeCode == 23 || typeCode == 100 || typeCode == 2098) return IconCategory{{}, typeCode};
  for (const std::string_view scope : kIconTypeScopes) {
    const auto& row = Setting(scope);
    // Both ends are required. A scope with fewer than two entries throws and ends the search
    // instead of being skipped.
    const int32_t first = ListElement(row->Value3, 0, BaseSettingConfig::Name, scope, "Value3");
    const int32_t last = ListElement(row->Value3, 1, BaseSettingConfig::Name, scope, "Value3");
    // A stored [10, 5] becomes [-10, -5]. On the next call it is no longer reversed, so it is not
    // negated back, and no code from 0 up falls inside it.
    if (last < first) {
      // A reversed range is disabled by negating it where it stands; it stays so for the row's life.
      (*row->Value3)[0] = -first;
      (*row->Value3)[1] = -last;
      continue;
    }
    // Both ends are inclusive, and where ranges overlap the scope listed earlier wins.
    if (typeCode >= first && typeCode <= last) return IconCategory{scope, 0};
  }
  return std::nullopt;
}

std::optional<std::string> AdventureMapSkinKey(std::string_view mapName) {
  // The suffix is tested before the words, so "GrassBigMap" gives "BigMap" and not "BigMapGrass".
  // Among the words the listed order decides, not the position in the name: "CastleSea" gives
  // "BigMapSea".
  if (mapName.ends_with("BigMap")) return std::string("BigMap");
  for (const std::string_view word : {"Blood", "Grass", "Sea", "Castle", "Spirit"}) {
    if (mapName.find(word) != std::string_view::npos) return "BigMap" + std::string(word);
  }
  return std::nullopt;
}

std::optional<std::string> HeldSoundName(std::string_view key) {
  const auto& row = Setting(key);
  if (!row->Value2 || row->Value2->empty()) return std::nullopt;
  return row->Value2->front();
}

std::optional<std::string> PlayedSoundName(std::string_view key) {
  const auto row = BaseSettingConfig::Current().TryGet(key);
  if (!row) return std::nullopt;
  return ListElement(row->Value2, 0, BaseSettingConfig::Name, key, "Value2");
}

std::string TermListTerm(std::string_view name, size_t i) {
  const auto& row = BaseI2LocalizeConfig::Current().Get(name);
  return BaseI2LocalizeConfig::GetI2LocalizeTerm(
      ListElement(row->value1_I2Localize, i, BaseI2LocalizeConfig::Name, name, "value1_I2Localize"));
}

std::string TermListText(std::string_view name, size_t i) { return ConfigHelper::ToI2Localize(TermListTerm(name, i)); }

std::vector<std::string> TermListTexts(std::string_view name) {
  const auto& row = BaseI2LocalizeConfig::Current().Get(name);
  std::vector<std::string> texts;
  // An absent list yields no texts, unlike the single-entry reader, which throws for it.
  if (!row->value1_I2Localize) return texts;
  for (const std::string& entry : *row->value1_I2Localize) {
    texts.push_back(ConfigHelper::ToI2Localize(BaseI2LocalizeConfig::GetI2LocalizeTerm(entry)));
  }
  return texts;
}

namespace {
// Entry n - 1 of a list numbered from 1; a number below 1 is out of range like one past the end.
std::string NumberedEntry(std::string_view name, int number) {
  if (number < 1) {
    ThrowListElement(BaseI2LocalizeConfig::Name, name, "value1_I2Localize",
                     static_cast<size_t>(-1), 0);
  }
  return TermListText(name, static_cast<size_t>(number - 1));
}
}  // namespace

std::string SeasonNameText(int season) { return NumberedEntry("SeasonName", season); }

// Only a missing row gives none. Once the row exists, a round below 1 or past its list throws.
std::optional<std::string> DreamDramaBannerText(int round) {
  if (!BaseI2LocalizeConfig::Current().TryGet("DreamDramaBanner")) return std::nullopt;
  return NumberedEntry("DreamDramaBanner", round);
}

// Slots count from 0, unlike seasons and rounds, so slot 0 is the first phrase. The scene name
// must match exactly.
std::string ShortcutPhraseText(int slot, std::string_view sceneName) {
  const std::string_view name = sceneName == "DreamDramaMap" ? "DreamDramaShortcutStatement" : "ShortcutStatement";
  if (slot < 0) {
    ThrowListElement(BaseI2LocalizeConfig::Name, name, "value1_I2Localize",
                     static_cast<size_t>(slot), 0);
  }
  return TermListText(name, static_cast<size_t>(slot));
}

size_t NextTalkLine(std::optional<size_t> previous, const std::function<int(int count)>& pick) {
  const auto& row = BaseI2LocalizeConfig::Current().Get("GiftPackTalkContent");
  const size_t count = row->value1_I2Localize ? row->value1_I2Localize->size() : 0;
  if (count == 0) {
    ThrowListElement(BaseI2LocalizeConfig::Name, "GiftPackTalkContent", "value1_I2Localize", 0, 0);
  }
  // Returned without drawing, since with a single line the loop below could never find a different
  // one.
  if (count == 1) return 0;
  for (;;) {
    const size_t line = static_cast<size_t>(pick(static_cast<int>(count)));
    // A draw outside the list throws instead of being redrawn, so pick must stay within 0 and
    // count - 1.
    if (line >= count) {
      ThrowListElement(BaseI2LocalizeConfig::Name, "GiftPackTalkContent", "value1_I2Localize",
                       line, count);
    }
    // An empty previous equals no index, so the first draw is accepted at once. Later the loop
    // ends only when pick yields another line; a pick that keeps returning the same index would
    // spin forever.
    if (line != previous) return line;
  }
}

// The name serves twice, as the key of the term list whose entry 0 is the text and as the choice
// of colour. Any other name returns the plain text.
std::string FactorFilterCaption(std::string_view name) {
  const std::string text = TermListText(name, 0);
  if (name == "FactorStar2" || name == "FactorStar3") return "<color=#43CFFF>" + text + "</color>";
  if (name == "FactorStar4" || name == "FactorStar5") return "<color=#FE5DFF>" + text + "</color>";
  if (name == "FactorStar6") return "<color=#F7C323>" + text + "</color>";
  return text;
}

}  // namespace config
