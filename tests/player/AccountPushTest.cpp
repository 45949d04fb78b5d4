// The account store of a logged-in client over a running devserver: filled from the server's
// login reply, then kept current by the pushes the server sends when it changes the account.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <mutex>

#include "AccountLiveSession.h"
#include "core/events/EventDispatcher.h"
#include "player/store/UserDataManager.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "session/LiveSession.h"
#include "session/LogManager.h"
#include "platform/log/Logger.h"

namespace player::test {
namespace {

using session::test::SessionClient;

class AccountPushTest : public AccountLiveSession {
 protected:
  void TearDown() override {
    StopRecording();
    stores_.clear();
    AccountLiveSession::TearDown();
  }

  // A client with its account store, logged in as a new guest (or, `again`, as the guest this
  // install logged in last) and in the lobby.
  std::pair<SessionClient*, UserDataManager*> LoggedIn(const std::string& name, bool again = false) {
    if (!again) ForgetGuest();
    SessionClient& c = NewClient(name);
    UserDataServices services;
    services.localUserId = [&c] { return c.uid(); };
    stores_.push_back(std::make_unique<UserDataManager>(c.net, std::move(services)));
    EXPECT_TRUE(c.login.VisitorLogin());
    EXPECT_TRUE(PumpUntil([&] { return c.peer.insideLobby() && !c.scenes.empty(); }))
        << name << ": " << (c.warnings.empty() ? std::string("no warning") : c.warnings.back()) << ", "
        << c.peer.insideLobby() << " " << c.scenes.size();
    return {&c, stores_.back().get()};
  }

  void Record(const std::vector<std::string_view>& names) {
    for (auto name : names) {
      handles_.push_back({std::string(name), core::EventDispatcher::Instance().AddListener(
                                                 name, [this, n = std::string(name)](const core::EventArgs&) {
                                                   raised.push_back(n);
                                                 })});
    }
  }
  void StopRecording() {
    for (auto& [name, handle] : handles_) core::EventDispatcher::Instance().RemoveListener(name, handle);
    handles_.clear();
  }
  // Pumps a while so that nothing more is on its way.
  void Settle() {
    for (int i = 0; i < 20; ++i) Pump();
  }

  std::vector<std::string> raised;

