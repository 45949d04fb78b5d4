/*
 * Checks the first load of all tables, the lookups that helpers offer on them, and the binder that
 * copies row values into the fields of a class. Init reads the tables in name order, registers
 * each after it has loaded, and builds the indexes last. The binder finds fields by their table
 * and column constants and converts values through SetValue. Tables, registry and indexes are
 * static, so the fixture resets them before and after each test.
 */
#include "config/ConfigManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ConfigTestSupport.h"
#include "config/ConfigBinder.h"
#include "config/ConfigHelper.h"
#include "config/tables/ConfigTables.h"

namespace config {
namespace {

using test::ErrorOf;

// Resetting on both sides keeps a table or index from another test out of this one and leaves none
// behind.
class ConfigManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ConfigManager::ResetForTesting(); }
  void TearDown() override { ConfigManager::ResetForTesting(); }
};

TEST_F(ConfigManagerTest, InitLoadsEveryTableInAscendingNameOrder) {
  test::MapConfigSource source = test::MinimalSourceForAllTables();
  int indexBuilds = 0;
  // Registered before the load, so it is not built yet; Init builds it once when the tables are
  // there.
  ConfigHelper::RegisterIndex({"count", {"WeaponConfig"}, [&] { ++indexBuilds; }});
  ConfigManager::Init(source, false);

  EXPECT_TRUE(ConfigManager::isInit());
  EXPECT_TRUE(std::is_sorted(source.requests.begin(), source.requests.end()));
  // One request per declared table: together with the sorted order this shows a single run through
  // the registry.
  ASSERT_EQ(source.requests.size(), ConfigTableRegistry().size());
  EXPECT_EQ(ConfigManager::configDic().size(), ConfigTableRegistry().size());
  EXPECT_EQ(ConfigManager::Find("WeaponConfig"), WeaponConfig::Instance());
  EXPECT_EQ(indexBuilds, 1);

  // A second call changes nothing, even forced.
  const auto weapons = WeaponConfig::Instance();
  // The flag does not force a new load: the read count, the instance and the index count all stay
  // the same.
  ConfigManager::Init(source, true);
  EXPECT_EQ(source.requests.size(), ConfigTableRegistry().size());
  EXPECT_EQ(WeaponConfig::Instance(), weapons);
  EXPECT_EQ(indexBuilds, 1);
}

TEST_F(ConfigManagerTest, FirstFailingTableStopsTheLoad) {
  test::MapConfigSource source = test::MinimalSourceForAllTables();
  // Each row has the seven cells the table needs; BuffId is the sixth, so x is taken for a number
  // and fails while row 1 is already stored.
  source.texts["SampleConfig"] = "1$a$$$$$\n2$b$$$$x$";  // row 2's BuffId fails
  bool indexBuilt = false;
  ConfigHelper::RegisterIndex({"any", {"SampleConfig"}, [&] { indexBuilt = true; }});

  // The message begins with the cell's own text, x, with no space after it.
  EXPECT_EQ(ErrorOf([&] { ConfigManager::Init(source, false); }), "xCan not Translate To int");
  EXPECT_FALSE(ConfigManager::isInit());
  EXPECT_FALSE(ConfigHelper::isInit());
  EXPECT_FALSE(indexBuilt);
  // Tables before it stay registered; it and the ones after are not.
  EXPECT_NE(ConfigManager::Find("BuffSkillConfig"), nullptr);
  // A table enters the registry only after it has loaded, and names sorted after the failing one
  // are not reached.
  EXPECT_EQ(ConfigManager::Find("SampleConfig"), nullptr);
  EXPECT_EQ(ConfigManager::Find("WeaponConfig"), nullptr);
  EXPECT_EQ(source.requests.back(), "SampleConfig");
  // The failing table's Instance is its partly filled object.
  ASSERT_NE(SampleConfig::Instance(), nullptr);
  // The static instance is set before the rows are read, unlike the registry entry, so code has to
  // look at IsLoaded. Row 1 was finished, hence one row.
  EXPECT_FALSE(SampleConfig::Instance()->IsLoaded());
  EXPECT_EQ(SampleConfig::Instance()->NumRows(), 1);
}

