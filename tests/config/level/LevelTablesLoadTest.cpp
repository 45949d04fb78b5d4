// Every level table loads its sample text, and refuses a malformed one naming the table and the
// row: a row short of cells, a repeated key, an empty string key, a bad number.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "config/ConfigManager.h"
#include "config/ConfigTestSupport.h"
#include "config/SampleTablesFixture.h"
#include "config/tables/ConfigRegistry.h"

namespace config {
namespace {

using test::ErrorOf;

// A table name and its number of columns. The count is written by hand, so adding or removing a
// column in the registry fails the test until it is changed here too.
struct TableCase {
  const char* name;
  int columns;
};
// GoogleTest finds this overload through the argument's namespace and prints the table name in
// failures; otherwise it would dump the bytes of the struct.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// Each entry runs every LevelTableLoad test once. A new level table needs a line here and a sample
// file of the same name.
const TableCase kTables[] = {
    {"AIBornConfig", 14},       {"BigAIBornConfig", 16},        {"BigAIBornItemConfig", 9},
    {"TrapConfig", 7},          {"StaticSceneObjConfig", 12},   {"LevelConfig", 25},
    {"TimeLevelConfig", 26},    {"SceneConfig", 4},             {"SceneReplaceConfig", 3},
    {"SceneReplaceItemConfig", 9}, {"BigMapConfig", 3},         {"BigMapIntroduceConfig", 4},
    {"LongBigMapConfig", 9},    {"NewBigMapConfig", 9},         {"NewTowerConfig", 9},
    {"NewDeepDarkConfig", 9},   {"DeepDarkMapConfig", 2},       {"CountConfig", 21},
    {"CountMapConfig", 3},      {"ReviveConfig", 2},            {"FactorConfig", 17},
    {"AffixationConfig", 11},   {"UnlockItemConfig", 11},       {"GameTypeRewardIntroduceConfig", 7},
    {"NPCTalkConfig", 3},       {"TalkSelfConfig", 5},          {"LoadingTipsConfig", 2},
    {"TileChangeBaseConfig", 3},
};

// Reads in binary mode, so line ends arrive as they are in the file. A file that cannot be opened
// gives an empty string, which the tests reject through their ASSERT lines.
std::string SampleText(const std::string& table) {
  std::ifstream in(test::SampleSourceDir() / "assets" / "Config" / (table + ".txt"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A newline at the very end adds no extra line: "a\nb\n" and "a\nb" both give two. An empty line
// in the middle does count as one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Puts the lines back together with a newline after each one, the last included, so an appended
// row always starts on a line of its own.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class LevelTableLoad : public ::testing::TestWithParam<TableCase> {
 protected:
  // Loaded tables are shared by the whole process. Resetting before and after each test keeps rows
  // from one table or one failed load out of the next test.
  void SetUp() override { ConfigManager::ResetForTesting(); }
  void TearDown() override { ConfigManager::ResetForTesting(); }

  // Dereferences the registry result without a test, so the name has to be registered. The sample
  // test asserts this before its first use.
  const ConfigTableEntry& Entry() const { return *FindConfigTable(GetParam().name); }
  // Loads `text` as the table through the registry; the error text, or "no error".
  std::string Load(const std::string& text) {
    // The source holds this one table, so the load cannot depend on the text of another.
    test::MapConfigSource source;
    source.texts[GetParam().name] = text;
    return ErrorOf([&] { ConfigManager::LoadTable(source, GetParam().name); });
  }
  // The first column is the key, and its type decides which malformed keys can be built.
  bool IntKey() const { return Entry().columns()[0].type == ColumnType::Int; }
};

TEST_P(LevelTableLoad, SampleLoadsWithEveryColumn) {
  ASSERT_NE(FindConfigTable(GetParam().name), nullptr);
  EXPECT_EQ(static_cast<int>(Entry().columns().size()), GetParam().columns);
  const std::string sample = SampleText(GetParam().name);
  ASSERT_FALSE(sample.empty());
  EXPECT_EQ(Load(sample), "no error");
  // Each line of the sample is one row, so a skipped or merged line shows up as a different count.
  EXPECT_EQ(Entry().instance()->NumRows(), static_cast<int>(Lines(sample).size()));
  EXPECT_NE(ConfigManager::Find(GetParam().name), nullptr);
}

TEST_P(LevelTableLoad, MalformedRowsNameTheTableAndTheRow) {
  const std::string table = GetParam().name;
  std::vector<std::string> lines = Lines(SampleText(table));
  ASSERT_GE(lines.size(), 1u);
  // Messages count rows from 1, and the broken row is added at the end: with 3 sample lines it is
  // row 4.
  const std::string row = std::to_string(lines.size() + 1);
  // The key is the text before the first $. In a line without one, find returns npos and substr
  // takes the whole line.
  const std::string firstKey = lines[0].substr(0, lines[0].find('$'));

  std::vector<std::string> shortRow = lines;
  // The single cell has to be a valid key for its table, or the load would fail on the key and not
  // on the missing cells. Columns count from 0 in the message, so column 1 is the second.
  shortRow.push_back(IntKey() ? "999999" : "Short_Row");
  EXPECT_EQ(Load(Joined(shortRow)), table + " row " + row + " has 1 cells; column 1 is missing");
  // A failed load must leave the table unloaded, not half filled with the rows before the bad one.
  EXPECT_FALSE(Entry().instance()->IsLoaded());

  std::vector<std::string> repeated = lines;
  repeated.push_back(lines[0]);
  EXPECT_EQ(Load(Joined(repeated)), table + " duplicate key " + firstKey + " in row " + row);

  std::vector<std::string> badKey = lines;
  // Cutting from the first $ keeps the separators, so just the key cell becomes empty.
  badKey.push_back(lines[0].substr(lines[0].find('$')));
  if (IntKey()) {
    // An int key is tested with text that is no number. That message starts with the cell text and
    // carries no table or row.
    badKey.back() = "x" + lines[0];  // not a number
    EXPECT_EQ(Load(Joined(badKey)), "x" + firstKey + "Can not Translate To int");
  } else {
    EXPECT_EQ(Load(Joined(badKey)), table + " row " + row + " has an empty key");
  }
  EXPECT_FALSE(Entry().instance()->IsLoaded());
}

// The table name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Tables, LevelTableLoad, ::testing::ValuesIn(kTables),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A bad cell in a typed column stops the load at that cell.
TEST(LevelTableCells, BadNumbersAndFlagsFailTheLoad) {
  struct Case {
    const char* table;
    std::string text;
    std::string error;
  };
  // The text in front of each message is the cell or list element that failed. In 0;;50 the middle
  // element is empty, so nothing stands in front. Flags are read as bytes, which is why the word
  // true is refused, and in 1;x the error names x alone.
  const Case cases[] = {
      {"LevelConfig", "1$1.5$$$$$$$$$$$$$$$$$$$$$$$$", "1.5Can not Translate To int"},
      {"AIBornConfig", "A$-1$0$0$$$$true$$$$$$", "trueCan not Translate To byte"},
      {"ReviveConfig", "0$0;;50", "Can not Translate To int"},
      {"BigAIBornItemConfig", "B$$$$$$1;x$$", "xCan not Translate To byte"},
  };
  for (const Case& c : cases) {
    // This test has no fixture, so it resets the tables for each case and once more after the
    // loop.
    ConfigManager::ResetForTesting();
    test::MapConfigSource source;
    source.texts[c.table] = c.text;
    EXPECT_EQ(ErrorOf([&] { ConfigManager::LoadTable(source, c.table); }), c.error) << c.table;
    EXPECT_FALSE(FindConfigTable(c.table)->instance()->IsLoaded()) << c.table;
  }
  ConfigManager::ResetForTesting();
}

}  // namespace
}  // namespace config
