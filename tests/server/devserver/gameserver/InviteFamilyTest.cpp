// The invitation requests against the game server with the shipped rows: codes bound once and
// only to another account's, each task tier's treasure taken once, the box once thirty accounts
// are bound; the reply code and the account's rows after each case.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/DirectRequest.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

// The shipped rows: two tasks of each kind, two tiers each (targets 1 and 2, then 2 and 4),
// every tier's treasure 1001 (50 crystals and 20 diamonds).
class InviteFamilyTest : public ::testing::Test {
 protected:
  // In the tests p1 is the inviter whose code is used, and p2 and p3 are accounts that may bind
  // it.
  void SetUp() override { AddAccounts({"p1", "p2", "p3"}); }
  // One Account is reused and only its uid changes. The box test calls this again for its thirty
  // extra accounts.
  void AddAccounts(const std::vector<std::string>& uids) {
    Account a;
    a.createdAt = 1;
    for (const std::string& uid : uids) {
      a.uid = uid;
      ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    }
  }
  // The sender is the account the server takes the request from and is separate from the uid in
  // the message, so a test can let the two disagree.
  template <class R>
  std::shared_ptr<R> Ask(net::BaseProtocol& request, const std::string& sender = "p1") {
    return test::AskDirectly<R>(game, request, sender);
  }
  std::shared_ptr<net::S2C_InviteRefreshView> View(const std::string& uid) {
    net::C2S_InviteRefreshView m;
    m.uid = uid;
    return Ask<net::S2C_InviteRefreshView>(m, uid);
  }
  // With isCheck at 1 the code is looked up and answered but not bound.
  std::shared_ptr<net::S2C_SubmitInviteCode> Submit(const std::string& sender, const std::string& uid,
                                                    const std::string& code, int isCheck) {
    net::C2S_SubmitInviteCode m;
    m.uid = uid;
    m.inviteCode = code;
    m.isCheck = isCheck;
    return Ask<net::S2C_SubmitInviteCode>(m, sender);
  }
  // Gives an empty string both for an account without a row and for one whose code is empty, so
  // empty means not bound in either case.
  std::string Bound(const std::string& uid) {
    SqlQuery q(game.store().Handle(), "SELECT bound_code FROM invitations WHERE uid = ?1;");
    q.Bind(1, uid);
    return q.Row() ? q.Text(0) : std::string();
  }
  // The request is sent as p1 whatever uid is given, so passing p2 tests a foreign uid. An index
  // of -1 asks for every finished task of the kind at once.
  std::shared_ptr<net::S2C_InviteGetReward> Reward(const std::string& uid, int type, int index) {
    net::C2S_InviteGetReward m;
    m.uid = uid;
    m.type = type;
    m.getType = 0;
    m.index = index;
    return Ask<net::S2C_InviteGetReward>(m);
  }

  // Must stay declared before the ledger: members are built in this order, and the ledger takes
  // its store from the game.
  GameServer game{GameServerSettings{}};
  PlayerLedger ledger{game.store()};
};

TEST_F(InviteFamilyTest, ACodeIsBoundOnceAndOnlyToAnotherAccountsCode) {
  const std::string code = *View("p1")->inviteCode;
  ASSERT_EQ(code.size(), 8u);
  EXPECT_EQ(*View("p1")->inviteCode, code) << "the same code at every view";
  struct Case {
    const char* name;
    std::string sender, uid, code;
    int isCheck;
    int16_t rtCode;
    std::string answered, bound;
  };
  // Apart from a foreign uid, a refusal still answers 2001 and shows only in the empty code of the
  // reply. The order counts: the check comes before the binding to show that it leaves nothing
  // behind, and the last case finds the code already bound and keeps it.
  const std::vector<Case> cases = {
      {"another account's uid", "p2", "p1", code, 0, 4001, "", ""},
      {"an unknown code", "p2", "p2", "NOSUCH", 0, 2001, "", ""},
      {"an empty code", "p2", "p2", "", 0, 2001, "", ""},
      {"its own code", "p1", "p1", code, 0, 2001, "", ""},
      {"a check", "p2", "p2", code, 1, 2001, code, ""},
      {"bound", "p2", "p2", code, 0, 2001, code, code},
      {"bound again", "p2", "p2", code, 0, 2001, "", code},
  };
  for (const Case& c : cases) {
    const auto reply = Submit(c.sender, c.uid, c.code, c.isCheck);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.rtCode) << c.name;
    EXPECT_EQ(*reply->inviteCode, c.answered) << c.name;
    // Looks at p2 even when p1 sent the request, so a binding made for the wrong account would be
    // noticed.
    EXPECT_EQ(Bound("p2"), c.bound) << c.name;
    EXPECT_EQ(Bound("p1"), "") << c.name;
  }
  // The second way to bind a code reports a repeat differently: 4001 with an empty code, where the
  // first way answers 2001.
  net::C2S_InviteBindCode bind;
  bind.uid = std::string("p3");
  bind.bindCode = code;
  const auto first = Ask<net::S2C_InviteBindCode>(bind, "p3");
  EXPECT_EQ(first->rtCode, 2001);
  EXPECT_EQ(*first->bindCode, code);
  const auto second = Ask<net::S2C_InviteBindCode>(bind, "p3");
  EXPECT_EQ(second->rtCode, 4001);
  EXPECT_EQ(*second->bindCode, "");
  const auto view = View("p2");
  EXPECT_EQ(*view->bindCode, code);
  // One for p2 and one for p3; refused, repeated and checking requests are not counted.
  EXPECT_EQ(View("p1")->totalGet, 2);
}

