// The lobby shops and real-money orders answered from the game server's database: each request
// case with its reply code and the rows after it; replays, a failing handler and a restart.

#include <gtest/gtest.h>

#include <algorithm>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/TempFolder.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/ServerConfig.h"
#include "server/devserver/gameserver/TestGiftPacks.h"
#include "common/TreePaths.h"

namespace gameserver {
namespace {

class ShopPaymentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlayerClock([this] { return nowSeconds; });
    WriteRows();
    Start();
    for (const char* uid : {"p1", "p2"}) {
      Account a;
      a.uid = uid;
      a.createdAt = 1;
      a.diamond = 50;
      ASSERT_TRUE(game->store().Create(a, {{0, 0}}));
    }
  }
  void TearDown() override { SetPlayerClock(nullptr); }

  // A shop of three slots (a card for 30 diamonds, 10 diamonds for 5 crystal, two of material
  // 9001 for nothing) with two manual refreshes at 5 and then 50 diamonds.
  void WriteRows() {
    std::ofstream shop(folder.Path() / "OutsideShopConfig.txt", std::ios::binary);
    shop << "TestShop$1;2;3$0$2$0;0$5;50$TestShop_Name$0$0$$\n";
    shop.close();
    std::ofstream slots(folder.Path() / "OutsideShopItemConfig.txt", std::ios::binary);
    slots << "1$0$1$0$30$7$Fire_Card1$1\n2$0$1$4$5$0$$10\n3$0$1$0$0$9001$$2\n";
  }
  void Start() {
    game.reset();
    GameServerSettings s;
    s.databasePath = (folder.Path() / "accounts.db").string();
    s.configDirectory = folder.Path().string();
    s.giftPacks = packs;
    if (shippedRows) {
      s.configDirectory = tree_paths::AssetsDir() + "/Config";
      s.giftPacks.clear();
    }
    game = std::make_unique<GameServer>(s);
  }
  bool shippedRows = false;  // the shipped config, its gift packs from the rows
  std::map<int32_t, GiftPackOffer> packs = test::TestGiftPacks();

  // The replies to a request sent by `sender`.
  std::vector<std::unique_ptr<net::BaseProtocol>> Send(net::BaseProtocol& request, const std::string& sender) {
    std::vector<std::unique_ptr<net::BaseProtocol>> out;
    for (const auto& frame : game->HandleMessage(sender, net::NetSystemManager::GetProtocolBytes(request), "")) {
      out.push_back(net::NetSystemManager::Instance().GetProtocol(frame));
    }
    return out;
  }
  template <class R>
  std::shared_ptr<R> Ask(net::BaseProtocol& request, const std::string& sender = "p1") {
    auto replies = Send(request, sender);
    EXPECT_EQ(replies.size(), 1u);
    if (replies.size() != 1) return nullptr;
    auto* typed = dynamic_cast<R*>(replies[0].get());
    EXPECT_NE(typed, nullptr);
    replies[0].release();
    return std::shared_ptr<R>(typed);
  }

  int Balance(const std::string& uid, int type) { return PlayerLedger(game->store()).Balance(uid, type); }
  int64_t Rows(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(game->store().Handle(), sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return n;
  }

  std::shared_ptr<net::S2C_ShopList> List(const std::string& uid = "p1", const std::string& shop = "TestShop") {
    net::C2S_ShopList m;
    m.uid = uid;
    m.outsideShopConfig = shop;
    return Ask<net::S2C_ShopList>(m);
  }

  int64_t nowSeconds = 20000 * 86400 + 3600;
  testcommon::TempFolder folder{"shop-rows"};
  std::unique_ptr<GameServer> game;
};

TEST_F(ShopPaymentTest, ListsTheAccountsShopFromTheServersRows) {
  struct Case {
    const char* name;
    std::string uid, shop;
    int16_t code;
    size_t offers;
  };
  for (const Case& c : std::vector<Case>{{"another account", "p2", "TestShop", 4001, 0},
                                         {"unknown shop", "p1", "NoShop", 4001, 0},
                                         {"own shop", "p1", "TestShop", 2001, 3}}) {
    auto list = List(c.uid, c.shop);
    ASSERT_TRUE(list) << c.name;
    EXPECT_EQ(list->rtCode, c.code) << c.name;
    EXPECT_EQ(list->shopDataArray->size(), c.offers) << c.name;
  }
  auto list = List();
  EXPECT_EQ(list->curServerTime, nowSeconds * 1000) << "milliseconds";
  EXPECT_EQ(list->nextRefreshTime, (nowSeconds / 86400 + 1) * 86400 * 1000);
  EXPECT_EQ(list->refreshTimeNumLeft, 2);
  const auto& card = *list->shopDataArray->at(0);
  EXPECT_EQ(card.type, 7);
  EXPECT_EQ(*card.config, "Fire_Card1");
  EXPECT_EQ(card.costNum, 30);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM shop_offers WHERE uid = 'p1'"), 3);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM shop_offers WHERE uid = 'p2'"), 0) << "nothing drawn for the named account";
}