 private:
  std::vector<std::unique_ptr<UserDataManager>> stores_;
  std::vector<std::pair<std::string, core::EventHandle>> handles_;
};

TEST_F(AccountPushTest, TheLoginReplyFillsTheStoreAndServerGrantsArePushedToIt) {
  auto [client, store] = LoggedIn("Mira");
  const std::string uid = client->uid();
  EXPECT_EQ(store->diamond(), game->settings().startDiamond);
  // Every hero of the game, owned or not, in index order.
  ASSERT_EQ(store->data().roleDataArray.size(), 7u);
  EXPECT_EQ(store->GetRoleLevel("Bowman"), -1);
  EXPECT_EQ(store->GetRoleLevel("BloodMage"), 0);
  EXPECT_EQ(store->data().version, (std::vector<int>{1, 0}));

  Record({"UserDataEventOnDiamondChange", "UserDataEventOnStarNumChange", "UserDataEventOnCrystalChange"});
  ASSERT_TRUE(game->GrantCurrency(uid, 0, 25));
  ASSERT_TRUE(PumpUntil([&] { return store->diamond() == game->settings().startDiamond + 25; }));
  ASSERT_TRUE(game->GrantCurrency(uid, 2, 7));
  ASSERT_TRUE(PumpUntil([&] { return store->starNum() == 7; }));
  // Refused changes push nothing: a short balance, a type that is not a currency, no account.
  EXPECT_FALSE(game->GrantCurrency(uid, 4, -1));
  EXPECT_FALSE(game->GrantCurrency(uid, 9, 5));
  EXPECT_FALSE(game->GrantCurrency("nobody", 0, 5));
  Settle();
  EXPECT_EQ(raised, (std::vector<std::string>{"UserDataEventOnDiamondChange", "UserDataEventOnStarNumChange"}))
      << "the balance push raises only the events of balances that changed";
  EXPECT_EQ(store->crystal(), 0);
}

TEST_F(AccountPushTest, SettlementRewardsAndRevivesReachTheStoreOnceEach) {
  auto [client, store] = LoggedIn("Noor");
  const std::string uid = client->uid();
  const int start = store->diamond();
  // The account was matched into the room and its relay played two levels: only such a
  // settlement counts, as far as its count row reaches.
  game->store().AddMatch("run-1", {uid}, 0);
  game->store().MarkJoined(uid, "run-1");
  game->store().EnterMatchLevel("run-1", "Demo_Level1");
  game->store().EnterMatchLevel("run-1", "Demo_Level2");
  game->store().AddMatchTime("run-1", 120000);

  auto count = std::make_shared<net::C2S_Count>();
  count->uid = uid;
  count->roomId = std::string("run-1");
  count->passCountConfig = std::string("BigMapGrass-c");
  count->moneyData = std::make_shared<net::MoneyData>();
  count->moneyData->diamond = 30;
  count->moneyData->star = 4;
  count->moneyData->crystal = 2;
  gameserver::FillAbsentRecords(*count);
  client->net.SendMessage(*count, false);
  // The server pays from its own count row; the client's figures decide only the stars.
  ASSERT_TRUE(PumpUntil([&] { return store->starNum() == 4; }));
  Settle();
  gameserver::PlayerLedger ledger(game->store());
  const int paid = ledger.Balance(uid, 0);
  EXPECT_GE(paid, start);
  EXPECT_EQ(store->diamond(), paid);
  EXPECT_EQ(store->crystal(), ledger.Balance(uid, 4));

  // The same run sent again is not counted again, and the store stays where it is.
  Record({"UserDataEventOnDiamondChange"});
  client->net.SendMessage(*count, false);
  Settle();
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(store->diamond(), paid);

  net::C2S_Revive revive;
  revive.uid = uid;
  revive.id = std::string("revive-1");
  revive.gameType = 5;  // the first revive of this game type costs 30 diamonds
  gameserver::FillAbsentRecords(revive);
  client->net.SendMessage(revive, false);
  ASSERT_TRUE(PumpUntil([&] { return store->diamond() == paid - 30; }));
  EXPECT_EQ(raised, std::vector<std::string>{"UserDataEventOnDiamondChange"});
}

TEST_F(AccountPushTest, AMailReachesTheOnlineStoreAndIsListedAtTheNextLogin) {
  auto [client, store] = LoggedIn("Milo");
  const std::string uid = client->uid();
  Record({"RedImageEventMail"});
  ASSERT_TRUE(game->SendMail(uid, "Welcome", "a gift awaits", "system"));
  ASSERT_TRUE(PumpUntil([&] { return store->data().mailDataList.size() == 1; }));
  EXPECT_EQ(store->data().mailDataList[0]->title, std::string("Welcome"));
  EXPECT_EQ(raised, std::vector<std::string>{"RedImageEventMail"});
  EXPECT_FALSE(game->SendMail("nobody", "x", "y", "system"));
  EXPECT_FALSE(game->SendMail(uid, std::string(300, 't'), "y", "system"));

  client->peer.DisconnectFromServer();
  ASSERT_TRUE(PumpUntil([&] { return !client->peer.connected(); }));
  ASSERT_TRUE(game->SendMail(uid, "While away", "kept for you", "system"));
  auto [again, storeAgain] = LoggedIn("Milo", true);
  ASSERT_EQ(again->uid(), uid);
  ASSERT_EQ(storeAgain->data().mailDataList.size(), 2u) << "nothing sent while offline is lost";
  // The list is newest first, so where the mail sent while away stands depends on whether the two
  // were sent within one second.
  const auto& mails = storeAgain->data().mailDataList;
  EXPECT_TRUE(std::any_of(mails.begin(), mails.end(), [](const auto& m) { return m && m->content == "kept for you"; }));
}

TEST_F(AccountPushTest, CardAndTalentRepliesReachTheStoreAndTheNextLoginHoldsThem) {
  auto [client, store] = LoggedIn("Cara");
  const std::string uid = client->uid();
  ASSERT_TRUE(game->GrantCurrency(uid, 2, 150));
  ASSERT_TRUE(PumpUntil([&] { return store->starNum() == 150; }));
  // The shipped rows: package 1001 costs 100 stars; talent level 0 needs 100 experience.
  net::C2S_LevelUpCardPackage package;
  package.uid = uid;
  package.cardPackage = std::string("1001");
  client->net.SendMessage(package, false);
  ASSERT_TRUE(PumpUntil([&] { return store->starNum() == 50; }));
  ASSERT_EQ(store->data().packageDataList.size(), 1u);
  EXPECT_EQ(*store->data().packageDataList[0]->cardPackage, "1001");
  EXPECT_EQ(store->data().packageDataList[0]->level, 0);

  net::C2S_ChangeTalentExperience experience;
  experience.uid = uid;
  experience.role = std::string("BloodMage");
  experience.diamond = 30;
  client->net.SendMessage(experience, false);
  const int start = game->settings().startDiamond;
  ASSERT_TRUE(PumpUntil([&] { return store->diamond() == start - 30; }));
  EXPECT_EQ(store->GetRole("BloodMage")->talentExperience, 30);
  // Sent again with more than the account holds: refused, the store unchanged.
  experience.diamond = start;
  client->net.SendMessage(experience, false);
  Settle();
  EXPECT_EQ(store->diamond(), start - 30);
  EXPECT_EQ(store->GetRole("BloodMage")->talentExperience, 30);

  client->peer.DisconnectFromServer();
  ASSERT_TRUE(PumpUntil([&] { return !client->peer.connected(); }));
  auto [again, storeAgain] = LoggedIn("Cara", true);
  ASSERT_EQ(again->uid(), uid);
  ASSERT_EQ(storeAgain->data().packageDataList.size(), 1u);
  EXPECT_EQ(storeAgain->GetRole("BloodMage")->talentExperience, 30);
  EXPECT_EQ(storeAgain->starNum(), 50);
}

TEST_F(AccountPushTest, ABroadcastReachesEveryOnlineStore) {
  auto [a, storeA] = LoggedIn("Adela");
  auto [b, storeB] = LoggedIn("Bodil");
  game->Broadcast("server restarts at noon", 2);
  game->Broadcast("ignored", 0);
  ASSERT_TRUE(PumpUntil([&] { return storeA->speakerQueue().size() == 2 && storeB->speakerQueue().size() == 2; }));
  Settle();
  EXPECT_EQ(storeA->speakerQueue().size(), 2U);
  EXPECT_EQ(storeB->speakerQueue().front(), "server restarts at noon");
}

// The lobby's power-up and unlock: the request names the hero and its next level, the game
// server prices it and its reply sets the hero's level and the balances in the store.
TEST_F(AccountPushTest, APowerUpPricedByTheServerRaisesTheHeroAndItsRefusalSaysWhy) {
  auto [client, store] = LoggedIn("Ravi");
  client->menu.store = store;
  const std::string hero = UserDataManager::characterIndexConfig().at(0);
  ASSERT_NE(store->GetRole(hero), nullptr);
  ASSERT_EQ(store->GetRole(hero)->roleLevel, 0);

  client->menu.PowerUpRole(0);  // no stars yet
  ASSERT_TRUE(PumpUntil([&] { return !client->warnings.empty(); }));
  EXPECT_EQ(client->warnings.back(), "钻石不足");
  EXPECT_EQ(store->GetRole(hero)->roleLevel, 0);

  // Stars the account earned elsewhere: the game server's own ledger holds them.
  ASSERT_TRUE(gameserver::PlayerLedger(game->store()).Add(client->uid(), 2, 10000));
  Record({"RedImageEventNewHunter"});
  client->menu.PowerUpRole(0);
  ASSERT_TRUE(PumpUntil([&] { return store->GetRole(hero)->roleLevel == 1; }));
  EXPECT_LT(store->starNum(), 10000) << "the server's price, applied from its reply";
  EXPECT_EQ(raised, std::vector<std::string>{"RedImageEventNewHunter"});
}

// The stars a power-up took and the diamonds an unlock took go to the analytics, as the server
// charged them; a power-up of the chosen hero in the lobby re-creates the lobby's hero.
TEST_F(AccountPushTest, PowerUpAndUnlockReportWhatTheyCostAndThePowerUpRecreatesTheLobbyHero) {
  auto [client, store] = LoggedIn("Sana");
  client->menu.store = store;
  session::LogManager& analytics = session::LogManager::Instance();
  analytics.localUserId = [client = client] { return client->uid(); };
  client->menu.log = &analytics;
  int recreated = 0;
  client->menu.recreateLobbyHero = [&recreated] { ++recreated; };
  std::mutex purchaseMutex;  // the devserver's threads log too
  std::vector<std::string> purchases;
  const auto hook = engine::Logger::AddHook([&](const std::string& message, const std::string&, engine::LogType) {
    if (message.rfind("purchase|||", 0) != 0) return;
    std::lock_guard lock(purchaseMutex);
    purchases.push_back(message);
  });
  const std::string hero = UserDataManager::characterIndexConfig().at(0);
  ASSERT_EQ(store->userChooseHero(), hero);
  client->active = "Lobby";  // past the guide

  ASSERT_TRUE(game->GrantCurrency(client->uid(), 2, 10000));
  ASSERT_TRUE(PumpUntil([&] { return store->starNum() == 10000; }));
  client->menu.PowerUpRole(0);
  ASSERT_TRUE(PumpUntil([&] { return store->GetRole(hero)->roleLevel == 1; }));
  EXPECT_EQ(recreated, 1);

  // The demo's second hero is unlocked for free.
  const int diamonds = store->diamond();
  const std::string locked = UserDataManager::characterIndexConfig().at(1);
  Record({"RedImageEventNewHunter"});
  client->menu.UnlockRole(1);
  ASSERT_TRUE(PumpUntil([&] { return !raised.empty(); }));
  Settle();
  engine::Logger::RemoveHook(hook);
  client->menu.log = nullptr;
  analytics.localUserId = nullptr;
  EXPECT_EQ(recreated, 1) << "an unlock leaves the lobby's hero as it is";
  EXPECT_EQ(purchases,
            (std::vector<std::string>{"purchase|||Powerup_|||1|||" + std::to_string(10000 - store->starNum()) + "|||" + hero,
                                      "purchase|||UnlockRole_|||1|||" + std::to_string(diamonds - store->diamond()) +
                                          "|||" + locked}));
}

// A purchase is applied once, to its own order: the channel's payment starts only from the
// order's reply, the goods come from the confirmation, and a repeated or unasked reply changes
// nothing.
TEST_F(AccountPushTest, APurchaseIsGrantedOnceToItsOwnOrder) {
  auto [client, store] = LoggedIn("Pay");
  std::vector<std::string> payments;
  store->services().startPayment = [&](const std::string& order, int pack, int num) {
    EXPECT_EQ(pack, 1000013);
    EXPECT_EQ(num, 1);
    payments.push_back(order);
  };
  const int start = store->diamond();
  // A confirmation reply nobody waits for.
  net::S2C_PaymentSuccessful stray;
  stray.rtCode = 2001;
  stray.typeArray = std::vector<int32_t>{0};
  stray.configArray = std::vector<net::String>{std::string()};
  stray.numArray = std::vector<int32_t>{500};
  gameserver::FillAbsentRecords(stray);
  const auto strayFrame = net::NetSystemManager::GetProtocolBytes(stray);
  client->net.OnEvent(180, net::EventContent::Bytes(strayFrame), 0);
  EXPECT_EQ(store->diamond(), start);
  EXPECT_FALSE(store->ConfirmPayment()) << "no order placed";

  ASSERT_TRUE(store->PlaceOrder(1000013, 1));
  EXPECT_FALSE(store->PlaceOrder(1000013, 1)) << "one purchase at a time";
  ASSERT_TRUE(PumpUntil([&] { return payments.size() == 1; }));
  ASSERT_TRUE(game->orders().NotifyPaid(payments[0], 99));
  ASSERT_TRUE(store->ConfirmPayment());
  ASSERT_TRUE(PumpUntil([&] { return !store->purchaseOpen(); }));
  EXPECT_EQ(store->diamond(), start + 10);
  EXPECT_EQ(store->data().giftPackArray.size(), game->settings().giftPacks.size()) << "the complete list";

  // The same reply again, and a replayed confirmation the server refuses: nothing more.
  client->net.OnEvent(180, net::EventContent::Bytes(strayFrame), 0);
  net::C2S_PaymentSuccessful replay;
  replay.uid = client->uid();
  replay.orderNumber = payments[0];
  client->net.SendMessage(replay, false);
  Settle();
  EXPECT_EQ(store->diamond(), start + 10);
  EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance(client->uid(), 0), start + 10);
}

// An unpaid order's failed confirmations are asked again five times, then the purchase ends
// without a grant.
TEST_F(AccountPushTest, AnUnconfirmedPaymentIsAskedAgainFiveTimesAndGrantsNothing) {
  auto [client, store] = LoggedIn("Unpaid");
  std::string order;
  std::vector<std::function<void()>> later;
  store->services().startPayment = [&](const std::string& o, int, int) { order = o; };
  store->services().runLater = [&](double seconds, std::function<void()> call) {
    EXPECT_EQ(seconds, 1.0);
    later.push_back(std::move(call));
  };
  const int start = store->diamond();
  ASSERT_TRUE(store->PlaceOrder(1000013, 1));
  ASSERT_TRUE(PumpUntil([&] { return !order.empty(); }));
  ASSERT_TRUE(store->ConfirmPayment());
  for (size_t resend = 1; resend <= 5; ++resend) {
    ASSERT_TRUE(PumpUntil([&] { return later.size() == resend; })) << resend;
    later.back()();
  }
  ASSERT_TRUE(PumpUntil([&] { return !store->purchaseOpen(); }));
  EXPECT_EQ(later.size(), 5u);
  EXPECT_EQ(store->diamond(), start);
}

// A payment whose confirmation never went out (the connection was lost in the second after the
// payment) is granted by the server at the next login; a login reply ends the open purchase, so
// the player may buy again.
TEST_F(AccountPushTest, APaidOrderWhoseConfirmationWasLostIsGrantedAtTheNextLogin) {
  auto [client, store] = LoggedIn("Lost");
  const std::string uid = client->uid();
  std::string order;
  store->services().startPayment = [&](const std::string& o, int, int) { order = o; };
  const int start = store->diamond();
  ASSERT_TRUE(store->PlaceOrder(1000013, 1));
  ASSERT_TRUE(PumpUntil([&] { return !order.empty(); }));
  ASSERT_TRUE(game->orders().NotifyPaid(order, 99));
  // Any login reply ends the open purchase (no reply of the connection before comes).
  net::S2C_Login relogin;
  relogin.rtCode = 2001;
  gameserver::FillAbsentRecords(relogin);
  store->OnLoginCallBack(relogin);
  EXPECT_FALSE(store->purchaseOpen());
  EXPECT_FALSE(store->ConfirmPayment());
  EXPECT_TRUE(store->PlaceOrder(1000013, 1)) << "the player may buy again";

  client->peer.DisconnectFromServer();
  ASSERT_TRUE(PumpUntil([&] { return !client->peer.connected(); }));
  auto [again, storeAgain] = LoggedIn("Lost", true);
  ASSERT_EQ(again->uid(), uid);
  EXPECT_EQ(storeAgain->diamond(), start + 10) << "granted at the login";
  EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance(uid, 0), start + 10);
}