TEST_F(InviteFamilyTest, EachTierGivesItsTreasureOnce) {
  const std::string code = *View("p1")->inviteCode;
  // One bound account meets the first task's target of 1 but not the second's of 2, which is why
  // the states begin as 1 and 0.
  ASSERT_EQ(Submit("p2", "p2", code, 0)->inviteCode, code);
  struct Case {
    const char* name;
    std::string uid;
    int type, index;
    int16_t rtCode;
    // The inviter's total balance after the case, not the amount given by it.
    int crystals;
    std::vector<int32_t> levels, states;  // the inviter's tasks after the reply
  };
  // Levels are the tier each task stands at; a state of 1 means a treasure is ready. Taking the
  // first task's treasure moves it from tier 1 to 2, whose target of 2 is not met by one account,
  // so its state falls to 0. A foreign uid or an unknown kind gets empty arrays, while an unknown
  // index still gets the real ones.
  const std::vector<Case> cases = {
      {"another account's uid", "p2", 0, 1, 4001, 0, {}, {}},
      {"an unknown kind", "p1", 5, 1, 4001, 0, {}, {}},
      {"an unknown index", "p1", 0, 3, 4001, 0, {1, 1}, {1, 0}},
      {"a task not done", "p1", 0, 2, 4033, 0, {1, 1}, {1, 0}},
      {"a done task", "p1", 0, 1, 2001, 50, {2, 1}, {0, 0}},
      {"its next tier not done", "p1", 0, 1, 4033, 50, {2, 1}, {0, 0}},
      {"every done task, none", "p1", 0, -1, 4033, 50, {2, 1}, {0, 0}},
  };
  auto check = [&](const Case& c) {
    const auto reply = Reward(c.uid, c.type, c.index);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.rtCode) << c.name;
    EXPECT_EQ(ledger.Balance("p1", 4), c.crystals) << c.name;
    // Each treasure holds 50 crystals and 20 diamonds, so diamonds are two fifths of crystals: 150
    // crystals go with 60 diamonds.
    EXPECT_EQ(ledger.Balance("p1", 0), c.crystals * 2 / 5) << c.name;
    EXPECT_EQ(*reply->eliteTaskLevelArray, c.levels) << c.name;
    EXPECT_EQ(*reply->eliteTaskStateArray, c.states) << c.name;
    const auto& box = *reply->itemData;
    // The three arrays are read side by side, so they must be equally long, and on a refusal all
    // are empty.
    EXPECT_EQ(box.typeArray->size(), box.numArray->size()) << c.name;
    EXPECT_EQ(box.typeArray->size(), box.configArray->size()) << c.name;
    if (c.rtCode == 2001) {
      EXPECT_EQ(box.boxID, 1001) << c.name;
      EXPECT_FALSE(box.typeArray->empty()) << c.name;
    } else {
      EXPECT_TRUE(box.typeArray->empty()) << c.name;
    }
  };
  for (const Case& c : cases) check(c);
  // A second bound account finishes the first task's top tier and the second task's first.
  ASSERT_EQ(Submit("p3", "p3", code, 0)->inviteCode, code);
  // Two bound accounts finish tier 2 of the first task and tier 1 of the second. Both treasures
  // are given at once, 50 plus 100 making 150. State 2 marks the first task as fully taken; the
  // second now waits for four accounts.
  check({"every done task", "p1", 0, -1, 2001, 150, {2, 2}, {2, 0}});
  check({"every done task again", "p1", 0, -1, 4033, 150, {2, 2}, {2, 0}});
  // One row per task holds the highest tier taken, so three treasures leave two rows.
  SqlQuery claims(game.store().Handle(), "SELECT idx, level FROM invite_claims WHERE uid = 'p1' ORDER BY idx;");
  std::vector<std::pair<int64_t, int64_t>> rows;
  while (claims.Row()) rows.emplace_back(claims.Int(0), claims.Int(1));
  EXPECT_EQ(rows, (std::vector<std::pair<int64_t, int64_t>>{{1, 2}, {2, 1}}));

  // The invited account's tasks count its hunter rank (0 at the start) once it bound a code.
  ledger.SetHunterLevel("p2", 1);
  // Asked directly because Reward always sends as p1.
  net::C2S_InviteGetReward own;
  own.uid = std::string("p2");
  own.type = 1;
  own.index = 1;
  const auto invited = Ask<net::S2C_InviteGetReward>(own, "p2");
  EXPECT_EQ(invited->rtCode, 2001);
  // Rank 1 met the first target of 1, now taken. The next tier and the second task both ask for 2,
  // so nothing else is ready.
  EXPECT_EQ(*invited->tiroTaskStateArray, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(ledger.Balance("p2", 4), 50);
}

