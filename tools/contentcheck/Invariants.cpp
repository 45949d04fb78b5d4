// The rules the table readers rely on beyond single references: ordered ids, list lengths, rows
// the code names by constant, and references whose table depends on another column.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "ContentCheck.h"
#include "config/tables/ConfigTables.h"
#include "net/rules/CountRowKey.h"

namespace contentcheck {

namespace {

template <class T>
size_t Size(const config::ConfigList<T>& list) {
  return list ? list->size() : 0;
}

template <class Key>
std::string KeyText(const Key& key) {
  if constexpr (std::is_same_v<Key, std::string>) {
    return key;
  } else {
    return std::to_string(key);
  }
}

class Checker {
 public:
  explicit Checker(std::vector<Finding>& findings) : findings_(findings) {}

  template <class Key>
  void Add(std::string_view table, size_t position, const Key& key, std::string_view column, std::string value,
           std::string problem) {
    findings_.push_back({std::string(table), static_cast<int>(position) + 1, std::string(column), std::move(value),
                         std::move(problem), KeyText(key)});
  }
  void AddTable(std::string_view table, std::string problem) {
    findings_.push_back({std::string(table), 0, "", "", std::move(problem), ""});
  }

 private:
  std::vector<Finding>& findings_;
};

// Rows whose ID must be 1, 2, 3, ... in file order.
template <class Table>
void DaysInOrder(Checker& check) {
  const auto& rows = Table::Current().rowList();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i]->ID != static_cast<int32_t>(i) + 1) {
      check.Add(Table::Name, i, rows[i]->ID, "ID", std::to_string(rows[i]->ID),
                "is not " + std::to_string(i + 1) + " (ids run 1, 2, 3, ... in file order)");
    }
  }
}

// A reward box a sign-in cell shows: a first ForUIType that is a material, and a first ForUINum.
template <class Table>
void SignBoxes(Checker& check) {
  const auto& rows = Table::Current().rowList();
  const auto& boxes = config::NewTreasureConfig::Current();
  const auto& materials = config::MaterialConfig::Current();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto box = boxes.TryGet(rows[i]->RewardItemStr);
    if (!box) continue;  // a dangling reference is reported as one
    const std::string value = std::to_string(rows[i]->RewardItemStr);
    if (Size(box->ForUIType) == 0 || Size(box->ForUINum) == 0) {
      check.Add(Table::Name, i, rows[i]->ID, "RewardItemStr", value, "names a box without a first ForUIType and ForUINum");
    } else if (!materials.ContainsKey(box->ForUIType->front())) {
      check.Add(Table::Name, i, rows[i]->ID, "RewardItemStr", value,
                "names a box whose first ForUIType " + std::to_string(box->ForUIType->front()) + " is no MaterialConfig row");
    }
  }
}

void HunterRanks(Checker& check) {
  const auto& rows = config::NewHunterConfig::Current().rowList();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = *rows[i];
    if (row.ID != static_cast<int32_t>(i) + 1) {
      check.Add("NewHunterConfig", i, row.ID, "ID", std::to_string(row.ID),
                "is not " + std::to_string(i + 1) + " (rank k is row k in file order)");
    }
    if (Size(row.IconBgSprite) < 2) {
      check.Add("NewHunterConfig", i, row.ID, "IconBgSprite", std::to_string(Size(row.IconBgSprite)) + " entries",
                "needs the badge and the number picture");
    }
  }
}