// Two devices of one account each order the pack sold once per account before either is paid:
// the first orders, the second logs in (the server keeps one connection an account, so the first
// is dropped while its device sleeps) and orders, and both orders are paid. The account gets one
// pack: the second's confirmation grants it, and the first, back, is granted nothing at its login.
TEST_F(AccountPushTest, TwoConnectionsOfOneAccountOrderingAOncePerAccountPackGetOnePack) {
  adjustSettings = [](gameserver::GameServerSettings& s) { s.giftPacks[1000013].limit = 1; };
  StartServer(0);
  std::string orders[2];
  auto [first, firstStore] = LoggedIn("Device A");
  const std::string uid = first->uid();
  const int start = firstStore->diamond();
  firstStore->services().startPayment = [&orders](const std::string& o, int, int) { orders[0] = o; };
  ASSERT_TRUE(firstStore->PlaceOrder(1000013, 1));
  ASSERT_TRUE(PumpUntil([&] { return !orders[0].empty(); }));

  // The first device sleeps from here: only the server and the second are serviced.
  std::vector<SessionClient*> awake;
  auto pumpAwake = [&](const std::function<bool()>& done) {
    return testcommon::PumpUntil(
        [&] {
          server->Service(1);
          for (SessionClient* c : awake) c->Service();
        },
        done, std::chrono::seconds(5));
  };
  SessionClient& second = NewClient("Device B");
  awake.push_back(&second);
  UserDataServices services;
  services.localUserId = [&second] { return second.uid(); };
  UserDataManager secondStore(second.net, std::move(services));
  ASSERT_TRUE(second.login.VisitorLogin());
  ASSERT_TRUE(pumpAwake([&] { return second.peer.insideLobby() && !second.scenes.empty(); }));
  ASSERT_EQ(second.uid(), uid) << "one account";
  secondStore.services().startPayment = [&orders](const std::string& o, int, int) { orders[1] = o; };
  ASSERT_TRUE(secondStore.PlaceOrder(1000013, 1)) << "the first order, unpaid, blocks nothing";
  ASSERT_TRUE(pumpAwake([&] { return !orders[1].empty(); }));
  ASSERT_NE(orders[0], orders[1]);

  ASSERT_TRUE(game->orders().NotifyPaid(orders[0], 99));
  ASSERT_TRUE(game->orders().NotifyPaid(orders[1], 99));
  ASSERT_TRUE(secondStore.ConfirmPayment());
  ASSERT_TRUE(pumpAwake([&] { return !secondStore.purchaseOpen(); }));
  EXPECT_EQ(secondStore.diamond(), start + 10);

  // The second device closes; the first wakes on a dropped connection and logs in again.
  second.peer.DisconnectFromServer();
  ASSERT_TRUE(pumpAwake([&] { return !second.peer.connected(); }));
  first->peer.DisconnectFromServer();
  ASSERT_TRUE(PumpUntil([&] { return !first->peer.connected(); }));
  auto [again, storeAgain] = LoggedIn("Device A", true);
  ASSERT_EQ(again->uid(), uid);
  EXPECT_EQ(storeAgain->diamond(), start + 10) << "one pack";
  EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance(uid, 0), start + 10);
}

