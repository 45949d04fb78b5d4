/*
 * Plays the server against the hunter info popup: a test fills the account in `store`, opens the
 * popup, and checks what it draws and what it sends. Replies go in through `Deliver`, which
 * encodes them and passes them to the recording transport, so they reach the panel through the
 * network manager's own decoding. Requests come back out through `Sent`, which decodes the
 * recorded operations. The account and the preferences are installed as process-wide pointers, so
 * teardown has to unhook them before the objects behind them are freed. Between steps the tests
 * call `Settle` or `Run` to let frames pass, as the panel's state follows engine time.
 */
#include "ui/daily/HuntingInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/prefs/PlayerPrefsManager.h"
#include "net/NetSystemManager.h"
#include "platform/engine/Preferences.h"
#include "net/RecordingRoomTransport.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/daily/RegisterDaily.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/RegisterSocial.h"
#include "ui/shop/TransferViews.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

// The hunter info popup over the content builder's bundles and an account store of its own
// (user id "me"); the replies are the server's as a transfer player would get them.
class HuntingInfoPanel : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterSocialPanels();
        RegisterDailyPanels();
        // Five thresholds, one for each entry of activeBoxState; the first, 20, is the boundary
        // that the bounty dot cases probe with 19 and 20.
        tables->Table("TaskConfig", {{"1", {{"ActiveValue", "20;40;60;80;100"}}}});
        // What the transfer pages draw of the replies below.
        tables->Table("SkinConfig", {{"Mage1", {{"Name_I2Localize", "Mage1"}}}});
        tables->Table("CardConfig", {{"1001", {{"Name_I2Localize", "Card1001"}}}});
        tables->Table("NewCardPackageConfig", {{"1001", {{"Rarity", "3"}, {"NewCardTypeConfig", "1"}}}});
        tables->Table("NewCardTypeConfig", {{"1", {{"CardBackSprite", "Card/back_1"}}}});
        tables->Load();
        player::UserDataServices services = ConnectedPlayerServices();
        store = std::make_unique<player::UserDataManager>(tables->net, services);
        // The account is handed over as a bare pointer while `store` keeps ownership, so TearDown
        // points UIUtils back at the base fixture's store before it resets this one.
        UIUtils::SetAccount(store.get());
        tables->net.Init(transport);
        // A store of the test's own: creation writes the gift-pack flags.
        prefsFile = std::filesystem::temp_directory_path() /
                    (std::string("hunting_info_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        // A file left behind by an aborted run would supply flags that the gift pack test expects
        // to be missing.
        std::filesystem::remove(prefsFile);
        prefs = std::make_unique<engine::Preferences>(prefsFile);
        core::PlayerPrefsManager::SetStore(prefs.get());
    }
    void TearDown() override {
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            // Only popups that were opened are cached; the others give null and are skipped.
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        // This frame runs while the account and the preferences are still installed, so anything
        // the destroyed popups touch in it is still there.
        world.Frame();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        // Cleared before `prefs` is freed, or the manager would be left with a dangling pointer.
        core::PlayerPrefsManager::SetStore(nullptr);
        prefs.reset();
        std::filesystem::remove(prefsFile);
        CommonPopupWorld::TearDown();
    }
    // Takes a non-const reference, so callers need a named message and cannot pass
    // `TransferView(10)` directly.
    void Deliver(net::BaseProtocol& m) {
        transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(m));
    }
    // Counts the recorded operations whose decoded message is an M. The record is not cleared
    // between openings, so the result is a running total for the whole test. A frame that decodes
    // to null counts as no match, while an operation without the frame parameter makes `at` throw.
    template <class M>
    std::size_t Sent() {
        std::size_t n = 0;
        for (const auto& op : transport.operations) {
            std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(op.parameters.at(net::NetSystemManager::kFrameParameterKey));
            n += dynamic_cast<M*>(m.get()) != nullptr;
        }
        return n;
    }
    // Replaces the whole transfer record, so every field but the kind returns to its default.
    void MakeTransferPlayer(int kind) {
        auto t = std::make_shared<net::S2C_TransferRewardView>();
        t->transferPlayer = kind;
        store->mutableData().transferData = t;
    }
    // An accepted reply (rtCode 2001) with one skin, one orange card and one filled reward box.
    // The arrays run in parallel: rewardSkinNums[0] belongs to "Mage1" and its 0 means not yet
    // taken, and rewardOrangeCardNums[0] belongs to card "1001". rewardNums says which boxes were
    // received, here the first alone.
    static net::S2C_TransferRewardView TransferView(int64_t residue) {
        net::S2C_TransferRewardView v;
        v.rtCode = 2001;
        v.transferPlayer = 2;
        v.day = 2;
        v.skinNum = 1;
        v.residueTime = residue;
        v.rewardNums = std::vector<int32_t>{1, 0, 0};
        v.rewardSkins = std::vector<net::String>{std::string("Mage1")};
        v.rewardSkinNums = std::vector<int32_t>{0};
        v.rewardOrangeCards = std::vector<net::String>{std::string("1001")};
        v.rewardOrangeCardNums = std::vector<int32_t>{3};
        auto box = std::make_shared<net::TransferRewardData>();
        box->nums = std::vector<int32_t>{5, 6};
        v.rewardArray = std::vector<std::shared_ptr<net::TransferRewardData>>{box};
        return v;
    }
    HuntingInfoNotification& Info() { return Panel<HuntingInfoNotification>(UINotificationUtil::HuntingInfoNotification); }
    // Gives the index of the active page, or -1 when none is active. The loop does not stop at a
    // hit, so the highest active index is the one returned.
    int ShownPage() {
        int shown = -1;
        for (std::size_t i = 0; i < 6; ++i) {
            if (Info().Page(i).ActiveSelf()) shown = static_cast<int>(i);
        }
        return shown;
    }
    std::string TabSprite(std::size_t i) { return social::SpritePathOf(Info().Tab(i)); }

    net::testing::RecordingRoomTransport transport;
    std::unique_ptr<player::UserDataManager> store;
    std::filesystem::path prefsFile;
    std::unique_ptr<engine::Preferences> prefs;
};

