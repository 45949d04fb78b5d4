// Chat lines and friend removal over the real room server: a line reaches the active players of
// its sender's room, the sender included, only under the sender's own actor number; a removal
// speaks for the sender and takes the friendship both ways.

#include <gtest/gtest.h>

#include "net/NetSystemManager.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/GameServerHarness.h"

namespace gameserver::test {
namespace {

class SocialFamilyTest : public GameServerHarness {
 protected:
  void SetUp() override {
    adjustSettings = [](GameServerSettings& s) { s.nameFilterWords = {"Badword"}; };
    GameServerHarness::SetUp();
    speaker = &LoggedInGuest("Sol");
    mate = &LoggedInGuest("Mae");
    outsider = &LoggedInGuest("Oto");
  }
  // Pumps a while so that nothing more is on its way.
  void Quiet() {
    for (int i = 0; i < 30; ++i) Pump();
  }

  Client* speaker = nullptr;
  Client* mate = nullptr;
  Client* outsider = nullptr;
};

TEST_F(SocialFamilyTest, ChatLinesReachTheSendersRoomUnderItsOwnActorNumber) {
  PlayMatch({speaker, mate});
  const int self = speaker->peer.player()->ID;
  struct Case {
    const char* name;
    int id, type;
    std::string content;
    bool relayed;
  };
  const std::vector<Case> cases = {
      {"a line", self, 0, "hello", true},
      {"another player's id", self + 1, 0, "I am your mate", false},
      {"thirty characters", self, 0, std::string(30, 'x'), true},
      {"thirty-one", self, 0, std::string(31, 'x'), false},
      {"empty", self, 0, "", false},
      {"an emoji", self, 1, "8", true},
      {"no such emoji", self, 1, "9", false},
      {"another type", self, 2, "x", false},
  };
  size_t expected = 0;
  for (const Case& c : cases) {
    net::C2S_Chat line;
    line.id = c.id;
    line.type = c.type;
    line.content = c.content;
    Send(*speaker, line);
    Quiet();
    if (c.relayed) ++expected;
    for (Client* to : {speaker, mate}) {
      const auto heard = All<net::C2S_Chat>(*to);
      ASSERT_EQ(heard.size(), expected) << c.name;
      if (c.relayed) {
        EXPECT_EQ(heard.back()->id, self) << c.name;
        EXPECT_EQ(*heard.back()->content, c.content) << c.name;
      }
    }
  }
  EXPECT_TRUE(All<net::C2S_Chat>(*outsider).empty());
  // Outside a room a line goes nowhere.
  net::C2S_Chat lobby;
  lobby.id = 1;
  lobby.type = 0;
  lobby.content = std::string("anyone?");
  Send(*outsider, lobby);
  Quiet();
  EXPECT_TRUE(All<net::C2S_Chat>(*outsider).empty());
}

TEST_F(SocialFamilyTest, RemovingAFriendSpeaksForTheSenderAndTakesBothDirections) {
  const std::string a = speaker->peer.AuthValues.UserId;
  const std::string b = mate->peer.AuthValues.UserId;
  const std::string o = outsider->peer.AuthValues.UserId;
  game->store().AddFriendship(a, b, 1);
  game->store().AddFriendship(o, b, 1);
  struct Case {
    const char* name;
    std::string uid, other;
    int16_t code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"another account's friendship", o, b, 4001, ""},
      {"not a friend", a, o, 4001, ""},
      {"a friend", a, b, 2001, "Mae"},
      {"again", a, b, 4001, ""},
  };
  size_t replies = 0;
  for (const Case& c : cases) {
    net::C2S_DeleteFriend m;
    m.uid = c.uid;
    m.friend_ = c.other;
    Send(*speaker, m);
    ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_DeleteFriend>(*speaker).size() > replies; })) << c.name;
    ++replies;
    const auto reply = Last<net::S2C_DeleteFriend>(*speaker);
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(*reply->dgMessage, c.message) << c.name;
  }
  EXPECT_FALSE(game->store().AreFriends(a, b));
  EXPECT_FALSE(game->store().AreFriends(b, a));
  EXPECT_TRUE(game->store().AreFriends(o, b));
}

