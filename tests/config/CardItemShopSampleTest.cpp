// The sample card, item, drop, shop and reward tables under assets/Config: each loads, answers its
// lookups, refuses a malformed copy naming the asset and the row, and every id a row names resolves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "config/AssetStoreConfigSource.h"
#include "config/ChangeConfigValueManager.h"
#include "config/ConfigHelper.h"
#include "config/ConfigManager.h"
#include "config/ConfigTestSupport.h"
#include "config/items/AssetKeys.h"
#include "config/items/ItemTypes.h"
#include "config/tables/ConfigTables.h"
#include "common/TreePaths.h"

namespace config {
namespace {

namespace fs = std::filesystem;

// The tables of the card, item, loot, shop and reward share.
const std::vector<std::string> kTables = {
    "BigMapTypeCardRandomConfig", "BottleConfig", "CardComboConfig", "CardConfig", "CardPackageConfig",
    "CardRewardConfig", "CardRewardRandomConfig", "CardShopConfig", "DollMachineConfig", "FallDirectlyConfig",
    "ForgingConfig", "GiftPackRefreshConfig", "GiftpackConfig", "GiftpackRandomRuleConfig",
    "GiftpackRebateConfig", "GoldConfig", "GoldFallConfig", "LogInPosterConfig", "MaterialConfig",
    "MaterialFallConfig", "MaterialGainFilterConfig", "NewCardGiveCardConfig", "NewCardPackageConfig",
    "NewCardPoolConfig", "NewCardTypeConfig", "NewTreasureConfig", "NewTreasureItemConfig", "OpenTreasureConfig",
    "OpenTreasureItemConfig", "OutsideShopConfig", "OutsideShopItemConfig", "PayConfig", "ReplacerRewardConfig",
    "SeasonWarTokenConfig", "ShopConfig", "ShopRandomConfig", "TreasureConfig", "TreasureFallConfig",
    "WarTokenAdvancedConfig"};

fs::path SourceDir() {
  return tree_paths::SourceDir();
}

// Reads the sample straight from the source tree, bypassing the linked folder, so a test can alter
// the text before loading it. The read result is dereferenced unchecked: the table name must match
// a sample file.
std::string SampleText(const std::string& table) {
  return *engine::ReadWholeFile(SourceDir() / "assets" / "Config" / (table + ".txt"));
}

// A cell value as text: lists joined by ';', none for an absent list.
std::string Text(const ConfigValue& value) {
  // Dispatches on the type held by the cell. Expected values in the lookup list below are written
  // in the form this produces.
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, uint8_t> || std::is_same_v<T, int32_t> ||
                             std::is_same_v<T, int64_t>) {
          // Flags and integers share one path and come out as decimal digits, so a set flag reads
          // "1", as for IsLock of Fire_Card3.
          return std::to_string(static_cast<int64_t>(v));
        } else if constexpr (std::is_same_v<T, float>) {
          // std::to_string writes six decimals, so a float cell of 0.5 would have to be expected
          // as "0.500000".
          return std::to_string(v);
        } else {
          // What remains are nullable lists. An absent list gives "none", which keeps it apart
          // from an empty string cell, whose text is "".
          if (!v) return "none";
          std::ostringstream out;
          // The separator goes before each element but the first, so empty slots stay visible: an
          // empty first element gives ";Shop_Small" and an empty last one "Fire_Card1;".
          for (size_t i = 0; i < v->size(); ++i) out << (i ? ";" : "") << (*v)[i];
          return out.str();
        }
      },
      value.Get());
}