void PlayerLevels(Checker& check) {
  const auto& rows = config::PlayerLevelConfig::Current().rowList();
  if (rows.size() < 2) {
    check.AddTable("PlayerLevelConfig", "needs at least two rows (the second ID is the level step)");
  } else if (rows[1]->ID <= 0) {
    check.Add("PlayerLevelConfig", 1, rows[1]->ID, "ID", std::to_string(rows[1]->ID), "is the level step and must be above 0");
  }
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto& row = *rows[i];
    if (row.RewardType == 0) {
      const auto item = config::OpenTreasureItemConfig::Current().TryGet(row.RewardItemStr);
      if (!item) {
        check.Add("PlayerLevelConfig", i, row.ID, "RewardItemStr", row.RewardItemStr, "names no OpenTreasureItemConfig row");
      } else if (item->Type > 2) {
        // The level road names diamonds, a skin or a hero; any other kind is read as a hero.
        check.Add("PlayerLevelConfig", i, row.ID, "RewardItemStr", row.RewardItemStr,
                  "is an item of kind " + std::to_string(item->Type) + ": the level road shows diamonds (0), a skin (1) or a hero (2)");
      }
    } else if (row.RewardType == 1) {
      if (!config::OpenTreasureConfig::Current().ContainsKey(row.RewardItemInt)) {
        check.Add("PlayerLevelConfig", i, row.ID, "RewardItemInt", std::to_string(row.RewardItemInt),
                  "names no OpenTreasureConfig row");
      }
    } else if (!config::UnlockItemConfig::Current().ContainsKey(row.RewardItemInt)) {
      check.Add("PlayerLevelConfig", i, row.ID, "RewardItemInt", std::to_string(row.RewardItemInt),
                "names no UnlockItemConfig row");
    }
  }
}

void DefaultHeads(Checker& check) {
  if (!config::PlayerHeadConfig::Current().ContainsKey("10000")) {
    check.AddTable("PlayerHeadConfig", "has no row 10000 (the head every account wears without one)");
  }
  if (!config::PlayerHeadFrameConfig::Current().ContainsKey("12000")) {
    check.AddTable("PlayerHeadFrameConfig", "has no row 12000 (the frame every account wears without one)");
  }
}

// The anniversary lottery page and the hub's currency bar over it draw the anniversary crystal by
// its material row: without it the page's refresh stops at the lookup and the icons stay blank.
void AnniversaryCrystal(Checker& check) {
  constexpr int32_t kCrystal = 1201;
  if (!config::BaseSettingConfig::Current().TryGet("AnniversaryLotteryNum")) return;
  if (!config::MaterialConfig::Current().ContainsKey(kCrystal)) {
    check.AddTable("MaterialConfig", "has no row 1201 (the anniversary crystal the lottery page shows)");
  }
}

// The list columns the readers of a setting take by position, where the row exists.
struct SettingLengths {
  std::string_view key;
  std::string_view column;
  size_t least;
};
constexpr SettingLengths kSettingLengths[] = {
    {"ResetPropertyPoint", "Value3", 1},  {"ResetPropertyPoint", "Value4", 1},
    {"ResetTalentPageTalent", "Value3", 1}, {"ResetTalentPageTalent", "Value4", 1},
    {"ExtralSigil", "Value3", 2},         {"ExtralSigil", "Value4", 2},
    {"LockConsumption", "Value3", 6},     {"AnniversaryMap", "Value3", 2},
    {"AnniversaryCrystalExchange", "Value3", 3}, {"AnniversaryLotteryNum", "Value3", 2},
    {"OpenUrl", "Value2", 1},             {"ProvacyAgreement", "Value2", 1},
    {"UserAgreement", "Value2", 1},       {"ActivityCommonRuleId", "Value2", 1},
    {"ShopBuySoundEffect", "Value2", 1},  {"PickUpStarSoundEffect", "Value2", 1},
    {"BigMap", "Value2", 4},              {"BigMapBlood", "Value2", 4},
    {"BigMapGrass", "Value2", 4},         {"BigMapSea", "Value2", 4},
    {"BigMapCastle", "Value2", 4},        {"BigMapSpirit", "Value2", 4},
    {"ForgeIconTypeScope", "Value3", 2},  {"DrawingIconTypeScope", "Value3", 2},
    {"MoneyIconTypeScope", "Value3", 2},  {"ActivityIconTypeScope", "Value3", 2},
    {"BadgeIconTypeScope", "Value3", 2},  {"CardFrageIconTypeScope", "Value3", 2},
    {"FactorIconTypeScope", "Value3", 2}, {"MaterialTypeForUIScope", "Value3", 2},
    {"SigilIconTypeScope", "Value3", 2},  {"RenameCardTypeScope", "Value3", 2},
};

size_t ColumnSize(const config::BaseSettingConfigRow& row, std::string_view column) {
  if (column == "Value2") return Size(row.Value2);
  if (column == "Value3") return Size(row.Value3);
  if (column == "Value4") return Size(row.Value4);
  return Size(row.Value5);
}

