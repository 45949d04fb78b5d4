#pragma once
// A running devserver (LiveSession) with the config tables the account store reads loaded: the
// minimal rows of every table and the vitality settings.

#include <map>
#include <memory>
#include <string>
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
    for (const auto& entry : config::ConfigTableRegistry()) {
      if (entry.name != "BaseSettingConfig") continue;
      std::string& text = source_->texts[std::string(entry.name)];
      for (const auto& [key, cells] : std::vector<std::pair<std::string, std::map<std::string, std::string, std::less<>>>>{
               {"VitalityMax", {{"Value1", "100"}}},
               {"VitalityMaxMonthCard", {{"Value1", "150"}}},
               {"RefreshVitality", {{"Value1", "300"}}},
               {"ExchangeEndTime", {{"Value1", "1000"}}},
           }) {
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
