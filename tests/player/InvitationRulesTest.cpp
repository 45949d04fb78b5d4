// The store's side of friend queries and invitations, without a server: the query's pacing and
// whether an invitation is taken (scene, replay mode, entry price, the player's state).
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "common/TempFolder.h"
#include "config/tables/AffixationConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "net/NetSystemManager.h"
#include "platform/engine/Preferences.h"
#include "player/store/UserDataManager.h"

namespace player {
namespace {

// Drives a real UserDataManager whose outside calls are lambdas that read or fill this fixture's
// members. A test sets the scene, clock, room flags or balances, calls the store directly, then
// compares what was recorded in moves, questions, toasts and warnings. Everything runs
// synchronously, so results can be checked as soon as the call returns.
class InvitationRulesTest : public test::PlayerTablesFixture {
 protected:
  void SetUp() override {
    PlayerTablesFixture::SetUp();
    config::BaseSettingConfig::LoadInstance(Rows("BaseSettingConfig", {{"VitalityMax", {{"Value1", "10"}}},
                                                                       {"VitalityMaxMonthCard", {{"Value1", "15"}}},
                                                                       {"RefreshVitality", {{"Value1", "300"}}},
                                                                       {"ExchangeEndTime", {{"Value1", "1000"}}},
                                                                       {"CostVitality", {{"Value3", "2;4"}}}}));
    config::AffixationConfig::LoadInstance(Rows("AffixationConfig", {{"Sky1", {{"PayType", "0;500"}, {"PayNum", "30;2"}}}}));
    prefs_ = std::make_unique<engine::Preferences>(folder_.Path() / "prefs.json");
    // Hands over a raw pointer, so prefs_ has to stay alive until TearDown clears it.
    core::PlayerPrefsManager::SetStore(prefs_.get());
    // The lambdas capture this and read the members when called, so a test can change scene or now
    // after the store is built.
    UserDataServices s;
    s.activeSceneName = [this] { return scene; };
    s.realtimeSinceStartup = [this] { return now; };
    s.findFriends = [this] {
      ++queries;
      return true;
    };
    s.isConnected = [] { return true; };
    // playing alone gives a room without a match manager; inRoom gives both.
    s.isInRoom = [this] { return inRoom || playing; };
    s.hasRoomMatchManager = [this] { return inRoom; };
    s.isSinglePlayerMode = [this] { return singlePlayer; };
    s.joinOrCreateRoom = [this](const std::string& room) { moves.push_back("join " + room); };
    s.leaveRoomFor = [this](const std::string& room) { moves.push_back("leave for " + room); };
    // Answers yes at once, inside the call, so a join or leave is already in moves when
    // OnBeInvited returns. The cancel callback is dropped.
    s.showConfirm = [this](const std::string&, const std::string& text, const std::string&, std::function<void()> yes,
                           std::function<void()>) {
      questions.push_back(text);
      if (yes) yes();
    };
    s.showToast = [this](const std::string& text) { toasts.push_back(text); };
    s.showWarning = [this](const std::string&, const std::string& text) { warnings.push_back(text); };
    s.baseLocalizeText = [](const std::string&) { return std::string("体力不足{0}"); };
    store = std::make_unique<UserDataManager>(net, std::move(s));
  }
  // The store goes first, while the preferences and tables it was built with are still in place.
  void TearDown() override {
    store.reset();
    core::PlayerPrefsManager::SetStore(nullptr);
    PlayerTablesFixture::TearDown();
  }
  // Builds one line per row, each the table's entry with the given cells replaced.
  static std::string Rows(std::string_view table, const std::vector<std::pair<std::string, test::Cells>>& rows) {
    std::string text;
    for (const auto& [key, cells] : rows) text += config::test::RowWith(test::Entry(table), key, cells) + "\n";
    return text;
  }

  room::InviteInfo Invite(int type, const std::string& config = "") {
    room::InviteInfo info;
    info.inviterUesrId = "u-mira";
    info.inviterName = "Mira";
    info.roomName = "mira-room";
    info.totalGameType = type;
    info.gameConfig = config;
    return info;
  }

