// Real-name verification against the game server: the outcome is kept for the sender's own
// account only, only a well-formed number with a possible birth date verifies, a minor is
// refused during the night hours (Beijing time), and neither the card number nor the name
// reaches the account database.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/TempFolder.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/DirectRequest.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"

namespace gameserver {
namespace {

// 2026-12-30 00:00 UTC is 08:00 in Beijing.
constexpr int64_t kBeijingEight = 1798588800;
// 2026-03-01 00:00 UTC.
constexpr int64_t kMarchFirst = 1772323200;

class RealNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlayerClock([this] { return now; });
    GameServerSettings s;
    s.databasePath = (folder.Path() / "accounts.db").string();
    game = std::make_unique<GameServer>(s);
    Account a;
    a.createdAt = 1;
    for (const char* uid : {"p1", "p2"}) {
      a.uid = uid;
      a.nickname = uid;
      ASSERT_TRUE(game->store().Create(a, {{0, 0}}));
    }
  }
  void TearDown() override { SetPlayerClock(nullptr); }

  std::shared_ptr<net::S2C_VarifyIdCard> Verify(const std::string& uid, const std::string& id,
                                                const std::string& name, const std::string& sender = "p1") {
    net::C2S_VarifyIdCard m;
    m.uid = uid;
    m.id = id;
    m.name = name;
    return test::AskDirectly<net::S2C_VarifyIdCard>(*game, m, sender);
  }

  testcommon::TempFolder folder{"devserver_real_name"};
  int64_t now = kBeijingEight;
  std::unique_ptr<GameServer> game;
};

TEST_F(RealNameTest, TheOutcomeFollowsTheCardHoldersAgeAndTheHour) {
  struct Case {
    const char* what;
    const char* id;
    int64_t at;
    int16_t rtCode;
    bool minor = false;
  };
  const std::vector<Case> cases = {
      {"an adult at night", "110101199001011237", kBeijingEight - 3600, 2001},
      {"a minor at 07:59", "11010120100101020X", kBeijingEight - 60, 4037},
      {"a minor at 08:00", "11010120100101020X", kBeijingEight, 2001, true},
      {"a minor, lower-case check character, at 21:59", "11010120100101020x", kBeijingEight + 14 * 3600 - 60, 2001, true},
      {"a minor at 22:00", "110101201001011237", kBeijingEight + 14 * 3600, 4037},
      {"eighteen today (Beijing), at night", "110101200812300011", kBeijingEight - 3600, 2001},
      {"eighteen tomorrow, at night", "110101200812310017", kBeijingEight - 3600, 4037},
      {"born on 29 February: still a minor on 28 February", "110101200802290016", kMarchFirst - 9 * 3600, 4037},
      {"born on 29 February: eighteen on 1 March", "110101200802290016", kMarchFirst - 3600, 2001},
      // Without a birth date there is no age to judge: unverified, never let through the curfew.
      {"a number of another shape", "A1234567", kBeijingEight - 3600, 4036},
      {"one character", "1", kBeijingEight - 3600, 4036},
      {"a wrong check character", "110101199001011234", kBeijingEight - 3600, 4036},
      {"a minor's number with its check character changed", "110101201001011230", kBeijingEight + 14 * 3600, 4036},
      {"an impossible birth date (month 13)", "110101201013321232", kBeijingEight - 3600, 4036},
      {"a birth date still to come", "110101202701010010", kBeijingEight - 3600, 4036},
      {"born before 1900", "11010118991231001X", kBeijingEight - 3600, 4036},
      {"too long", "1234567890123456789012345678901234", kBeijingEight, 4001},
      {"empty", "", kBeijingEight, 4001},
  };
  for (const Case& k : cases) {
    now = k.at;
    game->store().SetRealName("p1", 0, 0);
    const auto reply = Verify("p1", k.id, "Vera");
    ASSERT_TRUE(reply) << k.what;
    EXPECT_EQ(reply->rtCode, k.rtCode) << k.what;
    if (k.rtCode == 2001) {
      // An adult plays without a limit; a minor until the curfew, in seconds left today.
      EXPECT_EQ(reply->realType, k.minor ? kRealNameMinor : kRealNameAdult) << k.what;
      EXPECT_EQ(reply->realTime, k.minor ? PlayTimeLeft(kRealNameMinor, k.at) : 0) << k.what;
      EXPECT_EQ(game->store().Find("p1")->realType, reply->realType) << k.what;
    } else {
      EXPECT_EQ(game->store().Find("p1")->realType, 0) << k.what << ": left unverified";
    }
  }
}

