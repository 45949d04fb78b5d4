/*
 * Checks the achievement detail popup and the achievement wall against two copies of one account:
 * the client's store and an in-process game server. Clicks leave requests in a recording
 * transport; Exchange lets the server answer them and settles the interface, so a test can look at
 * the state on either side of the reply. Text, sprites and visibility are read by path through a
 * UIDriver, and balances are compared between store and server. The fixture loads its tables and
 * creates the server account before a panel is opened, and it destroys the popups before the store
 * they read.
 */
#include "ui/daily/Achievement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/RectTransform.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/common/PlainControls.h"
#include "ui/common/Popups.h"
#include "ui/daily/RegisterDaily.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/RegisterSocial.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

// The achievement detail over the shipped rows of achievements 10003 (one step, the card
// "Card_1", treasure 1001) and 10004 (no card, no treasure; the client's row asks two steps),
// an account store of its own (user id "me") and an in-process game server that keeps the
// progress, the worn achievement and the opened treasures.
class AchievementDetailPanel : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterSocialPanels();
        RegisterDailyPanels();
        // The localization sources are reached through static calls and outlive a test, so
        // whatever an earlier test left is dropped here, and TearDown resets them again.
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese"});
        source.SetTerm("Config/CardConfig/Card_1_Introduce", 0, "Speed up");
        source.SetTerm("Config/AchievementConfig/Ach_10003_Name", 0, "First steps");
        source.SetTerm("宝箱可领取", 0, "claimable");
        source.SetTerm("宝箱已领取", 0, "claimed");
        source.SetTerm("成就未解锁", 0, "locked");
        source.SetTerm("佩戴成就", 0, "wear");
        source.SetTerm("佩戴中", 0, "worn");
        source.SetTerm("不可佩戴", 0, "not wearable");
        source.SetTerm("未解锁", 0, "not yet");
        source.SetTerm("解锁", 0, " unlocked");
        source.SetTerm("Achieveprogre", 0, "progress ");
        source.SetTerm("Config/BaseI2LocalizeConfig/Tab1", 0, "Hunting");
        localization::LocalizationManager::AddSource(std::move(source));
        // Rows 10003 to 10007 are the five trophies the wall test finds in the first tab; 20000 is
        // not counted with them. The ids without a card, name or treasure only fill cells.
        tables->Table("AchievementConfig",
                      {{"10003", {{"NeedNum", "1"}, {"Name_I2Localize", "Ach_10003_Name"}, {"CardConfig", "Card_1"}, {"OpenTreasureId", "1001"}}},
                       {"10004", {{"NeedNum", "2"}, {"IconSprite", "Achievement/achIcon_4"}}},
                       {"10005", {{"NeedNum", "1"}}}, {"10006", {{"NeedNum", "1"}}}, {"10007", {{"NeedNum", "1"}}},
                       {"20000", {{"NeedNum", "1"}}}});
        // The value is a list split at the semicolons: six names make the six tabs of the wall.
        // Only Tab1 has a term in the source above.
        tables->Table("BaseI2LocalizeConfig", {{"AchievementTabName", {{"value1_I2Localize", "Tab1;Tab2;Tab3;Tab4;Tab5;Tab6"}}}}, true);
        tables->Table("CardConfig", {{"Card_1", {{"Introduction_I2Localize", "Card_1_Introduce"}}}});
        // The two lists pair up by position: 50 of type 4 and 20 of type 0. Type 0 is the diamond
        // balance that the tests read back as 20.
        tables->Table("NewTreasureConfig", {{"1001", {{"Rarity", "1"}, {"ForUIType", "4;0"}, {"ForUINum", "50;20"}}}});
        tables->Load();
        player::UserDataServices services = ConnectedPlayerServices();
        // Collects the warnings instead of showing them, so a test can count them. The lambda
        // captures the fixture, so the store holding it must not outlive the fixture.
        services.showWarning = [this](const std::string&, const std::string& text) { warnings.push_back(text); };
        player::UseAchievementTable(services);
        store = std::make_unique<player::UserDataManager>(tables->net, services);
        UIUtils::SetAccount(store.get());
        tables->net.Init(transport);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
        // One red flag for each of the six tabs, all off. Finish10003 writes index 0 directly, so
        // the list must have its full length by then.
        store->mutableData().achievementDataRedImageList = std::vector<int>(6, 0);
    }
    void TearDown() override {
        // Popups stay cached after they are hidden, so each cached one is destroyed here, and a
        // frame is run, while the test's own store is still the current account.
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        // The interface was given a bare pointer to the store, so it is pointed back at the shared
        // one first; after the reset below the old pointer would dangle.
        UIUtils::SetAccount(&tables->store);
        store.reset();
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
    }
    // Nothing answers a request until this is called. That gap is what lets tests count unanswered
    // requests and tell the effect of a click from the effect of the reply.
    void Exchange() {
        AnswerRequests(transport, game, answered);
        Settle();
    }
    // The server and the store both see achievement 10003 finished.
    void Finish10003() {
        // Store and server keep separate records. Progress on the store alone would make the panel
        // offer the treasure while the server still held the achievement as unfinished.
        game.store().AddTaskProgress("me", 1, 10003, 1, "", gameserver::PlayerDay());
        store->GetAchievementData(10003).finishNum = 1;
        // The flag is set by hand because the count above is written straight into the record; the
        // tests then expect opening the treasure to clear it.
        store->mutableData().achievementDataRedImageList[0] = 1;
    }
    // Gives false both for a popup that was not created yet and for one that is cached but hidden,
    // so callers need no null check of their own.
    bool Visible(std::string_view path) {
        engine::Popup* p = UINotificationUtil::Cached(path);
        return p != nullptr && p->GetGameObject().ActiveInHierarchy();
    }
    void Open(int id) {
        ShowAchievementDetailNotification(config::AchievementConfig::Current().Get(id));
        Settle();
    }
    AchievementDetailNotification& Detail() {
        return Panel<AchievementDetailNotification>(UINotificationUtil::AchievementDetailNotification);
    }
    UIDriver Driver() { return UIDriver::ForPopup(UINotificationUtil::AchievementDetailNotification); }
    // A well-formed box reply that no achievement asked for. Its one line carries 999 of type 0,
    // an amount that would stand out at once in a diamond balance expected to be 0 or 20.
    static net::S2C_OpenBox ForeignBox() {
        net::S2C_OpenBox m;
        m.rtCode = 2001;
        m.boxID = 720001;
        m.typeArray = std::vector<int32_t>{0};
        m.configArray = std::vector<net::String>{std::string("")};
        m.numArray = std::vector<int32_t>{999};
        return m;
    }
    // Counts the requests recorded since SetUp, answered ones included, so tests compare it with
    // an earlier reading or with zero.
    std::size_t Sent() const { return transport.operations.size(); }

    // Static because it runs in the initializer of the game member, before SetUp. The server is
    // told only of the two achievements that the tests act on; the other table rows exist for the
    // client's wall.
    static gameserver::GameServerSettings AchievementServerSettings() {
        gameserver::GameServerSettings s;
        s.achievementIds = {10003, 10004};
        return s;
    }

    gameserver::GameServer game{AchievementServerSettings()};
    net::testing::RecordingRoomTransport transport;
    // Kept in the fixture so that it carries over from one Exchange to the next within a test.
    std::size_t answered = 0;
    // Held by pointer because it needs the services built in SetUp, and because TearDown has to
    // end its life before the base fixture is taken down.
    std::unique_ptr<player::UserDataManager> store;
    std::vector<std::string> warnings;
};