// Runs against the real sample files. The folder is made once per test suite, while the tables are
// loaded afresh for each test, so a test may change rows without affecting the next.
class CardItemShopSampleTest : public ::testing::Test {
 protected:
  // The asset store expects Assets/Resources/Config below its root, while the samples lie in
  // assets/Config. The link bridges the two layouts without copying files. SampleLookups inherits
  // this step and runs it again for its own suite.
  static void SetUpTestSuite() {
    folder_ = new testcommon::TempFolder("config_card_item_shop_assets");
    fs::create_directories(folder_->Path() / "Assets" / "Resources");
    fs::create_directory_symlink(SourceDir() / "assets" / "Config", folder_->Path() / "Assets" / "Resources" / "Config");
  }
  static void TearDownTestSuite() {
    delete folder_;
    // The pointer is shared with the derived suite, which sets it again in its own set-up, so it
    // must not keep the deleted address.
    folder_ = nullptr;
  }
  void SetUp() override {
    ConfigManager::ResetForTesting();
    // The source lives only until SetUp returns; the tests then work on tables already loaded.
    AssetStoreConfigSource source(std::make_shared<engine::AssetStore>(folder_->Path()));
    ConfigManager::Init(source, false);
    // A fatal failure here makes gtest skip the test body, so lookups never run on tables that did
    // not load.
    ASSERT_TRUE(ConfigManager::isInit());
  }
  void TearDown() override { ConfigManager::ResetForTesting(); }

  static testcommon::TempFolder* folder_;
};

testcommon::TempFolder* CardItemShopSampleTest::folder_ = nullptr;

TEST_F(CardItemShopSampleTest, EveryTableLoadsItsSample) {
  for (const std::string& table : kTables) {
    const auto loaded = ConfigManager::Find(table);
    // Stops at a missing table, because the next lines dereference the pointer.
    ASSERT_NE(loaded, nullptr) << table;
    EXPECT_TRUE(loaded->IsLoaded()) << table;
    // The row checks further down loop over rowList and would pass without testing anything if a
    // table were empty.
    EXPECT_GT(loaded->NumRows(), 0) << table;
  }
}

// The key is text even for tables keyed by number, because GetRowValue converts it to the table's
// key type. The value is the expected cell as Text writes it.
struct Lookup {
  const char* table;
  const char* key;
  const char* column;
  const char* value;
};

class SampleLookups : public CardItemShopSampleTest, public ::testing::WithParamInterface<Lookup> {};

// Goes through the table found by name and the column's name, not through the typed row fields
// that the other tests use.
TEST_P(SampleLookups, ColumnByName) {
  const Lookup& c = GetParam();
  EXPECT_EQ(Text(ConfigManager::Find(c.table)->GetRowValue(c.key, c.column)), c.value);
}