// A rename is checked by the server (rule, filter, free name) and costs one rename card (material
// 301 by the shipped setting) in the same request; without a card nothing changes.
TEST_F(SocialFamilyTest, ARenameIsCheckedAndChargedByTheServer) {
  const std::string a = speaker->peer.AuthValues.UserId;
  PlayerLedger ledger{game->store()};
  struct Case {
    const char* name;
    std::string uid, nickname;
    int cards;  // held before the request
    int16_t code;
    std::string shown;  // the reply's name
  };
  const std::vector<Case> cases = {
      {"another account", outsider->peer.AuthValues.UserId, "Fresh", 1, 4001, "Sol"},
      {"too short", a, "Ab", 1, 4005, "Sol"},
      {"seventeen", a, std::string(17, 'a'), 1, 4005, "Sol"},
      {"markup", a, "<b>Sol</b>", 1, 4005, "Sol"},
      {"a filtered word", a, "xxbadWORDxx", 1, 4005, "Sol"},
      {"taken", a, "Mae", 1, 4006, "Sol"},
      {"no card", a, "Fresh", 0, 4010, "Sol"},
      {"sixteen with a card", a, std::string(16, 'z'), 1, 2001, std::string(16, 'z')},
      {"ideographs", a, "\xe5\xb0\x8f\xe6\x98\x8e\xe5\x90\x8c", 1, 2001, "\xe5\xb0\x8f\xe6\x98\x8e\xe5\x90\x8c"},
  };
  size_t replies = 0;
  for (const Case& c : cases) {
    const int before = ledger.Balance(a, 301);
    if (before < c.cards) {
      ASSERT_TRUE(ledger.Add(a, 301, c.cards - before));
    }
    if (before > c.cards) {
      ASSERT_TRUE(ledger.Spend(a, {{301, before - c.cards}}));
    }
    net::C2S_ChangeName m;
    m.uid = c.uid;
    m.nickname = c.nickname;
    Send(*speaker, m);
    ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_ChangeName>(*speaker).size() > replies; })) << c.name;
    ++replies;
    const auto reply = Last<net::S2C_ChangeName>(*speaker);
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(*reply->nickname, c.shown) << c.name;
    EXPECT_EQ(game->store().Find(a)->nickname, c.shown) << c.name;
    EXPECT_EQ(ledger.Balance(a, 301), c.code == 2001 ? c.cards - 1 : c.cards) << c.name;
    if (c.code == 2001) {
      // The account's balances follow, so a client's own deduction is replaced by the truth.
      ASSERT_TRUE(PumpUntil([&] { return Last<net::S2C_RefreshPlayerData>(*speaker) != nullptr; })) << c.name;
    }
  }
  EXPECT_EQ(game->store().Find(outsider->peer.AuthValues.UserId)->nickname, "Oto");
}

// A first name meets the same word filter as a rename, in the same folded form; a refused one
// leaves the account unnamed, and a clean one is taken.
TEST_F(SocialFamilyTest, AFirstNameWithAFilteredWordIsRefused) {
  const std::string a = speaker->peer.AuthValues.UserId;
  const std::string before = game->store().Find(a)->nickname;
  struct Case {
    const char* name;
    std::string nickname;
    int16_t code;
  };
  const std::vector<Case> cases = {
      {"the word itself", "Badword", 4005},
      {"inside, in full-width capitals", "x\xef\xbc\xa2\xef\xbc\xa1\xef\xbc\xa4wordx", 4005},
      {"clean", "Goodname", 2001},
  };
  size_t replies = 0;
  for (const Case& c : cases) {
    net::C2S_SubmitName m;
    m.uid = a;
    m.nickname = c.nickname;
    Send(*speaker, m);
    ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_SubmitName>(*speaker).size() > replies; })) << c.name;
    ++replies;
    EXPECT_EQ(Last<net::S2C_SubmitName>(*speaker)->rtCode, c.code) << c.name;
    EXPECT_EQ(game->store().Find(a)->nickname, c.code == 2001 ? c.nickname : before) << c.name;
  }
}

}  // namespace
}  // namespace gameserver::test