// Follows one treasure from claimable to claimed. A box meant for another panel arrives once
// before the panel has sent its request and once after its own reply, and neither may change the
// balance or reveal a box.
TEST_F(AchievementDetailPanel, ATreasureOpensOnceAndAnotherPanelsBoxLeavesTheDetailAndTheAccountAlone) {
    Finish10003();
    Open(10003);
    UIDriver d = Driver();
    EXPECT_EQ(d.ReadText("Background/Treasure/TreasureText"), "claimable");
    EXPECT_TRUE(d.State("Background/Treasure/TreasureBtn/TreasureFlashing").active);
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/Treasure/TreasureBtn")), "ChestTreasure/chestRewardLIcon_0_1");
    EXPECT_EQ(d.ReadText("Background/Progress"), "1/1");
    EXPECT_EQ(d.ReadText("Background/Name"), "First steps");

    // Another panel's box, while the detail is shown and before it asked for anything.
    net::S2C_OpenBox foreign = ForeignBox();
    // The reply goes in as encoded bytes under the server event code, so it takes the same way in
    // as a real server message instead of calling a handler directly.
    transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(foreign));
    Settle();
    EXPECT_FALSE(Visible(UINotificationUtil::OpenTreasureNotification));
    // Had the foreign box been credited, this would read 999.
    EXPECT_EQ(store->diamond(), 0);
    EXPECT_EQ(d.ReadText("Background/Treasure/TreasureText"), "claimable");

    d.Click("Background/Treasure/TreasureBtn");
    Exchange();
    EXPECT_TRUE(store->GetAchievementData(10003).isOpenTreasure);
    EXPECT_EQ(d.ReadText("Background/Treasure/TreasureText"), "claimed");
    EXPECT_FALSE(d.State("Background/Treasure/TreasureBtn/TreasureFlashing").active);
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/Treasure/TreasureBtn")), "ChestTreasure/chestRewardLIcon_0_2");
    EXPECT_TRUE(Visible(UINotificationUtil::OpenTreasureNotification)) << "its own box is revealed";
    // Equality alone would also hold if both sides had credited the box twice, at 40 each, so the
    // next line pins the amount as well.
    EXPECT_EQ(store->diamond(), gameserver::PlayerLedger(game.store()).Balance("me", 0));
    EXPECT_EQ(store->diamond(), 20) << "credited once, by the server's contents";
    EXPECT_EQ(store->data().achievementDataRedImageList[0], 0);
    // The reveal must be off the screen now, or the check at the end of the test could not tell an
    // old reveal from a new one.
    UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
    Settle();

    // The requests up to here are already in the count, so only the difference shows whether the
    // second click sent something.
    const std::size_t before = Sent();
    d.Click("Background/Treasure/TreasureBtn");
    EXPECT_EQ(Sent(), before) << "an opened treasure asks nothing";
    // A repeat that gets through anyway is the server's to refuse.
    store->OpenAchievementChest(10003);
    Exchange();
    // The same foreign box again, this time after the panel has asked and been answered: having
    // opened its own treasure must not leave it ready to accept the next box that arrives.
    transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(foreign));
    Settle();
    EXPECT_EQ(store->diamond(), 20);
    EXPECT_EQ(gameserver::PlayerLedger(game.store()).Balance("me", 0), 20);
    EXPECT_FALSE(Visible(UINotificationUtil::OpenTreasureNotification));
    EXPECT_EQ(store->data().achievementDataRedImageList[0], 0);
}

