// Friend requests and room invitations between clients over a running devserver: the request,
// its answer and the friend list; an invitation taken into the inviter's room; an invitation to a
// full room refused by the server.

#include <gtest/gtest.h>

#include "AccountLiveSession.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "player/store/StoreRoomCallbacks.h"
#include "player/store/UserDataManager.h"
#include "session/LiveSession.h"

namespace player::test {
namespace {

using session::test::SessionClient;

// One client with its store and what its popups showed. Confirm popups are answered at once
// with `answer`.
struct Player {
  SessionClient* client = nullptr;
  std::unique_ptr<UserDataManager> store;
  std::unique_ptr<StoreRoomCallbacks> callbacks;
  std::vector<std::string> warnings, questions;
  bool answer = true;
};

class FriendInviteTest : public AccountLiveSession {
 protected:
  void TearDown() override {
    players_.clear();
    AccountLiveSession::TearDown();
  }

  Player& LoggedIn(const std::string& name) {
    ForgetGuest();
    SessionClient& c = NewClient(name);
    auto p = std::make_unique<Player>();
    Player& me = *p;
    me.client = &c;
    UserDataServices s;
    s.localUserId = [&c] { return c.uid(); };
    s.translate = [](const std::string& term) { return term == "是否添加为好友" ? std::string("是否添加{0}为好友") : term; };
    s.activeSceneName = [&c] { return c.active; };
    s.isConnected = [] { return true; };
    s.isInRoom = [&c] { return c.peer.inRoom(); };
    s.hasRoomMatchManager = [&c] { return c.peer.inRoom(); };
    s.realtimeSinceStartup = [&c] { return static_cast<float>(c.seconds); };
    s.joinOrCreateRoom = [&c](const std::string& room) { c.menu.JoinOrCreateRoom(room, false); };
    s.leaveRoomFor = [&c](const std::string& room) { c.menu.LeaveRoom(room); };
    s.showWarning = [&me](const std::string&, const std::string& text) { me.warnings.push_back(text); };
    s.showConfirm = [&me](const std::string&, const std::string& text, const std::string&, std::function<void()> yes,
                          std::function<void()> no) {
      me.questions.push_back(text);
      if (me.answer && yes) yes();
      if (!me.answer && no) no();
    };
    me.store = std::make_unique<UserDataManager>(c.net, std::move(s));
    me.callbacks = std::make_unique<StoreRoomCallbacks>(c.peer, *me.store);
    EXPECT_TRUE(c.login.VisitorLogin());
    EXPECT_TRUE(PumpUntil([&] { return c.peer.insideLobby() && !c.scenes.empty(); }))
        << name;
    c.active = "Lobby";
    players_.push_back(std::move(p));
    return me;
  }

  bool Friends(const Player& p, const std::string& uid) {
    const auto* list = p.client->peer.Friends();
    if (!list) return false;
    for (const auto& f : *list) {
      if (f.UserId == uid) return true;
    }
    return false;
  }

