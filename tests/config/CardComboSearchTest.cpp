// The equal-pairs combo search over card lists and the bounds-checked deck positions.
#include <gtest/gtest.h>

#include "common/LogCapture.h"
#include "config/CardComboSearch.h"
#include "config/ConfigTestSupport.h"
#include "config/tables/ConfigRegistry.h"
#include "platform/engine/Logger.h"

namespace config {
namespace {

// Checks which combos a hand of cards completes and which deck positions give card ids, using a
// small config set loaded through ConfigManager. ComboSearchRow builds the table rows, and SetUp
// puts them into the source before Init reads it. The configuration is global, so it is reset both
// before and after each test.
std::string ComboSearchRow(std::string_view table, std::string_view key,
                           const std::map<std::string, std::string, std::less<>>& cells = {}) {
  return test::RowWith(*FindConfigTable(table), key, cells);
}

class CardComboSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Logger::SetConsoleOutput(false);
    ConfigManager::ResetForTesting();
    // Row order in CardConfig is also the position order used by the deck test: A is 0, B 1, D 2,
    // E 3 and F 4.
    auto& t = source.texts;
    // B is an extra card of A.
    t["CardConfig"] = ComboSearchRow("CardConfig", "A", {{"ExtraCardComboCardConfig", "B"}}) + "\n" +
                      ComboSearchRow("CardConfig", "B") + "\n" + ComboSearchRow("CardConfig", "D") + "\n" +
                      ComboSearchRow("CardConfig", "E") + "\n" + ComboSearchRow("CardConfig", "F");
    t["NewCardPackageConfig"] = ComboSearchRow("NewCardPackageConfig", "A") + "\n" +
                                ComboSearchRow("NewCardPackageConfig", "D");
    // Table order is not need order: p3 comes before p2.
    auto combo = [](const char* id, const char* members, const char* need) {
      return ComboSearchRow("CardComboConfig", id, {{"CardConfig", members}, {"NeedNum", need}, {"Num", "1"}});
    };
    // The needs run from 1 to 5 so that both ends can be tested: "one" and "five" must stay out
    // even when enough pairs exist.
    t["CardComboConfig"] = combo("one", "A", "1") + "\n" + combo("p3", "D;E;F", "3") + "\n" +
                           combo("p2", "A;D", "2") + "\n" + combo("five", "A;D;E;F;A", "5") + "\n" +
                           combo("p4", "A;A;D", "4");
    ConfigManager::Init(source, false);
  }
  test::MapConfigSource source = test::MinimalSourceForAllTables();
  void TearDown() override {
    ConfigManager::ResetForTesting();
    engine::Logger::SetConsoleOutput(true);
  }
};

// A pair is one held card equal to one listed member, so copies multiply. A, A, A, D, E against
// "A;A;D" gives 3 * 2 + 1 = 7 pairs, enough for p4, and against "five" 8 pairs, which still does
// not list it. D and E give p3 only 2 of its 3.
TEST_F(CardComboSearchTest, CombosAreFoundByEqualPairsInNeedOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> cards;
    ExtraCards extra;
    std::vector<std::string> combos;
  };
  using V = std::vector<std::string>;
  const std::vector<Case> cases = {
      {"no cards", {}, ExtraCards::AsOrigin, {}},
      {"one pair each of two members", {"A", "D"}, ExtraCards::AsOrigin, V{"p2"}},
      {"need 2 listed before need 3", {"D", "E", "F", "A"}, ExtraCards::AsOrigin, V{"p2", "p3"}},
      // A twice against A listed twice makes four pairs; "one" and "five" never show.
      {"repeated members", {"A", "A"}, ExtraCards::AsOrigin, V{"p2", "p4"}},
      {"many copies list a combo once", {"A", "A", "A", "D", "E"}, ExtraCards::AsOrigin, V{"p2", "p4"}},
      {"an extra card as its origin", {"B", "D"}, ExtraCards::AsOrigin, V{"p2"}},
      {"an extra card as itself", {"B", "D"}, ExtraCards::AsThemselves, {}},
      {"empty ids match nothing", {"", "A", ""}, ExtraCards::AsOrigin, {}},
      {"one short of three", {"D", "E"}, ExtraCards::AsOrigin, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindEqualPairCombos(c.cards, c.extra), c.combos) << c.name;
}

TEST_F(CardComboSearchTest, PositionsOutsideTheCardRowsAreLoggedAndSkipped) {
  testcommon::LogCapture log;
  // Valid positions keep the order they were given in, so 2 then 0 yields D then A. Position 5 is
  // just past the last of the five rows.
  EXPECT_EQ(CardIdsAtPositions({2, -1, 5, 0, 99}, "room deck"), (std::vector<std::string>{"D", "A"}));
  int errors = 0;
  for (const auto& [type, line] : log.Entries()) {
    // Counts only errors that carry the caller's label, one each for -1, 5 and 99, so unrelated
    // log lines cannot change the result.
    if (type == engine::LogType::Error && line.find("room deck") != std::string::npos) ++errors;
  }
  EXPECT_EQ(errors, 3);
}

}  // namespace
}  // namespace config
