/*
 * Feeds command text to GameConsole::HandleCommand with a target that records its effects, and
 * checks which effects come out and which texts are refused. A text is type, argument and index
 * joined by dollar signs, so 4$2_0_5$3 is type 4 with argument 2_0_5 at index 3. The target keeps
 * the index it will run next, which is what lets a text arrive repeatedly and take effect once.
 * The build flag and the queued text are static, so the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "battle/match/GameConsole.h"
#include "common/LogCapture.h"

namespace match {
namespace {

// Records every effect as a line.
class Target final : public IConsoleTarget {
 public:
  bool local = true;
  int index = 0;
  std::vector<std::string> done;

  bool IsLocalPlayer() const override { return local; }
  int CommandIndex() const override { return index; }
  void SetCommandIndex(int i) override { index = i; }
  void SpawnWeapon(const std::string& id) override {
    // Throws before anything is recorded, so a failed lookup leaves done empty while the exception
    // tests the console's handling.
    if (id == "missing") throw std::out_of_range("no WeaponConfig row missing");
    done.push_back("weapon " + id);
  }
  void SpawnSkillHolder(const std::string& id) override { done.push_back("holder " + id); }
  void SpawnCard(const std::string& id) override { done.push_back("card " + id); }
  void AddMoney(int amount) override { done.push_back("money " + std::to_string(amount)); }
  void ThrowCard(int slot) override { done.push_back("throw " + std::to_string(slot)); }
  void SpawnTreasure(const std::string& id) override { done.push_back("treasure " + id); }
  void SpawnBottle(const std::string& id) override { done.push_back("bottle " + id); }
  void CreateWarpGate() override { done.push_back("gate"); }
  void Revive() override { done.push_back("revive"); }
  void DieImmediately() override { done.push_back("die"); }
  void CompleteDailyTask(const std::string& id) override { done.push_back("daily " + id); }
  void CompleteAchievementTask(const std::string& id) override { done.push_back("achievement " + id); }
  // The flag prints as 1 or 0 and the tree follows without a space, giving "handup 1Tree_A" or,
  // with an empty tree, "handup 0".
  void SetHandUpMode(bool on, const std::string& tree) override { done.push_back("handup " + std::to_string(on) + tree); }
  void SpawnMaterialFall(const std::string& id) override { done.push_back("material " + id); }
  void ThrowCurrentWeapon() override { done.push_back("throw weapon"); }
};

class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flag outlives the fixture; without the saved value, a test that turns it off would
    // change the tests after it.
    saved_ = GameConsole::developerBuild;
    GameConsole::developerBuild = true;
    GameConsole::GMCommand.clear();
  }
  void TearDown() override {
    GameConsole::developerBuild = saved_;
    GameConsole::GMCommand.clear();
  }
  testcommon::LogCapture logs;
  bool saved_ = false;
};

TEST_F(Console, ACommandRunsOnceOnEveryPeerAndStopsBeingSent) {
  ASSERT_TRUE(GameConsole::SetCommand(4, "2_0_5", 3, true));
  EXPECT_EQ(GameConsole::GetCommand(), "4$2_0_5$3");
  Target mine, theirs;
  theirs.local = false;
  mine.index = theirs.index = 3;
  // The first round matches index 3 and moves it to 4. The later rounds still carry 3, so done
  // holds three throws, not nine.
  for (int tick = 0; tick < 3; ++tick) {  // the same text arrives on several ticks
    GameConsole::HandleCommand("4$2_0_5$3", mine);
    GameConsole::HandleCommand("4$2_0_5$3", theirs);
  }
  // Slots are thrown from the highest down, whatever order they were written in. In a hand that
  // closes its gaps, throwing 0 first would shift the cards at 2 and 5 to 1 and 4.
  EXPECT_EQ(mine.done, (std::vector<std::string>{"throw 5", "throw 2", "throw 0"}));
  EXPECT_EQ(theirs.done, mine.done);
  EXPECT_EQ(mine.index, 4);
  EXPECT_EQ(GameConsole::GetCommand(), "");
}

TEST_F(Console, EachTypeReachesItsEffect) {
  // Every text carries index 0 to match a fresh target. Only the last effect is compared, because
  // a list such as B1|B2 may record several.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0$Sword_01$0", "weapon Sword_01"}, {"3$250$0", "money 250"},     {"6$B1|B2$0", "bottle B2"},
      {"8$$0", "revive"},                  {"23$Tree_A$0", "handup 1Tree_A"}, {"24$$0", "handup 0"},
      {"29$$0", "throw weapon"},           {"12$T7$0", "daily T7"},
  };
  for (const auto& [text, last] : cases) {
    Target t;
    GameConsole::HandleCommand(text, t);
    ASSERT_FALSE(t.done.empty()) << text;
    EXPECT_EQ(t.done.back(), last) << text;
  }
}

TEST_F(Console, MalformedCommandsAreRefusedWithAMessageAndNothingThrows) {
  // A list with an empty element is refused whole: a||b must not even spawn a, so the elements are
  // checked before the first effect.
  for (const char* text : {"x$1$0", "3$1", "3$12abc$0", "3$1$zz", "0$$0", "4$1__2$0", "6$a||b$0", "3$1$0$9",
                           "3$1$2147483647"}) {  // regression: the next index overflowed
    Target t;
    // Captured entries pile up over the loop, so each text is measured against the count just
    // before it.
    const size_t before = logs.Entries().size();
    EXPECT_NO_THROW(GameConsole::HandleCommand(text, t)) << text;
    EXPECT_TRUE(t.done.empty()) << text;
    EXPECT_GT(logs.Entries().size(), before) << text;
  }
  // An id missing from its table fails that command alone, logged.
  Target t;
  EXPECT_NO_THROW(GameConsole::HandleCommand("0$missing$0", t));
  // The index moves on although the spawn threw, so the same text arriving again does not retry
  // it.
  EXPECT_EQ(t.index, 1);
  EXPECT_FALSE(GameConsole::SetCommand(3, "lots", 0, true));
  EXPECT_FALSE(GameConsole::SetCommand(40, "", 0, true));
  EXPECT_FALSE(GameConsole::SetCommand(0, "Sword", 0, false));  // no scene manager
  EXPECT_EQ(GameConsole::GetCommand(), "");
}

TEST_F(Console, AReleaseBuildNeitherQueuesNorRunsCommands) {
  GameConsole::developerBuild = false;
  EXPECT_FALSE(GameConsole::SetCommand(3, "100", 0, true));
  EXPECT_EQ(GameConsole::GetCommand(), "");
  Target t;
  GameConsole::HandleCommand("3$100$0", t);
  EXPECT_TRUE(t.done.empty());
  // Unlike a command that fails while running, one ignored by a release build does not use up its
  // index.
  EXPECT_EQ(t.index, 0);
}

}  // namespace
}  // namespace match
