// The sample tables under assets/Config load through the engine's asset store and agree with
// each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/TempFolder.h"
#include "config/AssetStoreConfigSource.h"
#include "config/ConfigManager.h"
#include "config/tables/ConfigTables.h"
#include "common/TreePaths.h"

namespace config {
namespace {

namespace fs = std::filesystem;

fs::path SourceDir() {
  return tree_paths::SourceDir();
}

// An asset root whose Assets/Resources/Config is the sample folder.
class SampleAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "Assets" / "Resources");
    // The link puts the sample folder where the store looks without copying it. Its parent folders
    // must be created first, because making a link does not create them. Anything written below
    // this path would change the source tree.
    fs::create_directory_symlink(SourceDir() / "assets" / "Config", root_ / "Assets" / "Resources" / "Config");
    // The manager's state is static and outlives a test, so it is reset here and again in
    // TearDown; otherwise tables would carry over between tests in the same process.
    ConfigManager::ResetForTesting();
  }
  void TearDown() override {
    ConfigManager::ResetForTesting();
  }

  testcommon::TempFolder folder_{"config_sample_assets"};
  // Refers into folder_, so it must stay declared after it: members are initialized in declaration
  // order.
  const fs::path& root_ = folder_.Path();
};

TEST_F(SampleAssetsTest, EveryDeclaredTableLoadsAndReferencesResolve) {
  AssetStoreConfigSource source(std::make_shared<engine::AssetStore>(root_));
  ConfigManager::Init(source, false);
  // Stops the test here, since everything below reads the loaded tables.
  ASSERT_TRUE(ConfigManager::isInit());
  for (const auto& [name, table] : ConfigManager::configDic()) {
    // An empty table would let the reference loops below pass without checking a single row.
    EXPECT_GT(table->NumRows(), 0) << name;
  }

  const auto& holders = SkillHolderConfig::Current();
  const auto& containers = SkillContainerConfig::Current();
  for (const auto& weapon : WeaponConfig::Current().rowList()) {
    EXPECT_TRUE(holders.ContainsKey(weapon->SkillHolder)) << weapon->WeaponName;
  }
  for (const auto& holder : holders.rowList()) {
    // The list is dereferenced next, so a null one must end the test. ExtraBuffSkill below may be
    // null and is skipped instead.
    ASSERT_NE(holder->SkillContainerName, nullptr) << holder->Id;
    for (const std::string& key : *holder->SkillContainerName) {
      EXPECT_TRUE(containers.ContainsKey(key)) << holder->Id << " -> " << key;
    }
  }
  for (const auto& buff : BuffSkillConfig::Current().rowList()) {
    // Empty text means that the row refers to no skill, so only filled cells are looked up.
    if (!buff->OldSkill.empty()) {
      EXPECT_TRUE(holders.ContainsKey(buff->OldSkill)) << buff->Id;
    }
    if (!buff->NewSkill.empty()) {
      EXPECT_TRUE(holders.ContainsKey(buff->NewSkill)) << buff->Id;
    }
    if (buff->ExtraBuffSkill) {
      for (const std::string& key : *buff->ExtraBuffSkill) {
        EXPECT_TRUE(BuffSkillConfig::Current().ContainsKey(key)) << buff->Id << " -> " << key;
      }
    }
  }
  for (const auto& change : ChangeBaseSettingConfig::Current().rowList()) {
    // Only rows that target BaseSettingConfig and are not marked as strings are followed; for
    // those, both the replaced and the replacing ID must exist.
    if (change->RePlacedConfig == "BaseSettingConfig" && change->IsString == 0) {
      EXPECT_TRUE(BaseSettingConfig::Current().ContainsKey(change->BeReplacedStringID)) << change->ID;
      EXPECT_TRUE(BaseSettingConfig::Current().ContainsKey(change->RePlacedStringID)) << change->ID;
    }
  }
  // Tasks, achievements and invite slots: their reward boxes and worn cards; achievement ids lie
  // in the six tabs, the last row in the highest.
  const auto& boxes = NewTreasureConfig::Current();
  const auto& achievements = AchievementConfig::Current().rowList();
  for (const auto& a : achievements) {
    EXPECT_TRUE(a->ID >= 10000 && a->ID <= 69999) << a->ID;
    // Dividing by 10000 gives the tab, so 10000 to 69999 map to tabs 1 to 6 and an ID of 23456
    // lies in tab 2.
    EXPECT_LE(a->ID / 10000, achievements.back()->ID / 10000) << a->ID;
    if (!a->CardConfig.empty()) {
      EXPECT_TRUE(CardConfig::Current().ContainsKey(a->CardConfig)) << a->ID;
    }
    if (a->OpenTreasureId != 0) {
      EXPECT_TRUE(boxes.ContainsKey(a->OpenTreasureId)) << a->ID;
    }
  }
  for (const auto& slot : InviteConfig::Current().rowList()) EXPECT_TRUE(boxes.ContainsKey(slot->BoxID)) << slot->ID;
  const auto activeness = TaskConfig::Current().Get(1);
  // Both lists are dereferenced below, so either one being null ends the test. Their lengths must
  // match for each value to have a box at the same index.
  ASSERT_TRUE(activeness->ActiveValue && activeness->BoxID);
  EXPECT_EQ(activeness->ActiveValue->size(), activeness->BoxID->size());
  for (int box : *activeness->BoxID) EXPECT_TRUE(boxes.ContainsKey(box)) << box;
}

}  // namespace
}  // namespace config