TEST_F(ShopPaymentTest, BuysAnOfferOnceAtItsStoredPrice) {
  const int64_t listed = List()->curServerTime;
  struct Case {
    const char* name;
    std::string uid;
    int index;
    int64_t listTime;
    int16_t code;
    int diamond, crystal, cards;
  };
  const std::vector<Case> cases = {
      {"another account", "p2", 0, listed, 4001, 50, 0, 0},
      {"unknown offer", "p1", 3, listed, 4001, 50, 0, 0},
      {"negative index", "p1", -1, listed, 4001, 50, 0, 0},
      {"a list of another day", "p1", 0, listed - 86400 * 1000, 4001, 50, 0, 0},
      {"short balance", "p1", 1, listed, 4010, 50, 0, 0},
      {"the card", "p1", 0, listed, 2001, 20, 0, 1},
      {"the card again: sold out", "p1", 0, listed, 4033, 20, 0, 1},
  };
  for (const Case& c : cases) {
    net::C2S_ShopBuy m;
    m.uid = c.uid;
    m.outsideShopConfig = std::string("TestShop");
    m.index = c.index;
    m.curServerTime = c.listTime;
    auto reply = Ask<net::S2C_ShopBuy>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(Balance("p1", 0), c.diamond) << c.name;
    EXPECT_EQ(Balance("p1", 4), c.crystal) << c.name;
    EXPECT_EQ(OwnedItems(game->store(), "p1", 7, "Fire_Card1"), c.cards) << c.name;
    EXPECT_EQ(Balance("p2", 0), 50) << c.name;
    if (c.code == 2001) {
      EXPECT_EQ(*reply->type, std::vector<int32_t>{7});
      EXPECT_EQ(*reply->Num, std::vector<int32_t>{1});
      EXPECT_EQ(reply->config->size(), 1u) << "parallel lists";
      EXPECT_LT(reply->shopData->num, 1) << "sold out";
    } else {
      EXPECT_TRUE(reply->type->empty()) << c.name;
    }
  }
  // The free offer grants its material; the list shows the card sold out.
  net::C2S_ShopBuy free;
  free.uid = std::string("p1");
  free.outsideShopConfig = std::string("TestShop");
  free.index = 2;
  free.curServerTime = listed;
  EXPECT_EQ(Ask<net::S2C_ShopBuy>(free)->rtCode, 2001);
  EXPECT_EQ(Balance("p1", 9001), 2);
  EXPECT_LT(List()->shopDataArray->at(0)->num, 1);
  // A new day draws the list anew.
  nowSeconds += 86400;
  EXPECT_EQ(List()->shopDataArray->at(0)->num, 1);
}

TEST_F(ShopPaymentTest, ManualRefreshesCostTheirStepUntilNoneIsLeft) {
  const int64_t listed = List()->curServerTime;
  struct Case {
    const char* name;
    std::string uid;
    int64_t listTime;
    int16_t code;
    int left, diamond, stored;
  };
  const std::vector<Case> cases = {
      {"another account", "p2", listed, 4001, 0, 50, 2},
      {"a list never handed out", "p1", listed + 86400 * 1000, 4001, 0, 50, 2},
      {"first step", "p1", listed, 2001, 1, 45, 1},
      {"second step short", "p1", listed, 4010, 1, 45, 1},
  };
  for (const Case& c : cases) {
    net::C2S_RefreshShop m;
    m.uid = c.uid;
    m.outsideShopConfig = std::string("TestShop");
    m.curServerTime = c.listTime;
    auto reply = Ask<net::S2C_RefreshShop>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->refreshTimeNumLeft, c.left) << c.name;
    EXPECT_EQ(Balance("p1", 0), c.diamond) << c.name;
    EXPECT_EQ(Rows("SELECT refreshes_left FROM shop_lists WHERE uid = 'p1'"), c.stored) << c.name;
  }
  ASSERT_TRUE(PlayerLedger(game->store()).Add("p1", 0, 100));
  net::C2S_RefreshShop again;
  again.uid = std::string("p1");
  again.outsideShopConfig = std::string("TestShop");
  again.curServerTime = listed;
  EXPECT_EQ(Ask<net::S2C_RefreshShop>(again)->rtCode, 2001);
  EXPECT_EQ(Balance("p1", 0), 95);
  EXPECT_EQ(Ask<net::S2C_RefreshShop>(again)->rtCode, 4033) << "none left";
  EXPECT_EQ(Balance("p1", 0), 95);
}

