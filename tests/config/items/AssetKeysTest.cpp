// Asset keys named by rows: defaults for empty cells, and never a path.
#include <gtest/gtest.h>

#include "config/core/ConfigError.h"
#include "config/items/AssetKeys.h"

namespace config {
namespace {

// Template keys for pick-ups come from table rows, with a common template standing in for an empty
// cell and a named one kept as it is. The cases after that feed single cells to the key check and
// to the row lookup, which must agree: a valid key comes back unchanged, an invalid one raises a
// ConfigError.
TEST(AssetKeys, EmptyCellsTakeTheCommonTemplates) {
  BottleConfig::LoadInstance("b$$AddBaseStateBottle$0;5$$$$$$0$$$0$$0");
  EXPECT_EQ(BottlePickUpTemplate(*BottleConfig::Current().Get("b")), kCommonBottlePickUp);
  MaterialFallConfig::LoadInstance("m$$$0$$$$0$$$Assets.Prefab.Own.prefab$0$0");
  EXPECT_EQ(MaterialPickUpTemplate(*MaterialFallConfig::Current().Get("m")), "Assets.Prefab.Own.prefab");
}

struct KeyCase {
  const char* name;
  const char* cell;
  bool valid;
};

class RowKeyCases : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RowKeyCases, OnlyDottedKeysPass) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(IsAssetKey(c.cell), c.valid);
  if (c.valid) {
    // The fallback argument is empty here because each cell in the table has text, so it does not
    // come into play.
    EXPECT_EQ(RowAssetKey(c.cell, "", "CardConfig", "Card_1", "PrefabPath"), c.cell);
  } else {
    try {
      RowAssetKey(c.cell, "", "CardConfig", "Card_1", "PrefabPath");
      ADD_FAILURE() << "accepted " << c.cell;
    } catch (const ConfigError& e) {
      // rfind with position 0 tests only the start of the message, which must name the table, row
      // and column; the wording after it is free.
      EXPECT_EQ(std::string(e.what()).rfind("CardConfig Card_1 PrefabPath: ", 0), 0u) << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, RowKeyCases,
                         ::testing::Values(KeyCase{"Dotted", "Assets.Resources.Prefab.A.prefab", true},
                                           KeyCase{"ParentPath", "../../etc/passwd.txt", false},
                                           KeyCase{"AbsolutePath", "/tmp/x.prefab", false},
                                           KeyCase{"Backslash", "Assets\\x.prefab", false},
                                           KeyCase{"EmptyPart", "Assets..x.prefab", false},
                                           KeyCase{"NoExtension", "Assets", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace config