TEST_F(HuntingInfoPanel, APageIsSelectedAndTheLastOneReopened) {
    ShowHuntingInfoNotification(-1);
    Settle();
    EXPECT_EQ(ShownPage(), 0) << "the first opening with a negative page shows page 0";
    EXPECT_EQ(Sent<net::C2S_OpenTaskView>(), 1u);
    // Button names count from 1 and pages from 0, so Btn3 opens page 2.
    UIDriver::ForPopup(UINotificationUtil::HuntingInfoNotification).Click("Background/BtnArray/Btn3");
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_EQ(TabSprite(2), "HuntingInfoNotification/navWoodenBarMid_select");
    EXPECT_EQ(TabSprite(0), "HuntingInfoNotification/navWoodenBarMid");
    UINotificationUtil::HideNotification(UINotificationUtil::HuntingInfoNotification);
    Settle();
    ShowHuntingInfoNotification(-1);
    Settle();
    EXPECT_EQ(ShownPage(), 2) << "kept while hidden";
    // The index is not clamped to the last page: 9 matches none of the six, so every page is off
    // and no tab has the selected sprite.
    ShowHuntingInfoNotification(9);
    Settle();
    EXPECT_EQ(ShownPage(), -1) << "a page beyond the last shows none";
    for (std::size_t i = 0; i < Info().TabCount(); ++i) EXPECT_EQ(TabSprite(i), "HuntingInfoNotification/navWoodenBarMid") << i;
}

TEST_F(HuntingInfoPanel, TheTransferTabsAndRequestFollowTheTransferKind) {
    // Kind 1 shows just the middle transfer tab and kind 2 all three. Kind 3 shows none and yet
    // sends the request, so the tabs and the request are decided separately.
    const struct {
        int kind;  // -1: no transfer data
        std::vector<bool> transferTabs;
        std::size_t requests;
    } cases[] = {{-1, {false, false, false}, 0}, {0, {false, false, false}, 0}, {1, {false, true, false}, 1},
                 {2, {true, true, true}, 1}, {3, {false, false, false}, 1}};
    // Expected running total, matching how `Sent` counts: 0, 0, 1, 2, 3 after the five cases.
    std::size_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("transfer kind " + std::to_string(c.kind));
        if (c.kind < 0) store->mutableData().transferData.reset();
        else MakeTransferPlayer(c.kind);
        ShowHuntingInfoNotification(0);
        Settle();
        ASSERT_EQ(Info().TabCount(), 6u);
        // The transfer tabs are the last three of six, so transferTabs[0] is tab 3.
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Info().Tab(i + 3).ActiveSelf(), c.transferTabs[i]) << i;
        asked += c.requests;
        EXPECT_EQ(Sent<net::C2S_TransferRewardView>(), asked);
        // Hidden after each case so that the next one goes through a full opening, where tabs and
        // request are decided.
        UINotificationUtil::HideNotification(UINotificationUtil::HuntingInfoNotification);
        Settle();
    }
}