// Neither side has progress for 10003 here. The first half shows that the panel holds back its
// clicks; the second goes past the panel and shows that the server refuses as well.
TEST_F(AchievementDetailPanel, ALockedAchievementAsksNothingAndItsWearIsRefusedByTheServer) {
    Open(10003);
    UIDriver d = Driver();
    EXPECT_EQ(d.ReadText("Background/WearBtn/WearText"), "locked");
    EXPECT_EQ(d.ReadText("Background/WearFunction"), "Speed up");
    EXPECT_FALSE(d.State("Background/WearBtn/WearFlashing").active);
    EXPECT_EQ(d.ReadText("Background/Treasure/TreasureText"), "locked");
    // Over these tests the last digit of the sprite follows the treasure's state: 0 while locked,
    // 1 when claimable, 2 once claimed.
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/Treasure/TreasureBtn")), "ChestTreasure/chestRewardLIcon_0_0");
    d.Click("Background/WearBtn");
    d.Click("Background/Treasure/TreasureBtn");
    EXPECT_EQ(Sent(), 0u);

    // Calling the store directly skips the check made by the buttons, so both requests do reach
    // the server.
    store->WearAchievement(10003);
    store->OpenAchievementChest(10003);
    Exchange();
    // Two requests went out but one warning came back, so the treasure request added none of its
    // own.
    EXPECT_EQ(warnings.size(), 1u) << "the refused wear is reported by the store";
    EXPECT_FALSE(store->GetAchievementData(10003).isWear);
    EXPECT_FALSE(store->GetAchievementData(10003).isOpenTreasure);
    EXPECT_EQ(gameserver::PlayerLedger(game.store()).Balance("me", 0), 0);
    EXPECT_EQ(d.ReadText("Background/WearBtn/WearText"), "locked");
    EXPECT_EQ(d.ReadText("Background/Treasure/TreasureText"), "locked");
}