void Settings(Checker& check) {
  const auto& table = config::BaseSettingConfig::Current();
  const auto position = [&](std::string_view key) { return static_cast<size_t>(table.TryGetListIndex(key)); };
  for (const SettingLengths& need : kSettingLengths) {
    const auto row = table.TryGet(need.key);
    if (!row) continue;
    const size_t size = ColumnSize(*row, need.column);
    if (size < need.least) {
      check.Add("BaseSettingConfig", position(need.key), row->ID, need.column, std::to_string(size) + " entries",
                "is shorter than the " + std::to_string(need.least) + " its reader takes");
    }
  }
  // Lists read in step with Value3 (exchange slots) or Value2 (follow entries).
  const struct {
    std::string_view key, by, column;
  } parallel[] = {{"ExchangePanelA", "Value3", "Value4"}, {"ExchangePanelB", "Value3", "Value4"},
                  {"ExchangePanelB", "Value3", "Value5"}, {"FollowViewInfo", "Value2", "Value3"},
                  {"FollowViewInfo", "Value2", "Value4"}};
  for (const auto& p : parallel) {
    const auto row = table.TryGet(p.key);
    if (!row) continue;
    const size_t size = ColumnSize(*row, p.column);
    const size_t least = ColumnSize(*row, p.by);
    if (size < least) {
      check.Add("BaseSettingConfig", position(p.key), row->ID, p.column, std::to_string(size) + " entries",
                "is shorter than " + std::string(p.by) + " (" + std::to_string(least) + ")");
    }
  }
  if (const auto rule = table.TryGet("ActivityCommonRuleId"); rule && Size(rule->Value2) > 0 &&
                                                              !config::CommonRuleConfig::Current().ContainsKey(rule->Value2->front())) {
    check.Add("BaseSettingConfig", position(rule->ID), rule->ID, "Value2", rule->Value2->front(), "names no CommonRuleConfig row");
  }
  // Term lists read entry by entry: fewer entries than the reader takes throw or leave texts blank.
  const struct {
    std::string_view key;
    size_t least;
    std::string_view what;
  } termLists[] = {{"MaterialTypeName", 16, "the 16 item kinds"}, {"TransferDetail", 4, "the transfer panel's four paragraphs"}};
  const auto& terms = config::BaseI2LocalizeConfig::Current();
  for (const auto& list : termLists) {
    const auto row = terms.TryGet(list.key);
    if (row && Size(row->value1_I2Localize) < list.least) {
      check.Add("BaseI2LocalizeConfig", static_cast<size_t>(terms.TryGetListIndex(list.key)), row->ID, "value1_I2Localize",
                std::to_string(Size(row->value1_I2Localize)) + " entries", "is shorter than " + std::string(list.what));
    }
  }
}

void RulePagesAndTabs(Checker& check) {
  const auto& pages = config::CommonRuleConfig::Current().rowList();
  for (size_t i = 0; i < pages.size(); ++i) {
    const auto& row = *pages[i];
    const size_t items = Size(row.ContentTitleArray_I2Localize);
    if (Size(row.TitleUISprite) < 2) {
      check.Add("CommonRuleConfig", i, row.ID, "TitleUISprite", std::to_string(Size(row.TitleUISprite)) + " entries",
                "needs the left and right title icons");
    }
    if (Size(row.ContentTitleUISprite) < items) {
      check.Add("CommonRuleConfig", i, row.ID, "ContentTitleUISprite", std::to_string(Size(row.ContentTitleUISprite)) + " entries",
                "is shorter than the " + std::to_string(items) + " headings");
    }
    if (Size(row.DetailRuleArray_I2Localize) < items) {
      check.Add("CommonRuleConfig", i, row.ID, "DetailRuleArray_I2Localize",
                std::to_string(Size(row.DetailRuleArray_I2Localize)) + " entries",
                "is shorter than the " + std::to_string(items) + " headings");
    }
  }
  const auto& tabs = config::HuntingActivitySortConfig::Current().rowList();
  for (size_t i = 0; i < tabs.size(); ++i) {
    const auto& row = *tabs[i];
    // The hub takes a tab by its position, and its activity and transfer pages by the Index.
    if (row.Index != static_cast<int32_t>(i)) {
      check.Add("HuntingActivitySortConfig", i, row.Index, "Index", std::to_string(row.Index),
                "is not " + std::to_string(i) + " (a tab's Index is its position)");
    }
    if (Size(row.Name_I2Localize) < Size(row.ViewIndex)) {
      check.Add("HuntingActivitySortConfig", i, row.Index, "Name_I2Localize", std::to_string(Size(row.Name_I2Localize)) + " entries",
                "is shorter than ViewIndex (" + std::to_string(Size(row.ViewIndex)) + ")");
    }
  }
}

