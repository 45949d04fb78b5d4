// The weapon and bullet templates under assets/Prefab read with the engine and carry the config
// rows that name them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/BaseBulletMatrix.h"
#include "battle/weapons/BaseWeapon.h"
#include "common/TempFolder.h"
#include "config/tables/BulletConfig.h"
#include "config/tables/ConfigRegistry.h"
#include "config/tables/WeaponConfig.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsTrigger.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "common/TreePaths.h"

namespace battle::weapons {
namespace {

namespace fs = std::filesystem;

fs::path SourceAssets() {
  return tree_paths::AssetsDir();
}

// Reads in binary so the table's line endings reach the parser unchanged. The name must be that of
// a registered table, as the lookup result is used unchecked.
void LoadSampleTable(std::string_view name) {
  std::ifstream in(SourceAssets() / "Config" / (std::string(name) + ".txt"), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  config::FindConfigTable(name)->loadInstance(text.str());
}

// Builds a throwaway project folder whose prefabs are the real ones, so each test loads templates
// by the path in a config row and compares the components with that row.
class DemoTemplatesTest : public ::testing::Test {
 protected:
  DemoTemplatesTest() {
    // Called for their effect on the global registry, before any template that holds these
    // components is loaded.
    auto& registry = engine::ComponentRegistry::Global();
    registry.TypeOf<sim::TDTransform2D>();
    registry.TypeOf<sim::TDFollowTransform2D>();
    registry.TypeOf<sim::FastPhysicsTrigger>();
    registry.TypeOf<sim::FastPhysicsItem>();
    registry.TypeOf<BaseBullet>();
    registry.TypeOf<BaseBulletMatrix>();
    registry.TypeOf<BulletWeapon>();
    registry.TypeOf<KnifeWeapon>();
    fs::create_directories(folder_.Path() / "Assets" / "Resources");
    // The parent folders must exist before the link is made. Linking instead of copying means the
    // tests read the templates in the source tree themselves.
    fs::create_directory_symlink(SourceAssets() / "Prefab", folder_.Path() / "Assets" / "Resources" / "Prefab");
    world_.SetAssetStore(&store_);
    LoadSampleTable("BulletConfig");
    LoadSampleTable("WeaponConfig");
  }

  // Member order matters: the store takes the folder's path and the world takes the clock, so each
  // must be built after what it uses. The world also goes first on destruction, ahead of the store
  // it was pointed at.
  testcommon::TempFolder folder_{"demo_templates"};
  engine::AssetStore store_{folder_.Path()};
  engine::ManualClock clock_;
  engine::World world_{clock_};
};

TEST_F(DemoTemplatesTest, EveryBulletRowsTemplateIsABulletOfThatRow) {
  for (const auto& row : config::BulletConfig::Current().rowList()) {
    SCOPED_TRACE(row->BulletName);
    engine::GameObject& t = world_.LoadTemplate(row->PrefabName);
    const auto* bullet = t.GetComponent<BaseBullet>();
    // Asserted, not just expected, because the pointer is read next; a template without the
    // component therefore ends the test before the remaining rows.
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->bulletConfig, row->BulletName);
    EXPECT_NE(t.GetComponent<sim::TDTransform2D>(), nullptr);
    EXPECT_NE(t.GetComponent<sim::FastPhysicsTrigger>(), nullptr);
    // Area bullets (a buff per target) stand still and sweep their area.
    const bool area = row->BuffSkill != nullptr;
    // Compared as booleans so it holds both ways: a row with buffs must have the matrix component
    // and a static trigger, and a row without them must have neither.
    EXPECT_EQ(t.GetComponent<BaseBulletMatrix>() != nullptr, area);
    EXPECT_EQ(t.GetComponent<sim::FastPhysicsTrigger>()->isStatic, area);
    EXPECT_GT(bullet->triggerWidth, 0);
    EXPECT_EQ(t.Layer(), 9);
  }
}

TEST_F(DemoTemplatesTest, EveryWeaponRowsTemplateIsAWeaponOfThatRow) {
  for (const auto& row : config::WeaponConfig::Current().rowList()) {
    SCOPED_TRACE(row->WeaponName);
    engine::GameObject& t = world_.LoadTemplate(row->PrefabName);
    // Asked for by the base class, so a bullet weapon or a knife weapon will do; the row's name is
    // then matched against the field they share.
    const auto* weapon = t.GetComponent<BaseWeapon>();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->weaponConfig, row->WeaponName);
    EXPECT_NE(t.GetComponent<sim::TDFollowTransform2D>(), nullptr);
    EXPECT_NE(t.GetComponent<sim::FastPhysicsItem>(), nullptr);
    EXPECT_EQ(t.Layer(), 20);
  }
}

}  // namespace
}  // namespace battle::weapons
