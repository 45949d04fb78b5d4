#pragma once
// A running devserver (LiveSession) with the config tables the account store reads loaded: the
// minimal rows of every table and the vitality settings.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "config/ConfigManager.h"
#include "config/ConfigTestSupport.h"
#include "session/LiveSession.h"

namespace player::test {

class AccountLiveSession : public session::test::LiveSession {
 protected:
  void SetUp() override {
    LiveSession::SetUp();
    source_ = std::make_shared<config::test::MapConfigSource>(config::test::MinimalSourceForAllTables());
    using ExtraCells = std::map<std::string, std::string, std::less<>>;
    // Rows beside the minimal ones: the vitality settings, the anniversary's prices as the
    // shipped rows give them (the first exchange reward), and the shipped potion rows.
    const std::vector<std::tuple<std::string_view, std::string, ExtraCells>> rows = {
        {"BaseSettingConfig", "VitalityMax", {{"Value1", "100"}}},
        {"BaseSettingConfig", "VitalityMaxMonthCard", {{"Value1", "150"}}},
        {"BaseSettingConfig", "RefreshVitality", {{"Value1", "300"}}},
        {"BaseSettingConfig", "ExchangeEndTime", {{"Value1", "1000"}}},
        {"BaseSettingConfig", "AnniversaryLotteryNum", {{"Value3", "1;50"}}},
        {"BaseSettingConfig", "AnniversaryMap", {{"Value3", "1;10"}}},
        {"AnniversaryRewardConfig", "1", {{"ForUIType", "0"}, {"ForUINum", "100"}, {"MoneyType", "1"}, {"MoneyNum", "50"}}},
        {"ForgingConfig", "Bottle_Heal", {{"WeaponType", "200"}}},
        {"ForgingConfig", "Bottle_Rage", {{"WeaponType", "200"}}},
    };
    for (const auto& entry : config::ConfigTableRegistry()) {
      for (const auto& [table, key, cells] : rows) {
        if (entry.name != table) continue;
        std::string& text = source_->texts[std::string(entry.name)];
        // A row of the minimal row's key takes its place.
        if (text == config::test::MinimalRow(entry, key)) text.clear();
        text += (text.empty() ? "" : "\n") + config::test::RowWith(entry, key, cells);
      }
    }
    config::ConfigManager::ResetForTesting();
    config::ConfigManager::Init(*source_, false);
    ASSERT_TRUE(config::ConfigManager::isInit());
  }
  void TearDown() override {
    LiveSession::TearDown();
    config::ConfigManager::ResetForTesting();
  }

 private:
  std::shared_ptr<config::test::MapConfigSource> source_;
};

}  // namespace player::test