// The heroes' talent pages and the follow page's entries name rows of other tables.
void HeroPagesAndFollowEntries(Checker& check) {
  const auto& settings = config::BaseSettingConfig::Current();
  const auto& rows = settings.rowList();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = *rows[i];
    if (!row.ID.ends_with("TalentPage") || !row.Value3) continue;
    for (const int32_t page : *row.Value3) {
      if (!config::TalentPageConfig::Current().ContainsKey(page)) {
        check.Add("BaseSettingConfig", i, row.ID, "Value3", std::to_string(page), "names no TalentPageConfig row");
      }
    }
  }
  // A run's card package without a worn page is made of these cards of the card-package table.
  if (const auto base = settings.TryGet("EditorNewCardPackageBaseCard"); base && base->Value2) {
    const size_t at = static_cast<size_t>(settings.TryGetListIndex("EditorNewCardPackageBaseCard"));
    for (const std::string& card : *base->Value2) {
      if (!card.empty() && !config::NewCardPackageConfig::Current().ContainsKey(card)) {
        check.Add("BaseSettingConfig", at, base->ID, "Value2", card, "names no NewCardPackageConfig row");
      }
    }
  }
  const auto follow = settings.TryGet("FollowViewInfo");
  if (!follow) return;
  const size_t at = static_cast<size_t>(settings.TryGetListIndex("FollowViewInfo"));
  if (follow->Value2) {
    for (const std::string& link : *follow->Value2) {
      const auto linkRow = settings.TryGet(link);
      if (!linkRow || Size(linkRow->Value2) == 0) {
        check.Add("BaseSettingConfig", at, follow->ID, "Value2", link, "names no setting row with a web link (Value2)");
      }
    }
  }
  if (follow->Value3) {
    for (const int32_t chest : *follow->Value3) {
      if (chest != 0 && !config::NewTreasureConfig::Current().ContainsKey(chest)) {
        check.Add("BaseSettingConfig", at, follow->ID, "Value3", std::to_string(chest), "names no NewTreasureConfig row");
      }
    }
  }
}

// The sigil collection shows groups 1 to 4, each named by a rarity-4 sigil; the gem type names
// are taken by type.
void SigilGroups(Checker& check) {
  constexpr int kGroups = 4;
  bool named[kGroups + 1] = {};
  int highest = 0;
  const auto& sigils = config::PetSigilConfig::Current().rowList();
  for (size_t i = 0; i < sigils.size(); ++i) {
    const auto& row = sigils[i];
    if (row->Type >= 1 && row->Type <= kGroups && row->Rarity == 4) named[row->Type] = true;
    highest = std::max(highest, row->Type);
    // The account holds a sigil as the material of its id: the panels name and draw it by that row.
    if (!config::MaterialConfig::Current().ContainsKey(row->ID)) {
      check.Add("PetSigilConfig", i, row->ID, "ID", std::to_string(row->ID), "names no MaterialConfig row (a sigil is held as that material)");
    }
  }
  for (int group = 1; group <= kGroups; ++group) {
    if (!named[group]) check.AddTable("PetSigilConfig", "has no rarity-4 sigil of group " + std::to_string(group));
  }
  const auto& terms = config::BaseI2LocalizeConfig::Current();
  if (const auto gems = terms.TryGet("PetGemTypeName"); gems && Size(gems->value1_I2Localize) <= static_cast<size_t>(highest)) {
    check.Add("BaseI2LocalizeConfig", static_cast<size_t>(terms.TryGetListIndex("PetGemTypeName")), gems->ID, "value1_I2Localize",
              std::to_string(Size(gems->value1_I2Localize)) + " entries", "has no name for sigil type " + std::to_string(highest));
  }
}

