/*
 * Drives ChangeConfig passes over tables loaded from an in-memory source and checks which rows are
 * swapped and which tables are read again. A pass takes a server time and entries of override id
 * and end time: an entry whose end lies before that time has run out and queues its table for a
 * reload, while one that ends at or after it copies the values of one row over another. Reloads
 * come before swaps, and indexes on changed tables are rebuilt. The config tables are static
 * state, so the fixture resets them around every test and clears the request log after the first
 * load.
 */
#include "config/ChangeConfigValueManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ConfigTestSupport.h"
#include "config/ConfigHelper.h"
#include "config/tables/ConfigTables.h"
#include "platform/engine/Logger.h"

namespace config {
namespace {

// The source behind the start-up load and the reloads: tests count its reads per table.
std::shared_ptr<test::MapConfigSource> MakeSource() {
  // Init loads every declared table, so the source starts with a valid row for each; the two
  // tables under test are then overwritten.
  auto source = std::make_shared<test::MapConfigSource>(test::MinimalSourceForAllTables());
  // Value1 is the fourth cell: 100, 200 and 300 tell the three rows apart after a swap. Assigning
  // the text drops the minimal rows, so the card package settings that the card indexes read are
  // appended again.
  source->texts["BaseSettingConfig"] =
      "VitalityMax$$$100$a;b$1;2$$\n"
      "VitalityMaxEvent$$$200$c$3$$\n"
      "Other$$$300$$$$\n" +
      test::kCardPackageSettingRows;
  // Cells are the id, the target table, a 0 or 1 that picks the text pair or the number pair, then
  // the replaced and the replacing key. swapVit thus gives VitalityMax the values of
  // VitalityMaxEvent, 100 becoming 200.
  source->texts["ChangeBaseSettingConfig"] =
      "swapVit$BaseSettingConfig$0$VitalityMax$VitalityMaxEvent$0$0$0\n"
      "endBase$BaseSettingConfig$0$Other$VitalityMax$0$0$0\n"
      "intOnBase$BaseSettingConfig$1$VitalityMax$VitalityMaxEvent$1$2$0\n"
      "noTable$NoSuchConfig$0$VitalityMax$VitalityMaxEvent$0$0$0\n"
      "missingRow$BaseSettingConfig$0$VitalityMax$Nope$0$0$0\n"
      "swapOther$BaseSettingConfig$0$Other$VitalityMaxEvent$0$0$0";
  return source;
}

// Counts requests since the log was last cleared, so after SetUp a result of 1 means one reload.
size_t Reads(const test::MapConfigSource& source, std::string_view table) {
  return static_cast<size_t>(std::count(source.requests.begin(), source.requests.end(), table));
}

// Loads the tables afresh for each test and gathers error logs, so a test can check for errors
// that are logged instead of thrown.
class ChangeConfigValueManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Logger::SetConsoleOutput(false);
    // The hook captures this, so it must be removed before the fixture is destroyed; TearDown does
    // so by the id kept here.
    hook_ = engine::Logger::AddHook([this](const std::string& message, const std::string&, engine::LogType type) {
      if (type == engine::LogType::Error) errors.push_back(message);
    });
    // Init does nothing once the tables are loaded, so without this reset the new source would not
    // be read.
    ConfigManager::ResetForTesting();
    source = MakeSource();
    ConfigManager::Init(*source, false);
    // Drops the reads of the first load; otherwise Reads would start at 1 for every table.
    source->requests.clear();
    // The source is shared, not copied: a test that edits source->texts later changes what the
    // next reload reads.
    manager.SetNewLoadConfig(source);
  }
  void TearDown() override {
    engine::Logger::RemoveHook(hook_);
    engine::Logger::SetConsoleOutput(true);
    ConfigManager::ResetForTesting();
  }

  // Looks the table up on every call because a reload puts a new object in place; a reference kept
  // across a pass could point at the old table.
  const BaseSettingConfig& Settings() { return BaseSettingConfig::Current(); }