// A table without text is an error, not an empty table, and the message gives the full asset name
// that was looked for.
TEST_F(ConfigManagerTest, MissingTextAssetFails) {
  test::MapConfigSource source = test::MinimalSourceForAllTables();
  source.texts.erase("SkillHolderConfig");
  EXPECT_EQ(ErrorOf([&] { ConfigManager::Init(source, false); }),
            "SkillHolderConfig: no text asset Assets.Resources.Config.SkillHolderConfig.txt");
  EXPECT_FALSE(ConfigManager::isInit());
}

TEST_F(ConfigManagerTest, HelperLookupsGoThroughGet) {
  test::MapConfigSource source = test::MinimalSourceForAllTables();
  // The holder h names container c, and both rows have exactly their tables' cell counts, 7 and
  // 13.
  source.texts["SkillHolderConfig"] = "h$c$$$$$";
  source.texts["SkillContainerConfig"] = "c$$$$$$$$$$$$";
  ConfigManager::Init(source, false);
  EXPECT_EQ(ConfigHelper::ToSkillHolderRow("h")->SkillContainerName->at(0), "c");
  EXPECT_EQ(ConfigHelper::ToSkillContainerRow("c")->Id, "c");
  EXPECT_EQ(ErrorOf([] { ConfigHelper::ToSkillHolderRow("x"); }), "SkillHolderConfig x 找不到");
  // Without a translator the term comes back unchanged.
  EXPECT_EQ(ConfigHelper::ToI2Localize("Config/WeaponConfig/a"), "Config/WeaponConfig/a");
  ConfigHelper::SetTranslator([](std::string_view term) { return "T:" + std::string(term); });
  EXPECT_EQ(ConfigHelper::ToI2Localize("k"), "T:k");
  // The translator is static, so it is taken out again before other tests look up terms.
  ConfigHelper::SetTranslator(nullptr);
}

// A class whose fields name table columns.
struct Bound {
  // The types differ on purpose from the columns: numbers go into fixed point, and BuffId feeds
  // both a list and a vector.
  sim::FP icon;
  sim::FP rate;
  sim::FP item;
  std::vector<sim::FP> buffs;
  sim::TDVector2 position;
  std::string name;
  bool ai = false;
  // The start values -1 and 9 cannot come from the rows used, so they show whether a field was
  // written.
  int32_t value1 = -1;
  sim::FP untouched = sim::FP(9);

  // Each constant holds table and column, as in WeaponConfig$Rarity, which lets one class bind to
  // several tables and a read skip the fields of the others.
  static std::vector<ConfigField<Bound>> ConfigFields() {
    return {BindConfigField(&Bound::icon, SampleConfig::IconIDName),
            BindConfigField(&Bound::rate, SampleConfig::NumericalRateName),
            BindConfigField(&Bound::item, SampleConfig::ItemIDName),
            BindConfigField(&Bound::buffs, SampleConfig::BuffIdName),
            BindConfigField(&Bound::position, SampleConfig::BuffIdName),
            BindConfigField(&Bound::name, SampleConfig::NameName),
            BindConfigField(&Bound::ai, SampleConfig::IsAIName),
            BindConfigField(&Bound::value1, BaseSettingConfig::Value1Name),
            BindConfigField(&Bound::untouched, WeaponConfig::RarityName)};
  }
};