// A mail's items reach the store once, from the bundle that follows its own claim; a bundle
// nobody asked for, a refused claim and a replayed one change nothing.
TEST_F(AccountPushTest, AMailsItemsAreAddedOnceFromTheBundleOfItsOwnClaim) {
  auto [client, store] = LoggedIn("Post");
  const std::string uid = client->uid();
  ASSERT_TRUE(game->SendMail(uid, "Gift", "for you", "system", 30, {{0, "", 25}}));
  ASSERT_TRUE(PumpUntil([&] { return store->data().mailDataList.size() == 1; }));
  const int mailId = store->data().mailDataList[0]->mailId;
  EXPECT_EQ(store->data().mailDataList[0]->type, 1);
  const int start = store->diamond();

  net::S2C_OpenBox stray;
  stray.rtCode = 2001;
  stray.typeArray = std::vector<int32_t>{0};
  stray.configArray = std::vector<net::String>{std::string()};
  stray.numArray = std::vector<int32_t>{1000};
  gameserver::FillAbsentRecords(stray);
  const auto strayFrame = net::NetSystemManager::GetProtocolBytes(stray);
  client->net.OnEvent(180, net::EventContent::Bytes(strayFrame), 0);
  EXPECT_EQ(store->diamond(), start) << "a bundle nobody waits for";

  std::vector<std::string> warnings;
  store->services().showWarning = [&](const std::string&, const std::string& text) { warnings.push_back(text); };
  ASSERT_TRUE(store->ClaimMailAttachment(mailId + 1000));
  ASSERT_TRUE(PumpUntil([&] { return !warnings.empty(); })) << "4044 is shown";
  client->net.OnEvent(180, net::EventContent::Bytes(strayFrame), 0);
  EXPECT_EQ(store->diamond(), start);

  ASSERT_TRUE(store->ClaimMailAttachment(mailId));
  ASSERT_TRUE(PumpUntil([&] { return store->diamond() == start + 25; }));
  EXPECT_EQ(store->data().mailDataList[0]->status, 2);
  client->net.OnEvent(180, net::EventContent::Bytes(strayFrame), 0);
  ASSERT_TRUE(store->ClaimMailAttachment(mailId));
  Settle();
  EXPECT_EQ(store->diamond(), start + 25) << "granted once";
  EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance(uid, 0), start + 25);
}