  std::shared_ptr<test::MapConfigSource> source;
  ChangeConfigValueManager manager;
  std::vector<std::string> errors;

 private:
  uint64_t hook_ = 0;
};

// The end time 999 is below the server time 1000, so the swap is not applied and the table is read
// again.
TEST_F(ChangeConfigValueManagerTest, EntryBeforeServerTimeHasRunOutAndReloads) {
  const auto before = BaseSettingConfig::Instance();
  manager.ChangeConfig(1000, std::vector<ConfigReplacement>{{"swapVit", 999}});
  EXPECT_EQ(Reads(*source, "BaseSettingConfig"), 1u);
  EXPECT_NE(BaseSettingConfig::Instance(), before);
  // A reload has to update both the registry and the static instance, or lookups by name and by
  // type would see different tables.
  EXPECT_EQ(ConfigManager::Find("BaseSettingConfig"), BaseSettingConfig::Instance());
  EXPECT_EQ(Settings().Get("VitalityMax")->Value1, 100);
  // The list holds tables waiting for a reload; a successful one takes its name off.
  EXPECT_TRUE(manager.ConfigNameList().empty());
}

// Boundary case: an end time equal to the server time still counts as running, so there is a swap
// and no read.
TEST_F(ChangeConfigValueManagerTest, EntryAtServerTimeIsRunningAndSwaps) {
  const auto replacing = Settings().Get("VitalityMaxEvent");
  manager.ChangeConfig(1000, std::vector<ConfigReplacement>{{"swapVit", 1000}});
  EXPECT_EQ(Reads(*source, "BaseSettingConfig"), 0u);
  const auto& replaced = Settings().Get("VitalityMax");
  // The swap takes over the value columns but not the key, so lookups by VitalityMax keep working
  // while Value1 goes from 100 to 200.
  EXPECT_EQ(replaced->ID, "VitalityMax");
  EXPECT_EQ(replaced->Value1, 200);
  ASSERT_NE(replaced->Value2, nullptr);
  EXPECT_EQ(*replaced->Value2, std::vector<std::string>{"c"});
  EXPECT_NE(replaced->Value2, replacing->Value2);  // a list of its own
  // The replaced row also keeps its position in the table.
  EXPECT_EQ(Settings().GetListIndex("VitalityMax"), 0);
  // Copying goes one way: the replacing row stays as it was.
  EXPECT_EQ(replacing->ID, "VitalityMaxEvent");
  EXPECT_EQ(replacing->Value1, 200);
}

// Both entries are still running, yet neither can apply: intOnBase asks for number keys in a table
// keyed by text, and noTable names a table that does not exist. Neither throws or causes a read.
TEST_F(ChangeConfigValueManagerTest, IntPairOnStringTableAndUnknownTableChangeNothing) {
  manager.ChangeConfig(1000, std::vector<ConfigReplacement>{{"intOnBase", 2000}, {"noTable", 2000}});
  EXPECT_EQ(Settings().Get("VitalityMax")->Value1, 100);
  EXPECT_TRUE(source->requests.empty());
}

// Regression: applying before reloading threw the running swap away with the reload.
TEST_F(ChangeConfigValueManagerTest, RunningEntryFollowedByRunOutEntryOfSameTableStaysApplied) {
  // At time 1000 swapVit runs until 1500 and endBase ended at 10, both on the same table. The
  // reload must come first although its entry is listed second.
  manager.ChangeConfig(1000, std::vector<ConfigReplacement>{{"swapVit", 1500}, {"endBase", 10}});
  EXPECT_EQ(Reads(*source, "BaseSettingConfig"), 1u);
  EXPECT_EQ(Settings().Get("VitalityMax")->Value1, 200);
  EXPECT_EQ(Settings().Get("Other")->Value1, 300);  // the run-out swap is not applied
}

