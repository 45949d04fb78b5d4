#pragma once
// A fixture that loads every declared table from the sample rows under assets/Config, through
// the engine's asset store, and the reference check the sample tests share.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/TempFolder.h"
#include "config/AssetStoreConfigSource.h"
#include "config/ConfigManager.h"
#include "config/core/ConfigValue.h"
#include "common/TreePaths.h"

namespace config::test {

// The source tree: GAME_SOURCE_DIR when set, else the one the test was built from.
inline std::filesystem::path SampleSourceDir() {
  return tree_paths::SourceDir();
}

class SampleTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path& root = folder_.Path();
    fs::create_directories(root / "Assets" / "Resources");
    fs::create_directory_symlink(SampleSourceDir() / "assets" / "Config", root / "Assets" / "Resources" / "Config");
    ConfigManager::ResetForTesting();
    AssetStoreConfigSource configs(std::make_shared<engine::AssetStore>(root));
    ConfigManager::Init(configs, false);
    ASSERT_TRUE(ConfigManager::isInit());
  }
  void TearDown() override { ConfigManager::ResetForTesting(); }

  testcommon::TempFolder folder_{"config_sample_tables"};
};

// Every key of the list names a row of the table.
template <class Table>
void ExpectKeys(const Table& table, const ConfigList<std::string>& keys, const std::string& from) {
  if (!keys) return;
  for (const std::string& key : *keys) EXPECT_TRUE(table.ContainsKey(key)) << from << " -> " << key;
}

}  // namespace config::test
