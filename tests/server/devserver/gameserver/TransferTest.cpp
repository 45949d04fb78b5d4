// The test-server account transfer: the sender's own account goes with every row kept for it;
// a request naming another account deletes nothing.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/RowsServerFixture.h"

namespace gameserver {
namespace {

class TransferTest : public test::RowsServerFixture {
 protected:
  void SetUp() override {
    RowsServerFixture::SetUp();
    StartGame({}, {"t1", "t2"});
    game->store().AddFriendship("t1", "t2", 5);
    PlayerLedger(game->store()).Add("t1", 4, 7);
    PlayerLedger(game->store()).Add("t2", 4, 9);
  }
  int16_t Transfer(const std::string& named, const std::string& sender) {
    net::C2S_Transfer m;
    m.uid = named;
    const auto replies = Exchange(m, sender);
    auto* reply = As<net::S2C_Transfer>(replies, 0);
    EXPECT_NE(reply, nullptr);
    return reply ? reply->rtCode : 0;
  }
  int64_t RowsOf(const std::string& uid) {
    return Count("SELECT (SELECT COUNT(*) FROM accounts WHERE uid = '" + uid + "') + (SELECT COUNT(*) FROM heroes WHERE uid = '" +
                 uid + "') + (SELECT COUNT(*) FROM materials WHERE uid = '" + uid + "');");
  }
};

TEST_F(TransferTest, OnlyTheSendersOwnAccountIsDeleted) {
  const int64_t t2Rows = RowsOf("t2");
  ASSERT_GT(t2Rows, 1);
  EXPECT_EQ(Transfer("t2", "t1"), 4001) << "another account's uid";
  EXPECT_EQ(RowsOf("t2"), t2Rows) << "that account intact";
  EXPECT_TRUE(game->store().Find("t1")) << "and the sender's as well";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM friends;"), 2);

  EXPECT_EQ(Transfer("t1", "t1"), 2001);
  EXPECT_FALSE(game->store().Find("t1"));
  EXPECT_EQ(RowsOf("t1"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM friends;"), 0) << "both sides of its friendships";
  EXPECT_EQ(RowsOf("t2"), t2Rows);
  EXPECT_EQ(Held("t2", 4), 9);
  EXPECT_EQ(Transfer("t1", "t1"), 4001) << "an account already gone";
}

}  // namespace
}  // namespace gameserver
