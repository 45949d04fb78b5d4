// The card indexes of ConfigHelper: combos by card, card package levels, extra cards; their
// failures at start-up and their rebuild when the server replaces or reloads card rows.
#include <gtest/gtest.h>

#include "common/LogCapture.h"
#include "config/ChangeConfigValueManager.h"
#include "config/ConfigHelper.h"
#include "config/ConfigTestSupport.h"
#include "config/core/ConfigError.h"
#include "config/tables/ConfigRegistry.h"
#include "platform/engine/Logger.h"

namespace config {
namespace {

using test::ErrorOf;

// FindConfigTable's result is dereferenced without a check, so the name must be that of a known
// table. Cells are given by column name, and a row without cells still has to load.
std::string Row(std::string_view table, std::string_view key,
                const std::map<std::string, std::string, std::less<>>& cells = {}) {
  return test::RowWith(*FindConfigTable(table), key, cells);
}

// Puts a newline between rows and none after the last, so a test can append a further row with
// "\n" + Row(...).
std::string Lines(std::initializer_list<std::string> rows) {
  std::string text;
  for (const std::string& row : rows) text += (text.empty() ? "" : "\n") + row;
  return text;
}

class CardIndexesTest : public ::testing::Test {
 protected:
  // ConfigManager's state is static and outlives a test, so it is cleared before a new source is
  // built. The minimal source covers the tables not set here, such as BaseSettingConfig; the
  // assignments below replace a table's whole text.
  void SetUp() override {
    engine::Logger::SetConsoleOutput(false);
    ConfigManager::ResetForTesting();
    source = std::make_shared<test::MapConfigSource>(test::MinimalSourceForAllTables());
    auto& t = source->texts;
    // C is named as an extra card of A but has no CardConfig row, so its lookup can succeed only
    // through A's list.
    t["CardConfig"] = Lines({Row("CardConfig", "A", {{"ExtraCardComboCardConfig", "B;C"}}), Row("CardConfig", "B"),
                             Row("CardConfig", "D"), Row("CardConfig", "k1")});
    t["CardComboConfig"] = Lines({Row("CardComboConfig", "c1", {{"CardConfig", "A;D"}}),
                                  Row("CardComboConfig", "c2", {{"CardConfig", "D;A;A"}})});
    t["NewCardPackageConfig"] = Lines({Row("NewCardPackageConfig", "A"), Row("NewCardPackageConfig", "B"),
                                       Row("NewCardPackageConfig", "D")});
    // k11 is the key k1 with level number 1 appended, which makes it the second level of k1. No
    // k21 exists, so k2 has one level.
    t["CardPackageConfig"] = Lines({Row("CardPackageConfig", "k1", {{"CardConfig", "A"}}),
                                    Row("CardPackageConfig", "k11", {{"CardConfig", "A;D"}}),
                                    Row("CardPackageConfig", "k2", {{"CardConfig", "D"}})});
    // The fourth field is the key of the row to change and the fifth the key of the row it copies.
    // With both left empty, as in reloadPkg, the table is read again from the source.
    t["ChangeBaseSettingConfig"] = Lines({"swapCard$CardConfig$0$D$A$0$0$0", "reloadPkg$CardPackageConfig$0$$$0$0$0"});
  }
  // The console switch belongs to the logger, not to the fixture, so it is turned back on for the
  // tests that run afterwards.
  void TearDown() override {
    ConfigManager::ResetForTesting();
    engine::Logger::SetConsoleOutput(true);
  }

