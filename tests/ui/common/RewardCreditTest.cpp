// Every reward a panel reveals is credited to the account exactly once: by the account store,
// from the server's reply to the store's own request. The reveal itself (`UIUtils::NewOpenBox`)
// never adds to the balances, and a copy of a waited reply that no request asked for changes
// nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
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
    {"memoir share", [](auto& s) { return s.ClaimMemoirShareReward(); },
     [] {
         auto m = Answered<net::S2C_MemoirsShareReward>();
         m->itemData = ServerGrant();
         return OneReply(m);
     },
     true},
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

// A request of a connection that is gone gets no reply: once its wait is forgotten (a cleared
// account, as at a new login), a reply of its kind that comes anyway credits nothing. (The flows
// counted by request kind; the others wait by their own records.)
TEST_F(RewardCredit, AWaitForgottenWithItsConnectionTakesNoLaterReply) {
    for (const Flow& flow : std::span(kFlows, 4)) {
        SCOPED_TRACE(flow.name);
        const int diamonds = store->diamond();
        ASSERT_TRUE(flow.ask(*store));
        store->ClearCacheUserData();
        for (const auto& m : flow.replies()) Deliver(*m);
        EXPECT_EQ(store->diamond(), diamonds);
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
