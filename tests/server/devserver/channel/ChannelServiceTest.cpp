// The stand-in channel's accounts: a login hashing a password holds no lock the game server's
// token check waits for, hashes at once are bounded in all and per address, accounts outlive the
// process, and an address makes only so many accounts.
#include <gtest/gtest.h>
#include <sodium.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/TempFolder.h"
#include "server/devserver/channel/ChannelService.h"

namespace devserver {
namespace {

// Holds every login inside its hash until released; the test waits for the logins it expects.
class HashGate {
 public:
  std::function<void()> Hook() {
    return [this] {
      std::unique_lock lock(mutex_);
      entered_++;
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
    };
  }
  void WaitFor(int entered) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return entered_ >= entered; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int entered_ = 0;
  bool open_ = false;
};

const ChannelSettings kFast{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN, "channel-test-key"};

TEST(ChannelServiceTest, TokensAreVerifiedWhileALoginIsHashing) {
  HashGate gate;
  ChannelAccountSettings settings;
  settings.beforeHash = gate.Hook();
  ChannelService channel(kFast, settings);
  const auto guest = channel.LoginGuest("device-1");
  ASSERT_TRUE(guest);
  std::optional<ChannelService::Session> named;
  std::thread login([&] { named = channel.LoginAccount("newcomer", "password1", "10.0.0.1"); });
  gate.WaitFor(1);
  // The new account's hash is under way: the room thread's check and another login go on.
  EXPECT_EQ(channel.Verify(guest->token), guest->openId);
  const auto again = channel.LoginGuest("device-1");
  ASSERT_TRUE(again);
  EXPECT_EQ(channel.Verify(again->token), "guest1");
  EXPECT_FALSE(channel.Verify(guest->token));  // the later login replaced it
  gate.Open();
  login.join();
  ASSERT_TRUE(named);
  EXPECT_EQ(channel.Verify(named->token), "acct_newcomer");
}

TEST(ChannelServiceTest, HashesAtOnceAreBoundedInAllAndPerAddress) {
  HashGate gate;
  ChannelAccountSettings settings;
  settings.beforeHash = gate.Hook();
  settings.hashesAtOnce = 2;
  settings.hashesPerAddress = 1;
  ChannelService channel(kFast, settings);
  std::vector<std::optional<ChannelService::Session>> held(2);
  std::thread first([&] { held[0] = channel.LoginAccount("first", "password1", "10.0.0.1"); });
  gate.WaitFor(1);
  EXPECT_FALSE(channel.LoginAccount("second", "password1", "10.0.0.1"));  // that address's one is busy
  std::thread other([&] { held[1] = channel.LoginAccount("third", "password1", "10.0.0.2"); });
  gate.WaitFor(2);
  EXPECT_FALSE(channel.LoginAccount("fourth", "password1", "10.0.0.3"));  // both are busy
  EXPECT_EQ(channel.RefusedLogins(), 2u);
  EXPECT_TRUE(channel.LoginGuest("device-1", "10.0.0.3"));  // a guest needs no hash
  gate.Open();
  first.join();
  other.join();
  EXPECT_TRUE(held[0]);
  EXPECT_TRUE(held[1]);
  EXPECT_TRUE(channel.LoginAccount("second", "password1", "10.0.0.1"));  // free again
}

TEST(ChannelServiceTest, AccountsOutliveTheProcess) {
  testcommon::TempFolder data{"channel_accounts"};
  ChannelAccountSettings settings;
  settings.databasePath = (data.Path() / "channel.db").string();
  std::string guestId;
  {
    ChannelService channel(kFast, settings);
    ASSERT_TRUE(channel.LoginAccount("alice", "secret-1", "10.0.0.1"));
    const auto guest = channel.LoginGuest("device-1", "10.0.0.1");
    ASSERT_TRUE(guest);
    guestId = guest->openId;
  }
  ChannelService channel(kFast, settings);
  EXPECT_FALSE(channel.LoginAccount("alice", "secret-2", "10.0.0.1"));
  const auto alice = channel.LoginAccount("alice", "secret-1", "10.0.0.1");
  ASSERT_TRUE(alice);
  EXPECT_EQ(alice->openId, "acct_alice");
  const auto known = channel.LoginGuest("device-1");
  const auto fresh = channel.LoginGuest("device-2");
  ASSERT_TRUE(known && fresh);
  EXPECT_EQ(known->openId, guestId);
  EXPECT_NE(fresh->openId, guestId);
  EXPECT_EQ(fresh->openId.rfind("guest", 0), 0u);
}

TEST(ChannelServiceTest, AnAddressMakesOnlySoManyAccountsAnHour) {
  ChannelAccountSettings settings;
  settings.newAccountsPerAddressPerHour = 3;
  ChannelService channel(kFast, settings);
  EXPECT_TRUE(channel.LoginGuest("d1", "10.0.0.1"));
  EXPECT_TRUE(channel.LoginGuest("d2", "10.0.0.1"));
  EXPECT_TRUE(channel.LoginAccount("n1", "password1", "10.0.0.1"));
  EXPECT_FALSE(channel.LoginGuest("d3", "10.0.0.1"));
  EXPECT_FALSE(channel.LoginAccount("n2", "password1", "10.0.0.1"));
  // Accounts it made still log in; other addresses and in-process callers still make them.
  EXPECT_TRUE(channel.LoginGuest("d1", "10.0.0.1"));
  EXPECT_TRUE(channel.LoginAccount("n1", "password1", "10.0.0.1"));
  EXPECT_TRUE(channel.LoginGuest("d3", "10.0.0.2"));
  EXPECT_TRUE(channel.LoginGuest("d4"));
  EXPECT_EQ(channel.RefusedLogins(), 2u);
}

}  // namespace
}  // namespace devserver