TEST_F(HuntingInfoPanel, TwoTransferRepliesWhileShownCountDownOneASecondAndHidingStopsIt) {
    MakeTransferPlayer(2);
    ShowHuntingInfoNotification(3);
    Settle();
    net::S2C_TransferRewardView first = TransferView(10);
    Deliver(first);
    net::S2C_TransferRewardView second = TransferView(10);
    Deliver(second);
    EXPECT_EQ(Info().remainTime(), 10);
    EXPECT_EQ(Info().day(), 2);
    EXPECT_EQ(Info().skinIdArray(), std::vector<std::string>{"Mage1"});
    EXPECT_EQ(Info().orangeCardList(), std::vector<std::string>{"1001"});
    EXPECT_EQ(Info().transferRewardDic().at(0), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(Info().isGetBoxArray(), (std::vector<int32_t>{1, 0, 0}));
    // Three whole seconds pass, so 10 becomes 7; a second countdown left running by the second
    // reply would bring it to 4. The half second keeps the check away from a tick.
    Run(3.5f);
    EXPECT_EQ(Info().remainTime(), 7) << "one countdown, not two";
    UINotificationUtil::HideNotification(UINotificationUtil::HuntingInfoNotification);
    Run(3.0f);
    EXPECT_EQ(Info().remainTime(), 7) << "stopped on hiding";
    // A residue of 1 differs from the 7 on display, so a reply that got through would be noticed.
    net::S2C_TransferRewardView late = TransferView(1);
    Deliver(late);
    EXPECT_EQ(Info().remainTime(), 7) << "a reply while hidden is not listened to";

    ShowHuntingInfoNotification(3);
    Settle();
    // Starting from 1, the 3.5 seconds below hold more ticks than there is time left; without the
    // floor the value would reach -2.
    net::S2C_TransferRewardView shortOne = TransferView(1);
    Deliver(shortOne);
    Run(3.5f);
    EXPECT_EQ(Info().remainTime(), 0) << "never below 0";
    net::S2C_TransferRewardView refused = TransferView(50);
    // The code alone marks the refusal. The body still carries 50 seconds, which would replace the
    // 0 if the panel read it.
    refused.rtCode = 4001;
    Deliver(refused);
    EXPECT_EQ(Info().remainTime(), 0) << "a refusal changes nothing";
}

TEST_F(HuntingInfoPanel, TheTransferPagesDrawTheRepliesAsTheHubsDo) {
    MakeTransferPlayer(2);
    ShowHuntingInfoNotification(3);
    Settle();
    // 90061 seconds are 86400 + 3600 + 60 + 1, so days, hours, minutes and seconds are all nonzero
    // in the text.
    net::S2C_TransferRewardView view = TransferView(90061);
    view.day = 14;
    Deliver(view);
    Settle();
    // Kept well under a second: the time text below is compared with the full 90061, so no tick
    // may have happened yet.
    Run(0.1f);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::HuntingInfoNotification);
    // The first box is drawn as received because rewardNums[0] is 1; the second has 0 there and
    // depends on the day.
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/ViewArray/View4/BoxRow/BoxImg1")), "NewTransferNotification/transferUIChest_received");
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/ViewArray/View4/BoxRow/BoxImg2")),
              "NewTransferNotification/transferUIChest_receiveAble_0") << "day 14 opens the second box";
    // The first amount of the only reward box, whose nums are {5, 6}.
    EXPECT_EQ(d.ReadText("Background/ViewArray/View4/RewardPanel/RewardShowGroup1/Item1/Num"), "x5");
    EXPECT_EQ(d.ReadText("Background/ViewArray/View4/TimeText"), shop::TransferTimeText(90061));
    d.Click("Background/ViewArray/View4/BoxRow/BoxImg2");
    EXPECT_EQ(Sent<net::C2S_TransferRewardOpenBox>(), 1U);
    ASSERT_NE(Info().transferViews(), nullptr);
    ASSERT_NE(Info().transferViews()->cardExchangeView(), nullptr);
    EXPECT_EQ(Info().transferViews()->cardExchangeView()->cellsShown(), 1U) << "the orange card";
    EXPECT_EQ(d.ReadText("Background/ViewArray/View5/Cells/ExchangeItem1/Name"), "Mage1");

    // The skin exchange's reply: the skin is taken and the points follow the server.
    net::S2C_TransferRewardExchange taken;
    taken.rtCode = 2001;
    taken.type = 3;
    // TransferView set one skin point and "Mage1" as not taken; this reply turns the point to 0
    // and the taken mark to 1, which removes the exchange button.
    taken.skinNum = 0;
    taken.rewardSkinNums = std::vector<int32_t>{1};
    Deliver(taken);
    EXPECT_EQ(Info().skinNum(), 0);
    EXPECT_FALSE(d.State("Background/ViewArray/View5/Cells/ExchangeItem1/ExchangeBtn").active);
}