// Regression: the reload list was never cleared, so every later login undid running swaps.
TEST_F(ChangeConfigValueManagerTest, SecondLoginKeepsItsRunningSwap) {
  manager.ChangeConfig(1000, std::vector<ConfigReplacement>{{"endBase", 10}});
  EXPECT_EQ(Reads(*source, "BaseSettingConfig"), 1u);
  // The second pass has nothing that ran out, so the read count must stay at 1 and the swap must
  // survive.
  manager.ChangeConfig(2000, std::vector<ConfigReplacement>{{"swapVit", 3000}});
  EXPECT_EQ(Reads(*source, "BaseSettingConfig"), 1u);
  EXPECT_EQ(Settings().Get("VitalityMax")->Value1, 200);
}

// Both entries queue the same table; the name is held once, so there is one read and not two.
TEST_F(ChangeConfigValueManagerTest, TwoRunOutEntriesReloadTheTableOnce) {
  manager.ChangeConfig(1000, std::vector<ConfigReplacement>{{"swapVit", 1}, {"endBase", 2}});
  EXPECT_EQ(Reads(*source, "BaseSettingConfig"), 1u);
}

// Regression: an unknown id aborted the whole login handling.
TEST_F(ChangeConfigValueManagerTest, UnknownIdIsSkippedWithAnErrorLog) {
  // The unknown id comes first, so the value 200 below proves that the pass went on to the next
  // entry.
  manager.ChangeConfig(1000, std::vector<ConfigReplacement>{{"nope", 2000}, {"swapVit", 2000}});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("nope"), std::string::npos);
  EXPECT_EQ(Settings().Get("VitalityMax")->Value1, 200);
}

// A missing row ends the pass with an exception and nothing is rolled back: Other already has 200
// from the entry before it, while VitalityMax keeps 100.
TEST_F(ChangeConfigValueManagerTest, MissingRowInTargetTableThrowsKeepingEarlierSwaps) {
  try {
    manager.ChangeConfig(1000, std::vector<ConfigReplacement>{{"swapOther", 2000}, {"missingRow", 2000}});
    FAIL();
  } catch (const ConfigError& e) {
    EXPECT_STREQ(e.what(), "BaseSettingConfig Nope 找不到");
  }
  EXPECT_EQ(Settings().Get("Other")->Value1, 200);
  EXPECT_EQ(Settings().Get("VitalityMax")->Value1, 100);
}

// Regression: indexes built from a table kept pointing at rows a pass had replaced.
TEST_F(ChangeConfigValueManagerTest, IndexesOfChangedTablesAreRebuilt) {
  int indexed = 0;
  std::shared_ptr<BaseSettingConfig::Row> indexedRow;
  int otherBuilds = 0;
  // The tables are already loaded, so registering builds the index at once and indexed is 100
  // before any pass.
  ConfigHelper::RegisterIndex({"vitality", {"BaseSettingConfig"}, [&] {
                                 indexedRow = BaseSettingConfig::Current().Get("VitalityMax");
                                 indexed = indexedRow->Value1;
                               }});
  // Depends on a table that no entry touches, so its count must stay at 1 through both passes.
  ConfigHelper::RegisterIndex({"weapons", {"WeaponConfig"}, [&] { ++otherBuilds; }});
  EXPECT_EQ(indexed, 100);
  EXPECT_EQ(otherBuilds, 1);

  manager.ChangeConfig(1000, std::vector<ConfigReplacement>{{"swapVit", 2000}});
  EXPECT_EQ(indexed, 200);
  // By 3000 the entry that ended at 2000 has run out: the table is reloaded and the index must be
  // built again from the new row, giving 100.
  manager.ChangeConfig(3000, std::vector<ConfigReplacement>{{"swapVit", 2000}});
  EXPECT_EQ(indexed, 100);
  EXPECT_EQ(indexedRow, BaseSettingConfig::Current().Get("VitalityMax"));  // the reloaded row
  EXPECT_EQ(otherBuilds, 1);
}

