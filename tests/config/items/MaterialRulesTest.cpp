// Material colours, tally positions and item type dispatch.
#include <gtest/gtest.h>

#include "config/items/BoxRules.h"
#include "config/items/ItemTypes.h"
#include "config/items/MaterialRules.h"
#include "config/tables/ConfigTables.h"

namespace config {
namespace {

// Small rule functions over the material and reveal tables are checked here, each against a table
// loaded from text just before. They map rows or codes to colours, tally positions, table names
// and reveal amounts. Unknown input is answered in two ways: colours and positions return an empty
// value or -1, while unsupported item types throw a ConfigError.
TEST(MaterialColours, SpecialColourOverridesTheRarityColourOfMoney) {
  MaterialConfig::LoadInstance("101$2$-1$$$$$$$\n102$2$16711680$$$$$$$\n103$7$-1$$$$$$$");
  const auto& materials = MaterialConfig::Current();
  EXPECT_EQ(MoneyColor(*materials.Get(101)), (Rgb{0xFE, 0x5D, 0xFF}));
  // The special colour is a packed RGB number: 16711680 is 0xFF0000, pure red. -1 means none is
  // set.
  EXPECT_EQ(MoneyColor(*materials.Get(102)), (Rgb{255, 0, 0}));
  EXPECT_EQ(RarityColor(materials.Get(102)->Rarity), (Rgb{0xFE, 0x5D, 0xFF}));
  // Rarity 7 has no colour and the row sets no special one, so the result is empty.
  EXPECT_EQ(MoneyColor(*materials.Get(103)), std::nullopt);
}

TEST(MaterialTally, KeysByRowPosition) {
  MaterialConfig::LoadInstance("102$0$-1$$$$$$$\n101$0$-1$$$$$$$");
  // The position is the zero-based place in the loaded text, not the order of ids: 102 comes first
  // and gets 0.
  EXPECT_EQ(MaterialTallyPosition(101), 1);
  EXPECT_EQ(MaterialTallyPosition(102), 0);
  EXPECT_EQ(MaterialTallyPosition(5), -1);
}

TEST(OpenTreasureColour, ThreeClasses) {
  EXPECT_EQ(OpenTreasureColor(0), (Rgb{67, 207, 255}));
  EXPECT_EQ(OpenTreasureColor(1), (Rgb{254, 93, 255}));
  // 5 stands for the codes beyond 0 and 1, which take the third colour.
  EXPECT_EQ(OpenTreasureColor(5), (Rgb{247, 195, 35}));
}

TEST(ItemTypes, CodesNameTheirTablesAndOthersFail) {
  EXPECT_EQ(ItemTypeTable(2, "g"), "GoldConfig");
  EXPECT_EQ(ItemTypeTable(7, "c"), "NewCardPackageConfig");
  try {
    ItemTypeTable(8, "x");
    ADD_FAILURE() << "no error";
  } catch (const ConfigError& e) {
    EXPECT_STREQ(e.what(), "没有此类型的type：8 configId：x");
  }
}

}  // namespace
}  // namespace config

namespace config {
namespace {

TEST(RevealKinds, GrantsChecksAndAmounts) {
  OpenTreasureItemConfig::LoadInstance("d$2$0$$100\nc$3$6$$\nm$1$8$3001$7\nn$1$7$$1\nx$1$15$zz$1");
  const auto& items = OpenTreasureItemConfig::Current();
  EXPECT_TRUE(IsGrantedOnArrival(0));
  EXPECT_TRUE(IsGrantedOnArrival(6));
  EXPECT_FALSE(IsGrantedOnArrival(8));
  const int num = 120;
  // Row d takes the passed 120 and falls back to its own 100 without one, while m keeps its 7 even
  // when a number is passed. Row c has an empty amount cell, so a null number leaves nothing to
  // read and throws.
  EXPECT_EQ(RevealAmount(*items.Get("d"), &num), 120);
  EXPECT_EQ(RevealAmount(*items.Get("d"), nullptr), 100);
  EXPECT_EQ(RevealAmount(*items.Get("c"), &num), 120);
  EXPECT_EQ(RevealAmount(*items.Get("m"), &num), 7);
  EXPECT_THROW(RevealAmount(*items.Get("c"), nullptr), std::out_of_range);
  EXPECT_NO_THROW(CheckRevealable(*items.Get("m")));
  // Type 7 is known but cannot be shown, type 15 is unknown; each has its own message, and the
  // second also names the item id.
  for (const auto& [key, message] : {std::pair{"n", "openTreasureItemRow.Type == 7 暂无实现"},
                                     std::pair{"x", "OpenTreasureNotification没有此类型的Type：15 ItemId：zz"}}) {
    try {
      CheckRevealable(*items.Get(key));
      ADD_FAILURE() << key;
    } catch (const ConfigError& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

}  // namespace
}  // namespace config