TEST_F(ConfigManagerTest, BinderConvertsNumbersToWholeFixedPoint) {
  test::MapConfigSource source = test::MinimalSourceForAllTables();
  // Row 1 fills every column; row 2 has a BuffId list with the single element 7, too short for a
  // vector of two.
  source.texts["SampleConfig"] = "1$n$1500$0.5$3$1;2$1\n2$$$$$7$";
  source.texts["BaseSettingConfig"] = "VitalityMax$$$120$$$$\n" + test::kCardPackageSettingRows;
  ConfigManager::Init(source, false);

  Bound bound;
  ReadConfigByAttribute(bound, "SampleConfig", "1");
  // 1500 becomes the fixed-point number 1500, not a raw value of 1500 that would stand for a
  // fraction.
  EXPECT_EQ(bound.icon, sim::FP(1500));
  EXPECT_EQ(bound.rate, sim::FP::FromFloat(0.5f));
  EXPECT_EQ(bound.item, sim::FP(3));
  EXPECT_EQ(bound.buffs, (std::vector<sim::FP>{sim::FP(1), sim::FP(2)}));
  EXPECT_EQ(bound.position, sim::TDVector2(sim::FP(1), sim::FP(2)));
  EXPECT_EQ(bound.name, "n");
  EXPECT_TRUE(bound.ai);
  EXPECT_EQ(bound.value1, -1);  // names another table
  EXPECT_EQ(bound.untouched, sim::FP(9));

  // A second read into the same object, from another table, fills the field that names this one.
  ReadConfigByAttribute(bound, "BaseSettingConfig", "VitalityMax");
  EXPECT_EQ(bound.value1, 120);

  // Too short a list for the vector.
  EXPECT_THROW(ReadConfigByAttribute(bound, "SampleConfig", "2"), std::out_of_range);
  // No field of Bound names this table, and the call returns without an error even though the
  // table does not exist.
  EXPECT_EQ(ErrorOf([&] { ReadConfigByAttribute(bound, "NoSuchConfig", "1"); }), "no error");
}

// Messages give the target first and then the type of the value, in .NET style: Int32, Single,
// List`1. An absent list has no type to give and is reported as null.
TEST_F(ConfigManagerTest, SetValueErrorsNameTheValueType) {
  sim::FP fp;
  std::vector<sim::FP> list;
  sim::TDVector v3;
  sim::TDVector2 v2;
  int32_t i = 0;
  EXPECT_EQ(ErrorOf([&] { SetValue(fp, ConfigValue(std::string("x"))); }), "SetValue FP String");
  EXPECT_EQ(ErrorOf([&] { SetValue(fp, ConfigValue(true)); }), "SetValue FP Boolean");
  EXPECT_EQ(ErrorOf([&] { SetValue(list, ConfigValue(3)); }), "SetValue FPList Int32");
  EXPECT_EQ(ErrorOf([&] { SetValue(list, ConfigValue(MakeConfigList<std::string>({"a"}))); }),
            "SetValue FPList List`1");
  EXPECT_EQ(ErrorOf([&] { SetValue(list, ConfigValue(ConfigList<int32_t>())); }), "SetValue FPList null");
  EXPECT_EQ(ErrorOf([&] { SetValue(v3, ConfigValue(int64_t{1})); }), "SetValue TDVector Int64");
  EXPECT_EQ(ErrorOf([&] { SetValue(v2, ConfigValue(0.5f)); }), "SetValue TDVector2 Single");
  EXPECT_THROW(SetValue(i, ConfigValue(std::string("x"))), ConfigError);

  SetValue(fp, ConfigValue(uint8_t{200}));
  EXPECT_EQ(fp, sim::FP(200));
  // The vector takes the first three elements and ignores the fourth, 9; extra elements are no
  // error, too few are.
  SetValue(v3, ConfigValue(MakeConfigList<float>({0.5f, 1.0f, 2.0f, 9.0f})));
  EXPECT_EQ(v3, sim::TDVector(sim::FP::FromFloat(0.5f), sim::FP(1), sim::FP(2)));
  SetValue(list, ConfigValue(MakeConfigList<int64_t>({-4})));
  EXPECT_EQ(list, std::vector<sim::FP>{sim::FP(-4)});
}

// SetUp has cleared the registry and nothing is loaded. Here Bound has fields that name the table,
// so its absence is an error.
TEST_F(ConfigManagerTest, BindingToUnregisteredTableFails) {
  Bound bound;
  EXPECT_EQ(ErrorOf([&] { ReadConfigByAttribute(bound, "SampleConfig", "1"); }),
            "SampleConfig is not in configDic");
}

}  // namespace
}  // namespace config