// The doll machine's prize is what the server drew, handed to the lobby once per play.
TEST_F(AccountPushTest, TheDollMachinesPrizeIsTheServersDrawHandedOverOnce) {
  auto [client, store] = LoggedIn("Claw");
  std::vector<std::pair<int, std::string>> prizes;
  store->services().dollMachinePrize = [&](int type, const std::string& item) { prizes.emplace_back(type, item); };
  const int start = store->diamond();
  ASSERT_TRUE(store->PlayDollMachine(0));
  ASSERT_TRUE(PumpUntil([&] { return !prizes.empty(); }));
  Settle();
  ASSERT_EQ(prizes.size(), 1u);
  EXPECT_EQ(prizes[0], (std::pair<int, std::string>{1, "Pistol"})) << "the first play's row";
  EXPECT_EQ(store->data().dollMachiinePlayTime, 1);
  EXPECT_EQ(store->diamond(), start - 20);
  EXPECT_EQ(gameserver::PlayerLedger(game->store()).Balance(client->uid(), 0), start - 20);
  EXPECT_EQ(store->data().weaponSerialize, "1^$Pistol^") << "the first weapon won is the account's weapon";
  EXPECT_FALSE(store->PlayDollMachine(4)) << "only diamonds and coins pay";
  // While the popup is shown it keeps the prize itself; the saved weapon stays the first one.
  store->SetDollMachinePopupShown(true);
  ASSERT_TRUE(store->PlayDollMachine(0));
  ASSERT_TRUE(PumpUntil([&] { return store->data().dollMachiinePlayTime == 2; }));
  Settle();
  EXPECT_EQ(prizes.size(), 1u);
  EXPECT_EQ(store->data().weaponSerialize, "1^$Pistol^");
}