TEST_F(HuntingInfoPanel, TheBountyDotFollowsFinishedTasksAndOpenableBoxes) {
    struct Case {
        const char* name;
        bool finished, received;
        int active, boxState;
        bool red;
    };
    // A task lights the dot when it is finished and not received. A box does so in state 1 once
    // the activeness reaches its threshold, with equality enough: 20 lights the first box, 19 does
    // not, and in state 2 even 50 leaves it dark.
    const Case cases[] = {
        {"nothing to take", false, false, 50, 2, false},
        {"a finished task not taken", true, false, 0, 0, true},
        {"a finished task taken", true, true, 0, 0, false},
        {"a box in state 1 with its activeness", false, false, 20, 1, true},
        {"a box in state 1 below its activeness", false, false, 19, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = std::make_shared<net::S2C_DailyTaskData>();
        task->taskId = 20001;
        task->isFinish = c.finished;
        task->isReceive = c.received;
        store->mutableData().dailyTaskDataArray = {task};
        store->mutableData().activeValue = c.active;
        // The other four boxes stay in state 0, so the first box and the single task alone decide
        // the dot.
        store->mutableData().activeBoxState = {c.boxState, 0, 0, 0, 0};
        ShowHuntingInfoNotification(0);
        Settle();
        EXPECT_EQ(Info().Tab(2).Find("redimg")->ActiveSelf(), c.red);
        UINotificationUtil::HideNotification(UINotificationUtil::HuntingInfoNotification);
        Settle();
    }
    // The task view's reply stores the activeness in the panel and the account.
    ShowHuntingInfoNotification(2);
    Settle();
    net::S2C_OpenTaskView view;
    view.rtCode = 2001;
    // Differs from the 19 left by the last case, so finding 45 shows that the reply was stored.
    view.activeValue = 45;
    view.activeBoxState = std::vector<int32_t>{2, 1, 0, 0, 0};
    Deliver(view);
    EXPECT_EQ(Info().activevalue(), 45);
    EXPECT_EQ(store->data().activeBoxState, (std::vector<int32_t>{2, 1, 0, 0, 0}));
}

TEST_F(HuntingInfoPanel, CreationSortsTheGiftPacksAndKeepsTheirSeenFlagsInStepWithTheStoredOnes) {
    // Written before the popup is created, as creation is when stored flags are read. The key is
    // "GiftPack", the position in the list, then the user id "me".
    prefs->SetString("GiftPack1me", "False");
    for (int id : {30, 10, 20}) {
        auto pack = std::make_shared<net::S2C_GiftPackData>();
        pack->gifpackID = id;
        store->mutableData().giftPackArray.push_back(pack);
    }
    // Flags go by position and do not move with the packs when these are sorted. Position 0 has no
    // stored flag, so its true is written out; position 1 is overridden by the stored "False";
    // position 2 writes its false.
    store->mutableData().OpenGiftPackView = {true, true, false};
    ShowHuntingInfoNotification(0);
    Settle();
    std::vector<int> ids;
    for (const auto& p : store->data().giftPackArray) ids.push_back(p->gifpackID);
    EXPECT_EQ(ids, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(prefs->GetString("GiftPack0me"), "True") << "a missing flag is stored";
    EXPECT_EQ(prefs->GetString("GiftPack2me"), "False");
    EXPECT_FALSE(store->data().OpenGiftPackView[1]) << "a stored flag is read";
    EXPECT_TRUE(store->data().OpenGiftPackView[0]);
    // A second Preferences object reads the file afresh, so this passes only if the flags reached
    // the disk and not just the memory of `prefs`.
    EXPECT_EQ(engine::Preferences(prefsFile).GetString("GiftPack0me"), "True") << "saved";
}

}  // namespace
}  // namespace ui::test
