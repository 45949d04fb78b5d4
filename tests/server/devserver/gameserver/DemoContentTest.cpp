// The demo's content on a game server: what a new account finds at its first login, and that a
// restart on the same database neither repeats it nor makes its friend accounts twice.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include "server/devserver/gameserver/GameServerHarness.h"

namespace gameserver {
namespace {

class DemoContentTest : public test::GameServerHarness {
 protected:
  void SetUp() override {
    adjustSettings = [](GameServerSettings& s) { s.demo = DefaultDemoContent(); };
    GameServerHarness::SetUp();
  }
  // The first column of the first row of a query (-1 without a row).
  int64_t Count(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(game->store().Handle(), sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return n;
  }
};

TEST_F(DemoContentTest, ANewAccountFindsMailsAnAnnouncementLoudspeakerLinesAndFriends) {
  const DemoContent demo = DefaultDemoContent();
  ASSERT_FALSE(demo.welcomeMails.empty());
  ASSERT_FALSE(demo.loudspeakerLines.empty());
  ASSERT_FALSE(demo.friends.empty());
  test::Client& c = LoggedInGuest("hunter");
  const std::string uid = c.peer.AuthValues.UserId;
  const auto reply = Last<net::S2C_Login>(c);
  ASSERT_TRUE(reply);

  std::vector<std::string> titles, expectedTitles;
  for (const auto& m : *reply->mail) titles.push_back(m->title.value_or(""));
  for (const DemoMail& m : demo.welcomeMails) expectedTitles.push_back(m.title);
  std::sort(titles.begin(), titles.end());
  std::sort(expectedTitles.begin(), expectedTitles.end());
  EXPECT_EQ(titles, expectedTitles);

  ASSERT_TRUE(reply->announcementData);
  EXPECT_EQ(reply->announcementData->index, demo.announcementIndex);
  EXPECT_EQ(reply->announcementData->content.value_or(""), demo.announcement);

  std::vector<std::string> lines;
  ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_ServerSpeaker>(c).size() >= demo.loudspeakerLines.size(); }));
  for (const auto& s : All<net::S2C_ServerSpeaker>(c)) lines.push_back(s->content.value_or(""));
  EXPECT_EQ(lines, demo.loudspeakerLines);

  std::vector<std::string> friends = game->FriendsOf(uid), expectedFriends;
  for (const DemoAccount& a : demo.friends) expectedFriends.push_back(a.uid);
  std::sort(friends.begin(), friends.end());
  std::sort(expectedFriends.begin(), expectedFriends.end());
  EXPECT_EQ(friends, expectedFriends);
  EXPECT_EQ(game->Profile(demo.friends[0].uid).name, demo.friends[0].nickname);

  // Each demo code is claimed once and its rewards come by mail.
  for (const DemoRedeemCode& code : demo.redeemCodes) {
    net::C2S_Exchange m;
    m.uid = uid;
    m.ExchangeCode = code.code;
    Send(c, m);
    ASSERT_TRUE(PumpUntil([&] { return Last<net::S2C_Exchange>(c) && All<net::S2C_Exchange>(c).size() == static_cast<size_t>(&code - &demo.redeemCodes[0] + 1); }))
        << code.code;
    EXPECT_EQ(Last<net::S2C_Exchange>(c)->rtCode, 2001) << code.code;
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM mails WHERE uid = '" + uid + "'"),
            static_cast<int64_t>(demo.welcomeMails.size() + demo.redeemCodes.size()));
}

TEST_F(DemoContentTest, ARestartRepeatsNothingAndTheFriendAccountsTakeNoLogin) {
  const DemoContent demo = DefaultDemoContent();
  const auto [uid, secret] = NewGuest("hunter");
  StartServer(0);
  test::Client& again = NewClient(test::GuestKeys(uid), secret);
  EXPECT_EQ(Login(again), 2001);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM mails WHERE uid = '" + uid + "'"), static_cast<int64_t>(demo.welcomeMails.size()));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts WHERE uid LIKE 'demo%'"), static_cast<int64_t>(demo.friends.size()));
  EXPECT_EQ(game->FriendsOf(uid).size(), demo.friends.size());
  // A friend account has no credential: a login naming it is refused.
  test::Client& impostor = NewClient(test::GuestKeys(demo.friends[0].uid));
  EXPECT_EQ(Login(impostor), 3001);
}

}  // namespace
}  // namespace gameserver