// Daily tasks pay by the server's rows; a box's or a chest's contents reach the store once, for
// the request that waits for them.
TEST_F(AccountPushTest, TaskClaimsBoxesAndChestsReachTheStoreOnceEach) {
  adjustSettings = [](gameserver::GameServerSettings& s) {
    s.dailyTaskIds = {20001, 20002};
    s.achievementIds = {10003};
  };
  StartServer(0);
  auto [client, store] = LoggedIn("Tasker");
  const std::string uid = client->uid();
  ASSERT_EQ(store->data().dailyTaskDataArray.size(), 2u);
  EXPECT_EQ(store->data().activeBoxState, (std::vector<int32_t>(5, 0))) << "nothing told yet";
  const int start = store->diamond();

  net::S2C_OpenActiveBox stray;
  stray.rtCode = 2001;
  stray.openBoxData = std::make_shared<net::S2C_OpenBox>();
  stray.openBoxData->typeArray = std::vector<int32_t>{0};
  stray.openBoxData->configArray = std::vector<net::String>{std::string()};
  stray.openBoxData->numArray = std::vector<int32_t>{1000};
  stray.activeBoxState = std::vector<int32_t>{2, 2, 2, 2};
  gameserver::FillAbsentRecords(stray);
  const auto strayFrame = net::NetSystemManager::GetProtocolBytes(stray);
  net::S2C_OpenBox strayBox = *stray.openBoxData;
  gameserver::FillAbsentRecords(strayBox);
  const auto strayBoxFrame = net::NetSystemManager::GetProtocolBytes(strayBox);
  auto deliverStrays = [&] {
    client->net.OnEvent(180, net::EventContent::Bytes(strayFrame), 0);
    client->net.OnEvent(180, net::EventContent::Bytes(strayBoxFrame), 0);
  };
  deliverStrays();
  EXPECT_EQ(store->diamond(), start) << "a box nobody asked for";
  EXPECT_EQ(store->data().activeBoxState, (std::vector<int32_t>(5, 0)));

  ASSERT_TRUE(store->OpenActiveBox(0));
  Settle();
  EXPECT_EQ(store->crystal(), 0) << "the activeness is short: 4059 changes nothing";

  for (int32_t task : {20001, 20002}) game->store().AddTaskProgress(uid, 0, task, 5, "", gameserver::PlayerDay());
  for (int round = 0; round < 2; ++round) {
    for (int32_t task : {20001, 20002}) ASSERT_TRUE(store->ClaimDailyTask(task));
    Settle();
  }
  EXPECT_EQ(store->diamond(), start + 20) << "each task paid once";
  EXPECT_EQ(store->data().totalDailyTaskFinishNum, 2);
  for (const auto& t : store->data().dailyTaskDataArray) EXPECT_TRUE(t->isReceive) << t->taskId;
  EXPECT_EQ(store->data().activeValue, 0) << "the claim's activeness is the activity windows' to take";

  ASSERT_TRUE(store->RequestTaskView());
  ASSERT_TRUE(PumpUntil([&] { return store->data().activeValue == 20; }));
  EXPECT_EQ(store->data().activeBoxState, (std::vector<int32_t>{1, 1, 1, 1}));

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(store->OpenActiveBox(0));
    Settle();
    deliverStrays();
  }
  EXPECT_EQ(store->crystal(), 50) << "the first box's contents, once";
  EXPECT_EQ(store->diamond(), start + 40);
  EXPECT_EQ(store->data().activeBoxState, (std::vector<int32_t>{2, 1, 1, 1}));

  game->store().AddTaskProgress(uid, 1, 10003, 1, "", gameserver::PlayerDay());
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(store->OpenAchievementChest(10003));
    Settle();
    deliverStrays();
  }
  EXPECT_EQ(store->crystal(), 100) << "the chest's contents, once";
  EXPECT_TRUE(store->data().achievementDataDic.at(10003)->isOpenTreasure);
  gameserver::PlayerLedger ledger(game->store());
  EXPECT_EQ(ledger.Balance(uid, 4), store->crystal());
  EXPECT_EQ(ledger.Balance(uid, 0), store->diamond());
}

// A war-token claim's gains reach the store once, for the claim that waits; a refused claim and
// a reply nobody waits for change nothing.
TEST_F(AccountPushTest, WarTokenAndFirstRechargeGainsReachTheStoreOnceForTheirClaim) {
  auto [client, store] = LoggedIn("Pass");
  const std::string uid = client->uid();
  ASSERT_TRUE(store->data().wartokenData);
  const int season = store->data().wartokenData->seasonIndex;
  const int start = store->diamond();
  auto deliver = [&](net::BaseProtocol& m) {
    gameserver::FillAbsentRecords(m);
    client->net.OnEvent(180, net::EventContent::Bytes(net::NetSystemManager::GetProtocolBytes(m)), 0);
  };
  net::S2C_WartokenGain strayGain;
  strayGain.rtCode = 2001;
  strayGain.typeArray = std::vector<int32_t>{0};
  strayGain.configArray = std::vector<net::String>{std::string()};
  strayGain.numArray = std::vector<int32_t>{1000};
  net::S2C_FirstRechargeGetReward strayRecharge;
  strayRecharge.rtCode = 2001;
  strayRecharge.getType = std::vector<int32_t>{1, 0, 0};
  strayRecharge.day = 1;
  strayRecharge.itemData = std::make_shared<net::S2C_OpenBox>();
  strayRecharge.itemData->boxID = 210000;
  strayRecharge.itemData->typeArray = std::vector<int32_t>{0};
  strayRecharge.itemData->configArray = std::vector<net::String>{std::string()};
  strayRecharge.itemData->numArray = std::vector<int32_t>{1000};
  deliver(strayGain);
  deliver(strayRecharge);
  EXPECT_EQ(store->diamond(), start) << "replies nobody waits for";

  ASSERT_TRUE(store->ClaimWartoken(season, 0, false, false));
  Settle();
  EXPECT_EQ(store->diamond(), start) << "the level is not reached: refused";
  ASSERT_TRUE(store->ClaimFirstRecharge(1));
  Settle();
  deliver(strayRecharge);
  EXPECT_EQ(store->diamond(), start) << "no recharge yet: refused, and the stray after it waits for nothing";

  const auto row = gameserver::WartokenState(*game, uid);
  ASSERT_FALSE(row.wartokenItem->empty());
  gameserver::AddWartokenExp(*game, uid, *game->config().BaseValue("PerWarTokenExp"));  // one level
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(store->ClaimWartoken(season, 0, false, false));
    Settle();
    deliver(strayGain);
  }
  gameserver::PlayerLedger ledger(game->store());
  EXPECT_GT(store->diamond(), start) << "the first level's common reward";
  EXPECT_EQ(store->diamond(), ledger.Balance(uid, 0)) << "granted once";
  EXPECT_EQ((*store->data().wartokenData->wartokenItem)[0], 1);
}