TEST_F(InviteFamilyTest, TheBoxOpensOnceAtThirtyBoundAccounts) {
  const std::string code = *View("p1")->inviteCode;
  std::vector<std::string> invited;
  for (int i = 0; i < 30; ++i) invited.push_back("n" + std::to_string(i));
  AddAccounts(invited);
  net::C2S_InviteGetBox box;
  box.uid = std::string("p1");
  for (size_t i = 0; i < invited.size(); ++i) {
    ASSERT_EQ(*Submit(invited[i], invited[i], code, 0)->inviteCode, code);
    // The index starts at 0, so at 28 there are 29 bound accounts, one short of the box.
    if (i == 28) {
      const auto early = Ask<net::S2C_InviteGetBox>(box);
      EXPECT_EQ(early->rtCode, 4033);
      EXPECT_EQ(early->boxState, 0);
      EXPECT_EQ(early->totalGet, 29);
    }
  }
  // The box state goes from 0 to 1 with the thirtieth account, and to 2 once it is opened.
  EXPECT_EQ(View("p1")->boxState, 1);
  net::C2S_InviteGetBox forAnother;
  forAnother.uid = std::string("p1");
  // The box is ready at this point, so the refusal rests on the sender alone, and the next request
  // shows that it did not use the box up.
  EXPECT_EQ(Ask<net::S2C_InviteGetBox>(forAnother, "p2")->rtCode, 4001);
  const auto opened = Ask<net::S2C_InviteGetBox>(box);
  EXPECT_EQ(opened->rtCode, 2001);
  EXPECT_EQ(opened->boxState, 2);
  EXPECT_EQ(opened->totalGet, 30);
  EXPECT_EQ(*opened->typeArray, (std::vector<int32_t>{4, 0}));
  EXPECT_EQ(*opened->numArray, (std::vector<int32_t>{50, 20}));
  const auto again = Ask<net::S2C_InviteGetBox>(box);
  EXPECT_EQ(again->rtCode, 4033);
  EXPECT_EQ(again->boxState, 2);
  EXPECT_EQ(ledger.Balance("p1", 4), 50) << "granted once";
}

TEST_F(InviteFamilyTest, AHandlerThatFailsPartWayLeavesTheAccountAsItWas) {
  const std::string code = *View("p1")->inviteCode;
  // With p2 bound the first task is done, so the reward asked for below would normally be given.
  ASSERT_EQ(*Submit("p2", "p2", code, 0)->inviteCode, code);
  // The treasure goes in before the claim's row, which the database now refuses.
  ASSERT_EQ(sqlite3_exec(game.store().Handle(), "DROP TABLE invite_claims;", nullptr, nullptr, nullptr), SQLITE_OK);
  net::C2S_InviteGetReward m;
  m.uid = std::string("p1");
  m.type = 0;
  m.index = 1;
  FillAbsentRecords(m);
  // Handed to the server without Ask, since no reply is expected: the failure shows as an empty
  // answer.
  EXPECT_TRUE(game.HandleMessage("p1", net::NetSystemManager::GetProtocolBytes(m), "").empty());
  // Zero means that the crystals were taken back together with the claim that could not be
  // written.
  EXPECT_EQ(ledger.Balance("p1", 4), 0);
}

}  // namespace
}  // namespace gameserver