// Among the cases are the shapes a cell can take: plain text, an empty string (PrefabPath of
// Card_1), an absent list ("none"), and lists whose first or last slot is empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, SampleLookups,
    ::testing::Values(Lookup{"CardConfig", "Fire_Card1", "ExtraCardComboCardConfig", "Fire_CardEcho"},
                      Lookup{"CardConfig", "Fire_Card3", "IsLock", "1"},
                      Lookup{"CardConfig", "Card_1", "PrefabPath", ""},
                      Lookup{"CardComboConfig", "Combo_FireGuard", "WeaponConfig", "Sword;Shotgun"},
                      Lookup{"CardComboConfig", "Combo_FireIce", "WeaponDamageType", "none"},
                      Lookup{"CardPackageConfig", "10011", "CardConfig", "Fire_Card2;Ice_Card2;Guard_Card1"},
                      Lookup{"CardRewardConfig", "Reward_Basic", "SpecialCharacterConfig", ";Reward_KnightExtra"},
                      Lookup{"CardRewardRandomConfig", "RewardSet_Elite", "Probability", "none"},
                      Lookup{"NewCardPackageConfig", "Fire_Card1", "LevelUpNeedMaterialNum", "10;20;40"},
                      Lookup{"NewCardTypeConfig", "1001", "Name_I2Localize", "CardType_Attack"},
                      Lookup{"NewCardPoolConfig", "Pool_Normal", "TenCostType", "3;0"},
                      Lookup{"NewCardGiveCardConfig", "GiveBox_Normal", "GiveCardTriggerTime", "50"},
                      Lookup{"BottleConfig", "Bottle_Heal", "AddBlood", "0;50"},
                      Lookup{"MaterialConfig", "1", "SpecialColor", "16711680"},
                      Lookup{"MaterialFallConfig", "Material_HealBag", "BottleConfig", "Bottle_Heal"},
                      Lookup{"FallDirectlyConfig", "Fall_PerPlayer", "Num", "2"},
                      Lookup{"TreasureConfig", "Treasure_Blue", "SurelyNum", "2"},
                      Lookup{"TreasureFallConfig", "TreasureFall_Elite", "Probability", "300;100"},
                      Lookup{"ReplacerRewardConfig", "Merge_Guard", "NeedMergeBuff", "Buff_Shield"},
                      Lookup{"BigMapTypeCardRandomConfig", "11001", "CardRewardRandomConfig", ";RewardSet_Normal"},
                      Lookup{"CardShopConfig", "ConsoleCardShop", "AllowMultipleUse", "1"},
                      Lookup{"DollMachineConfig", "LobbyDollMachine", "ItemId", "Pistol;Shotgun;"},
                      Lookup{"WarTokenAdvancedConfig", "2", "SpecialConfig", "1001"},
                      Lookup{"LogInPosterConfig", "Poster_Spring", "giftPackID", "1000000"},
                      Lookup{"MaterialGainFilterConfig", "200", "MaxNum", "10"},
                      Lookup{"GoldConfig", "Soul_Small", "Type", "1"},
                      Lookup{"GoldFallConfig", "GoldFall_TransRed", "Num", "3;5;1;1"},
                      Lookup{"ShopConfig", "Shop_Small", "Num", "none"},
                      Lookup{"ShopRandomConfig", "ShopRandom_Closed", "ShopConfig", ";Shop_Small"},
                      Lookup{"PayConfig", "RobotPay", "NeedItem", "Pistol;Card_1"},
                      Lookup{"NewTreasureConfig", "50000001", "ForUINum", "100"},
                      Lookup{"NewTreasureItemConfig", "2", "Config", "Fire_Card1;1001"},
                      Lookup{"OpenTreasureConfig", "3", "TreasureColor", "2"},
                      Lookup{"OpenTreasureItemConfig", "Material_Advance1", "itemId", "18"},
                      Lookup{"ForgingConfig", "Bottle_Rage", "MaterialNum", "30;2"},
                      Lookup{"SeasonWarTokenConfig", "2", "SpecialRewardIndex", "0;1"},
                      Lookup{"GiftpackConfig", "1000001", "Price", "199"},
                      Lookup{"GiftPackRefreshConfig", "1", "RefreshType", "0;0;1"},
                      Lookup{"GiftpackRebateConfig", "2", "GiftPackIconPath", ""},
                      Lookup{"GiftpackRandomRuleConfig", "1", "RulesProbability", "300;700"},
                      Lookup{"OutsideShopConfig", "FactorShop", "CostMaterial1", "301"},
                      Lookup{"OutsideShopItemConfig", "1", "GetConfig", "Fire_Card1;"}));

TEST_F(CardItemShopSampleTest, GetRowValueReadsDeclaredColumnsOnly) {
  const auto table = ConfigManager::Find("GiftpackConfig");
  EXPECT_EQ(test::ErrorOf([&] { table->GetRowValue("1000001", "Set"); }), "GiftpackConfig has no column Set");
  // Column names are matched exactly; the trailing space is enough to make ID unknown. The key is
  // valid in this call and the one before, so the column alone causes the error.
  EXPECT_EQ(test::ErrorOf([&] { table->GetRowValue("1000001", "ID "); }), "GiftpackConfig has no column ID ");
  // Here the column is valid and the key is not: GiftpackConfig is keyed by int, so "x" fails in
  // the conversion, before any row could be found.
  EXPECT_EQ(test::ErrorOf([&] { table->GetRowValue("x", "Price"); }), "xCan not Translate To int");
}