  // Tests hand this same object to ChangeConfigValueManager, so edits made to its texts after Init
  // are what a reload sees.
  std::shared_ptr<test::MapConfigSource> source;
};

TEST_F(CardIndexesTest, CombosOfACardInTableOrderAndNoneForOthers) {
  ConfigManager::Init(*source, false);
  const auto* combos = ConfigHelper::GetCardComboRowList("A");
  ASSERT_NE(combos, nullptr);
  std::vector<std::string> ids;
  for (const auto& row : *combos) ids.push_back(row->ID);
  // The index holds one entry per mention, not per combo: c2 lists D;A;A and therefore appears
  // twice for A.
  EXPECT_EQ(ids, (std::vector<std::string>{"c1", "c2", "c2"}));
  // A card that no combo lists gives a null pointer, not an empty list, so callers must test the
  // pointer.
  EXPECT_EQ(ConfigHelper::GetCardComboRowList("B"), nullptr);
}

TEST_F(CardIndexesTest, ExtraCardsResolveToTheirOrigin) {
  ConfigManager::Init(*source, false);
  std::string origin = "unchanged";
  EXPECT_TRUE(ConfigHelper::IsExtraCard("B", origin));
  EXPECT_EQ(origin, "A");
  CardConfig::RowPtr row;
  EXPECT_TRUE(ConfigHelper::IsExtraCard("C", row));
  EXPECT_EQ(row, CardConfig::Current().Get("A"));
  origin = "unchanged";
  // On a miss the out parameter keeps its old value; callers have to go by the return value.
  EXPECT_FALSE(ConfigHelper::IsExtraCard("A", origin));
  EXPECT_EQ(origin, "unchanged");
  // B has a collectible row of its own, and still resolves to A's.
  EXPECT_EQ(ConfigHelper::GetOriginCardPackage("B"), NewCardPackageConfig::Current().Get("A"));
  EXPECT_EQ(ConfigHelper::GetOriginCardPackage("D"), NewCardPackageConfig::Current().Get("D"));
  EXPECT_EQ(ConfigHelper::GetOriginCardPackage("k1"), nullptr);
  // Loads a table holding just C. C resolves to A through the extra-card map, and A's package row
  // is now gone, which is an error rather than a null result.
  NewCardPackageConfig::LoadInstance(Row("NewCardPackageConfig", "C"));
  EXPECT_EQ(ErrorOf([] { ConfigHelper::GetOriginCardPackage("C"); }), "NewCardPackageConfig A 找不到");
}

TEST_F(CardIndexesTest, LevelDataForBothSettingLists) {
  ConfigManager::Init(*source, false);
  const auto& levels = ConfigHelper::CardPackageLevelDataList();
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels.at("k1").cardListList.size(), 2u);
  EXPECT_EQ(levels.at("k2").cardListList.size(), 1u);
}

// One bad table text and the exact error it must cause. The name ends up in the test's name, so it
// must be unique and made of letters and digits.
struct StartFailure {
  const char* name;
  const char* table;
  std::string text;
  std::string message;
};

class CardIndexStartFailures : public CardIndexesTest, public ::testing::WithParamInterface<StartFailure> {};

// Only the named table is swapped; the others keep the fixture's rows, so the error comes from
// that text. A failed index build must also leave isInit false.
TEST_P(CardIndexStartFailures, StopStartUp) {
  source->texts[GetParam().table] = GetParam().text;
  EXPECT_EQ(ErrorOf([&] { ConfigManager::Init(*source, false); }), GetParam().message);
  EXPECT_FALSE(ConfigManager::isInit());
}

// Value2 is the fifth $ field of a BaseSettingConfig row. PackageInBothLists puts k1 in the first
// setting and k2;k1 in the second, so the second k1 is the duplicate.
INSTANTIATE_TEST_SUITE_P(
    Data, CardIndexStartFailures,
    ::testing::Values(
        StartFailure{"ComboWithoutCards", "CardComboConfig", "c1$$$$0$$$$$", "CardComboConfig c1 lists no CardConfig"},
        StartFailure{"MissingSetting", "BaseSettingConfig", "BaseCardPackage$$$$k1$$$",
                     "BaseSettingConfig BaseRandomCardPackage 找不到"},
        StartFailure{"EmptySettingList", "BaseSettingConfig", "BaseCardPackage$$$$$$$\nBaseRandomCardPackage$$$$k2$$$",
                     "BaseSettingConfig BaseCardPackage lists no Value2"},
        StartFailure{"PackageInBothLists", "BaseSettingConfig",
                     "BaseCardPackage$$$$k1$$$\nBaseRandomCardPackage$$$$k2;k1$$$",
                     "CardPackageLevelDataList: package k1 is listed twice"},
        StartFailure{"UnknownPackage", "BaseSettingConfig", "BaseCardPackage$$$$k9$$$\nBaseRandomCardPackage$$$$k2$$$",
                     "CardPackageConfig k9 找不到"},
        StartFailure{"ExtraCardListedTwice", "CardConfig",
                     "A$$$B$$$$$$0$0$$$$0$0\nD$$$B$$$$$$0$0$$$$0$0\nk1$$$$$$$$$0$0$$$$0$0",
                     "CardComboSameDic: extra card B is listed by A and D"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The regression: a server replacement of a card row changed the card but left the extra-card
// map built from the start-up rows.
TEST_F(CardIndexesTest, ServerReplacementRebuildsTheExtraCards) {
  source->texts["ChangeBaseSettingConfig"] = "swapA$CardConfig$0$A$B$0$0$0";
  ConfigManager::Init(*source, false);
  auto& manager = ChangeConfigValueManager::Instance();
  manager.SetNewLoadConfig(source);
  std::string origin;
  ASSERT_TRUE(ConfigHelper::IsExtraCard("B", origin));
  manager.ChangeConfig(100, std::vector<ConfigReplacement>{{"swapA", 200}});
  // B lists no extra cards, so copying it over A clears A's list and the rebuilt map has nothing
  // left to hold.
  EXPECT_EQ(CardConfig::Current().Get("A")->ExtraCardComboCardConfig, nullptr);
  EXPECT_FALSE(ConfigHelper::IsExtraCard("B", origin));
  EXPECT_TRUE(ConfigHelper::CardComboSameDic().empty());
}

// A replacement copies the replacing row's extra cards, so both rows list them: the rebuild keeps
// the first row in table order and logs the second instead of failing the login.
TEST_F(CardIndexesTest, ReplacementThatListsAnExtraCardTwiceKeepsTheFirst) {
  source->texts["CardConfig"] += "\n" + Row("CardConfig", "E", {{"ExtraCardComboCardConfig", "X"}});
  // D takes over E's list, so X is named by D and by E. E was appended last, which makes D the
  // first in table order.
  source->texts["ChangeBaseSettingConfig"] = "swapD$CardConfig$0$D$E$0$0$0";
  ConfigManager::Init(*source, false);
  auto& manager = ChangeConfigValueManager::Instance();
  manager.SetNewLoadConfig(source);
  // Capture starts after Init, so the single entry expected below comes from the replacement.
  testcommon::LogCapture log;
  manager.ChangeConfig(100, std::vector<ConfigReplacement>{{"swapD", 200}});
  std::string origin;
  ASSERT_TRUE(ConfigHelper::IsExtraCard("X", origin));
  EXPECT_EQ(origin, "D");
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].second, "CardComboSameDic: extra card X is listed by D and E; D is kept");
}

TEST_F(CardIndexesTest, ReloadedPackagesRebuildTheLevelData) {
  ConfigManager::Init(*source, false);
  auto& manager = ChangeConfigValueManager::Instance();
  manager.SetNewLoadConfig(source);
  // Held by value, because the entry it comes from is rebuilt by the reload.
  const CardPackageConfig::RowPtr before = ConfigHelper::CardPackageLevelDataList().at("k1").baseCardPackageRow;
  // The edit comes after SetNewLoadConfig and still takes effect, since the reload reads the
  // shared source. Dropping k11 must bring k1 down from two levels to one.
  source->texts["CardPackageConfig"] = Lines({Row("CardPackageConfig", "k1", {{"CardConfig", "D"}}),
                                              Row("CardPackageConfig", "k2", {{"CardConfig", "D"}})});
  manager.ChangeConfig(100, std::vector<ConfigReplacement>{{"reloadPkg", 50}});
  const CardPackageLevelData& k1 = ConfigHelper::CardPackageLevelDataList().at("k1");
  // The index has to point at the new table's row; a stale index would still show the old row and
  // card A.
  EXPECT_NE(k1.baseCardPackageRow, before);
  EXPECT_EQ(k1.baseCardPackageRow, CardPackageConfig::Current().Get("k1"));
  EXPECT_EQ(k1.cardListList.size(), 1u);
  EXPECT_EQ(k1.cardListList[0][0]->cardRow->ID, "D");
}

TEST_F(CardIndexesTest, ResetKeepsTheCardIndexesRegistered) {
  ConfigManager::Init(*source, false);
  ConfigManager::ResetForTesting();
  // Reset empties the index, and the second Init fills it again without a new registration step.
  EXPECT_EQ(ConfigHelper::GetCardComboRowList("A"), nullptr);
  ConfigManager::Init(*source, false);
  EXPECT_NE(ConfigHelper::GetCardComboRowList("A"), nullptr);
}

}  // namespace
}  // namespace config
