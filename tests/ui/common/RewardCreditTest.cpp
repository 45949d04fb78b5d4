// Every reward a panel reveals is credited to the account exactly once: by the account store,
// from the server's reply to the store's own request. The reveal itself (`UIUtils::NewOpenBox`)
// never adds to the balances, and a copy of a waited reply that no request asked for changes
// nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "player/store/UserDataManager.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/UIUtils.h"

namespace ui::test {
namespace {

constexpr int kDiamonds = 30;
constexpr int kCrystals = 4;

// What the server granted: diamonds and magic crystals.
net::Record<net::S2C_OpenBox> ServerGrant(int boxId = 0) {
    auto box = std::make_shared<net::S2C_OpenBox>();
    box->rtCode = net::ApiMessage::kSuccess;
    box->boxID = boxId;
    box->typeArray = std::vector<int32_t>{0, 4};
    box->configArray = std::vector<net::String>{std::string(), std::string()};
    box->numArray = std::vector<int32_t>{kDiamonds, kCrystals};
    return box;
}

using Replies = std::vector<std::shared_ptr<net::BaseProtocol>>;

template <class M>
std::shared_ptr<M> Answered() {
    auto m = std::make_shared<M>();
    m->rtCode = net::ApiMessage::kSuccess;
    return m;
}

// One panel's flow: the request its button sends through the store, and the server's replies.
struct Flow {
    const char* name;
    std::function<bool(player::UserDataManager&)> ask;
    std::function<Replies()> replies;
    bool waited;  // the store takes the bundle only for its own request
};

Replies OneReply(std::shared_ptr<net::BaseProtocol> m) { return {std::move(m)}; }

// A reply that carries the grant as its item record.
template <class M>
Replies ItemReply() {
    auto m = Answered<M>();
    m->itemData = ServerGrant();
    return OneReply(m);
}

// A reply that carries the grant's lists as its own.
template <class M>
std::shared_ptr<M> ListsReply() {
    auto m = Answered<M>();
    const auto grant = ServerGrant();
    m->typeArray = grant->typeArray;
    m->configArray = grant->configArray;
    m->numArray = grant->numArray;
    return m;
}

// The reply to a login on a new connection: an empty account.
net::S2C_Login NewLogin() {
    net::S2C_Login login;
    login.rtCode = net::ApiMessage::kSuccess;
    login.moneyData = std::make_shared<net::MoneyData>();
    login.roleData = std::vector<net::Record<net::S2C_RoleData>>{};
    login.shortcutUseDataArray = std::vector<net::Record<net::S2C_ShortcutUseData>>{};
    return login;
}

const Flow kFlows[] = {
    {"hunter rank box", [](auto& s) { return s.AskHunterRise(); },
     [] {
         auto m = Answered<net::S2C_LevelUpHunter>();
         m->curHunterLevel = 1;
         m->openBoxData = ServerGrant(3001);
         return OneReply(m);
     },
     true},
    {"tower chest", [](auto& s) { return s.OpenTowerChest(4001, false); },
     [] {
         auto m = Answered<net::S2C_TowerOpenTreasure>();
         m->itemData = ServerGrant(4001);
         return OneReply(m);
     },
     true},
    {"deep-dark tower chest", [](auto& s) { return s.OpenTowerChest(4002, true); },
     [] {
         auto m = Answered<net::S2C_DeepDarOpenTreasure>();
         m->itemData = ServerGrant(4002);
         return OneReply(m);
     },
     true},
    {"abyss box", [](auto& s) { return s.OpenAbyssBox(); },
     [] {
         auto m = Answered<net::S2C_GetAbyssBox>();
         m->boxData = ServerGrant();
         m->abyssBoxInfoData = std::make_shared<net::S2C_AbyssBoxInfoData>();
         return OneReply(m);
     },
     true},
    {"activeness box", [](auto& s) { return s.OpenActiveBox(2); },
     [] {
         auto m = Answered<net::S2C_OpenActiveBox>();
         m->openBoxData = ServerGrant();
         m->activeBoxState = std::vector<int32_t>{2, 2, 2, 1};
         return OneReply(m);
     },
     true},
    {"memoir share", [](auto& s) { return s.ClaimMemoirShareReward(); }, [] { return ItemReply<net::S2C_MemoirsShareReward>(); }, true},
    {"mail attachment", [](auto& s) { return s.ClaimMailAttachment(7); },
     [] {
         auto claim = Answered<net::S2C_OpenMailTreasure>();
         claim->mailId = 7;
         return Replies{claim, ServerGrant()};
     },
     true},
    {"shop purchase", [](auto& s) { return s.BuyShopGoods("MagicShop", 1, 0, 1, 0); },
     [] {
         auto m = Answered<net::S2C_ShopBuy>();
         m->outsideShopConfig = std::string("MagicShop");
         m->index = 1;
         m->type = ServerGrant()->typeArray;
         m->config = ServerGrant()->configArray;
         m->Num = ServerGrant()->numArray;
         m->shopData = std::make_shared<net::ShopData>();
         return OneReply(m);
     },
     false},  // the goods of every purchase reply, as the shop's rules have it
    {"first recharge day", [](auto& s) { return s.ClaimFirstRecharge(1); },
     [] {
         auto m = Answered<net::S2C_FirstRechargeGetReward>();
         m->getType = std::vector<int32_t>{1, 0, 0};
         m->day = 1;
         m->itemData = ServerGrant(210000);
         return OneReply(m);
     },
     true},
    {"rebate box", [](auto& s) { return s.ClaimRebate(0, 0); },
     [] {
         auto m = Answered<net::S2C_GetRebateReward>();
         m->itemData = ServerGrant();
         m->buyGiftInfoData = std::make_shared<net::S2C_BuyGiftInfo>();
         return OneReply(m);
     },
     true},
    {"achievement chest", [](auto& s) { return s.OpenAchievementChest(10001); },
     [] {
         auto chest = Answered<net::S2C_OpenAchievementTreasure>();
         chest->wearAchievementId = 10001;
         return Replies{chest, ServerGrant()};
     },
     true},
    {"free gift pack", [](auto& s) { return s.ClaimGiftPackForFree(1000013, 0); }, [] { return OneReply(ServerGrant()); },
     true},
    {"month card chest", [](auto& s) { return s.ClaimMonthCardChest(); }, [] { return OneReply(ServerGrant()); }, true},
    {"astrolabe box", [](auto& s) { return s.OpenAstrolabeBox(); }, [] { return OneReply(ServerGrant()); }, true},
    {"war token", [](auto& s) { return s.ClaimWartoken(1, 2, false, false); },
     [] { return OneReply(ListsReply<net::S2C_WartokenGain>()); }, true},
    {"fire book task", [](auto& s) { return s.CollectFireBookTask(0); }, [] { return ItemReply<net::S2C_FireBookGetReward>(); }, true},
    {"fire book box", [](auto& s) { return s.OpenFireBookBox(); },
     [] {
         auto m = ListsReply<net::S2C_FireBookGetBox>();
         m->boxStateArray = std::vector<int32_t>{2, 0};
         return OneReply(m);
     },
     true},
    {"anniversary cake", [](auto& s) { return s.ClaimAnniversaryCake(); }, [] { return ItemReply<net::S2C_AnniversaryCakeInfoData>(); }, true},
    // The sign-in's reply answers the panel's own request; the store takes every one.
    {"daily check-in", [](auto&) { return true; },
     [] {
         auto m = Answered<net::S2C_DailySign>();
         m->itemData = ServerGrant();
         return OneReply(m);
     },
     false},
};

class RewardCredit : public ::testing::Test {
protected:
    void SetUp() override {
        player::UserDataServices services;
        services.localUserId = [] { return std::string("me"); };
        services.isConnected = [] { return true; };
        services.hasRoomMatchManager = [] { return false; };
        store = std::make_unique<player::UserDataManager>(net, services);
        net.Init(transport);
        UIUtils::SetAccount(store.get());
    }
    void TearDown() override {
        UIUtils::SetAccount(&tables.store);
        store.reset();
    }
    void Deliver(net::BaseProtocol& m) {
        transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(m));
    }