// The button has two marks that exclude each other: the flashing one invites wearing, and Worn
// replaces it once the server's reply has been handled.
TEST_F(AchievementDetailPanel, AnUnlockedAchievementIsWornByTheServersAnswer) {
    Finish10003();
    Open(10003);
    UIDriver d = Driver();
    EXPECT_EQ(d.ReadText("Background/WearBtn/WearText"), "wear");
    EXPECT_TRUE(d.State("Background/WearBtn/WearFlashing").active);
    EXPECT_FALSE(d.State("Background/WearBtn/Worn").active);
    d.Click("Background/WearBtn");
    Exchange();
    EXPECT_TRUE(store->GetAchievementData(10003).isWear);
    EXPECT_EQ(d.ReadText("Background/WearBtn/WearText"), "worn");
    EXPECT_TRUE(d.State("Background/WearBtn/Worn").active);
    EXPECT_FALSE(d.State("Background/WearBtn/WearFlashing").active);
    EXPECT_TRUE(warnings.empty());
}

// Achievement 10004 needs two steps, so the cases cover none, half and more than enough.
TEST_F(AchievementDetailPanel, ProgressIsCappedAndAnAchievementWithoutCardOrTreasureHidesThem) {
    struct Case {
        int finishNum;
        const char* progress;
        float part;
    };
    // With 7 steps done out of 2, both the text and the bar stop at the goal: "2/2" and a part of
    // 1.0, not 3.5.
    const Case cases[] = {{0, "0/2", 0.0f}, {1, "1/2", 0.5f}, {7, "2/2", 1.0f}};
    for (const Case& c : cases) {
        // GetAchievementData hands back a reference into the store, so the assignment is what the
        // panel reads when it opens.
        store->GetAchievementData(10004).finishNum = c.finishNum;
        Open(10004);
        UIDriver d = Driver();
        EXPECT_EQ(d.ReadText("Background/Progress"), c.progress);
        // The width is measured against the base size, not the current one. The first case leaves
        // the bar at width 0, and scaling that on a reused panel would keep it at 0 for the cases
        // that follow.
        EXPECT_FLOAT_EQ(Detail().lineImageRect().sizeDelta.x, Detail().lineImageBaseSizeDelta().x * c.part) << c.finishNum;
        EXPECT_FLOAT_EQ(Detail().lineImageRect().sizeDelta.y, Detail().lineImageBaseSizeDelta().y);
        EXPECT_FALSE(d.State("Background/WearBtn").active);
        EXPECT_EQ(d.ReadText("Background/WearFunction"), "not wearable");
        EXPECT_FALSE(d.State("Background/Treasure").active);
        // This holds for 0 of 2 steps too: the detail does not use the "_none" sprites that mark
        // an unfinished trophy on the wall.
        EXPECT_EQ(social::SpritePathOf(d.Get("Background/IconBg/Icon")), "Achievement/achIcon_4") << "the detail shows plain sprites";
        EXPECT_EQ(social::SpritePathOf(d.Get("Background/IconBg")), "Achievement/achTrophy_1");
        UINotificationUtil::HideNotification(UINotificationUtil::AchievementDetailNotification);
        Settle();
    }
}

TEST_F(AchievementDetailPanel, AnAchievementWithoutARecordShowsLockedAndGetsOne) {
    // Looks into the dictionary itself, because GetAchievementData would create the missing record
    // and spoil the check.
    ASSERT_EQ(store->data().achievementDataDic.count(10004), 0u);
    Open(10004);
    EXPECT_EQ(Driver().ReadText("Background/Progress"), "0/2");
    EXPECT_EQ(store->data().achievementDataDic.count(10004), 1u);
    const config::AchievementConfigRow& row = *config::AchievementConfig::Current().Get(10004);
    // With false as the last argument an unfinished achievement gets the "_none" variant of both
    // the icon and its background.
    EXPECT_EQ(GetAchievementSprite(row, store->GetAchievementData(10004), false), "Achievement/achIcon_4_none");
    EXPECT_EQ(GetAchievementBgSprite(row, store->GetAchievementData(10004), false), "Achievement/achTrophy_1_none");
}