TEST_F(ShopPaymentTest, AHandlerThatFailsPartWayLeavesTheAccountAsItWas) {
  const int64_t listed = List()->curServerTime;
  // The card's grant fails after its price was taken: the database refuses the write.
  ASSERT_EQ(sqlite3_exec(game->store().Handle(), "DROP TABLE cards;", nullptr, nullptr, nullptr), SQLITE_OK);
  net::C2S_ShopBuy m;
  m.uid = std::string("p1");
  m.outsideShopConfig = std::string("TestShop");
  m.index = 0;
  m.curServerTime = listed;
  EXPECT_TRUE(Send(m, "p1").empty()) << "no word of a change that did not happen";
  EXPECT_EQ(Balance("p1", 0), 50);
  EXPECT_EQ(Rows("SELECT num FROM shop_offers WHERE uid = 'p1' AND idx = 0"), 1) << "still on sale";
  // The server goes on answering.
  EXPECT_EQ(List()->rtCode, 2001);
}

TEST_F(ShopPaymentTest, OrdersAreTheSendersOwnAndGrantedOnceAfterARestart) {
  auto place = [&](const std::string& uid, int32_t pack) {
    net::C2S_PlaceAnOrder m;
    m.uid = uid;
    m.gifpackID = pack;
    m.gifpackNum = 1;
    return Ask<net::S2C_PlaceAnOrder>(m);
  };
  EXPECT_EQ(place("p2", 1000013)->rtCode, 4001) << "another account";
  EXPECT_EQ(place("p1", 42)->rtCode, 4001) << "unknown pack";
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM orders"), 0);
  const auto placed = place("p1", 1000013);
  ASSERT_EQ(placed->rtCode, 2001);
  const std::string number = *placed->orderNumber;
  EXPECT_EQ(Rows("SELECT price_fen FROM orders WHERE uid = 'p1'"), 99) << "the server's price";

  Start();
  auto confirm = [&](const std::string& sender, const std::string& uid, const std::string& order) {
    net::C2S_PaymentSuccessful m;
    m.uid = uid;
    m.orderNumber = order;
    return Ask<net::S2C_PaymentSuccessful>(m, sender);
  };
  struct Case {
    const char* name;
    std::string sender, uid, order;
    bool paidFirst;
    int16_t code;
    int diamond;
  };
  const std::vector<Case> cases = {
      {"not paid yet", "p1", "p1", number, false, 4001, 50},
      {"unknown order", "p1", "p1", "DEV0", true, 4001, 50},
      {"another account's uid", "p1", "p2", number, true, 4001, 50},
      {"another account's order", "p2", "p2", number, true, 4001, 50},
      {"paid", "p1", "p1", number, true, 2001, 60},
      // A client whose first reply was lost asks again: granted, with its goods, not twice.
      {"confirmed again", "p1", "p1", number, true, 2001, 60},
      {"confirmed again by another account", "p2", "p2", number, true, 4001, 60},
  };
  for (const Case& c : cases) {
    if (c.paidFirst) game->orders().NotifyPaid(number, 99);
    auto reply = confirm(c.sender, c.uid, c.order);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(Balance("p1", 0), c.diamond) << c.name;
    EXPECT_EQ(Balance("p2", 0), 50) << c.name;
    if (c.code == 2001) {
      EXPECT_EQ(reply->giftpackArray->size(), game->settings().giftPacks.size()) << "the complete list";
      EXPECT_EQ(*reply->numArray, std::vector<int32_t>{10});
    }
  }
  EXPECT_EQ(Rows("SELECT granted FROM orders WHERE uid = 'p1'"), 1);
}