    CommonTables tables;
    net::testing::RecordingRoomTransport transport;  // outlives the net system that sends through it
    net::NetSystemManager net;
    std::unique_ptr<player::UserDataManager> store;
};

TEST_F(RewardCredit, EachRevealedRewardIsCreditedOnceFromTheServersReply) {
    for (const Flow& flow : kFlows) {
        SCOPED_TRACE(flow.name);
        const int diamonds = store->diamond(), crystals = store->crystal();
        ASSERT_TRUE(flow.ask(*store));
        const Replies replies = flow.replies();
        for (const auto& m : replies) Deliver(*m);
        EXPECT_EQ(store->diamond(), diamonds + kDiamonds) << "credited on the reply, not at a later login";
        EXPECT_EQ(store->crystal(), crystals + kCrystals);

        // The panel's reveal of the same bundle (here without the popup's view).
        const auto bundle = ServerGrant();
        EXPECT_TRUE(UIUtils::NewOpenBox(0, bundle->typeArray, bundle->configArray, bundle->numArray, true, false));
        EXPECT_EQ(store->diamond(), diamonds + kDiamonds) << "the reveal adds nothing";

        if (!flow.waited) continue;
        for (const auto& m : replies) Deliver(*m);
        EXPECT_EQ(store->diamond(), diamonds + kDiamonds) << "a copy no request waits for";
        EXPECT_EQ(store->crystal(), crystals + kCrystals);
    }
}

// A request of a connection that is gone gets no reply. Its wait is forgotten when the account
// is cleared or a new login comes, whatever the kind of the request: a reply of its kind that
// comes anyway credits nothing, and the same ask afterwards is sent and credited once.
TEST_F(RewardCredit, ARequestLostWithItsConnectionHoldsNothingAfterTheNextLogin) {
    struct Forget {
        const char* name;
        std::function<void(player::UserDataManager&)> run;
    };
    const Forget forgets[] = {
        {"a new login",
         [](player::UserDataManager& s) {
             s.OnLoginCallBack(NewLogin());
             EXPECT_FALSE(s.loginFillRefused());
         }},
        {"a cleared account", [](player::UserDataManager& s) { s.ClearCacheUserData(); }},
    };
    for (const Forget& forget : forgets) {
        for (const Flow& flow : kFlows) {
            if (!flow.waited) continue;
            SCOPED_TRACE(std::string(forget.name) + ", " + flow.name);
            ASSERT_TRUE(flow.ask(*store));
            forget.run(*store);
            const int diamonds = store->diamond(), crystals = store->crystal();
            for (const auto& m : flow.replies()) Deliver(*m);
            EXPECT_EQ(store->diamond(), diamonds) << "a reply nobody asked for since";
            EXPECT_EQ(store->crystal(), crystals);

            ASSERT_TRUE(flow.ask(*store)) << "the lost request does not block the same ask";
            for (const auto& m : flow.replies()) Deliver(*m);
            EXPECT_EQ(store->diamond(), diamonds + kDiamonds);
            EXPECT_EQ(store->crystal(), crystals + kCrystals);
        }
    }
}

// Asks refused while another waits: after the next login a lost one no longer holds them.
TEST_F(RewardCredit, ALostRequestBlocksNoAskThatWaitsForItAfterTheNextLogin) {
    struct Case {
        const char* name;
        std::function<bool(player::UserDataManager&)> lost;
        std::function<bool(player::UserDataManager&)> next;
    };
    const auto refresh = [](player::UserDataManager& s) { return s.RefreshGiftPack(1); };
    const auto astrolabe = [](player::UserDataManager& s) { return s.OpenAstrolabeBox(); };
    const Case cases[] = {
        {"a gift-pack refresh, then another", refresh, refresh},
        {"an astrolabe box, then another", astrolabe, astrolabe},
        {"a mail claim, then an astrolabe box", [](auto& s) { return s.ClaimMailAttachment(7); }, astrolabe},
        {"a month card chest, then an astrolabe box", [](auto& s) { return s.ClaimMonthCardChest(); }, astrolabe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.lost(*store));
        EXPECT_FALSE(c.next(*store)) << "held while the first waits";
        store->OnLoginCallBack(NewLogin());
        EXPECT_TRUE(c.next(*store));
        store->ClearCacheUserData();
    }
}

TEST_F(RewardCredit, ARefusedRankRiseCreditsNothingAndTheNextGrantedOneItsBox) {
    ASSERT_TRUE(store->AskHunterRise());
    auto refused = std::make_shared<net::S2C_LevelUpHunter>();
    refused->rtCode = 5001;
    refused->openBoxData = ServerGrant(3001);  // a box record filled in, though nothing was granted
    Deliver(*refused);
    EXPECT_EQ(store->diamond(), 0);
    EXPECT_EQ(store->data().hunterLevel, 0);

    ASSERT_TRUE(store->AskHunterRise());
    auto granted = Answered<net::S2C_LevelUpHunter>();
    granted->curHunterLevel = 1;
    granted->openBoxData = ServerGrant(3001);
    Deliver(*granted);
    EXPECT_EQ(store->diamond(), kDiamonds);
    EXPECT_EQ(store->data().hunterLevel, 1);
}

}  // namespace
}  // namespace ui::test