// Covers the wall's layout, its cells in both states, a change to an empty tab and back, and the
// red marks after a treasure is opened from the detail on top.
TEST_F(AchievementDetailPanel, TheWallGroupsTrophiesFourToARowAndFollowsAnOpenedTreasure) {
    Finish10003();
    // Seconds since 1970: 14 November 2023, 22:13:20 UTC, which is already the 15th in time zones
    // further east.
    store->GetAchievementData(10003).finishTime = 1700000000;
    store->mutableData().achievementDataFinishDic[1] = 1;
    store->mutableData().unlockItemSet.insert(1);
    Popups::ShowAchievementNotification();
    Settle();
    auto& wall = Panel<AchievementNotification>(UINotificationUtil::AchievementNotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::AchievementNotification);
    EXPECT_EQ(wall.firstTabItemList().size(), 6u);
    EXPECT_EQ(wall.firstTabItemList()[0]->nameTxt->text, "Hunting");
    EXPECT_EQ(wall.RowCount(), 2u) << "five achievements make two rows";
    EXPECT_EQ(PlainControls(d.Root()), std::vector<std::string>{}) << "the frame's close carries the X";
    // Five trophies fill row 0 and one cell of row 1. The row still has four cells; the three
    // without a trophy are switched off.
    for (std::size_t c = 0; c < 4; ++c) EXPECT_EQ(wall.Cell(1, c).go().ActiveSelf(), c == 0) << c;
    EXPECT_EQ(wall.downTipsTxt().text, "progress 1/<color=#EE5CFF>5</color>");
    EXPECT_TRUE(wall.firstTabItemList()[0]->redImg->GetGameObject().ActiveSelf());

    // This reference is used again at the end, after two tab changes, which relies on the wall
    // refilling its cells instead of making new ones.
    AchievementSubItem& finished = wall.Cell(0, 0);
    EXPECT_EQ(finished.row()->ID, 10003);
    // The day may read 14 or 15 depending on the local time zone, so the tenth character is left
    // out: the first nine are compared here and the text from index 10 on the next line.
    EXPECT_EQ(finished.unlockText().text.substr(0, 9), "2023.11.1");
    EXPECT_EQ(finished.unlockText().text.substr(10), " unlocked");
    EXPECT_TRUE(finished.redImageObj().ActiveSelf());
    EXPECT_EQ(social::SpritePathOf(*finished.go().Find("IconBg/Icon")), "Achievement/achIcon_1");
    AchievementSubItem& locked = wall.Cell(0, 1);
    EXPECT_EQ(locked.unlockText().text, "not yet");
    EXPECT_FALSE(locked.redImageObj().ActiveSelf());
    EXPECT_EQ(social::SpritePathOf(*locked.go().Find("IconBg")), "Achievement/achTrophy_1_none");

    wall.OnTapBtnClick(2);
    EXPECT_EQ(wall.RowCount(), 1u) << "an empty group still has one row";
    for (std::size_t c = 0; c < 4; ++c) EXPECT_FALSE(wall.Cell(0, c).go().ActiveSelf()) << c;
    // The second row of the previous tab is kept but switched off, so it can still be reached
    // although RowCount already says 1.
    EXPECT_FALSE(wall.Row(1).ActiveSelf());
    EXPECT_EQ(wall.downTipsTxt().text, "progress 0/<color=#EE5CFF>0</color>");
    // Returns to the first tab so that the first cell holds 10003 again before it is clicked.
    wall.OnTapBtnClick(0);

    // The trophy opens its detail, whose treasure the server grants; the wall follows.
    d.Click(std::string("UIE - Notification Container/Background/AdaptObj/Right/Scroll/Content/") + wall.Row(0).Name() + "/Cell0");
    Settle();
    ASSERT_TRUE(Visible(UINotificationUtil::AchievementDetailNotification));
    EXPECT_EQ(Detail().row()->ID, 10003);
    EXPECT_TRUE(Visible(UINotificationUtil::AchievementNotification)) << "the wall stays under the detail";
    Driver().Click("Background/Treasure/TreasureBtn");
    Exchange();
    // The wall was neither reopened nor refreshed by the test, so both marks, on the cell and on
    // its tab, must have reacted to the account's change.
    EXPECT_FALSE(finished.redImageObj().ActiveSelf());
    EXPECT_FALSE(wall.firstTabItemList()[0]->redImg->GetGameObject().ActiveSelf());
    EXPECT_EQ(store->diamond(), 20);
}

}  // namespace
}  // namespace ui::test
