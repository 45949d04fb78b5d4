// The table template, on the generated tables.
#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "config/tables/ConfigTables.h"

namespace config {
namespace {

using test::Cells;

using test::ErrorOf;

// A BuffSkillConfig row of n cells: key, class name, then numbers that fit every column type
// (lists read "1" as one element, strings keep it).
std::string BuffRow(const std::string& key, size_t n) {
  // Starts with two cells, so n must be at least 2 for the row to have n cells; 158, 159 and 160
  // are used around the column count of 159.
  std::vector<std::string> cells = {key, "PropertyBuffSkill"};
  while (cells.size() < n) cells.push_back("1");
  return Cells(cells);
}

// Covers the lookups by position and by key, and which of them throw and which return an empty
// result for something missing.
TEST(ConfigTable, RowsInFileOrderWithPositionalAccess) {
  WeaponConfig::LoadInstance("w1$p1$h1$s1$n1$1$a;b$i1\nw2$p2$h2$s2$n2$2$$i2\nw3$p3$h3$s3$n3$3$$i3");
  const WeaponConfig& table = WeaponConfig::Current();
  EXPECT_TRUE(table.IsLoaded());
  ASSERT_EQ(table.NumRows(), 3);
  EXPECT_EQ(table.GetAt(2)->WeaponName, "w3");
  // One past the end gives null, but a negative index throws, so a loop may run until null.
  EXPECT_EQ(table.GetAt(3), nullptr);
  EXPECT_THROW(table.GetAt(-1), std::out_of_range);
  // The list and the map share the same row objects; a change through one is seen through the
  // other.
  EXPECT_EQ(table.rowList()[0], table.Get("w1"));
  EXPECT_EQ(*table.Get("w1")->BaseCard, (std::vector<std::string>{"a", "b"}));
  // An empty list cell gives a null list, not an empty one, so callers must test before they
  // dereference it.
  EXPECT_EQ(table.Get("w2")->BaseCard, nullptr);
  EXPECT_EQ(table.GetListIndex("w2"), 1);
  // The Try form answers -1 where GetListIndex throws; TryGet and Get differ in the same way, with
  // null.
  EXPECT_EQ(table.TryGetListIndex("nope"), -1);
  EXPECT_EQ(ErrorOf([&] { table.GetListIndex("nope"); }), "WeaponConfig 不包含nope");
  EXPECT_EQ(ErrorOf([&] { table.Get("nope"); }), "WeaponConfig nope 找不到");
  EXPECT_EQ(table.TryGet("nope"), nullptr);
  EXPECT_FALSE(table.ContainsKey("nope"));
  EXPECT_FALSE(table.ContainsKey(""));
  // A term is the table's path followed by the cell text, even when that text is empty.
  EXPECT_EQ(WeaponConfig::GetI2LocalizeTerm(table.Get("w1")->Name_I2Localize), "Config/WeaponConfig/n1");
  EXPECT_EQ(WeaponConfig::GetI2LocalizeTerm(""), "Config/WeaponConfig/");
}

// The column constants join table and column with a dollar sign, the form the binder uses. They
// keep the schema's spelling letter for letter, as must code that looks a column up by name.
TEST(ConfigTable, ConstantsNameTableAndColumns) {
  EXPECT_EQ(WeaponConfig::Name, "WeaponConfig");
  EXPECT_EQ(WeaponConfig::WeaponNameName, "WeaponConfig$WeaponName");
  EXPECT_EQ(WeaponConfig::Introduce_I2LocalizeName, "WeaponConfig$Introduce_I2Localize");
  EXPECT_EQ(SkillContainerConfig::AccumlateTimeName, "SkillContainerConfig$AccumlateTime");
  EXPECT_EQ(SkillHolderConfig::SpirteName, "SkillHolderConfig$Spirte");
  EXPECT_EQ(BuffSkillConfig::UISpecial_I2LocalizeName, "BuffSkillConfig$UISpecial_I2Localize");
  EXPECT_EQ(SampleConfig::NameName, "SampleConfig$Name");
  EXPECT_EQ(WeaponConfig::ColumnCount, 8);
  EXPECT_EQ(SkillContainerConfig::ColumnCount, 13);
  EXPECT_EQ(SkillHolderConfig::ColumnCount, 7);
  EXPECT_EQ(BuffSkillConfig::ColumnCount, 159);
  EXPECT_EQ(SampleConfig::ColumnCount, 7);
}

// Empty text means no rows, not one row with missing cells, so it loads without an error.
TEST(ConfigTable, EmptyTextLoadsAsEmptyTable) {
  SampleConfig::LoadInstance("");
  EXPECT_TRUE(SampleConfig::Current().IsLoaded());
  EXPECT_EQ(SampleConfig::Current().NumRows(), 0);
  EXPECT_EQ(SampleConfig::Current().GetAt(0), nullptr);
}

// One broken text and the state it leaves. List and map are checked apart because a key enters the
// map before the other cells of its row are read, while the row joins the list once it is
// complete.
struct LoadFailure {
  const char* name;
  std::string text;
  std::string message;
  int rowsInList;           // rows in rowList after the failure
  std::vector<std::string> keysInMap;  // keys the map holds after the failure
};

class BuffLoadFailures : public ::testing::TestWithParam<LoadFailure> {};

TEST_P(BuffLoadFailures, StopAtTheFailingRowLeavingPartialState) {
  const LoadFailure& f = GetParam();
  // LoadInstance throws but leaves its half-filled table as the instance, which the checks below
  // then read.
  EXPECT_EQ(ErrorOf([&] { BuffSkillConfig::LoadInstance(f.text); }), f.message);
  const std::shared_ptr<BuffSkillConfig>& table = BuffSkillConfig::Instance();
  ASSERT_NE(table, nullptr);  // the partly filled table
  EXPECT_FALSE(table->IsLoaded());
  EXPECT_EQ(table->NumRows(), f.rowsInList);
  for (const std::string& key : f.keysInMap) EXPECT_TRUE(table->ContainsKey(key)) << key;
}

// Rows in messages count from 1 and columns from 0: a row of 158 cells lacks column 158, the last
// of 159. Its key b is in the map though the list holds one row. An empty key fails before it
// reaches the map. BadCell has 2 + 156 separators and so all 159 cells; just the third one, soon,
// is wrong.
INSTANTIATE_TEST_SUITE_P(
    Load, BuffLoadFailures,
    ::testing::Values(
        LoadFailure{"RowOf158Cells", BuffRow("a", 159) + "\n" + BuffRow("b", 158),
                    "BuffSkillConfig row 2 has 158 cells; column 158 is missing", 1, {"a", "b"}},
        LoadFailure{"DuplicateKey", BuffRow("a", 159) + "\n" + BuffRow("b", 159) + "\n" + BuffRow("a", 159),
                    "BuffSkillConfig duplicate key a in row 3", 2, {"a", "b"}},
        LoadFailure{"EmptyKey", BuffRow("a", 159) + "\n" + BuffRow("", 159),
                    "BuffSkillConfig row 2 has an empty key", 1, {"a"}},
        LoadFailure{"EmptyLineInside", BuffRow("a", 159) + "\n\n" + BuffRow("b", 159),
                    "BuffSkillConfig row 2 has 0 cells; column 0 is missing", 1, {"a"}},
        LoadFailure{"BadCell", Cells({"a", "C", "soon"}) + std::string(156, '$'),
                    "soonCan not Translate To int", 0, {"a"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ConfigTable, ExtraCellsAreIgnored) {
  // Both rows have 160 cells, one more than the table has columns, and the line break at the end
  // adds no row.
  BuffSkillConfig::LoadInstance(BuffRow("a", 160) + "\n" + BuffRow("b", 159) + "$\n");
  const BuffSkillConfig& table = BuffSkillConfig::Current();
  EXPECT_TRUE(table.IsLoaded());
  EXPECT_EQ(table.NumRows(), 2);
  EXPECT_EQ(table.Get("a")->UISpecial_I2Localize, "1");
  EXPECT_TRUE(table.Get("a")->IsDeadRemove);
}

// An empty number cell reads as 0, in the key column too. One such row is valid, and a second one
// repeats the key 0.
TEST(ConfigTable, IntKeyEmptyCellIsZeroAndOnlyOnce) {
  SampleConfig::LoadInstance("$a$$$$$");
  EXPECT_EQ(SampleConfig::Current().Get(0)->Name, "a");
  EXPECT_EQ(ErrorOf([] { SampleConfig::LoadInstance("$a$$$$$\n$b$$$$$"); }),
            "SampleConfig duplicate key 0 in row 2");
  EXPECT_EQ(ErrorOf([] { SampleConfig::Current().Get(7); }), "SampleConfig 7 找不到");
  EXPECT_EQ(ErrorOf([] { SampleConfig::Current().GetListIndex(7); }), "SampleConfig 不包含7");
}

TEST(ConfigTable, SampleConfigReadsEveryCellKind) {
  // 12345678901 does not fit in 32 bits, so it shows that ItemID is read as a 64-bit number.
  SampleConfig::LoadInstance("1$a$2$0.5$12345678901$3;4$1\n2$$$$$$0");
  const auto& one = SampleConfig::Current().Get(1);
  EXPECT_EQ(one->ID, 1);
  EXPECT_EQ(one->Name, "a");
  EXPECT_EQ(one->IconID, 2);
  EXPECT_EQ(one->NumericalRate, 0.5f);
  EXPECT_EQ(one->ItemID, 12345678901LL);
  EXPECT_EQ(*one->BuffId, (std::vector<int32_t>{3, 4}));
  EXPECT_TRUE(one->IsAI);
  const auto& two = SampleConfig::Current().Get(2);
  EXPECT_EQ(two->BuffId, nullptr);
  EXPECT_FALSE(two->IsAI);
  // The finder is given 0.5, which a float holds exactly; a value such as 0.1 would have to be
  // rounded the same way to match.
  EXPECT_EQ(SampleConfig::Current().Find_NumericalRate(0.5f), one);
  EXPECT_EQ(SampleConfig::Current().FindAll_IsAI(false).size(), 1u);
}

TEST(ConfigTable, FindersCompareListsByIdentityAndTextByContent) {
  SkillHolderConfig::LoadInstance("h1$c1;c2$1;3$$0$$\nh2$c1;c2$$n$4$s$\nh3$c3$$$4$$");
  const SkillHolderConfig& table = SkillHolderConfig::Current();
  const auto& h1 = table.Get("h1");
  // Same content but another list object, so there is no match; a finder needs the list pointer
  // taken from a row.
  EXPECT_EQ(table.Find_SkillContainerName(MakeConfigList<std::string>({"c1", "c2"})), nullptr);
  // h2 has the same words in a list of its own and is not confused with h1.
  EXPECT_EQ(table.Find_SkillContainerName(h1->SkillContainerName), h1);
  EXPECT_TRUE(table.FindAll_Type(MakeConfigList<int32_t>({1, 3})).empty());
  // An absent list finds the rows without one, as two absent lists are the same.
  EXPECT_EQ(table.FindAll_Type(nullptr).size(), 2u);
  // h1 and h3 both have an empty name cell; Find returns the first in file order.
  EXPECT_EQ(table.Find_Name_I2Localize(""), h1);  // an empty cell matches the absent text
  EXPECT_EQ(table.Find_Name_I2Localize("n"), table.Get("h2"));
  const auto rarity4 = table.FindAll_Rarity(4);
  ASSERT_EQ(rarity4.size(), 2u);
  // FindAll keeps file order, h2 before h3.
  EXPECT_EQ(rarity4[0]->Id, "h2");
  EXPECT_EQ(rarity4[1]->Id, "h3");
  EXPECT_TRUE(table.FindAll_Rarity(9).empty());
  EXPECT_EQ(table.Find_Spirte("none"), nullptr);
}

// Set copies the key and all values, and gives the copy its own lists, so that changing one row
// later cannot change the other.
TEST(ConfigTable, RowSetCopiesEveryColumnAndListsDeep) {
  SkillContainerConfig::LoadInstance("src$k1;k2$s1$100$5$a1$200$snd$1$e1$sp$n$i\ndst$$$$$$$$$$$$");
  SkillContainerConfig::Row copy;
  const auto& source = SkillContainerConfig::Current().Get("src");
  copy.Set(*source);
  EXPECT_EQ(copy.Id, "src");
  EXPECT_EQ(copy.AccumlateTime, 5);
  EXPECT_EQ(copy.SpritePath, "sp");
  ASSERT_NE(copy.SkillConditionName, nullptr);
  EXPECT_NE(copy.SkillConditionName, source->SkillConditionName);
  EXPECT_EQ(*copy.SkillConditionName, *source->SkillConditionName);
  // Adds to the list of the table's row; the copy must still have its two elements.
  source->SkillConditionName->push_back("k3");
  EXPECT_EQ(copy.SkillConditionName->size(), 2u);
  // A copied absent list stays absent; the copy is no row of the table.
  copy.Set(*SkillContainerConfig::Current().Get("dst"));
  EXPECT_EQ(copy.Skill, nullptr);
  EXPECT_EQ(copy.Id, "dst");
  EXPECT_EQ(SkillContainerConfig::Current().Get("src")->AccumlateTime, 5);
}

// Reads a cell by column name, with the id given as text for either kind of key. The result keeps
// the column's type, so As must name that type.
TEST(ConfigTable, GetRowValueByColumnName) {
  WeaponConfig::LoadInstance("w1$p1$h1$s1$n1$3$a;b$i1");
  const WeaponConfig& table = WeaponConfig::Current();
  const ConfigValue rarity = table.GetRowValue("w1", "Rarity");
  ASSERT_TRUE(rarity.Is<int32_t>());
  EXPECT_EQ(rarity.As<int32_t>(), 3);
  // A list column gives the row's own list.
  EXPECT_EQ(table.GetRowValue("w1", "BaseCard").As<ConfigList<std::string>>(), table.Get("w1")->BaseCard);
  // Column names are matched by case: rarity is not Rarity.
  EXPECT_THROW(table.GetRowValue("w1", "rarity"), ConfigError);
  EXPECT_THROW(table.GetRowValue("w9", "Rarity"), ConfigError);
  // In a table keyed by text an empty id is an invalid argument, not a row that was not found.
  EXPECT_THROW(table.GetRowValue("", "Rarity"), std::invalid_argument);

  SampleConfig::LoadInstance("$a$$$$$");
  // With a number key the id goes through the same conversion as a cell: empty becomes 0, and x
  // fails with the cell error.
  EXPECT_EQ(SampleConfig::Current().GetRowValue("", "Name").As<std::string>(), "a");  // empty id is 0
  EXPECT_EQ(ErrorOf([] { SampleConfig::Current().GetRowValue("x", "Name"); }),
            "xCan not Translate To int");
}

TEST(ConfigTable, ReplacedInstanceLeavesHeldRowsValid) {
  WeaponConfig::LoadInstance("w1$p1$h1$s1$n1$3$$i1");
  // Keeps a copy of the shared pointer, so the row outlives its table. Holders see the old value 3
  // until they look the row up again and get 4.
  const WeaponConfig::RowPtr held = WeaponConfig::Current().Get("w1");
  WeaponConfig::LoadInstance("w1$p2$h1$s1$n1$4$$i1");
  EXPECT_EQ(held->Rarity, 3);
  EXPECT_EQ(WeaponConfig::Current().Get("w1")->Rarity, 4);
}

}  // namespace
}  // namespace config