// Init with a table name replaces that one table: the others keep their very objects and the
// registry its size. An unknown name is ignored before the source is asked.
TEST_F(ChangeConfigValueManagerTest, ReloadOfOneTableKeepsTheRestOfTheRegistry) {
  const auto weapons = ConfigManager::Find("WeaponConfig");
  manager.Init(*source, "BaseSettingConfig", false);
  EXPECT_EQ(ConfigManager::Find("WeaponConfig"), weapons);
  EXPECT_EQ(ConfigManager::configDic().size(), ConfigTableRegistry().size());
  manager.Init(*source, "NoSuchConfig", false);
  EXPECT_EQ(Reads(*source, "NoSuchConfig"), 0u);
}

// Regression: a failed reload threw out of every later pass (and so out of every login).
TEST_F(ChangeConfigValueManagerTest, FailedReloadStaysQueuedForTheNextPass) {
  // With its text gone the source returns nullopt, so the reload fails while the loaded table is
  // still there.
  source->texts.erase("BaseSettingConfig");
  // The second round queues the table again while it is still waiting; the list must hold it once
  // and log one error per pass.
  for (int pass = 0; pass < 2; ++pass) {
    errors.clear();
    EXPECT_NO_THROW(manager.ChangeConfig(1000, std::vector<ConfigReplacement>{{"swapVit", 1}, {"swapOther", 2000}}));
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 tests for a prefix; the rest of the message is the cause and is left
    // open.
    EXPECT_EQ(errors[0].rfind("reloading BaseSettingConfig failed, its old rows stay in use: ", 0), 0u) << errors[0];
    EXPECT_EQ(manager.ConfigNameList(), std::vector<std::string>{"BaseSettingConfig"});
  }
  EXPECT_EQ(Settings().Get("Other")->Value1, 200);  // the running entry of the pass still applied
  source->texts["BaseSettingConfig"] = "VitalityMax$$$7$$$$\n" + test::kCardPackageSettingRows;
  // A pass without entries still works off the queue, so the restored text is read and VitalityMax
  // becomes 7.
  manager.ChangeConfig(1000, std::vector<ConfigReplacement>{});
  EXPECT_EQ(Settings().Get("VitalityMax")->Value1, 7);
  EXPECT_TRUE(manager.ConfigNameList().empty());
}

// A bad row half-way used to leave the half-loaded table in place of the old one.
TEST_F(ChangeConfigValueManagerTest, FailedReloadKeepsTheOldTableInUse) {
  const auto before = BaseSettingConfig::Instance();
  const auto changesBefore = ChangeBaseSettingConfig::Instance();
  // The first row is valid and the second has no number in Value1, so the load fails after a row
  // has already been read.
  source->texts["BaseSettingConfig"] = "VitalityMax$$$7$$$$\nBroken$$$notanumber$$$$";
  source->texts["ChangeBaseSettingConfig"] = "swapVit$BaseSettingConfig$0$VitalityMax$Other$0$0$0\nx$\"open";
  EXPECT_THROW(manager.Init(*source, "BaseSettingConfig", false), ConfigError);
  EXPECT_THROW(manager.Init(*source, "ChangeBaseSettingConfig", false), ConfigError);
  EXPECT_EQ(BaseSettingConfig::Instance(), before);
  EXPECT_EQ(ConfigManager::Find("BaseSettingConfig"), before);
  EXPECT_EQ(ChangeBaseSettingConfig::Instance(), changesBefore);
  EXPECT_EQ(Settings().Get("VitalityMax")->Value1, 100);
  EXPECT_TRUE(Settings().ContainsKey("Other"));

  // Later logins still find every override row and swap with the old table.
  manager.ChangeConfig(1000, std::vector<ConfigReplacement>{{"swapOther", 1000}});
  EXPECT_EQ(Settings().Get("Other")->Value1, 200);
}

}  // namespace
}  // namespace config