// Each collectible card has a picture of its own in the collection and in the deck editor: two
// cards that share one look alike on the panel that tells them apart.
void CardPictures(Checker& check) {
  const auto& cards = config::NewCardPackageConfig::Current().rowList();
  std::map<std::string, std::string> big, editor;
  for (size_t i = 0; i < cards.size(); ++i) {
    const auto& row = *cards[i];
    const std::pair<std::map<std::string, std::string>*, std::pair<const char*, const std::string*>> columns[] = {
        {&big, {"UISpriteBig", &row.UISpriteBig}}, {&editor, {"EditorSprite", &row.EditorSprite}}};
    for (const auto& [seen, column] : columns) {
      const std::string& sprite = *column.second;
      if (sprite.empty()) continue;
      const auto [at, fresh] = seen->emplace(sprite, row.ID);
      if (!fresh) check.Add("NewCardPackageConfig", i, row.ID, column.first, sprite, "is the picture of " + at->second + " too");
    }
  }
}


// Every end-of-run key a long-map row's run can settle under has its CountConfig row: without it
// the settlement logs the gap and pays no currencies of the table. The prefix follows the room's
// difficulty and light factors (none to seven or more), the grade the stages crossed (1 to Num)
// with few or enough scenes entered, or the scenes after a stage with or without a survivor.
void LongMapCounts(Checker& check) {
  const auto& maps = config::LongBigMapConfig::Current().rowList();
  const auto& counts = config::CountConfig::Current();
  std::set<std::string> reported;
  for (size_t i = 0; i < maps.size(); ++i) {
    const auto& row = *maps[i];
    std::set<std::string> keys;
    for (int32_t factors = 0; factors <= 7; ++factors) {
      const std::string prefix = net::LongMapPrefix(row.Difficulty, factors);
      for (const bool alive : {false, true}) {
        keys.insert(prefix + net::LongMapGrade(true, 1, 0, row.Difficulty, alive));
        for (int32_t stages = 1; stages <= std::max(row.Num, 1); ++stages) {
          for (const int32_t entered : {0, 3}) keys.insert(prefix + net::LongMapGrade(false, stages, entered, row.Difficulty, alive));
        }
      }
    }
    for (const std::string& key : keys) {
      if (counts.ContainsKey(key) || !reported.insert(key).second) continue;
      check.Add("LongBigMapConfig", i, row.ID, "Difficulty", std::to_string(row.Difficulty),
                "settles under \"" + key + "\", which has no CountConfig row");
    }
  }
}

// Every level and stage step a pet can take has its price, and every level it can be worn at its
// additions: the level rows of a stage run up to the level its stage step needs, and the stage
// rows up to the stage whose cap the top level is. A pet not owned shows the first rows (level 0,
// stage 100). The top level is the pet row's TallestLevel within the cap of 50, as the server grants.
void PetSteps(Checker& check) {
  constexpr int32_t kMostLevel = 50;
  constexpr int32_t kMostStar = 5;
  constexpr int32_t kLevelsPerStar = 10;
  const auto& levels = config::PetLevelConfig::Current();
  const auto& stars = config::PetStarLevelConfig::Current();
  const auto& additions = config::PetAdditionConfig::Current();
  for (const auto& pet : config::PetConfig::Current().rowList()) {
    const std::string& id = pet->ID;
    const int32_t top = std::clamp(pet->TallestLevel, 1, kMostLevel);
    const std::string reach = "; it rises to level " + std::to_string(top) + ")";
    if (!levels.ContainsKey(id + "0")) {
      check.AddTable("PetLevelConfig", "has no row \"" + id + "0\" (the level price shown for the pet " + id + " not owned)");
    }
    for (int32_t level = 1; level < top; ++level) {
      if (levels.ContainsKey(id + std::to_string(level))) continue;
      const int32_t need = (level / kLevelsPerStar + 1) * kLevelsPerStar;
      const bool staged = need <= top && need < kMostStar * kLevelsPerStar;
      const std::string stop = staged ? ", short of level " + std::to_string(need) + " its stage step needs" : "";
      check.AddTable("PetLevelConfig", "has no row \"" + id + std::to_string(level) + "\" (the price of the pet " + id +
                                           "'s step from level " + std::to_string(level) + stop + reach);
      break;
    }
    for (int32_t level = 1; level <= top; ++level) {
      if (additions.ContainsKey(id + std::to_string(level))) continue;
      check.AddTable("PetAdditionConfig", "has no row \"" + id + std::to_string(level) + "\" (the pet " + id +
                                              " worn at level " + std::to_string(level) + reach);
      break;
    }
    if (!stars.ContainsKey(id + "100")) {
      check.AddTable("PetStarLevelConfig", "has no row \"" + id + "100\" (the stage price shown for the pet " + id + " not owned)");
    }
    for (int32_t star = 1; star < kMostStar && star * kLevelsPerStar <= top; ++star) {
      const std::string key = id + std::to_string(100 + star);
      if (stars.ContainsKey(key)) continue;
      check.AddTable("PetStarLevelConfig", "has no row \"" + key + "\" (the price of the pet " + id + "'s step from stage " +
                                               std::to_string(star) + ", open at level " + std::to_string(star * kLevelsPerStar) +
                                               reach);
      break;
    }
  }
}