// A paid order reaches its owner even when no confirmation comes (the server was away in the
// second after the payment, or the client died): the next login grants it, once. A pack sold once
// per account and ordered twice before either is paid (two devices) is granted once; the other
// stays paid and refused. An order left unpaid blocks no later one.
TEST_F(ShopPaymentTest, PaidOrdersAreGrantedAtTheNextLoginAndALimitHoldsAtTheGrant) {
  packs[1000013].limit = 1;
  Start();
  auto place = [&](int32_t pack) {
    net::C2S_PlaceAnOrder m;
    m.uid = std::string("p1");
    m.gifpackID = pack;
    m.gifpackNum = 1;
    const auto reply = Ask<net::S2C_PlaceAnOrder>(m);
    return reply && reply->rtCode == 2001 ? std::string(*reply->orderNumber) : std::string();
  };
  auto confirm = [&](const std::string& order) {
    net::C2S_PaymentSuccessful m;
    m.uid = std::string("p1");
    m.orderNumber = order;
    return Ask<net::S2C_PaymentSuccessful>(m);
  };
  auto login = [&] {
    devserver::LoginRequest request;
    request.parameters = {{"loginType", "-1"}, {"uid", "p1"}};
    request.isRelogin = true;
    const auto result = game->BeginLogin(1, request, {});
    EXPECT_TRUE(result && result->accepted);
    if (!result || !result->accepted) return -1;
    auto reply = net::NetSystemManager::Instance().GetProtocol(result->loginReply);
    const auto* accepted = dynamic_cast<const net::S2C_Login*>(reply.get());
    return accepted ? static_cast<int>(accepted->diamond) : -1;
  };

  // Paid, never confirmed, the server restarted: granted at the login, and only at the first.
  const std::string lost = place(1000003);
  ASSERT_FALSE(lost.empty());
  ASSERT_TRUE(game->orders().NotifyPaid(lost, 600));
  Start();
  EXPECT_EQ(login(), 110) << "the login reply shows the grant";
  EXPECT_EQ(login(), 110) << "granted once";
  EXPECT_EQ(Balance("p1", 0), 110);
  const auto late = confirm(lost);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->rtCode, 2001) << "a late confirmation answers as granted";
  EXPECT_EQ(*late->numArray, std::vector<int32_t>{60});
  EXPECT_EQ(Balance("p1", 0), 110);

  // An unpaid order of the once-per-account pack blocks nothing; two placed before either is
  // paid are both paid, and one is granted.
  const std::string unpaid = place(1000013);
  ASSERT_FALSE(unpaid.empty());
  const std::string first = place(1000013);
  const std::string second = place(1000013);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  ASSERT_TRUE(game->orders().NotifyPaid(first, 99));
  ASSERT_TRUE(game->orders().NotifyPaid(second, 99));
  EXPECT_EQ(confirm(first)->rtCode, 2001);
  EXPECT_EQ(Balance("p1", 0), 120);
  EXPECT_EQ(confirm(second)->rtCode, 4001) << "past the pack's limit";
  EXPECT_EQ(login(), 120) << "nor granted at a login";
  EXPECT_EQ(Balance("p1", 0), 120);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM orders WHERE gift_pack_id = 1000013 AND paid = 1 AND granted = 0 AND refused = 1"), 1)
      << "the refused order stays paid, recorded as refused";
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM orders WHERE refused = 1"), 1) << "nothing else is refused";
  EXPECT_EQ(confirm(second)->rtCode, 4001) << "a refused order stays refused";
  EXPECT_EQ(place(1000013), "") << "bought already";
}

// Every login lists the posters of the shipped rows, in their order (the client skips those
// whose pack is bought out).
TEST_F(ShopPaymentTest, TheLoginListsThePostersOfTheRows) {
  shippedRows = true;
  Start();
  devserver::LoginRequest request;
  request.parameters = {{"loginType", "-1"}, {"uid", "p1"}};
  request.isRelogin = true;
  const auto result = game->BeginLogin(1, request, {});
  ASSERT_TRUE(result && result->accepted);
  const auto reply = net::NetSystemManager::Instance().GetProtocol(result->loginReply);
  const auto* login = dynamic_cast<const net::S2C_Login*>(reply.get());
  ASSERT_TRUE(login && login->loginPosterID);
  EXPECT_EQ(*login->loginPosterID, (std::vector<net::String>{std::string("Poster_Spring"), std::string("Poster_Pass")}));
}

