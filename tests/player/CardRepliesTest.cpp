// The account store and the game server in one process for the card requests: a card composed
// and starred up, a star-up short of material refused, a deck page saved; a new login then shows
// the store what the server kept, equal to what the first store held.

#include <gtest/gtest.h>

#include <fstream>

#include "PlayerFixture.h"
#include "common/TempFolder.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "net/core/SampleValues.h"
#include "player/store/UserDataManager.h"
#include "server/devserver/gameserver/CardRecords.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace player {
namespace {

// The one material both cards cost. The server rows, the client tables, the ledger calls and the
// login all have to use this id, or the two sides count different balances.
constexpr int kFireShards = 101;

// Fire: top level 2 at 10, 20 and 40 shards; Ice: 5 shards. A page holds three cards.
gameserver::GameServerSettings CardServerRows(const testcommon::TempFolder& folder) {
  auto write = [&](const std::string& table, const std::string& rows) {
    // The temporary stream closes at the end of the statement, so each table is fully on disk
    // before the server is built from the folder.
    std::ofstream(folder.Path() / (table + ".txt"), std::ios::binary) << rows << "\n";
  };
  write("BaseSettingConfig", "NormalNewCardPackageCardNum$0$0$3$$$$");
  // The price list is indexed by the level reached: for Fire 10 composes it at level 0, 20 buys
  // level 1 and 40 level 2. SetUp repeats these prices in the client's tables; both copies have to
  // agree, since each side works out the charge from its own.
  write("NewCardPackageConfig", "Fire$0$0$0$2$101$10;20;40$0$0$$$$\nIce$0$0$0$0$101$5$0$0$$$$");
  gameserver::GameServerSettings s;
  s.configDirectory = folder.Path().string();
  return s;
}

// Holds the server, its ledger and up to two client stores, each store on its own transport and
// manager. Nothing travels by itself: a request stays recorded in the transport until Ask carries
// it to the server and brings the replies back.
class CardRepliesTest : public test::PlayerTablesFixture {
 protected:
  void SetUp() override {
    PlayerTablesFixture::SetUp();
    Table("MaterialConfig", {{"101", {}}});
    Table("CardConfig", {{"Fire", {}}, {"Ice", {}}});
    Table("NewCardPackageConfig",
          {{"Fire", {{"Level", "2"}, {"MaterialConfig", "101"}, {"LevelUpNeedMaterialNum", "10;20;40"}}},
           {"Ice", {{"Level", "0"}, {"MaterialConfig", "101"}, {"LevelUpNeedMaterialNum", "5"}}}});
    ReloadTables();
    gameserver::Account a;
    a.uid = "u1";
    a.createdAt = 1;
    ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    // 25 shards pay for Fire's 10 and leave 15, which is short of the 20 for level 1.
    ASSERT_TRUE(ledger.Add("u1", kFireShards, 25));
    // Comes last because LoggedIn copies the account's cards and balance as they stand at that
    // moment.
    store = LoggedIn(transport, net);
  }
  void TearDown() override {
    store.reset();
    again.reset();
    PlayerTablesFixture::TearDown();
  }
  // A store on a login carrying the server's card rows and shard balance.
  std::unique_ptr<UserDataManager> LoggedIn(net::testing::RecordingRoomTransport& t, net::NetSystemManager& n) {
    n.Init(t);
    UserDataServices s;
    s.localUserId = [] { return std::string("u1"); };
    auto made = std::make_unique<UserDataManager>(n, std::move(s));
    net::S2C_Login login;
    net::SampleOptions options;
    options.arrayLength = 0;
    // The sample fill writes the whole message, so the fields that matter are set after it.
    net::FillSample(login, options);
    login.rtCode = 2001;
    login.uid = std::string("u1");
    login.nickname = std::string("Ann");
    login.version = std::string("1.0");
    // Read from the server's own records, so a second login shows what the requests really saved.
    gameserver::CardRecords(game.store()).FillLogin("u1", login);
    auto shards = std::make_shared<net::MaterialData>();
    shards->id = kFireShards;
    shards->num = ledger.Balance("u1", kFireShards);
    login.materialData = std::vector<std::shared_ptr<net::MaterialData>>{shards};
    t.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(login));
    // EXPECT, not ASSERT: a fatal assertion returns without a value and does not compile in a
    // function that returns one.
    EXPECT_FALSE(made->loginFillRefused());
    return made;
  }
  // Sends a request from the first store and hands it the server's replies.
  void Ask(net::BaseProtocol& request) {
    ASSERT_EQ(net.SendMessage(request, false), net::SendResult::Sent);
    // answered_ survives between calls, so each recorded frame reaches the server once. The size
    // is read again on each pass, so a frame the store sends while taking a reply is answered too.
    for (; answered_ < transport.operations.size(); ++answered_) {
      const auto& frame = transport.operations[answered_].parameters.at(net::NetSystemManager::kFrameParameterKey);
      for (const auto& reply : game.HandleMessage("u1", frame, "")) {
        transport.Receive(net::NetSystemManager::kServerEventCode, reply);
      }
    }
  }
  void LevelCard(const char* card) {
    // The same request composes a card not yet owned and stars up an owned one.
    net::C2S_LevelCard m;
    m.uid = std::string("u1");
    m.newCardPackageConfig = std::string(card);
    Ask(m);
  }
  static int Shards(UserDataManager& s) {
    const auto it = s.data().materialDic.find(kFireShards);
    return it == s.data().materialDic.end() ? 0 : it->second;
  }
  static std::vector<std::string> Page(UserDataManager& s, int index) {
    std::vector<std::string> out;
    const auto& cards = s.data().newCardPackageData->GetPageData(index).newCardPackageConfig;
    // An absent list reads as an empty page and a null name as an empty string.
    for (const net::String& c : cards.value_or(std::vector<net::String>{})) out.push_back(c.value_or(""));
    return out;
  }