  std::vector<std::unique_ptr<Player>> players_;
};

TEST_F(FriendInviteTest, ARequestAnsweredYesMakesFriendsBothWays) {
  Player& mira = LoggedIn("Mira");
  Player& noor = LoggedIn("Noor");
  mira.store->AddFriend("Noor");
  ASSERT_TRUE(PumpUntil([&] { return mira.warnings.size() >= 2; }));
  EXPECT_EQ(mira.warnings[0], "添加好友信息已发送");
  EXPECT_EQ(mira.warnings[1], "添加好友成功");
  ASSERT_EQ(noor.questions.size(), 1u);
  EXPECT_NE(noor.questions[0].find("Mira"), std::string::npos);
  // The answer's friend query brings the new friend into the list.
  ASSERT_TRUE(PumpUntil([&] { return Friends(mira, noor.client->uid()); }));
  EXPECT_EQ(game->FriendsOf(noor.client->uid()), std::vector<std::string>{mira.client->uid()});

  // Asking again, asking oneself, asking nobody: each answered by its own text.
  mira.warnings.clear();
  mira.store->AddFriend("Noor");
  mira.store->AddFriend("Mira");
  mira.store->AddFriend("Nobody");
  ASSERT_TRUE(PumpUntil([&] { return mira.warnings.size() == 3; }));
  EXPECT_EQ(mira.warnings, (std::vector<std::string>{"已经是好友", "不能添加自己为好友", "该玩家不存在"}));
}

TEST_F(FriendInviteTest, ARefusedRequestIsToldAndAnAnswerWithoutARequestIsRefused) {
  Player& mira = LoggedIn("Mira");
  Player& noor = LoggedIn("Noor");
  noor.answer = false;
  mira.store->AddFriend("Noor");
  ASSERT_TRUE(PumpUntil([&] { return mira.warnings.size() >= 2; }));
  EXPECT_EQ(mira.warnings[1], "对方拒绝了你的好友请求");
  EXPECT_TRUE(game->FriendsOf(mira.client->uid()).empty());

  // A request outside the lobby side goes unanswered.
  noor.client->active = "Level_01";
  mira.warnings.clear();
  mira.store->AddFriend("Noor");
  ASSERT_TRUE(PumpUntil([&] { return !mira.warnings.empty(); }));
  for (int i = 0; i < 20; ++i) Pump();
  EXPECT_EQ(mira.warnings, std::vector<std::string>{"添加好友信息已发送"});
  EXPECT_EQ(noor.questions.size(), 1u);

  // An answer forged for a request never made changes nothing.
  net::C2S_FriendConfirm forged;
  forged.result = true;
  forged.proposerId = noor.client->uid();
  forged.targetId = std::string("someone-else");
  gameserver::FillAbsentRecords(forged);
  noor.client->net.SendMessage(forged, false);
  for (int i = 0; i < 20; ++i) Pump();
  EXPECT_TRUE(game->FriendsOf(noor.client->uid()).empty());
}

// The friend list, while its panel polls it, is asked for again once the store's clock has
// passed the next query time (3 s after the last), and shows what changed since; a closed list
// asks nothing however long it stays closed.
TEST_F(FriendInviteTest, AnOpenFriendListIsAskedForAgainOnItsPollAndShowsAFriendGoneIntoARoom) {
  Player& mira = LoggedIn("Mira");
  Player& noor = LoggedIn("Noor");
  mira.store->AddFriend("Noor");
  ASSERT_TRUE(PumpUntil([&] { return Friends(mira, noor.client->uid()); }));
  int queries = 0;
  auto find = mira.store->services().findFriends;
  mira.store->services().findFriends = [&] {
    ++queries;
    return find();
  };
  int updates = 0;
  const std::string updated(core::EventName::UserDataEvent::OnFriendListUpdate);
  const core::EventHandle heard = core::EventDispatcher::Instance().AddListener<>(updated, [&] { ++updates; });
  const auto stateOfNoor = [&] {
    for (const auto& f : *mira.client->peer.Friends()) {
      if (f.UserId == noor.client->uid()) return f.State;
    }
    return -1;
  };
  // A frame of Mira's client: the room client, then the store's own update.
  const auto frame = [&](double seconds) {
    mira.client->seconds += seconds;
    Pump();
    mira.store->Update(static_cast<float>(seconds));
  };
  EXPECT_EQ(stateOfNoor(), 1);
  noor.client->menu.JoinOrCreateRoom("noor-room", false);
  ASSERT_TRUE(PumpUntil([&] { return noor.client->peer.inRoom(); }));

  for (int i = 0; i < 100; ++i) frame(0.1);
  EXPECT_EQ(queries, 0) << "the list is closed";
  EXPECT_EQ(stateOfNoor(), 1) << "nothing asked, nothing changed";

  mira.store->SetPollFriendList(true);
  frame(0);
  EXPECT_EQ(queries, 1) << "the next query time passed long ago";
  ASSERT_TRUE(PumpUntil([&] { return stateOfNoor() == 2; }));
  EXPECT_GE(updates, 1);
  for (int i = 0; i < 29; ++i) frame(0.1);
  EXPECT_EQ(queries, 1) << "2.9 s after the last query";
  frame(0.15);
  EXPECT_EQ(queries, 2) << "3 s after it";
  mira.store->SetPollFriendList(false);
  for (int i = 0; i < 100; ++i) frame(0.1);
  EXPECT_EQ(queries, 2);
  core::EventDispatcher::Instance().RemoveListener(updated, heard);
}

TEST_F(FriendInviteTest, AnInvitationTakesThePlayerIntoTheRoomAndAFullRoomIsRefused) {
  Player& mira = LoggedIn("Mira");
  Player& noor = LoggedIn("Noor");
  Player& sami = LoggedIn("Sami");
  auto base = mira.client->menu.baseRoomOptions;
  mira.client->menu.baseRoomOptions = [base](const std::string& n, int t, int d, const std::string& g) {
    room::RoomOptions o = base(n, t, d, g);
    o.MaxPlayers = 2;
    return o;
  };
  mira.client->menu.JoinOrCreateRoom("mira-room", false);
  ASSERT_TRUE(PumpUntil([&] { return mira.client->peer.inRoom(); }));
  mira.client->active = "Room";

  ASSERT_TRUE(mira.client->peer.InviteUser(noor.client->uid(), 0));
  ASSERT_TRUE(PumpUntil([&] { return noor.client->peer.inRoom(); }));
  EXPECT_EQ(noor.store->data().GameRoomID, "mira-room");
  ASSERT_EQ(noor.questions.size(), 1u);
  EXPECT_EQ(noor.questions[0], "Mira 邀请你进行一局游戏。");
  EXPECT_EQ(noor.client->peer.room()->Name, "mira-room");

  // The room holds its two players: the server refuses the invitation and Sami hears nothing.
  ASSERT_TRUE(mira.client->peer.InviteUser(sami.client->uid(), 0));
  for (int i = 0; i < 30; ++i) Pump();
  EXPECT_TRUE(sami.questions.empty());
  EXPECT_TRUE(sami.store->data().GameRoomID.empty());
  EXPECT_FALSE(sami.client->peer.inRoom());
}

}  // namespace
}  // namespace player::test