// The shipped rows: a pack is priced at its `Price` and grants its reward lists; a crystal
// pack (one money type, its amount and a bonus) grants the two together; the first week and month cards
// (`PayNum` 1) are sold once per account, across a restart.
TEST_F(ShopPaymentTest, GiftPacksComeFromTheRowsWithTheirLimits) {
  shippedRows = true;
  Start();
  const auto& offers = game->orders().offers();
  ASSERT_TRUE(offers.count(1000000));
  EXPECT_EQ(offers.at(1000000).priceFen, 600);
  ASSERT_EQ(offers.at(1000000).rewards.size(), 2u);
  EXPECT_EQ(offers.at(1000000).rewards[1].type, 30);
  EXPECT_EQ(offers.at(1000000).rewards[1].config, "1001");
  EXPECT_EQ(offers.at(1000000).limit, 0);
  for (int32_t crystal = 1000003; crystal <= 1000008; ++crystal) {
    ASSERT_TRUE(offers.count(crystal)) << crystal;
    ASSERT_EQ(offers.at(crystal).rewards.size(), 1u) << crystal;
    EXPECT_EQ(offers.at(crystal).rewards[0].type, 4) << crystal;
    // The shipped amounts: 180 + 18 for the first, 60 and 6 more for each next.
    EXPECT_EQ(offers.at(crystal).rewards[0].num, (180 + 60 * (crystal - 1000003)) * 11 / 10) << crystal;
  }
  EXPECT_EQ(offers.at(1000013).limit, 1);

  auto place = [&](int32_t pack) {
    net::C2S_PlaceAnOrder m;
    m.uid = std::string("p1");
    m.gifpackID = pack;
    m.gifpackNum = 1;
    return Ask<net::S2C_PlaceAnOrder>(m);
  };
  EXPECT_EQ(place(1000099)->rtCode, 4001) << "not offered";
  auto buy = [&](int32_t pack, int64_t price) {
    const auto placed = place(pack);
    EXPECT_EQ(placed->rtCode, 2001);
    EXPECT_TRUE(game->orders().NotifyPaid(*placed->orderNumber, price));
    net::C2S_PaymentSuccessful m;
    m.uid = std::string("p1");
    m.orderNumber = *placed->orderNumber;
    return Ask<net::S2C_PaymentSuccessful>(m);
  };
  const auto granted = buy(1000013, 1399);
  ASSERT_EQ(granted->rtCode, 2001);
  // The week card: its diamonds at once and its seven days of the daily chest.
  EXPECT_EQ(*granted->typeArray, (std::vector<int32_t>{0, 20}));
  EXPECT_EQ(*granted->numArray, (std::vector<int32_t>{60, 7}));
  EXPECT_EQ(Balance("p1", 0), 110);
  {
    net::C2S_MonthCardView view;
    view.uid = std::string("p1");
    const auto card = Ask<net::S2C_MonthCardView>(view);
    EXPECT_EQ(card->day, 7);
    EXPECT_EQ(card->boxState, 1) << "today's chest to claim";
  }
  ASSERT_EQ(granted->giftpackArray->size(), offers.size()) << "the complete list";
  for (const auto& pack : *granted->giftpackArray) {
    SCOPED_TRACE(pack->gifpackID);
    const bool once = pack->gifpackID == 1000013 || pack->gifpackID == 1000015;
    EXPECT_EQ(pack->totalbuyNum, once ? 1 : -1);
    EXPECT_EQ(pack->lavebuyNum, pack->gifpackID == 1000013 ? 0 : (once ? 1 : -1));
  }
  EXPECT_EQ(place(1000013)->rtCode, 4001) << "bought already";
  EXPECT_EQ(buy(1000000, 600)->rtCode, 2001) << "unlimited";
  EXPECT_EQ(buy(1000000, 600)->rtCode, 2001);
  Start();
  EXPECT_EQ(place(1000013)->rtCode, 4001) << "after a restart";
  EXPECT_EQ(place(1000015)->rtCode, 2001);
}

// The pack list gives each pack its place on the gift-pack window's benefit page as its row
// holds it (column, place in the column, kind), as a slot's view does: the shipped page's two
// large packs in its first column, the crystal page's packs on no column of it.
TEST_F(ShopPaymentTest, ThePackListPlacesEachPackOnTheBenefitPageByItsRow) {
  shippedRows = true;
  Start();
  net::C2S_PlaceAnOrder m;
  m.uid = std::string("p1");
  m.gifpackID = 1000001;
  m.gifpackNum = 1;
  const auto placed = Ask<net::S2C_PlaceAnOrder>(m);
  ASSERT_EQ(placed->rtCode, 2001);
  ASSERT_TRUE(game->orders().NotifyPaid(*placed->orderNumber, 199));
  net::C2S_PaymentSuccessful paid;
  paid.uid = std::string("p1");
  paid.orderNumber = *placed->orderNumber;
  const auto granted = Ask<net::S2C_PaymentSuccessful>(paid);
  ASSERT_EQ(granted->rtCode, 2001);
  ASSERT_TRUE(granted->giftpackArray);
  struct Place {
    int32_t pack, column, index, kind;
  };
  const Place places[] = {{1000000, 1, 1, 1}, {1000001, 1, 2, 1}, {1000003, 0, 1, 2}, {1000008, 0, 1, 2}, {1000013, 0, 1, 1}};
  for (const Place& want : places) {
    SCOPED_TRACE(want.pack);
    const auto pack = std::find_if(granted->giftpackArray->begin(), granted->giftpackArray->end(),
                                   [&](const auto& p) { return p && p->gifpackID == want.pack; });
    ASSERT_NE(pack, granted->giftpackArray->end());
    EXPECT_EQ((*pack)->ColumnType, want.column);
    EXPECT_EQ((*pack)->GiftPackIndex, want.index);
    EXPECT_EQ((*pack)->GiftPackType, want.kind);
  }
  for (const auto& pack : *granted->giftpackArray) {
    const auto row = game->config().GiftPack(pack->gifpackID);
    ASSERT_TRUE(row) << pack->gifpackID;
    EXPECT_EQ(pack->ColumnType, row->ColumnType) << pack->gifpackID;
    EXPECT_EQ(pack->GiftPackIndex, row->GiftPackIndex) << pack->gifpackID;
  }
}