// The play time left today that a login or a verification reports, by real-name state and the
// hour in Beijing.
TEST(PlayTime, AGuestHasItsDailyHourAMinorTheTimeToTheCurfewAnAdultNoLimit) {
  struct Case {
    const char* what;
    int realType;
    int64_t at;
    int32_t left;
  };
  const Case cases[] = {
      {"a guest in the morning", kRealNameGuest, kBeijingEight, 3600},
      {"a guest at night", kRealNameGuest, kBeijingEight - 3600, 3600},
      {"a minor at 08:00", kRealNameMinor, kBeijingEight, 14 * 3600},
      {"a minor at 21:59", kRealNameMinor, kBeijingEight + 14 * 3600 - 60, 60},
      {"a minor at 22:00", kRealNameMinor, kBeijingEight + 14 * 3600, 0},
      {"a minor at 07:59", kRealNameMinor, kBeijingEight - 60, 0},
      {"an adult", kRealNameAdult, kBeijingEight, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayTimeLeft(c.realType, c.at), c.left) << c.what;
}

// A guest's daily hour is what its sessions leave of it, from each accepted login to the
// disconnection: the next login reports the rest, a spent hour lets the guest in only to verify
// its real name, and the next day (Beijing's) brings the hour back.
TEST_F(RealNameTest, AGuestsPlayTimeRunsFromItsLoginToItsDisconnection) {
  auto login = [&]() -> std::pair<int, int> {
    devserver::LoginRequest request;
    request.parameters = {{"loginType", "-1"}, {"uid", "p1"}};
    request.isRelogin = true;
    const auto result = game->BeginLogin(1, request, {});
    if (!result || !result->accepted) return {-1, -1};
    auto reply = net::NetSystemManager::Instance().GetProtocol(result->loginReply);
    const auto* accepted = dynamic_cast<const net::S2C_Login*>(reply.get());
    return accepted ? std::pair<int, int>{accepted->rtCode, accepted->realTime} : std::pair<int, int>{-1, -1};
  };
  using Seen = std::pair<int, int>;
  EXPECT_EQ(login(), (Seen{2001, 3600}));
  now += 1500;
  EXPECT_EQ(login(), (Seen{2001, 2100})) << "a login again while connected counts the session running";
  game->OnDisconnected("p1");
  now += 600;
  EXPECT_EQ(login(), (Seen{2001, 2100})) << "time offline is not play";
  now += 2100;
  game->OnDisconnected("p1");
  EXPECT_EQ(login(), (Seen{4038, 0})) << "the hour is spent";
  game->OnDisconnected("p1");
  EXPECT_EQ(game->store().PlayedSeconds("p2", PlayDay(now)), 0) << "another account's count";
  // A session from 23:30 to 00:10 (Beijing): the new day counts only its own ten minutes.
  now = kBeijingEight + 15 * 3600 + 30 * 60;
  EXPECT_EQ(login(), (Seen{4038, 0}));
  now = kBeijingEight + 16 * 3600 + 600;
  game->OnDisconnected("p1");
  EXPECT_EQ(login(), (Seen{2001, 3000}));
}

TEST_F(RealNameTest, ARefusalKeepsTheAccountUnverifiedAndNoOneVerifiesAnother) {
  now = kBeijingEight - 3600;
  auto reply = Verify("p1", "11010120100101020X", "Vera");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->rtCode, 4037);
  EXPECT_EQ(game->store().Find("p1")->realType, 0);
  reply = Verify("p2", "110101199001011237", "Vera", "p1");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->rtCode, 4001) << "p1 speaking for p2";
  EXPECT_EQ(game->store().Find("p2")->realType, 0);
  reply = Verify("p1", "110101199001011237", "");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->rtCode, 4001) << "no name";
  EXPECT_EQ(game->store().Find("p1")->realType, 0);
}

TEST_F(RealNameTest, NeitherTheNumberNorTheNameIsStored) {
  const std::string id = "110101199001011237";
  const std::string name = "Verasecretname";
  const auto reply = Verify("p1", id, name);
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->rtCode, 2001);
  EXPECT_EQ(game->store().Find("p1")->realType, kRealNameAdult);
  game.reset();  // everything written out
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(id), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find(name), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace gameserver