  testcommon::TempFolder folder{"card-replies"};
  // Built after folder, because CardServerRows writes the tables into it, and before ledger, which
  // works on this server's store.
  gameserver::GameServer game{CardServerRows(folder)};
  gameserver::PlayerLedger ledger{game.store()};
  net::testing::RecordingRoomTransport transport, transportAgain;
  net::NetSystemManager net, netAgain;
  std::unique_ptr<UserDataManager> store, again;

 private:
  size_t answered_ = 0;
};

TEST_F(CardRepliesTest, ACardComposedStarredUpAndRefusedIsTheSameOnBothSidesAfterANewLogin) {
  ASSERT_EQ(Shards(*store), 25);
  LevelCard("Fire");  // composed for 10
  EXPECT_EQ(store->data().newCardPackageData->GetCardLevel("Fire"), 0);
  EXPECT_EQ(Shards(*store), 15);
  LevelCard("Fire");  // level 1 costs 20: refused
  EXPECT_EQ(store->data().newCardPackageData->GetCardLevel("Fire"), 0);
  EXPECT_EQ(Shards(*store), 15);
  LevelCard("Ice");  // composed for 5, already at its top level
  // Ice has a single price, so this second request finds no next level and takes nothing: 15 - 5 =
  // 10.
  LevelCard("Ice");
  EXPECT_EQ(store->data().newCardPackageData->GetCardLevel("Ice"), 0);
  EXPECT_EQ(Shards(*store), 10);
  // Added on the server and in the store separately, since no message carries this gain. 10 + 10
  // is exactly the price of level 1.
  ASSERT_TRUE(ledger.Add("u1", kFireShards, 10));
  store->AddOutsideType(kFireShards, "", 10);
  LevelCard("Fire");  // level 1 for 20
  EXPECT_EQ(store->data().newCardPackageData->GetCardLevel("Fire"), 1);
  EXPECT_EQ(Shards(*store), 0);

  // A page edited: added, reordered, one removed, saved; a forged one refused.
  for (const std::vector<std::string>& list :
       {std::vector<std::string>{"Fire"}, {"Fire", "Ice"}, {"Ice", "Fire"}, {"Ice", "Fire", "Fire"}}) {
    net::C2S_ChangeNewCardPage m;
    m.uid = std::string("u1");
    m.index = 1;
    m.newCardPackageConfig = std::vector<net::String>(list.begin(), list.end());
    Ask(m);
  }
  // The forged list has three cards and would fit the page; it fails for naming Fire twice, and
  // the list saved before it stays.
  EXPECT_EQ(Page(*store, 1), (std::vector<std::string>{"Ice", "Fire"}));

  again = LoggedIn(transportAgain, netAgain);
  for (const char* card : {"Fire", "Ice"}) {
    EXPECT_EQ(again->data().newCardPackageData->GetCardLevel(card),
              store->data().newCardPackageData->GetCardLevel(card)) << card;
  }
  EXPECT_EQ(Shards(*again), Shards(*store));
  // Fatal on a mismatch, because the loop below uses one index for both lists.
  ASSERT_EQ(again->data().newCardPackageData->newCardPageDataList.size(),
            store->data().newCardPackageData->newCardPageDataList.size());
  for (int i = 0; i < static_cast<int>(store->data().newCardPackageData->newCardPageDataList.size()); ++i) {
    EXPECT_EQ(Page(*again, i), Page(*store, i)) << i;
  }
}

}  // namespace
}  // namespace player