// Each sample with its last row cut down to the key alone, loaded as that table: the load stops,
// and the log names the asset and the row.
TEST_F(CardItemShopSampleTest, MalformedSampleIsRefusedNamingAssetAndRow) {
  for (const std::string& table : kTables) {
    std::string text = SampleText(table);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Trailing line breaks are gone by now, so this finds the break before the last row, or npos
    // when the table has a single row.
    const size_t lastLine = text.rfind('\n');
    // Rows are numbered from 1 in the log, and the last row's number is the count of line breaks
    // plus one.
    const size_t rows = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    // The search starts at the line break, so it meets the first $ of the last row. For
    // "a$1$2\nb$3$4" the break is at 5 and the $ at 7; erasing from there leaves "a$1$2\nb", and
    // the error must name row 2.
    const size_t keyEnd = text.find('$', lastLine == std::string::npos ? 0 : lastLine);
    text.erase(keyEnd);
    test::MapConfigSource source;
    source.texts[table] = text;
    // A new capture per table, so the count of one entry below refers to this load alone.
    testcommon::LogCapture log;
    EXPECT_THROW(ConfigManager::LoadTable(source, table), std::out_of_range) << table;
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u) << table;
    // rfind with position 0 tests for a prefix. The text after the row number comes from the
    // exception and is left open.
    EXPECT_EQ(entries[0].second.rfind("Assets.Resources.Config." + table + ".txt row " + std::to_string(rows) + ": ", 0),
              0u)
        << entries[0].second;
  }
}

TEST_F(CardItemShopSampleTest, BadNumberCellIsRefusedNamingAssetAndRow) {
  test::MapConfigSource source;
  source.texts["TreasureConfig"] = SampleText("TreasureConfig");
  // The delimiters are part of the pattern, so only a whole cell matches, not part of a longer
  // number. If the sample loses this value, replace throws on npos and the test fails. The first
  // match must lie in row 1, which the log check names.
  const size_t cell = source.texts["TreasureConfig"].find("$1500$");
  source.texts["TreasureConfig"].replace(cell, 6, "$1.5s$");
  testcommon::LogCapture log;
  // The leading digit must not be enough: "1.5s" is refused as a whole, not read as 1.
  EXPECT_EQ(test::ErrorOf([&] { ConfigManager::LoadTable(source, "TreasureConfig"); }), "1.5sCan not Translate To int");
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].second, "Assets.Resources.Config.TreasureConfig.txt row 1: 1.5sCan not Translate To int");
}

// Every key a sample row names exists in the table it names.
class Resolver {
 public:
  // Works for text and number keys alike. It does not stop at a missing key, so one run reports
  // all broken references it reaches; from names the row that holds the reference.
  template <class Table, class Key>
  void Expect(const Table& table, const Key& key, const std::string& from) {
    EXPECT_TRUE(table.ContainsKey(key)) << from << " -> " << Table::Name << " " << key;
  }
  // An absent list names nothing and passes. An empty key is looked up like any other unless
  // emptyAllowed is set for columns where an empty slot is legal, such as ";Reward_KnightExtra".
  template <class Table>
  void ExpectAll(const Table& table, const ConfigList<std::string>& keys, const std::string& from,
                 bool emptyAllowed = false) {
    if (!keys) return;
    for (const std::string& key : *keys) {
      if (emptyAllowed && key.empty()) continue;
      Expect(table, key, from);
    }
  }
  // The two lists run in parallel: type i says what kind of item id i is. Unlike ExpectAll, both
  // lists must be present.
  void ExpectItems(const ConfigList<int32_t>& types, const ConfigList<std::string>& ids, const std::string& from,
                   bool emptyAllowed = false) {
    ASSERT_TRUE(types && ids) << from;
    // The loop indexes both lists by the length of ids, so unequal lengths must end here. The
    // assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(types->size(), ids->size()) << from;
    for (size_t i = 0; i < ids->size(); ++i) {
      // For example "Pistol;Shotgun;" has three slots, and the last is skipped when empty slots
      // are allowed.
      if (emptyAllowed && (*ids)[i].empty()) continue;
      EXPECT_TRUE(ItemExists((*types)[i], (*ids)[i])) << from << " -> item " << (*types)[i] << " " << (*ids)[i];
    }
  }
  // Money type codes: every code used in the samples has a MaterialConfig row.
  void ExpectMoney(const ConfigList<int32_t>& codes, const std::string& from) {
    if (!codes) return;
    // A money code is itself the MaterialConfig key, with no mapping in between.
    for (const int32_t code : *codes) Expect(MaterialConfig::Current(), code, from);
  }
};

