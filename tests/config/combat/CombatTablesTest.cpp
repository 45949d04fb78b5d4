// The combat tables: column counts and kinds, every column read at its type, the byte column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ConfigTestSupport.h"
#include "config/tables/ConfigRegistry.h"
#include "config/tables/ConfigTables.h"

namespace config {
namespace {

using test::Cells;
using test::ErrorOf;

// Column kinds as the table descriptions count them.
struct Kinds {
  int text = 0, int32 = 0, byte = 0, boolean = 0, intList = 0, textList = 0;
  // Lets a single EXPECT_EQ compare all six counts.
  bool operator==(const Kinds&) const = default;
};

// What one table must declare: its name, its key column, the number of columns and how they split
// by kind.
struct TableCase {
  const char* name;
  const char* key;
  int columns;
  Kinds kinds;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// Kinds are listed in member order: text, int, byte, bool, int list, text list. They must add up
// to the column count, as in LauncherConfig: 3 + 11 + 1 + 2 + 5 = 22. Adding a column to a table
// means raising both numbers.
const TableCase kTables[] = {
    {"SkillConfig", "Id", 94, {6, 38, 0, 2, 27, 21}},
    {"SkillAdditionConfig", "ID", 29, {1, 17, 0, 0, 9, 2}},
    {"SkillConditionConfig", "Id", 8, {3, 5, 0, 0, 0, 0}},
    {"SatisfiedConfig", "ID", 10, {1, 4, 0, 0, 4, 1}},
    {"BulletConfig", "BulletName", 23, {3, 3, 0, 2, 10, 5}},
    {"LauncherConfig", "ID", 22, {3, 11, 1, 2, 5, 0}},
    {"CheapConfig", "ID", 4, {1, 2, 0, 0, 1, 0}},
};

// A cell for column k that reads back as Expected(type, k).
std::string CellFor(ColumnType type, int k) {
  switch (type) {
    case ColumnType::String: return "s" + std::to_string(k);
    // Column 1 gives -43 and column 8 gives 6, so both signs occur and each column has its own
    // value. A column read from a neighbour's cell shows up as a mismatch.
    case ColumnType::Int: return std::to_string(k * 7 - 50);
    // Values above 127 would turn negative in a signed byte. The sum fits a byte only up to column
    // 55.
    case ColumnType::Byte: return std::to_string(200 + k);
    // Odd columns use 7 rather than 1 to show that a nonzero number other than 1 also reads as
    // true.
    case ColumnType::Bool: return k % 2 ? "7" : "0";
    case ColumnType::IntList: return std::to_string(k) + ";-" + std::to_string(k) + ";0";
    // The empty middle item must survive as an empty string, giving three items and not two.
    case ColumnType::StringList: return "a" + std::to_string(k) + ";;b";
    default: return "?";
  }
}

// Mirrors CellFor kind by kind, so a change to a formula in one must be made in the other.
ConfigValue Expected(ColumnType type, int k) {
  switch (type) {
    case ColumnType::String: return std::string("s" + std::to_string(k));
    case ColumnType::Int: return int32_t{k * 7 - 50};
    case ColumnType::Byte: return static_cast<uint8_t>(200 + k);
    case ColumnType::Bool: return k % 2 == 1;
    case ColumnType::IntList: return MakeConfigList<int32_t>({k, -k, 0});
    case ColumnType::StringList:
      return MakeConfigList<std::string>({"a" + std::to_string(k), "", "b"});
    default: return std::string("?");
  }
}

// Values equal; lists by content.
bool SameValue(const ConfigValue& a, const ConfigValue& b) {
  // Comparing the held types first makes the As<T> call below valid, and catches a column that
  // loads the right number at the wrong type.
  if (a.Type() != b.Type()) return false;
  return std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        const T& y = b.As<T>();
        // Picks out list pointers by their having x->size(). They are compared by content, since
        // two separately built lists never share an address. Strings and numbers lack that
        // operator and use plain equality.
        if constexpr (requires { x->size(); }) {
          // A null on either side counts as different, even null against null. The fixture gives
          // every list column a filled cell, so a null here means the load lost it.
          return x && y && *x == *y;
        } else {
          return x == y;
        }
      },
      a.Get());
}

// Runs each test below once per table through the registry entry, without naming the row types.
class CombatTable : public ::testing::TestWithParam<TableCase> {
 protected:
  const ConfigTableEntry& Entry() {
    const ConfigTableEntry* entry = FindConfigTable(GetParam().name);
    // Throwing turns an undeclared table into a readable test failure instead of a null
    // dereference.
    if (!entry) throw std::runtime_error(std::string(GetParam().name) + " is not declared");
    return *entry;
  }
  // Builds one row from the declared columns. Cell 0 is the fixed key, and cell k follows the type
  // of column k, so the row always has exactly as many cells as the table has columns.
  std::vector<std::string> FixtureCells() {
    std::vector<std::string> cells = {"key"};
    const auto columns = Entry().columns();
    for (size_t k = 1; k < columns.size(); ++k) cells.push_back(CellFor(columns[k].type, static_cast<int>(k)));
    return cells;
  }
};

TEST_P(CombatTable, ColumnCountKeyAndKinds) {
  const auto columns = Entry().columns();
  // ASSERT stops here on a wrong count, before columns[0] is read.
  ASSERT_EQ(static_cast<int>(columns.size()), GetParam().columns);
  EXPECT_EQ(columns[0].name, GetParam().key);
  EXPECT_EQ(columns[0].type, ColumnType::String);
  Kinds kinds;
  for (const ColumnInfo& c : columns) {
    switch (c.type) {
      case ColumnType::String: ++kinds.text; break;
      case ColumnType::Int: ++kinds.int32; break;
      case ColumnType::Byte: ++kinds.byte; break;
      case ColumnType::Bool: ++kinds.boolean; break;
      case ColumnType::IntList: ++kinds.intList; break;
      case ColumnType::StringList: ++kinds.textList; break;
      default: ADD_FAILURE() << c.name << " has a kind no combat table uses";
    }
  }
  EXPECT_EQ(kinds, GetParam().kinds);
}

TEST_P(CombatTable, EveryColumnLoadsAtItsType) {
  const ConfigTableEntry& entry = Entry();
  entry.loadInstance(Cells(FixtureCells()));
  // Fetched after loadInstance so that it is the freshly loaded table.
  const auto table = entry.instance();
  ASSERT_TRUE(table->IsLoaded());
  ASSERT_EQ(table->NumRows(), 1);
  const auto columns = entry.columns();
  EXPECT_TRUE(SameValue(table->GetRowValue("key", columns[0].name), std::string("key")));
  // Starts at 1 because column 0 holds the key, which follows no CellFor formula.
  for (size_t k = 1; k < columns.size(); ++k) {
    const ConfigValue value = table->GetRowValue("key", columns[k].name);
    EXPECT_TRUE(SameValue(value, Expected(columns[k].type, static_cast<int>(k))))
        << columns[k].name << " (column " << k << ") reads as " << value.TypeName();
  }
}

TEST_P(CombatTable, EmptyCellsAndExactCellCount) {
  const ConfigTableEntry& entry = Entry();
  const int n = GetParam().columns;
  // Every cell but the key stays empty, so each column must fall back to the default of its type.
  std::vector<std::string> cells(static_cast<size_t>(n));
  cells[0] = "empty";
  entry.loadInstance(Cells(cells) + "$ignored");  // one cell more than columns: dropped
  ASSERT_TRUE(entry.instance()->IsLoaded());
  const auto columns = entry.columns();
  for (size_t k = 1; k < columns.size(); ++k) {
    const ConfigValue value = entry.instance()->GetRowValue("empty", columns[k].name);
    // The default depends on the kind: an empty string, a null list, and zero or false for the
    // rest.
    const bool isDefault = std::visit(
        [](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, std::string>) {
            return x.empty();
          } else if constexpr (requires { x->size(); }) {
            return x == nullptr;  // no list at all
          } else {
            return x == T{};
          }
        },
        value.Get());
    EXPECT_TRUE(isDefault) << columns[k].name;
  }
  cells.pop_back();  // one cell too few, although it would be empty
  // The last column is missing rather than empty, and that is an error of type std::out_of_range,
  // not a silent default.
  EXPECT_THROW(entry.loadInstance(Cells(cells)), std::out_of_range);
  // The table had loaded correctly just before, so this shows that a failed load does not leave
  // the earlier rows in use.
  EXPECT_FALSE(entry.instance()->IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(Tables, CombatTable, ::testing::ValuesIn(kTables),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Columns at the positions the table descriptions give them, through the typed rows.
TEST(CombatTableRows, SkillColumnsSitAtTheirPositions) {
  // Only the probed positions are filled, from near the front to the last cell, 93. A column
  // inserted or removed in between shifts the later ones and breaks their checks.
  std::vector<std::string> cells(94);
  cells[0] = "Sword_Slash";
  cells[1] = "HitSkill";
  cells[3] = "150;6;9";
  cells[34] = "2";
  cells[39] = "Launcher_A";
  cells[56] = "1";
  cells[61] = "1";
  cells[89] = "Sound_A";
  cells[91] = "Next_A;Next_B";
  cells[92] = "100;200";
  cells[93] = "Addition_A";
  SkillConfig::LoadInstance(Cells(cells));
  const auto& row = *SkillConfig::Current().Get("Sword_Slash");
  EXPECT_EQ(row.ClassName, "HitSkill");
  EXPECT_EQ(*row.Damage, (std::vector<int32_t>{150, 6, 9}));
  EXPECT_EQ(row.WarningState, 2);
  EXPECT_EQ(row.Launcher, "Launcher_A");
  EXPECT_TRUE(row.HaveShoppingProtect);
  EXPECT_TRUE(row.IsPenetrateStaticObj);
  EXPECT_EQ(row.NormalSound, "Sound_A");
  EXPECT_EQ(*row.ExtraSkill, (std::vector<std::string>{"Next_A", "Next_B"}));
  EXPECT_EQ(*row.ExtraSkillDelayTime, (std::vector<int32_t>{100, 200}));
  EXPECT_EQ(*row.SkillAddition, (std::vector<std::string>{"Addition_A"}));
  // The Type cell was left empty, so the list is null, not an empty list. Code reading optional
  // columns must test for that.
  EXPECT_EQ(row.Type, nullptr);
  EXPECT_EQ(SkillConfig::GetI2LocalizeTerm("x"), "Config/SkillConfig/x");
  EXPECT_EQ(SkillConfig::WarningStateName, "SkillConfig$WarningState");
  // Get and GetListIndex both throw on an unknown key but word it differently, and the exact texts
  // are fixed here.
  EXPECT_EQ(ErrorOf([] { SkillConfig::Current().Get("Nope"); }), "SkillConfig Nope 找不到");
  EXPECT_EQ(ErrorOf([] { SkillConfig::Current().GetListIndex("Nope"); }), "SkillConfig 不包含Nope");
}

TEST(CombatTableRows, OtherTablesColumnsSitAtTheirPositions) {
  // Most cells hold their own position as the value, so AddBloodEffectType reading 13 shows
  // directly that it sits in column 13.
  SkillAdditionConfig::LoadInstance(
      Cells({"Add", "1", "1;2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "Buff", "13", "Eff", "15",
            "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27;28", "28"}));
  const auto& addition = *SkillAdditionConfig::Current().Get("Add");
  EXPECT_EQ(addition.AddBloodAddition, 6);
  EXPECT_EQ(addition.AddBloodEffectType, 13);
  EXPECT_EQ(*addition.KillBeatBackSpeedAddition, (std::vector<int32_t>{27, 28}));
  EXPECT_EQ(*addition.KillSpriteFlyYOffsetAddition, (std::vector<int32_t>{28}));

  SkillConditionConfig::LoadInstance("Clip$BulletNumSkillCondition$0$3$2$20$1500$Sound_Reload");
  const auto& condition = *SkillConditionConfig::Current().Get("Clip");
  EXPECT_EQ(condition.UseBulletPerFire, 3);
  EXPECT_EQ(condition.AccumlatorUseBullet, 2);
  EXPECT_EQ(condition.ClipCapacity, 20);
  EXPECT_EQ(condition.ReloadSound, "Sound_Reload");

  // The empty cell at position 4 is OrLength and must load as null without shifting the columns
  // after it.
  SatisfiedConfig::LoadInstance("Sat$4$1$3$$1$2$Buff_A;Buff_B$2$29");
  const auto& satisfied = *SatisfiedConfig::Current().Get("Sat");
  EXPECT_EQ(satisfied.OrLength, nullptr);
  EXPECT_EQ(satisfied.EveryNum, 2);
  EXPECT_EQ(satisfied.NumLimit, 2);
  EXPECT_EQ(satisfied.Extra, 29);

  BulletConfig::LoadInstance(Cells({"Bullet", "Prefab", "8000;0;0;0", "1500", "1", "-1", "", "", "", "", "100",
                                   "Skill_A", "200", "", "", "", "Hit_A", "0;2", "Buff_A;Buff_B", "2", "1",
                                   "4000;1;2;500", "Sound_Loop"}));
  const auto& bullet = *BulletConfig::Current().Get("Bullet");
  EXPECT_EQ(bullet.PenetrateNum, -1);
  EXPECT_EQ(bullet.UseSkillTime, nullptr);
  EXPECT_EQ(*bullet.OnHitPropertySkill, (std::vector<std::string>{"Hit_A"}));
  // Reads back as 2, so despite its name this column is a number and not a flag that would
  // collapse to true.
  EXPECT_EQ(bullet.IsFollowPlayer, 2);
  EXPECT_TRUE(bullet.IsDestroyWhenPlayerDead);
  EXPECT_EQ(bullet.BulletSound, "Sound_Loop");

  // ArrayType only marks how the lists are meant to be read. Loading keeps them as written, and
  // expansion is a separate step.
  LauncherConfig::LoadInstance(Cells({"Launcher", "1", "Path", "0;500", "1", "0", "1", "2", "1", "500;3", "150;3",
                                     "200", "BulletPath", "2000", "50", "-1", "1", "1000;2000", "100", "30",
                                     "6000", "3"}));
  const auto& launcher = *LauncherConfig::Current().Get("Launcher");
  EXPECT_EQ(launcher.ArrayType, 1);
  EXPECT_EQ(launcher.BulletPath, "BulletPath");
  EXPECT_EQ(launcher.CreateNum, -1);
  EXPECT_TRUE(launcher.IsRotate);
  EXPECT_EQ(launcher.AttackNum, 3);

  CheapConfig::LoadInstance("Cheap$0;1$2$300");
  const auto& cheap = *CheapConfig::Current().Get("Cheap");
  EXPECT_EQ(*cheap.Type, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(cheap.ReduceType, 2);
  EXPECT_EQ(cheap.ReduceNum, 300);
  // An empty key is accepted and leaves the trailing slash in place.
  EXPECT_EQ(CheapConfig::GetI2LocalizeTerm(""), "Config/CheapConfig/");
  EXPECT_EQ(CheapConfig::ReduceNumName, "CheapConfig$ReduceNum");
}

// ArrayType is read by the byte converter: 0 to 255, anything else fails the load.
TEST(CombatTableRows, LauncherArrayTypeIsAByte) {
  // Fills the ID and ArrayType and leaves the other 20 cells empty, so a failed load can come only
  // from the ArrayType cell.
  auto row = [](const std::string& arrayType) {
    std::vector<std::string> cells(22);
    cells[0] = "L";
    cells[1] = arrayType;
    return Cells(cells);
  };
  LauncherConfig::LoadInstance(row("255"));
  EXPECT_EQ(LauncherConfig::Current().Get("L")->ArrayType, 255);
  // An empty cell is not a conversion error but reads as 0.
  LauncherConfig::LoadInstance(row(""));
  EXPECT_EQ(LauncherConfig::Current().Get("L")->ArrayType, 0);
  // One value past each end of the range, a fraction and a word. All four fail with the same
  // message, led by the rejected text.
  for (const std::string bad : {"256", "-1", "1.5", "one"}) {
    EXPECT_EQ(ErrorOf([&] { LauncherConfig::LoadInstance(row(bad)); }), bad + "Can not Translate To byte");
    // Each bad load must leave the table unloaded, although the empty cell had loaded well before
    // the loop.
    EXPECT_FALSE(LauncherConfig::Current().IsLoaded()) << bad;
  }
}

}  // namespace
}  // namespace config
