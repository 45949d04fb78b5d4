// Hostile logins against the devserver and its game server, on loopback: password guesses while
// others play, guesses that tell which e-mails exist, floods of them from one address, and
// accounts minted without end. The password work runs on the game server's worker (held here by
// a gate, so that nothing depends on how fast it is), bounded per address; the room thread goes
// on serving everyone else meanwhile.
#include <condition_variable>
#include <mutex>

#include "GameServerHarness.h"

namespace gameserver::test {
namespace {

// Holds the password worker before each job until the test lets it go.
class Gate {
 public:
  void Pass() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    --waiting_;
  }
  void WaitHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ > 0; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool open_ = false;
};

class LoginCostTest : public GameServerHarness {
 protected:
  void SetUp() override {
    adjustSettings = [this](GameServerSettings& s) {
      s.beforePasswordJob = [this] { gate.Pass(); };
      s.maxPasswordJobsPerAddress = 3;
      s.maxNewAccountsPerAddressPerMinute = 4;
    };
    GameServerHarness::SetUp();
    // One registered account to guess at.
    gate.Open();
    Client& c = NewClient(EmailKeys("a@b.example", "secret-1", true));
    ASSERT_EQ(Login(c), 2002);
    clients.clear();
    gate.Close();
    StartServer(0);  // a new worker, held
  }
  void TearDown() override {
    gate.Open();
    GameServerHarness::TearDown();
  }
  int16_t ReplyOf(Client& c) {
    auto reply = Last<net::S2C_Login>(c);
    return reply ? reply->rtCode : -1;
  }