// Walks the tables one after another and looks up each reference in the table it points to. The
// references taken first stay valid because nothing is reloaded during the test. Fixed ids listed
// in the loops have no sample row naming them here, so removing one from the samples breaks this
// test.
TEST_F(CardItemShopSampleTest, EveryIdOfTheSamplesResolves) {
  Resolver r;
  const auto& buffs = BuffSkillConfig::Current();
  const auto& cards = CardConfig::Current();
  const auto& weapons = WeaponConfig::Current();
  for (const auto& row : cards.rowList()) {
    r.ExpectAll(buffs, row->BuffSkill, row->ID);
    EXPECT_NO_THROW(CardPickUpTemplate(*row)) << row->ID;
  }
  for (const auto& row : CardComboConfig::Current().rowList()) {
    r.ExpectAll(buffs, row->BuffSkill, row->ID);
    r.ExpectAll(cards, row->CardConfig, row->ID);
    r.ExpectAll(weapons, row->WeaponConfig, row->ID);
    // The next line dereferences Num, so an absent list ends the whole test here.
    ASSERT_TRUE(row->Num);
    // Num holds one count per listed card, by position, so the lengths must agree.
    EXPECT_EQ(row->Num->size(), row->CardConfig->size()) << row->ID;
  }
  for (const auto& row : CardPackageConfig::Current().rowList()) {
    r.ExpectAll(cards, row->CardConfig, row->ID);
    // These entries name further rows of the same table, and a slot may be empty.
    r.ExpectAll(CardPackageConfig::Current(), row->SpecialCharacterConfig, row->ID, true);
    EXPECT_EQ(row->Probability->size(), row->CardConfig->size()) << row->ID;
  }
  // Get is dereferenced directly; that holds because Init already fails when either setting is
  // missing.
  for (const std::string setting : {"BaseCardPackage", "BaseRandomCardPackage"}) {
    r.ExpectAll(CardPackageConfig::Current(), BaseSettingConfig::Current().Get(setting)->Value2, setting);
  }
  for (const auto& row : CardRewardConfig::Current().rowList()) {
    r.ExpectItems(row->Type, row->Config, row->ID);
    r.ExpectAll(CardRewardConfig::Current(), row->SpecialCharacterConfig, row->ID, true);
  }
  for (const auto& row : CardRewardRandomConfig::Current().rowList()) {
    r.ExpectAll(CardRewardConfig::Current(), row->CardRewardConfig, row->ID);
  }
  for (const auto& row : NewCardPackageConfig::Current().rowList()) {
    // A package row carries the id of the card it belongs to, so its own key must also be a
    // CardConfig key.
    r.Expect(cards, row->ID, row->ID);
    r.Expect(NewCardTypeConfig::Current(), row->NewCardTypeConfig, row->ID);
    r.Expect(MaterialConfig::Current(), row->MaterialConfig, row->ID);
    r.ExpectAll(cards, row->MutuallyExclusiveCard, row->ID);
    // The list has one entry more than Level: the three entries 10;20;40 of Fire_Card1 go with a
    // Level of 2.
    EXPECT_EQ(row->LevelUpNeedMaterialNum->size(), static_cast<size_t>(row->Level) + 1) << row->ID;
  }
  EXPECT_TRUE(NewCardTypeConfig::Current().ContainsKey(1001));
  for (const auto& row : NewCardPoolConfig::Current().rowList()) {
    r.Expect(NewCardGiveCardConfig::Current(), row->NewCardGiveCardConfig, row->ID);
    r.ExpectMoney(row->SingleCostType, row->ID);
    r.ExpectMoney(row->TenCostType, row->ID);
  }
  for (const auto& row : NewCardGiveCardConfig::Current().rowList()) {
    // The ids in this column are looked up as cards, in CardConfig.
    r.ExpectAll(cards, row->NewCardPackageConfig, row->ID);
  }
  for (const auto& row : BottleConfig::Current().rowList()) {
    r.ExpectAll(buffs, row->AddBuffSkill, row->ID);
    r.ExpectAll(SkillConfig::Current(), row->Skill, row->ID);
    EXPECT_NO_THROW(BottlePickUpTemplate(*row)) << row->ID;
    EXPECT_TRUE(row->AnimatorPath.empty() || IsAssetKey(row->AnimatorPath)) << row->ID;
    if (row->EffectArray) {
      for (const auto& effect : *row->EffectArray) EXPECT_TRUE(IsAssetKey(effect)) << row->ID;
    }
  }
  for (const std::string bottle : {"GuideBagBottle", "GuidanceScene_cardboxBottle", "AddBloodBottle5",
                                   "BeginnerGuide_TransformBloodMageBottle"}) {
    r.Expect(BottleConfig::Current(), bottle, "guide");
  }
  for (const auto& row : MaterialFallConfig::Current().rowList()) {
    // The list is dereferenced without a null test, so MaterialConfig is a required column in this
    // table. Num then gives one amount per material.
    for (const int32_t id : *row->MaterialConfig) r.Expect(MaterialConfig::Current(), id, row->ID);
    EXPECT_EQ(row->MaterialConfig->size(), row->Num->size()) << row->ID;
    // An empty cell means that no bottle is named.
    if (!row->BottleConfig.empty()) r.Expect(BottleConfig::Current(), row->BottleConfig, row->ID);
    EXPECT_NO_THROW(MaterialPickUpTemplate(*row)) << row->ID;
  }
  for (const auto& row : FallDirectlyConfig::Current().rowList()) r.ExpectItems(row->ItemType, row->ItemConfig, row->ID);
  for (const auto& row : TreasureConfig::Current().rowList()) {
    r.ExpectItems(row->Type, row->ItemId, row->ID);
    EXPECT_TRUE(IsAssetKey(row->PrefabName)) << row->ID;
  }
  for (const auto& row : TreasureFallConfig::Current().rowList()) {
    r.ExpectAll(TreasureConfig::Current(), row->Treasure, row->ID);
  }
  for (const auto& row : ReplacerRewardConfig::Current().rowList()) {
    r.ExpectAll(cards, row->CardConfig, row->ID);
    r.ExpectAll(cards, row->MergeCardID, row->ID);
    r.ExpectAll(buffs, row->NeedMergeBuff, row->ID);
  }
  for (const auto& row : BigMapTypeCardRandomConfig::Current().rowList()) {
    r.ExpectAll(CardRewardRandomConfig::Current(), row->CardRewardRandomConfig, std::to_string(row->ID), true);
  }
  for (const auto& row : DollMachineConfig::Current().rowList()) r.ExpectItems(row->Type, row->ItemId, row->ID, true);
  for (const std::string shop : {"ConsoleCardShop"}) r.Expect(CardShopConfig::Current(), shop, "console");
  for (const auto& row : LogInPosterConfig::Current().rowList()) {
    EXPECT_TRUE(IsAssetKey(row->posterBG) && IsAssetKey(row->postercharacterImg)) << row->ID;
    // Zero or a negative number stands for no gift pack, so only positive ids are looked up.
    if (row->giftPackID > 0) r.Expect(GiftpackConfig::Current(), row->giftPackID, row->ID);
  }
  for (const auto& row : GoldConfig::Current().rowList()) {
    EXPECT_TRUE(row->PrefabName.empty() || IsAssetKey(row->PrefabName)) << row->ID;
  }
  for (const auto& row : GoldFallConfig::Current().rowList()) r.ExpectAll(GoldConfig::Current(), row->Gold, row->ID);
  for (const std::string gold : {"GoldFall_TransWhite", "GoldFall_TransBlue", "GoldFall_TransPurple",
                                 "GoldFall_TransOrange", "GoldFall_TransRed"}) {
    r.Expect(GoldFallConfig::Current(), gold, "ground stab");
  }
  for (const auto& row : ShopConfig::Current().rowList()) {
    r.ExpectItems(row->Type, row->ItemId, row->ID);
    // The second pair of lists is optional, but once Type2 is present ItemId2 must be there too,
    // with the same length.
    if (row->Type2) r.ExpectItems(row->Type2, row->ItemId2, row->ID);
  }
  for (const auto& row : ShopRandomConfig::Current().rowList()) {
    r.ExpectAll(ShopConfig::Current(), row->ShopConfig, row->ID, true);
  }
  for (const std::string pay : {"AltarPay", "AltarPay2", "AltarPay3", "AltarGoldPay", "AltarGoldPay2", "RobotPay",
                                "MRXPay"}) {
    r.Expect(PayConfig::Current(), pay, "daily tasks");
  }
  for (const auto& row : PayConfig::Current().rowList()) {
    // NeedType and NeedItem run in parallel. Type 3 is looked up as a weapon and type 4 as a card,
    // as in "Pistol;Card_1" of RobotPay; other types are not looked up. at(i) throws if a weapon
    // or card entry has no partner in NeedItem.
    for (size_t i = 0; i < row->NeedType->size(); ++i) {
      const int kind = (*row->NeedType)[i];
      if (kind == 3) r.Expect(weapons, row->NeedItem->at(i), row->ID);
      if (kind == 4) r.Expect(cards, row->NeedItem->at(i), row->ID);
    }
  }
  for (const int box : {50000001, 200009}) r.Expect(NewTreasureConfig::Current(), box, "fixed box");
  for (const auto& row : NewTreasureConfig::Current().rowList()) {
    if (!row->NewTreasureItemConfig) continue;
    for (const int32_t slot : *row->NewTreasureItemConfig) {
      r.Expect(NewTreasureItemConfig::Current(), slot, std::to_string(row->ID));
    }
  }
  for (const auto& row : OpenTreasureItemConfig::Current().rowList()) {
    // Type decides which table itemId belongs to: 4 is a card package and 5 a card. Rows of other
    // types are not checked here.
    if (row->Type == 4) r.Expect(CardPackageConfig::Current(), row->itemId, row->ID);
    if (row->Type == 5) r.Expect(cards, row->itemId, row->ID);
  }
  for (const auto& row : ForgingConfig::Current().rowList()) {
    // The row's own key is the thing being forged, a bottle for WeaponType 200 and otherwise a
    // weapon, so the key must exist in the matching table.
    if (row->WeaponType == 200) r.Expect(BottleConfig::Current(), row->ID, row->ID);
    else r.Expect(weapons, row->ID, row->ID);
    r.Expect(MaterialConfig::Current(), row->ForgingDrawingsID, row->ID);
    r.ExpectMoney(row->MaterialType, row->ID);
  }
  for (const int id : {1000000, 1000001, 1000002, 1000003, 1000008, 1000009, 1000010, 1000011, 1000012, 1000013,
                       1000014, 1000015, 1000016, 1000017, 1000018, 10001009, 10001010, 10001014}) {
    r.Expect(GiftpackConfig::Current(), id, "fixed pack");
  }
  for (const std::string shop : {"BaseCardShop", "MagicShop", "FactorShop", "ForgingShop", "DeepDarkShop"}) {
    r.Expect(OutsideShopConfig::Current(), shop, "shop window");
  }
  for (const auto& row : OutsideShopConfig::Current().rowList()) {
    for (const int32_t slot : *row->OutsideShopItemConfig) r.Expect(OutsideShopItemConfig::Current(), slot, row->ID);
    r.ExpectMoney(row->RefreshTimeNumCostType, row->ID);
    r.Expect(MaterialConfig::Current(), row->CostMaterial1, row->ID);
    r.Expect(MaterialConfig::Current(), row->CostMaterial2, row->ID);
    // An absent cost list counts as length 0, which is accepted only if RefreshTimeNum is 0 as
    // well. Every permitted refresh needs a cost entry, while extra entries do no harm.
    const size_t costs = row->RefreshTimeNumCostType ? row->RefreshTimeNumCostType->size() : 0;
    EXPECT_GE(costs, static_cast<size_t>(row->RefreshTimeNum)) << row->ID;
  }
  // Earlier tables' rows that name these tables.
  for (const auto& skill : SkillConfig::Current().rowList()) {
    r.ExpectAll(GoldFallConfig::Current(), skill->GoldFall, skill->Id);
    r.ExpectAll(TreasureFallConfig::Current(), skill->TreasureFall, skill->Id);
    r.ExpectAll(FallDirectlyConfig::Current(), skill->FallDirectly, skill->Id);
    r.ExpectAll(BottleConfig::Current(), skill->BottleName, skill->Id);
    // Both lists are tested first because ExpectItems fails on an absent one, and a skill may have
    // neither.
    if (skill->Type && skill->ItemId) r.ExpectItems(skill->Type, skill->ItemId, skill->Id);
  }
  for (const auto& weapon : weapons.rowList()) r.ExpectAll(cards, weapon->BaseCard, weapon->WeaponName);
}