  std::string scene = "Lobby";
  float now = 0;
  int queries = 0;
  bool inRoom = false, playing = false, singlePlayer = false;
  std::vector<std::string> moves, questions, toasts, warnings;
  testcommon::TempFolder folder_{"player_invitations"};
  std::unique_ptr<engine::Preferences> prefs_;
  // Declared before store because members are destroyed in reverse order, so it outlives the store
  // that was constructed with it.
  net::NetSystemManager net;
  std::unique_ptr<UserDataManager> store;
};

// The wait follows realtimeSinceStartup, not the 0.1 passed to Update: the three polled updates
// add up to only 0.3.
TEST_F(InvitationRulesTest, TheLobbyAsksOnceAndThePollWaitsThreeSeconds) {
  store->OnJoinedLobby();
  EXPECT_EQ(queries, 1);
  store->SetPollFriendList(true);
  now = 2.9f;
  store->Update(0.1f);
  EXPECT_EQ(queries, 1);
  // Exactly three seconds after the lobby's query at 0 is enough. The wait then restarts from
  // here, so 5.0 is only two seconds in and sends nothing.
  now = 3.0f;
  store->Update(0.1f);
  EXPECT_EQ(queries, 2);
  now = 5.0f;
  store->Update(0.1f);
  EXPECT_EQ(queries, 2);
  store->SetPollFriendList(false);
  now = 100.0f;
  store->Update(0.1f);
  EXPECT_EQ(queries, 2);
}

TEST_F(InvitationRulesTest, AnInvitationIsTakenWhenItsPriceCanBePaid) {
  struct Case {
    const char* name;
    int type;
    const char* config;
    int vitality, skyTickets, diamonds, stones;
    std::vector<std::string> moves;
    size_t toasts;
  };
  // The Sky1 row pairs PayType 0;500 with PayNum 30;2, so 30 diamonds and 2 of material 500 are
  // both needed: 30 and 1 is refused, 30 and 2 joins. For the adventure, vitality 5 is refused and
  // 6 passes. Only the vitality refusal shows a toast.
  const Case cases[] = {
      {"an adventure without factors needs no vitality", 2, "", 0, 0, 0, 0, {"join mira-room"}, 0},
      {"too little vitality for the factors", 2, "Sky1", 5, 0, 0, 0, {}, 1},
      {"enough vitality", 2, "Sky1", 6, 0, 0, 0, {"join mira-room"}, 0},
      {"a free sky-battle ticket skips the price", 3, "Sky1", 0, 1, 0, 0, {"join mira-room"}, 0},
      {"a sky battle the player cannot pay", 3, "Sky1", 0, 0, 30, 1, {}, 0},
      {"a sky battle paid in full", 3, "Sky1", 0, 0, 30, 2, {"join mira-room"}, 0},
      {"a dream drama paid in full", 4, "Sky1", 0, 0, 30, 2, {"join mira-room"}, 0},
      {"a tower", 1, "", 0, 0, 0, 0, {"join mira-room"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    moves.clear();
    toasts.clear();
    // One store serves all the cases, so each sets all four balances and nothing carries over from
    // the case before.
    store->strengthDataManager().curStrength = c.vitality;
    store->mutableData().GotoSkyBattleNum = c.skyTickets;
    store->mutableData().diamond = c.diamonds;
    store->mutableData().materialDic[500] = c.stones;
    store->OnBeInvited(Invite(c.type, c.config));
    // Holds for refused invitations too; an ignored one, as in the next test, leaves the name
    // empty.
    EXPECT_EQ(store->data().GameRoomID, "mira-room");
    EXPECT_EQ(moves, c.moves);
    EXPECT_EQ(toasts.size(), c.toasts);
  }
  // questions is not cleared between cases, hence only the last entry is compared.
  EXPECT_EQ(questions.back(), "Mira 邀请你进行一局游戏。");
}

TEST_F(InvitationRulesTest, WhereAndWhenAnInvitationIsHeard) {
  scene = "Level_01";
  store->OnBeInvited(Invite(1));
  // Room is a scene where invitations are heard, as the steps below show, so here it is
  // single-player mode that silences this one.
  singlePlayer = true;
  scene = "Room";
  store->OnBeInvited(Invite(1));
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(store->data().GameRoomID.empty());

  singlePlayer = false;
  inRoom = true;
  store->OnBeInvited(Invite(1));
  // Already being in a room turns the join into a leave that carries the target room's name.
  EXPECT_EQ(moves, std::vector<std::string>{"leave for mira-room"});
  // In a room without the room scene's match manager (playing) the confirmation does nothing.
  inRoom = false;
  playing = true;
  store->OnBeInvited(Invite(1));
  // Still the one move from the step before: neither a join nor a leave was added.
  EXPECT_EQ(moves.size(), 1u);

  // A friend-request reply with another code shows nothing.
  net::S2C_FriendAdd reply;
  reply.rtCode = 4010;
  store->OnFriendAddCallBack(reply);
  reply.rtCode = 4009;
  store->OnFriendAddCallBack(reply);
  // Checked once after both replies: one entry shows that 4009 warned and 4010 did not.
  EXPECT_EQ(warnings, std::vector<std::string>{"对方当前不在线"});
}

}  // namespace
}  // namespace player