// A slot's free offer is granted once from the bundle of its own claim; a refresh's reply is
// the slots' whole state.
TEST_F(AccountPushTest, AFreeGiftPackIsGrantedOnceAndARefreshReplacesTheSlots) {
  auto [client, store] = LoggedIn("Gifts");
  const std::string uid = client->uid();
  ASSERT_EQ(store->data().giftPackRefreshviewArray.size(), 2u) << "the shipped slot rows";
  const int offer = store->data().giftPackRefreshviewArray[0]->giftpack->gifpackID;
  const int start = store->diamond();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(store->ClaimGiftPackForFree(offer, 0));
    Settle();
  }
  gameserver::PlayerLedger ledger(game->store());
  EXPECT_GT(store->diamond(), start);
  EXPECT_EQ(store->diamond(), ledger.Balance(uid, 0)) << "granted once";

  ASSERT_TRUE(store->RefreshGiftPack(std::stoi(store->data().giftPackRefreshviewArray[0]->giftpackIndex.value_or("0"))));
  ASSERT_TRUE(PumpUntil([&] { return store->data().giftPackRefreshviewArray[0]->giftpack->gifpackID != offer; }));
  EXPECT_EQ(store->data().giftPackRefreshviewArray[0]->refreshNum, 2);

  // The card chest: refused without a card, then once a day.
  const int before = store->diamond();
  ASSERT_TRUE(store->ClaimMonthCardChest());
  Settle();
  EXPECT_EQ(store->diamond(), before);
  ASSERT_TRUE(gameserver::AddCardDays(*game, uid, 1, 30));
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(store->ClaimMonthCardChest());
    Settle();
  }
  EXPECT_EQ(store->diamond(), before + game->settings().monthCardDailyRewards[0].num);
  EXPECT_EQ(store->diamond(), ledger.Balance(uid, 0));

  // A rebate reply nobody waits for, and a refused claim, leave the rebate state alone.
  const auto rebate = store->data().buyGiftInfo;
  ASSERT_TRUE(rebate);
  net::S2C_GetRebateReward stray;
  stray.rtCode = 2001;
  stray.itemData = std::make_shared<net::S2C_OpenBox>();
  stray.itemData->typeArray = std::vector<int32_t>{1};
  stray.itemData->configArray = std::vector<net::String>{std::string()};
  stray.itemData->numArray = std::vector<int32_t>{500};
  stray.buyGiftInfoData = std::make_shared<net::S2C_BuyGiftInfo>();
  gameserver::FillAbsentRecords(stray);
  client->net.OnEvent(180, net::EventContent::Bytes(net::NetSystemManager::GetProtocolBytes(stray)), 0);
  ASSERT_TRUE(store->ClaimRebate(0, 0));
  Settle();
  EXPECT_EQ(store->data().buyGiftInfo, rebate);
  EXPECT_EQ(store->newYearMoney(), 0);
}

// Event replies reach the store once, for their own request; a refused replacement takes
// nothing from the local account.
TEST_F(AccountPushTest, EventRewardsReachTheStoreOnceForTheirRequest) {
  auto [client, store] = LoggedIn("Events");
  const std::string uid = client->uid();
  EXPECT_FALSE(store->data().TaskIds.empty()) << "the exchange activities of the shipped rows";
  const int start = store->diamond();
  net::S2C_ActivityExchange stray;
  stray.rtCode = 2001;
  stray.remainNum = std::vector<int32_t>{};
  stray.typeArray = std::vector<int32_t>{0};
  stray.configArray = std::vector<net::String>{std::string()};
  stray.numArray = std::vector<int32_t>{1000};
  gameserver::FillAbsentRecords(stray);
  client->net.OnEvent(180, net::EventContent::Bytes(net::NetSystemManager::GetProtocolBytes(stray)), 0);
  EXPECT_EQ(store->diamond(), start) << "an exchange nobody asked for";

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(store->ClaimMemoirShareReward());
    Settle();
  }
  gameserver::PlayerLedger ledger(game->store());
  EXPECT_EQ(store->diamond(), start + game->settings().memoirShareRewards[0].num) << "once";
  EXPECT_EQ(store->diamond(), ledger.Balance(uid, 0));

  ASSERT_TRUE(store->Replace(0, 5, 3001));
  Settle();
  EXPECT_EQ(store->diamond(), ledger.Balance(uid, 0)) << "no row gives up diamonds: refused, nothing taken";
}