// An override copies the values of one row into another. Code holding a pointer to the replaced
// row must see the new values, so the object and its place in the table have to stay the same.
TEST_F(CardItemShopSampleTest, ServerOverrideOfABoxKeepsTheRowObject) {
  const NewTreasureConfig& boxes = NewTreasureConfig::Current();
  const NewTreasureConfig::RowPtr replaced = boxes.Get(1001);
  const NewTreasureConfig::RowPtr replacing = boxes.Get(200009);
  ChangeConfigValueManager::Instance().ChanegIntConfig("NewTreasureConfig", 1001, 200009);
  EXPECT_EQ(boxes.Get(1001), replaced);
  // The key is excluded from the copy; otherwise the row would no longer match the key it is
  // stored under.
  EXPECT_EQ(replaced->ID, 1001);
  EXPECT_EQ(replaced->Rarity, replacing->Rarity);
  ASSERT_NE(replaced->ForUIConfig, nullptr);
  EXPECT_EQ(*replaced->ForUIConfig, *replacing->ForUIConfig);
  // Growing the source row's list must not show in the other row: the list is copied, not shared,
  // so the replaced row keeps its two entries. The change hits a live table and is dropped by the
  // reset in TearDown.
  replacing->ForUIConfig->push_back("later");
  EXPECT_EQ(replaced->ForUIConfig->size(), 2u);
  EXPECT_EQ(boxes.TryGetListIndex(1001), 0);
}