// A pet's addition counts once per talent card its row lists, so a named row without a card adds
// nothing to the pet or its owner. Each such row is named once, with the first pet level using it.
void PetAdditionCards(Checker& check) {
  const auto& rows = config::PropertyAdditionConfig::Current().rowList();
  std::map<std::string, size_t> positions;
  for (size_t i = 0; i < rows.size(); ++i) positions.emplace(rows[i]->ID, i);
  std::set<std::string> reported;
  for (const auto& pet : config::PetAdditionConfig::Current().rowList()) {
    const std::pair<const std::string*, const char*> uses[] = {{&pet->PropertyAddition, "its owner"},
                                                               {&pet->PetAddition, "the pet"}};
    for (const auto& [id, whom] : uses) {
      const auto at = positions.find(*id);
      if (at == positions.end() || !reported.insert(*id).second) continue;
      const auto& row = *rows[at->second];
      if (row.TalentCard && !row.TalentCard->empty()) continue;
      check.Add("PropertyAdditionConfig", at->second, row.ID, "TalentCard", "",
                std::string("lists no talent card, so ") + pet->ID + " adds nothing to " + whom);
    }
  }
}
}  // namespace

std::vector<Finding> CheckInvariants() {
  std::vector<Finding> findings;
  Checker check(findings);
  DaysInOrder<config::DailySignConfig>(check);
  DaysInOrder<config::AnniversarySignConfig>(check);
  SignBoxes<config::DailySignConfig>(check);
  SignBoxes<config::AnniversarySignConfig>(check);
  HunterRanks(check);
  PlayerLevels(check);
  DefaultHeads(check);
  AnniversaryCrystal(check);
  Settings(check);
  RulePagesAndTabs(check);
  HeroPagesAndFollowEntries(check);
  SigilGroups(check);
  CardPictures(check);
  LongMapCounts(check);
  PetSteps(check);
  PetAdditionCards(check);
  return findings;
}

std::span<const std::string_view> InvariantTables() {
  static constexpr std::string_view kTables[] = {
      "AnniversarySignConfig",  "BaseI2LocalizeConfig",  "BaseSettingConfig",   "CommonRuleConfig",
      "DailySignConfig",        "HuntingActivitySortConfig", "MaterialConfig",  "NewHunterConfig",
      "NewTreasureConfig",      "OpenTreasureConfig",    "OpenTreasureItemConfig", "PlayerHeadConfig",
      "PlayerHeadFrameConfig",  "PlayerLevelConfig",     "UnlockItemConfig",       "TalentPageConfig",
      "PetSigilConfig",         "NewCardPackageConfig",  "LongBigMapConfig",       "CountConfig",
      "PetConfig",              "PetLevelConfig",        "PetStarLevelConfig",     "PetAdditionConfig",
      "PropertyAdditionConfig"};
  return kTables;
}

}  // namespace contentcheck
