// The meta-game and settings tables: each refuses a bad cell, a short line, an empty line and a
// duplicate key as the family does (rows before it kept, not loaded, the log naming the asset and
// the row), Get of a missing key fails with the family's message, and the sample rows under
// assets/Config hold what the panels and the demo name.
#include <gtest/gtest.h>

#include "common/LogCapture.h"
#include "config/ConfigManager.h"
#include "config/ConfigTestSupport.h"
#include "config/SampleTablesFixture.h"
#include "config/meta/ChannelRules.h"
#include "config/meta/HunterRules.h"
#include "config/meta/PlayerLevelRules.h"
#include "config/meta/SettingReaders.h"
#include "config/meta/SignRules.h"
#include "config/tables/ConfigTables.h"

namespace config {
namespace {

// Runs the same load checks over a list of table names, then checks the sample data through the
// rules that read it. Names are looked up in the registry, whose column types let the tests build
// a valid or a broken row for a table without knowing its layout. The first group loads from text
// held in memory and resets ConfigManager around each test, while the sample group works on tables
// its fixture provides. A new table joins the load checks only once its name is added here.
const std::vector<std::string> kTables = {
    "AnniversaryPoolConfig",  "AnniversaryRewardConfig", "AnniversarySignConfig",     "BaseI2LocalizeConfig",
    "BaseSettingConfig",      "ChangeBaseSettingConfig", "ChannelIDConfig",           "CommonRuleConfig",
    "DailySignConfig",        "FireBookConfig",          "HuntingActivitySortConfig", "NewHonorTypeConfig",
    "NewHunterConfig",        "NewHunterItemConfig",     "PlayerHeadConfig",          "PlayerHeadFrameConfig",
    "PlayerLevelConfig",      "PlayerLevelTitleConfig",  "TwentyEightDaysSignConfig"};

// Matches the name exactly and returns a reference to the registry's entry, not a copy. An
// unregistered name throws, so a typo in kTables fails the test at once instead of checking
// nothing.
const ConfigTableEntry& Entry(std::string_view name) {
  for (const ConfigTableEntry& entry : ConfigTableRegistry()) {
    if (entry.name == name) return entry;
  }
  throw std::logic_error("no table " + std::string(name));
}

// The first column is the key, and its type decides whether test keys must read as numbers.
bool IntKey(const ConfigTableEntry& entry) { return entry.columns()[0].type == ColumnType::Int; }

// A failed load of `text` as table: the error, one log line naming the asset and `row`, the rows
// before it kept and the table not loaded.
void ExpectRefused(const std::string& table, const std::string& text, int row, const std::string& error) {
  test::MapConfigSource source;
  source.texts[table] = text;
  // Must exist before the load, since it has to see the line that the failure logs.
  testcommon::LogCapture log;
  const std::string what = test::ErrorOf([&] { ConfigManager::LoadTable(source, table); });
  // Callers pass an empty error where the exact text does not matter; the check after this one
  // still requires that the load failed.
  if (!error.empty()) {
    EXPECT_EQ(what, error) << table;
  }
  EXPECT_NE(what, "no error") << table;
  const auto entries = log.Entries();
  // An assertion rather than an expectation, because entries[0] is read next.
  ASSERT_EQ(entries.size(), 1u) << table;
  EXPECT_EQ(entries[0].second, "Assets.Resources.Config." + table + ".txt row " + std::to_string(row) + ": " + what);
  const auto instance = Entry(table).instance();
  // The table object can still be inspected after the failure: a fault in row 3 leaves rows 1 and
  // 2, hence row - 1 below.
  ASSERT_NE(instance, nullptr);
  EXPECT_FALSE(instance->IsLoaded()) << table;
  EXPECT_EQ(instance->NumRows(), row - 1) << table;
}

class MetaTablesTest : public ::testing::Test {
 protected:
  // Tables live in ConfigManager beyond a single test, so it is reset at both ends to keep one
  // test's rows out of another.
  void SetUp() override { ConfigManager::ResetForTesting(); }
  void TearDown() override { ConfigManager::ResetForTesting(); }
};

// A good first row comes before the fault, so the error must name a later row and the good one
// must stay. The same table is loaded several times without a reset, which also shows that a new
// load does not add to the rows of the last.
TEST_F(MetaTablesTest, BadRowsFailTheLoadNamingTableAndRow) {
  for (const std::string& table : kTables) {
    const ConfigTableEntry& entry = Entry(table);
    const std::string k1 = IntKey(entry) ? "1" : "k1";
    const std::string k2 = IntKey(entry) ? "2" : "k2";
    const std::string good = test::MinimalRow(entry, k1);
    // A number cell that does not read: the reader's own text.
    const auto columns = entry.columns();
    // Starts past the key, which has its own check below, and tries just the first number or
    // number-list column. A table without such a column skips this check.
    for (size_t c = 1; c < columns.size(); ++c) {
      if (columns[c].type != ColumnType::Int && columns[c].type != ColumnType::IntList) continue;
      ExpectRefused(table, good + "\n" + test::RowWith(entry, k2, {{std::string(columns[c].name), "7x"}}), 2,
                    "7xCan not Translate To int");
      break;
    }
    // Only for number keys, since k is a valid text key.
    if (IntKey(entry)) ExpectRefused(table, good + "\n" + test::MinimalRow(entry, "k"), 2, "kCan not Translate To int");
    ExpectRefused(table, good + "\n" + k2, 2, "");                                  // a short line
    // The blank line itself counts as row 2 and is refused, so the valid row after it is not kept.
    ExpectRefused(table, good + "\n\n" + test::MinimalRow(entry, k2), 2, "");       // an empty line
    // The repeated key stands third, behind a different one, so it must be compared with all
    // earlier keys and not just its neighbour. Two rows stay.
    ExpectRefused(table, good + "\n" + test::MinimalRow(entry, k2) + "\n" + good, 3,
                  table + " duplicate key " + k1 + " in row 3");
  }
}

// Get and TryGet differ on an absent key: Get throws, TryGet returns null, so only the latter
// suits optional rows.
TEST_F(MetaTablesTest, GetOfAMissingKeyFails) {
  NewHunterConfig::LoadInstance("1$a;b$n$0$$$");
  EXPECT_EQ(test::ErrorOf([] { NewHunterConfig::Current().Get(2); }), "NewHunterConfig 2 找不到");
  EXPECT_EQ(NewHunterConfig::Current().TryGet(2), nullptr);
  PlayerHeadConfig::LoadInstance("10000$s$0$n$i");
  EXPECT_EQ(test::ErrorOf([] { PlayerHeadConfig::Current().Get("10001"); }), "PlayerHeadConfig 10001 找不到");
  // Empty text loads as a table without rows; the expected error comes from the Get after the
  // comma.
  EXPECT_EQ(test::ErrorOf([] { NewHunterItemConfig::LoadInstance(""), NewHunterItemConfig::Current().Get("x"); }),
            "NewHunterItemConfig x 找不到");
  EXPECT_EQ(NewHonorTypeConfig::GetI2LocalizeTerm("a"), "Config/NewHonorTypeConfig/a");
  EXPECT_EQ(PlayerHeadFrameConfig::GetI2LocalizeTerm("a"), "Config/PlayerHeadFrameConfig/a");
}

using MetaSampleTest = test::SampleTablesTest;

// Nothing is loaded in the body, so a table the fixture does not load shows up here as null, not
// loaded or without rows.
TEST_F(MetaSampleTest, EveryTableLoadsItsSample) {
  for (const std::string& table : kTables) {
    const auto loaded = ConfigManager::Find(table);
    ASSERT_NE(loaded, nullptr) << table;
    EXPECT_TRUE(loaded->IsLoaded()) << table;
    EXPECT_GT(loaded->NumRows(), 0) << table;
  }
}

TEST_F(MetaSampleTest, SignInDaysAndTheirBoxes) {
  // A generic lambda, because the two sign-in tables have different row types but share the two
  // fields read here.
  const auto expectDays = [](const auto& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      // Days must run 1, 2, 3 without gaps, so that a row's position plus one is its ID.
      EXPECT_EQ(rows[i]->ID, static_cast<int32_t>(i) + 1);
      EXPECT_NE(FirstBoxMaterial(rows[i]->RewardItemStr), nullptr);
    }
  };
  expectDays(DailySignConfig::Current().rowList());
  expectDays(AnniversarySignConfig::Current().rowList());
  EXPECT_EQ(TwentyEightDaysSignConfig::Current().NumRows(), 28);
  // One state per reward row, all 0, so the lists are built from the rows as they stand for an
  // account with no progress.
  const std::vector<int32_t> states(AnniversaryRewardConfig::Current().rowList().size(), 0);
  const AnniversaryRewardLists lists = AnniversaryRewardListsOf(states);
  EXPECT_FALSE(lists.exchangeable.empty());
  EXPECT_FALSE(lists.showcase.empty());
  for (const auto& row : lists.exchangeable) EXPECT_FALSE(AnniversaryRewardIntroductionTerm(*row).empty());
  // One cell is expected for each level passed in.
  const int32_t levels[] = {1, 2, 3};
  EXPECT_EQ(FireBookCells(levels).size(), 3u);
}

TEST_F(MetaSampleTest, RanksLevelsHeadsAndChannels) {
  const auto& ranks = NewHunterConfig::Current().rowList();
  ASSERT_FALSE(ranks.empty());
  HunterAccount account;
  for (size_t i = 0; i < ranks.size(); ++i) {
    EXPECT_EQ(ranks[i]->ID, static_cast<int32_t>(i) + 1);
    EXPECT_FALSE(RankNumberPicture(*ranks[i]).empty());
    // Holding rank i makes the call test row i, whose ID is i + 1, so the loop visits the
    // requirements of each rank. The result is dropped on purpose: an unresolved key throws and
    // thereby fails the test.
    account.hunterLevel = static_cast<int32_t>(i);
    IsCanLevelUpHunterLevel(account);  // every requirement key resolves
  }
  EXPECT_TRUE(LevelRoadOf(0, {}));
  EXPECT_NE(HeldTitle(0), nullptr);
  EXPECT_TRUE(PlayerHeadConfig::Current().ContainsKey(kDefaultPlayerHead));
  EXPECT_TRUE(PlayerHeadFrameConfig::Current().ContainsKey(kDefaultPlayerHeadFrame));
  EXPECT_EQ(TapTapMarkOnLogin("TapTapApp"), true);
  EXPECT_EQ(ChannelPageButtonsOf("BiliBiliApp"), (ChannelPageButtons{true, true, true}));
  for (const char* id : {"InviteNotification", "FireBookNotification", "ExchangePlanRule", "AnniversaryPoolRule",
                         "ExchangeRule"}) {
    EXPECT_TRUE(RulePageOf(id)) << id;
  }
  // This page id is itself read from a setting, so the setting and the rule table must agree.
  EXPECT_TRUE(RulePageOf(SettingName("ActivityCommonRuleId", 0)));
  EXPECT_TRUE(FindActivityPage(kCommunityPage));
  EXPECT_TRUE(FindActivityPage(kFollowRewardPage));
}

TEST_F(MetaSampleTest, SettingsAndTermListsTheReadersTake) {
  EXPECT_EQ(VitalityEntryCost(false), 20);
  EXPECT_EQ(SettingNumber("AnniversaryCrystalExchange", 2), 3003);
  EXPECT_EQ(SettingNumber("AnniversaryMap", 1), 10);
  EXPECT_EQ(SettingNumber("AnniversaryLotteryNum", 1), 50);
  EXPECT_EQ(LockConsumptionPrice(5), 80);
  // One list entry yields a pair, here 4 and 50, whereas SettingNumber yields a single value.
  EXPECT_EQ(SettingPriceAt("ExtralSigil", 1), (SettingPrice{4, 50}));
  EXPECT_EQ(SettingSecondNumber("ResetTalentPageTalent", 0), 100);
  EXPECT_EQ(ItemIconCategory(201), (IconCategory{"DrawingIconTypeScope", 0}));
  EXPECT_EQ(ItemIconCategory(3001), (IconCategory{"MaterialTypeForUIScope", 0}));
  EXPECT_EQ(TermListTexts("MaterialTypeName").size(), 16u);
  EXPECT_EQ(TermListTexts("AchievementTabName").size(), 6u);
  for (int season = 1; season <= 3; ++season) {
    EXPECT_FALSE(SeasonNameText(season).empty());
    // Seasons count from 1 but setting lists from 0, hence season - 1.
    EXPECT_FALSE(SettingName("WartokenIconPath", static_cast<size_t>(season - 1)).empty());
    EXPECT_FALSE(SettingName("SeasonBgPath", static_cast<size_t>(season - 1)).empty());
  }
  // The number of slots is itself a setting, so raising it without adding phrases for both the
  // Lobby and DreamDramaMap fails here.
  for (int slot = 0; slot < SettingValue1("FastEditNum"); ++slot) {
    EXPECT_FALSE(ShortcutPhraseText(slot, "Lobby").empty());
    EXPECT_FALSE(ShortcutPhraseText(slot, "DreamDramaMap").empty());
  }
  // Both hour and Hour are asked for, so the sample has to answer to each spelling.
  for (const char* name : {"SortingUp", "SortingDown", "VitalityNotEnough", "CostVitality", "hour", "Hour"}) {
    EXPECT_FALSE(TermListTerm(name, 0).empty()) << name;
  }
}

}  // namespace
}  // namespace config
