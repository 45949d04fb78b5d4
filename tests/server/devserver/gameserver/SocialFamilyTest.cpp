// Chat lines and friend removal over the real room server: a line reaches the active players of
// its sender's room, the sender included, only under the sender's own actor number; a removal
// speaks for the sender and takes the friendship both ways.

#include <gtest/gtest.h>

#include "net/NetSystemManager.h"
#include "server/devserver/gameserver/GameServerHarness.h"

namespace gameserver::test {
namespace {

class SocialFamilyTest : public GameServerHarness {
 protected:
  void SetUp() override {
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

}  // namespace
}  // namespace gameserver::test