// The recharge panel's packs beyond the gift-pack window's: the material pages and the six
// Christmas views, each charged its own row's price and never the price rounded to whole yuan.
TEST_F(ShopPaymentTest, TheRechargePanelsPacksAreSoldAtTheirRowsPriceInHundredths) {
  shippedRows = true;
  Start();
  const auto& offers = game->orders().offers();
  const std::pair<int32_t, int64_t> rechargePacks[] = {{1000017, 1799}, {1000018, 1899}, {10001009, 999}, {10001010, 1099},
                                               {10001011, 1199}, {10001012, 1299}, {10001013, 1399}, {10001014, 1499}};
  for (const auto& [pack, price] : rechargePacks) {
    SCOPED_TRACE(pack);
    ASSERT_TRUE(offers.count(pack));
    EXPECT_EQ(offers.at(pack).priceFen, price);
    net::C2S_PlaceAnOrder m;
    m.uid = std::string("p1");
    m.gifpackID = pack;
    m.gifpackNum = 1;
    const auto placed = Ask<net::S2C_PlaceAnOrder>(m);
    ASSERT_EQ(placed->rtCode, 2001);
    EXPECT_FALSE(game->orders().NotifyPaid(*placed->orderNumber, price / 100 * 100)) << "the whole-yuan charge";
    EXPECT_TRUE(game->orders().NotifyPaid(*placed->orderNumber, price));
    EXPECT_FALSE(game->orders().NotifyPaid(*placed->orderNumber, price)) << "a second confirmation";
  }
}

// A pack's reward that names a row (here a card) joins the family's rows, not the materials.
TEST_F(ShopPaymentTest, APacksCardJoinsTheCards) {
  packs[5000] = {100, {{7, "Fire_Card1", 1}, {0, "", 5}}};
  Start();
  net::C2S_PlaceAnOrder place;
  place.uid = std::string("p1");
  place.gifpackID = 5000;
  place.gifpackNum = 1;
  const auto placed = Ask<net::S2C_PlaceAnOrder>(place);
  ASSERT_EQ(placed->rtCode, 2001);
  ASSERT_TRUE(game->orders().NotifyPaid(*placed->orderNumber, 100));
  net::C2S_PaymentSuccessful confirm;
  confirm.uid = std::string("p1");
  confirm.orderNumber = *placed->orderNumber;
  EXPECT_EQ(Ask<net::S2C_PaymentSuccessful>(confirm)->rtCode, 2001);
  EXPECT_EQ(OwnedItems(game->store(), "p1", 7, "Fire_Card1"), 1);
  EXPECT_EQ(Balance("p1", 7), 0) << "not a material";
  EXPECT_EQ(Balance("p1", 0), 55);
}

