/*
 * Builds an in-memory set of config tables, loads it into the global ConfigManager before a test
 * and resets it afterwards. SetUp starts from a minimal source, overwrites the tables the cases
 * depend on through Table and then calls Init; a test that changes a table later has to call
 * ReloadTables for the new text to be read. Error log lines gather in errors through a logger
 * hook, and the names of watched events gather in raised through Record. TearDown removes the hook
 * and the tables but not the event listeners, which stay until StopRecording is called.
 */
#pragma once
// Config tables for the player tests: one minimal row in every table, plus the heroes, talents,
// pages, pets, cards and settings the cases read. Log lines are captured.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigManager.h"
#include "config/ConfigTestSupport.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/Logger.h"

namespace player::test {

using Cells = std::map<std::string, std::string, std::less<>>;

// Searches the registry by exact name. An unregistered name throws std::out_of_range with that
// name as its text, so a misspelt table stops the test at once.
inline const config::ConfigTableEntry& Entry(std::string_view table) {
  for (const auto& entry : config::ConfigTableRegistry()) {
    if (entry.name == table) return entry;
  }
  throw std::out_of_range(std::string(table));
}

class PlayerTablesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Logger::SetConsoleOutput(false);
    // The hook captures this and keeps errors alone, so a test can compare the whole list without
    // info or warning lines in it.
    hook_ = engine::Logger::AddHook([this](const std::string& message, const std::string&, engine::LogType type) {
      if (type == engine::LogType::Error) errors.push_back(message);
    });
    source_ = std::make_shared<config::test::MapConfigSource>(config::test::MinimalSourceForAllTables());
    // A Table call replaces the whole text, so the minimal row of such a table is gone unless it
    // is listed again here. The tests trace these numbers: vitality caps of 10 and 15, a refresh
    // period of 300, and strengthening steps 1;2;2 that add up to 5.
    Table("BaseSettingConfig", {
        {"VitalityMax", {{"Value1", "10"}}},
        {"VitalityMaxMonthCard", {{"Value1", "15"}}},
        {"RefreshVitality", {{"Value1", "300"}}},
        {"ExchangeEndTime", {{"Value1", "1000"}}},
        {"NormalNewCardPackageCardNum", {{"Value1", "8"}}},
        {"CardPackageLevelUp", {{"Value3", "3;5;8;1;1;1;1;1"}}},
        {"BloodMageTalentPage", {{"Value3", "1;2;3"}}},
        {"StrengthenNum", {{"Value3", "1;2;2"}}},
        {"ResetTalentPageTalent", {{"Value4", "50"}}},
        {"ResetPropertyPoint", {{"Value3", "0"}, {"Value4", "10"}}},
        {"BaseCardPackage", {{"Value2", "B"}}},
        {"BaseRandomCardPackage", {{"Value2", "A"}}},
    });
    Table("PropertyConfig", {{"BloodMage", {{"Attack", "1"}}}, {"BloodMage3", {{"Attack", "3"}}}, {"Bowman", {}},
                             {"Scat", {}}});
    Table("TalentPageConfig", {{"1", {{"Type", "0"}}}, {"2", {{"Type", "1"}}}, {"3", {{"Type", "0"}}}});
    // Talent 14 holds two alternative groups of needs: OrLength 1 makes 11 the first group, and 12
    // with 13 the second. Talent 17 needs 11 at level 2, 15 conflicts with 11 and 12, and 16 asks
    // for 5 points already spent.
    Table("TalentConfig", {
        {"7", {{"Level", "3"}, {"PropertyAddition", "a1;a2;a3"}, {"Name_I2Localize", "T7"}}},
        {"9", {{"Level", "1"}, {"PropertyAddition", "a1"}, {"Name_I2Localize", "T9"}}},
        {"11", {{"Level", "2"}, {"Name_I2Localize", "T11"}}},
        {"12", {{"Level", "2"}, {"Name_I2Localize", "T12"}}},
        {"13", {{"Level", "2"}, {"Name_I2Localize", "T13"}}},
        {"14", {{"Level", "2"}, {"NeedTalent", "11;12;13"}, {"NeedTalentLevel", "1;1;1"}, {"OrLength", "1"},
                {"Name_I2Localize", "T14"}}},
        {"15", {{"Level", "1"}, {"ConflictTalent", "11;12"}, {"Name_I2Localize", "T15"}}},
        {"16", {{"Level", "1"}, {"LevelLimit", "5"}, {"Name_I2Localize", "T16"}}},
        {"17", {{"Level", "1"}, {"NeedTalent", "11"}, {"NeedTalentLevel", "2"}, {"Name_I2Localize", "T17"}}},
    });
    Table("PropertyAdditionConfig", {{"a1", {{"AttackAdd", "10"}}}, {"a2", {{"AttackAdd", "-3"}}}, {"a3", {}},
                                     {"petOwner", {{"TalentCard", "x;y"}}}});
    Table("PetConfig", {{"Fox", {}}, {"Wolf", {}}});
    // Fox2 names an addition row that PropertyAdditionConfig does not have, for the case where
    // nothing may be collected.
    Table("PetAdditionConfig", {{"Fox1", {{"PropertyAddition", "petOwner"}, {"PetAddition", "a1"}}},
                                {"Fox2", {{"PropertyAddition", "missing"}}}});
    Table("PetLevelConfig", {{"Fox1", {{"Type", "0"}, {"Num", "30"}}}});
    // Type and Num are parallel lists: 2 of money code 4 and 1 of material 500.
    Table("PetStarLevelConfig", {{"Fox100", {{"Type", "4;500"}, {"Num", "2;1"}}}});
    // Row 31005 prices a step at 40 of code 0 and 3 of material 500; the store's type 1 talent
    // level-up is checked against it.
    Table("NewTalentLevelConfig", {{"31005", {{"Moneytype", "0;500"}, {"Config", "40;3"}}},
                                   {"10001", {{"Moneytype", "0"}, {"Config", "7"}}}});
    // 20 is the row reward views draw card days with: the account holds no material 20.
    Table("MaterialConfig", {{"20", {}}, {"500", {}}, {"501", {}}, {"300001", {}}});
    Table("ShipBodyEffectConfig", {{"Wing", {}}});
    Table("BirthAndEesurrectionEffectConfig", {{"Smoke", {}}});
    Table("PlayerHeadConfig", {{"Head1", {{"Name_I2Localize", "Head1_Name"}}}});
    Table("PlayerHeadFrameConfig", {{"Frame1", {{"Name_I2Localize", "Frame1_Name"}}}});
    Table("CardPackageConfig", {{"A", {}}, {"B", {}}});
    Table("CardConfig", {{"k1", {}}, {"c1", {{"CardRarity", "1"}}}, {"c2", {{"CardRarity", "3"}}}, {"c3", {{"CardRarity", "1"}}}});
    Table("NewCardPackageConfig",
          {{"c1", {{"NewCardTypeConfig", "2"}, {"MaterialConfig", "500"}, {"LevelUpNeedMaterialNum", "1;2;3;4"}}},
           {"c2", {{"NewCardTypeConfig", "1"}, {"MaterialConfig", "500"}, {"LevelUpNeedMaterialNum", "1;2;3;4"}}},
           {"c3", {{"NewCardTypeConfig", "1"}, {"MaterialConfig", "500"}, {"LevelUpNeedMaterialNum", "1;2;3;4"}}}});
    // One row for each treasure kind the store test opens; type 9 stands for a kind that changes
    // none of the checked values.
    Table("OpenTreasureItemConfig", {{"gem", {{"Type", "0"}}}, {"skin", {{"Type", "1"}, {"itemId", "Bowman2"}}},
                                     {"hero", {{"Type", "2"}, {"itemId", "Scat"}}}, {"odd", {{"Type", "9"}}}});
    Table("ForgingConfig", {{"potion", {{"MaterialType", "500"}, {"MaterialNum", "2"}, {"WeaponType", "200"}}},
                            {"gun", {{"MaterialType", "0"}, {"MaterialNum", "5"}, {"WeaponType", "150"}}}});
    // The cost lists are indexed by RefreshTimeNum - left - 1. With 1 refresh left that is 3 - 1 -
    // 1 = 1, so 10 of code 0.
    Table("OutsideShopConfig", {{"MagicShop", {{"RefreshTimeNum", "3"}, {"RefreshTimeNumCostType", "0;0;4"},
                                               {"RefreshTimeNumCostNum", "5;10;20"}}}});
    // The tables are process-wide, so what an earlier test loaded is dropped before Init reads
    // this source.
    config::ConfigManager::ResetForTesting();
    config::ConfigManager::Init(*source_, false);
  }

  void TearDown() override {
    // Has to happen before the fixture is destroyed, because the hook writes into its errors
    // member.
    engine::Logger::RemoveHook(hook_);
    engine::Logger::SetConsoleOutput(true);
    config::ConfigManager::ResetForTesting();
  }

  // Replaces a table's text by these rows.
  void Table(std::string_view table, const std::vector<std::pair<std::string, Cells>>& rows) {
    const auto& entry = Entry(table);
    std::string text;
    // Rows keep the order given and are joined by a newline, with none before the first. Cells
    // that a caller leaves out are filled in by RowWith.
    for (const auto& [key, cells] : rows) text += (text.empty() ? "" : "\n") + config::test::RowWith(entry, key, cells);
    source_->texts[std::string(table)] = text;
  }

  // Loads every table anew from the current texts (after Table calls of a test).
  void ReloadTables() {
    config::ConfigManager::ResetForTesting();
    config::ConfigManager::Init(*source_, false);
  }

  // Counts raises of the named events, in order.
  void Record(const std::vector<std::string_view>& names) {
    for (auto name : names) {
      // The lambda owns a copy of the name, as the string_view may not outlive the call. Calls add
      // up: recording a name twice without StopRecording enters it twice per raise.
      handles_.push_back({std::string(name), core::EventDispatcher::Instance().AddListener(
                                                 name, [this, n = std::string(name)](const core::EventArgs&) { raised.push_back(n); })});
    }
  }
  // Drops the listeners but leaves raised as it is, so a test that records again has to clear that
  // list itself.
  void StopRecording() {
    for (auto& [name, handle] : handles_) core::EventDispatcher::Instance().RemoveListener(name, handle);
    handles_.clear();
  }

  std::vector<std::string> errors;
  std::vector<std::string> raised;

 private:
  std::shared_ptr<config::test::MapConfigSource> source_;
  std::uint64_t hook_ = 0;
  // The name is kept beside its handle because RemoveListener needs both.
  std::vector<std::pair<std::string, core::EventHandle>> handles_;
};

}  // namespace player::test