TEST_F(CardItemShopSampleTest, CardIndexesOfTheSamples) {
  const auto* combos = ConfigHelper::GetCardComboRowList("Fire_Card1");
  ASSERT_NE(combos, nullptr);
  EXPECT_EQ(combos->size(), 2u);
  std::string origin;
  EXPECT_TRUE(ConfigHelper::IsExtraCard("Fire_CardEcho", origin));
  EXPECT_EQ(origin, "Fire_Card1");
  EXPECT_EQ(ConfigHelper::GetOriginCardPackage("Fire_CardEcho")->ID, "Fire_Card1");
  const auto& levels = ConfigHelper::CardPackageLevelDataList();
  // One entry per package named in the two settings, not per CardPackageConfig row: 10011 is a
  // level of 1001 and gets no entry of its own.
  ASSERT_EQ(levels.size(), 3u);
  const CardPackageLevelData& fire = levels.at("1001");
  EXPECT_EQ(fire.cardListList.size(), 3u);
  // Levels are padded to equal width. Row 10011 lists three cards, so the shorter first level gets
  // an empty third slot; test has_value before reading a slot.
  EXPECT_FALSE(fire.cardListList[0][2].has_value());
  EXPECT_EQ(fire.cardListList[2][2]->cardRow->ID, "Guard_Card2");
  // The list at index 1 carries level 2, one more than its index.
  EXPECT_EQ(fire.cardListList[1][0]->level, 2);
  const CardPackageLevelData& guard = levels.at("1002");
  // The special entry adds KnightExtra's card after each level's own; level 1 has one card more, so
  // level 0 gets an empty last slot.
  ASSERT_EQ(guard.cardListList[0].size(), 4u);
  // Level 0 has two cards of its own, so the added card lands in slot 2; level 1 has three, so it
  // lands in slot 3. The wider level sets the width at 4.
  EXPECT_EQ(guard.cardListList[0][2]->cardRow->ID, "Rage_Card1");
  EXPECT_FALSE(guard.cardListList[0][3].has_value());
  EXPECT_EQ(guard.cardListList[1][3]->cardRow->ID, "Rage_Card1");
}

}  // namespace
}  // namespace config