// The forging shop sells the drawings that the smith's recipes wait for, at their slots' prices,
// only to an account whose rank opens it (or that earned its unlock elsewhere); a drawing bought
// makes its recipe forgeable. A refused request changes nothing.
TEST_F(ShopPaymentTest, TheForgingShopSellsTheRecipesDrawingsFromItsRankOn) {
  shippedRows = true;
  Start();
  PlayerLedger ledger(game->store());
  ASSERT_TRUE(ledger.Add("p1", 0, 10));
  ASSERT_TRUE(ledger.Add("p1", 101, 5));
  auto buy = [&](int index, int64_t listed) {
    net::C2S_ShopBuy m;
    m.uid = std::string("p1");
    m.outsideShopConfig = std::string("ForgingShop");
    m.index = index;
    m.curServerTime = listed;
    return Ask<net::S2C_ShopBuy>(m)->rtCode;
  };
  auto forge = [&](const std::string& recipe) {
    net::C2S_Forging m;
    m.uid = std::string("p1");
    m.ForgingItemId = recipe;
    m.ForgingItemNum = 1;
    return Ask<net::S2C_Forging>(m)->rtCode;
  };
  // Rank 3 does not open it, whatever the client asks.
  ledger.SetHunterLevel("p1", 3);
  EXPECT_EQ(List("p1", "ForgingShop")->rtCode, 4001);
  EXPECT_EQ(buy(0, nowSeconds * 1000), 4001);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM shop_offers WHERE uid = 'p1'"), 0) << "nothing drawn";

  ledger.SetHunterLevel("p1", 4);
  const auto list = List("p1", "ForgingShop");
  ASSERT_EQ(list->rtCode, 2001);
  struct Offer {
    int type, num, costType, costNum;
  };
  const Offer offered[] = {{203, 1, 0, 50}, {204, 1, 0, 80}, {205, 1, 0, 50}, {206, 1, 0, 50},
                           {207, 1, 0, 80}, {208, 1, 0, 50}, {209, 1, 0, 80}};
  ASSERT_EQ(list->shopDataArray->size(), std::size(offered));
  for (size_t i = 0; i < std::size(offered); ++i) {
    const auto& d = *list->shopDataArray->at(i);
    EXPECT_EQ(std::tuple(d.type, d.num, d.costType, d.costNum),
              std::tuple(offered[i].type, offered[i].num, offered[i].costType, offered[i].costNum))
        << i;
  }
  struct Step {
    const char* name;
    std::function<int16_t()> ask;
    int16_t code;
    int diamond, shotgunDrawing, swordDrawing, fragments;
  };
  const std::vector<Step> steps = {
      {"the shotgun without its drawing", [&] { return forge("Shotgun"); }, 4001, 60, 0, 0, 5},
      {"the sword's drawing, short of diamonds", [&] { return buy(1, list->curServerTime); }, 4010, 60, 0, 0, 5},
      {"the shotgun's drawing", [&] { return buy(0, list->curServerTime); }, 2001, 10, 1, 0, 5},
      {"the shotgun, short of diamonds", [&] { return forge("Shotgun"); }, 4010, 10, 1, 0, 5},
      {"the diamonds come", [&] { return ledger.Add("p1", 0, 100) ? int16_t{2001} : int16_t{0}; }, 2001, 110, 1, 0, 5},
      {"the shotgun", [&] { return forge("Shotgun"); }, 2001, 10, 1, 0, 0},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(step.ask(), step.code) << step.name;
    EXPECT_EQ(Balance("p1", 0), step.diamond) << step.name;
    EXPECT_EQ(Balance("p1", 203), step.shotgunDrawing) << step.name;
    EXPECT_EQ(Balance("p1", 204), step.swordDrawing) << step.name;
    EXPECT_EQ(Balance("p1", 101), step.fragments) << step.name;
  }
  EXPECT_EQ(Rows("SELECT num FROM shop_offers WHERE uid = 'p1' AND shop = 'ForgingShop' AND idx = 1"), 1)
      << "the refused drawing is still on sale";

  // The later recipes' drawings are on sale too: each recipe is refused until its drawing is
  // bought, and forged once it is held (with the recipe's costs at hand).
  const struct {
    int index, drawing;
    const char* recipe;
    std::vector<std::pair<int, int>> costs;  // money type, amount
  } later[] = {{2, 205, "Bow", {{0, 90}}},
               {3, 206, "Rifle", {{0, 110}, {101, 5}}},
               {4, 207, "SniperRifle", {{0, 150}, {4, 10}}},
               {5, 208, "Ax", {{0, 100}, {102, 5}}},
               {6, 209, "Hammer", {{0, 140}, {4, 10}}}};
  for (const auto& l : later) {
    SCOPED_TRACE(l.recipe);
    std::map<int, int> before;
    for (const auto& [type, amount] : l.costs) {
      before[type] = Balance("p1", type);
      ASSERT_TRUE(ledger.Add("p1", type, amount));
    }
    ASSERT_TRUE(ledger.Add("p1", 0, offered[l.index].costNum));
    EXPECT_EQ(forge(l.recipe), 4001) << "locked without its drawing";
    EXPECT_EQ(buy(l.index, list->curServerTime), 2001);
    EXPECT_EQ(Balance("p1", l.drawing), 1);
    EXPECT_EQ(forge(l.recipe), 2001);
    for (const auto& [type, amount] : l.costs) EXPECT_EQ(Balance("p1", type), before[type]) << type;
    EXPECT_EQ(Balance("p1", l.drawing), 1) << "a drawing is never spent";
  }

  // The unlock earned outside the rank rows opens it too.
  ASSERT_EQ(sqlite3_exec(game->store().Handle(), "INSERT INTO unlocks (uid, item) VALUES ('p2', 26);", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  net::C2S_ShopList other;
  other.uid = std::string("p2");
  other.outsideShopConfig = std::string("ForgingShop");
  EXPECT_EQ(Ask<net::S2C_ShopList>(other, "p2")->rtCode, 2001);
}

// Reward boxes of the rows below: 1001 holds 50 crystals and 20 diamonds, 1002 two of 1001 and 5
// diamonds, 1003 itself.
constexpr const char* kBoxRows = "1001$1$1$$$4;0$;$50;20$\n1002$1$1$$$30;0$1001;$2;5$\n1003$1$1$$$30$1003$1$\n";

using Goods = std::vector<std::tuple<int, std::string, int>>;
Goods GoodsOf(const std::vector<Reward>& rewards) {
  Goods out;
  for (const Reward& r : rewards) out.emplace_back(r.type, r.config, r.num);
  return out;
}

TEST(RewardBoxes, ABoxOpensIntoWhatItHoldsItsCountTimesOver) {
  testcommon::TempFolder rows{"box-rows"};
  std::ofstream(rows.Path() / "NewTreasureConfig.txt", std::ios::binary) << kBoxRows;
  const ServerConfig config(rows.Path().string());
  struct Case {
    const char* name;
    std::vector<Reward> rewards;
    std::optional<Goods> opened;
  };
  const std::vector<Case> cases = {
      {"no box", {{0, "", 5}, {7, "Fire_Card1", 1}}, Goods{{0, "", 5}, {7, "Fire_Card1", 1}}},
      {"three boxes", {{0, "", 5}, {30, "1001", 3}}, Goods{{0, "", 5}, {4, "", 150}, {0, "", 60}}},
      {"a box in a box", {{30, "1002", 1}}, Goods{{4, "", 100}, {0, "", 40}, {0, "", 5}}},
      {"an id that is not decimal", {{30, "x1", 1}}, std::nullopt},
      {"an id with a space", {{30, "1001 ", 1}}, std::nullopt},
      {"no id", {{30, "", 1}}, std::nullopt},
      {"an id without its row", {{0, "", 5}, {30, "77", 1}}, std::nullopt},
      {"a count past 32 bits", {{30, "1001", 50000000}}, std::nullopt},
      {"a box that holds itself", {{30, "1003", 1}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto opened = config.OpenBoxes(c.rewards);
    ASSERT_EQ(opened.has_value(), c.opened.has_value()) << c.name;
    if (opened) {
      EXPECT_EQ(GoodsOf(*opened), *c.opened) << c.name;
    }
  }
}

// A box never lands as a balance of its own, where nothing would ever open it.
TEST_F(ShopPaymentTest, ABoxNotOpenedIsNotGranted) {
  EXPECT_FALSE(GrantRewards(game->store(), "p1", {{0, "", 5}, {30, "1001", 1}}));
  EXPECT_EQ(Balance("p1", 30), 0);
  EXPECT_EQ(Balance("p1", 0), 50) << "all or nothing";
}

// A pack's reward box reaches the account as what it holds, and the confirmation names those
// goods, which the client adds to its balances; a pack whose box has no row is refused and
// stays paid.
TEST_F(ShopPaymentTest, APacksRewardBoxIsGrantedAndToldAsWhatItHolds) {
  std::ofstream(folder.Path() / "NewTreasureConfig.txt", std::ios::binary) << kBoxRows;
  packs[5001] = {100, {{0, "", 5}, {30, "1002", 1}}};
  packs[5002] = {100, {{0, "", 5}, {30, "77", 1}}};
  Start();
  auto buy = [&](int32_t pack) {
    net::C2S_PlaceAnOrder place;
    place.uid = std::string("p1");
    place.gifpackID = pack;
    place.gifpackNum = 1;
    const auto placed = Ask<net::S2C_PlaceAnOrder>(place);
    EXPECT_EQ(placed->rtCode, 2001);
    EXPECT_TRUE(game->orders().NotifyPaid(*placed->orderNumber, 100));
    net::C2S_PaymentSuccessful confirm;
    confirm.uid = std::string("p1");
    confirm.orderNumber = *placed->orderNumber;
    return Ask<net::S2C_PaymentSuccessful>(confirm);
  };
  const auto granted = buy(5001);
  ASSERT_EQ(granted->rtCode, 2001);
  EXPECT_EQ(*granted->typeArray, (std::vector<int32_t>{0, 4, 0, 0}));
  EXPECT_EQ(*granted->numArray, (std::vector<int32_t>{5, 100, 40, 5}));
  ASSERT_EQ(granted->configArray->size(), 4u);
  EXPECT_EQ(Balance("p1", 0), 100);
  EXPECT_EQ(Balance("p1", 4), 100);
  EXPECT_EQ(Balance("p1", 30), 0) << "no balance of boxes";

  EXPECT_EQ(buy(5002)->rtCode, 4001);
  EXPECT_EQ(Balance("p1", 0), 100) << "nothing of the refused pack";
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM orders WHERE gift_pack_id = 5002 AND paid = 1 AND granted = 0"), 1);
}

}  // namespace
}  // namespace gameserver