  Gate gate;
};

// Regression: e-mail password checks ran on the room thread, and a burst of wrong logins dropped
// the players of a match.
TEST_F(LoginCostTest, PasswordChecksWaitOnTheWorkerWhileTheRoomThreadServesOthers) {
  Client& guesser = NewClient(EmailKeys("a@b.example", "wrong-guess", false));
  ASSERT_TRUE(guesser.peer.ConnectUsingSettings("1.0"));
  PumpUntil([&] { return game->passwordWorker().Waiting() == 1; });
  ASSERT_EQ(game->passwordWorker().Waiting(), 1u);
  // The check is held on the worker; a guest logs in and reaches the lobby meanwhile.
  Client& player = NewClient(GuestKeys("", "0", "Player"));
  EXPECT_EQ(Login(player), 2001);
  EXPECT_TRUE(PumpUntil([&] { return player.peer.insideLobby(); }));
  EXPECT_EQ(ReplyOf(guesser), -1) << "the guess is still being checked";
  gate.Open();
  EXPECT_TRUE(PumpUntil([&] { return ReplyOf(guesser) != -1; }));
  EXPECT_EQ(ReplyOf(guesser), 4017);
}

TEST_F(LoginCostTest, AnUnknownEmailCostsTheSameWorkAsAWrongPassword) {
  gate.Open();
  const uint64_t before = game->passwordWorker().JobsRun();
  Client& wrong = NewClient(EmailKeys("a@b.example", "wrong-guess", false));
  EXPECT_EQ(Login(wrong), 4017);
  EXPECT_EQ(game->passwordWorker().JobsRun(), before + 1);
  Client& unknown = NewClient(EmailKeys("nobody@b.example", "wrong-guess", false));
  EXPECT_EQ(Login(unknown), 4017);
  EXPECT_EQ(game->passwordWorker().JobsRun(), before + 2) << "a check ran for the unknown e-mail too";
  Client& right = NewClient(EmailKeys("a@b.example", "secret-1", false));
  EXPECT_EQ(Login(right), 2002);
}

TEST_F(LoginCostTest, GuessesPastTheBoundOfAnAddressAreRefusedAtOnce) {
  std::vector<Client*> guessers;
  for (int i = 0; i < 5; ++i) {
    guessers.push_back(&NewClient(EmailKeys("a@b.example", "guess-" + std::to_string(i), false)));
    ASSERT_TRUE(guessers.back()->peer.ConnectUsingSettings("1.0"));
  }
  // Three wait for the worker; the other two are refused without any password work.
  int refused = 0;
  PumpUntil([&] {
    refused = 0;
    for (Client* g : guessers) refused += ReplyOf(*g) == 4001;
    return refused == 2;
  });
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(game->passwordWorker().Waiting(), 3u);
  gate.Open();
  int wrong = 0;
  PumpUntil([&] {
    wrong = 0;
    for (Client* g : guessers) wrong += ReplyOf(*g) == 4017;
    return wrong == 3;
  });
  EXPECT_EQ(wrong, 3);
  EXPECT_EQ(game->passwordWorker().Waiting(), 0u);
}

TEST_F(LoginCostTest, OneAddressMintsABoundedNumberOfAccountsAMinute) {
  gate.Open();
  for (int i = 0; i < 4; ++i) {
    Client& c = NewClient(GuestKeys());
    EXPECT_EQ(Login(c), 2002) << i;
  }
  Client& fifth = NewClient(GuestKeys());
  EXPECT_EQ(Login(fifth), 4001);
  Client& registering = NewClient(EmailKeys("new@b.example", "secret-9", true));
  EXPECT_EQ(Login(registering), 4001);
  // A known account still logs in; a minute later new ones may be made again.
  Client& known = NewClient(EmailKeys("a@b.example", "secret-1", false));
  EXPECT_EQ(Login(known), 2002);
  clock.Advance(60000);
  Client& later = NewClient(GuestKeys());
  EXPECT_EQ(Login(later), 2002);
}

// Wrong passwords have a bound per account, whatever address they come from: past five in fifteen
// minutes the e-mail's logins are refused, the right password too, without any password work, the
// reply naming the seconds to wait; the wait over, the right password logs in and clears them. An
// unknown e-mail is bounded alike (the bound tells nothing of which e-mails exist).
TEST_F(LoginCostTest, WrongPasswordsArePerAccountBoundedWithTheWaitInTheReply) {
  gate.Open();
  auto reply = [&](Client& c) {
    Login(c);
    return Last<net::S2C_Login>(c);
  };
  auto wait = [](const std::shared_ptr<net::S2C_Login>& r) { return r && r->dgMessage ? std::string(*r->dgMessage) : ""; };
  for (const char* email : {"a@b.example", "nobody@b.example"}) {
    SCOPED_TRACE(email);
    for (int i = 0; i < 5; ++i) {
      // The e-mail in another case is the same account's.
      const std::string typed = i % 2 && std::string(email) == "a@b.example" ? "A@B.example" : email;
      Client& c = NewClient(EmailKeys(typed, "guess-" + std::to_string(i), false));
      const auto r = reply(c);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->rtCode, 4017) << i;
      EXPECT_EQ(wait(r), "") << "no wait yet";
      clock.Advance(1000);
    }
  }
  const uint64_t jobs = game->passwordWorker().JobsRun();
  Client& right = NewClient(EmailKeys("a@b.example", "secret-1", false));
  auto r = reply(right);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rtCode, 4017) << "the right password waits too";
  // The first wrong one was 10 s before; it leaves the fifteen minutes in 890 s.
  EXPECT_EQ(wait(r), "890");
  EXPECT_EQ(game->passwordWorker().JobsRun(), jobs) << "no password work while it waits";
  Client& other = NewClient(EmailKeys("other@b.example", "guess", false));
  EXPECT_EQ(wait(reply(other)), "") << "another e-mail is not bounded by these";
  clock.Advance(890 * 1000);
  Client& after = NewClient(EmailKeys("a@b.example", "secret-1", false));
  EXPECT_EQ(Login(after), 2002);
  Client& wrongAgain = NewClient(EmailKeys("a@b.example", "guess-again", false));
  r = reply(wrongAgain);
  EXPECT_EQ(r->rtCode, 4017);
  EXPECT_EQ(wait(r), "") << "the right password cleared the count";
}

}  // namespace
}  // namespace gameserver::test