// The fire book's rewards reach the store once, for its own request; a box nobody asked for
// grants nothing.
TEST_F(AccountPushTest, FireBookRewardsReachTheStoreOnceForTheirRequest) {
  auto [client, store] = LoggedIn("FireBook");
  const std::string uid = client->uid();
  ASSERT_TRUE(store->data().fireBookInfo);
  EXPECT_EQ(*store->data().fireBookInfo->taskLevelArray, (std::vector<int32_t>{1, 1, 1})) << "the shipped rows";
  const int diamond = store->diamond(), crystal = store->crystal();

  net::S2C_FireBookGetBox stray;
  stray.rtCode = 2001;
  stray.boxStateArray = std::vector<int32_t>(7, 2);
  stray.typeArray = std::vector<int32_t>{0};
  stray.configArray = std::vector<net::String>{std::string()};
  stray.numArray = std::vector<int32_t>{1000};
  client->net.OnEvent(180, net::EventContent::Bytes(net::NetSystemManager::GetProtocolBytes(stray)), 0);
  EXPECT_EQ(store->diamond(), diamond) << "a box nobody asked for";
  EXPECT_EQ(*store->data().fireBookInfo->boxStateArray, std::vector<int32_t>(7, 0));

  ASSERT_TRUE(store->CollectFireBookTask(0));
  Settle();
  EXPECT_EQ(store->data().fireBookInfo->curExp, 0) << "no run counted yet: refused";
  for (int i = 0; i < 5; ++i) {
    const std::string sql = "INSERT INTO settlements (uid, room_id, counted_at) VALUES ('" + uid + "', 'fb" +
                            std::to_string(i) + "', 1);";
    ASSERT_EQ(sqlite3_exec(game->store().Handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(store->CollectFireBookTask(0));
    Settle();
  }
  EXPECT_EQ(store->data().fireBookInfo->curExp, 50) << "the first task, once";
  EXPECT_EQ(*store->data().fireBookInfo->taskLevelArray, (std::vector<int32_t>{2, 1, 1}));
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(store->OpenFireBookBox());
    Settle();
  }
  EXPECT_EQ(*store->data().fireBookInfo->boxStateArray, (std::vector<int32_t>{2, 0, 0, 0, 0, 0, 0}));
  gameserver::PlayerLedger ledger(game->store());
  EXPECT_GT(store->crystal() + store->diamond(), crystal + diamond) << "the first box's contents";
  EXPECT_EQ(store->diamond(), ledger.Balance(uid, 0));
  EXPECT_EQ(store->crystal(), ledger.Balance(uid, 4));
}

// The anniversary's replies reach the store once, for their own request: a sign-in replayed
// counts one day, a refused exchange takes nothing, and the dragon's potion is the server's.
TEST_F(AccountPushTest, AnniversaryRepliesReachTheStoreOnceForTheirRequest) {
  auto [client, store] = LoggedIn("Anniversary");
  const std::string uid = client->uid();
  gameserver::PlayerLedger ledger(game->store());
  net::S2C_AnniversarySign stray;
  stray.rtCode = 2001;
  stray.dgMessage = std::string();
  gameserver::FillAbsentRecords(stray);
  client->net.OnEvent(180, net::EventContent::Bytes(net::NetSystemManager::GetProtocolBytes(stray)), 0);
  EXPECT_EQ(store->data().finishAnniversarySignDay, 0) << "a sign-in nobody asked for";

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(store->SignAnniversary());
    Settle();
  }
  EXPECT_EQ(store->data().finishAnniversarySignDay, 1) << "one day, once";
  EXPECT_TRUE(store->data().isFinishAnniversarySign);
  EXPECT_EQ(store->diamond(), ledger.Balance(uid, 0)) << "the day's box, once";

  ASSERT_TRUE(ledger.Add(uid, 1, 70));
  store->SetNewYearMoney(70);
  const int diamonds = store->diamond();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(store->ExchangeAnniversaryReward(1));
    Settle();
  }
  EXPECT_EQ(store->diamond(), diamonds + 100) << "the shipped pool takes the first reward once";
  EXPECT_EQ(store->newYearMoney(), 20);
  EXPECT_EQ(store->newYearMoney(), ledger.Balance(uid, 1));

  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(store->HitAnniversaryDragon());
    Settle();
  }
  EXPECT_EQ(store->newYearMoney(), ledger.Balance(uid, 1)) << "two hits paid, the third refused";
  EXPECT_EQ(store->newYearMoney(), 0);
  std::vector<std::string> potions = store->data().potionlist;
  ASSERT_EQ(potions.size(), 2u);
  for (const std::string& potion : potions) EXPECT_TRUE(potion == "Bottle_Heal" || potion == "Bottle_Rage") << potion;
  std::sort(potions.begin(), potions.end());
  potions.erase(std::unique(potions.begin(), potions.end()), potions.end());
  net::S2C_Login login;
  gameserver::FillAnniversaryState(*game, uid, login);
  ASSERT_TRUE(login.potionSerialize);
  std::vector<std::string> kept;
  for (const net::String& p : *login.potionSerialize) kept.push_back(p.value_or(""));
  EXPECT_EQ(kept, potions) << "the next login lists what the server gave";
}

}  // namespace
}  // namespace player::test
