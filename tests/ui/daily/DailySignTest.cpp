/*
 * Plays the daily sign-in popup through whole sign-ins: a click sends a request over a recording
 * transport, an in-process game server answers it, and the popup redraws from the account store.
 * The fixture ties these together by making its own store the UI's account and binding the network
 * manager to the recording transport. Tests either let the server decide through Exchange, inject
 * a hand-built reply into the transport, or write the store directly and open the popup on it.
 * What the popup shows is then compared with the store and with the number of requests sent.
 */
#include "ui/daily/DailySignPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "server/devserver/gameserver/GameServer.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/daily/HuntingInfo.h"
#include "ui/daily/RegisterDaily.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/RegisterSocial.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/Widgets.h"

namespace ui::test {
namespace {

// The daily sign-in popup over three days of the shipped sign-in rows, an account store of its
// own (user id "me") and an in-process game server that decides every sign-in.
class DailySignPanel : public CommonPopupWorld {
protected:
    // Order matters here: the panels are registered before a test can open one, the tables are
    // loaded before the store is built, and the store becomes the UI's account before any popup
    // reads it. Localization is reset first so that the source added below starts from a clean
    // manager.
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterSocialPanels();
        RegisterDailyPanels();
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese"});
        // The English terms keep the expected texts short, and {0} takes the number, so one signed
        // day reads "signed 1".
        source.SetTerm("第天", 0, "Day {0}");
        source.SetTerm("您已累计签到天", 0, "signed {0}");
        source.SetTerm("已签到", 0, "signed");
        source.SetTerm("签到领取", 0, "sign");
        source.SetTerm("今日签到奖励已领取", 0, "already");
        localization::LocalizationManager::AddSource(std::move(source));
        tables->Table("DailySignConfig", {{"1", {{"RewardItemStr", "1001"}}}, {"2", {{"RewardItemStr", "3001"}}},
                                          {"3", {{"RewardItemStr", "3002"}}}});
        tables->Table("NewTreasureConfig", {{"1001", {{"Rarity", "2"}, {"ForUIType", "0"}, {"ForUINum", "10"}}},
                                            {"3001", {{"Rarity", "3"}, {"ForUIType", "4"}, {"ForUINum", "1"}}},
                                            {"3002", {{"Rarity", "4"}, {"ForUIType", "0"}, {"ForUINum", "50"}}}});
        tables->Table("TaskConfig", {{"1", {{"ActiveValue", "20;40;60;80;100"}}}});
        tables->Load();
        player::UserDataServices services = ConnectedPlayerServices();
        store = std::make_unique<player::UserDataManager>(tables->net, services);
        UIUtils::SetAccount(store.get());
        tables->net.Init(transport);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        // The requests are answered for this account, so it has to exist on the server. A failed
        // ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    }
    void TearDown() override {
        // Popups stay cached after they are hidden, so they are destroyed here by path, and a path
        // without a cached popup is skipped. This and the frame after it come before the store
        // goes, because the panels read it. The fixture's own store is then put back as the
        // account, so the UI holds no pointer to the freed one.
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
    }
    // The game server answers every request sent so far.
    void Exchange() {
        AnswerRequests(transport, game, answered);
        Settle();
    }
    std::size_t SignsSent() {
        // Decodes each recorded frame back into a message and counts the sign-in requests by
        // dynamic type; a frame that decodes to null adds nothing. The count runs from the start
        // of the test, so a press that sends nothing leaves it as it was.
        std::size_t n = 0;
        for (const auto& op : transport.operations) {
            std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(op.parameters.at(net::NetSystemManager::kFrameParameterKey));
            n += dynamic_cast<net::C2S_DailySign*>(m.get()) != nullptr;
        }
        return n;
    }
    // The message, the box and its three arrays are present but empty, so the two replies built
    // with it differ in their code alone.
    static net::S2C_DailySign Reply(int16_t code) {
        net::S2C_DailySign m;
        m.rtCode = code;
        m.dgMessage = std::string();
        auto box = std::make_shared<net::S2C_OpenBox>();
        box->typeArray = std::vector<int32_t>{};
        box->configArray = std::vector<net::String>{};
        box->numArray = std::vector<int32_t>{};
        m.itemData = box;
        return m;
    }
    DailySignNotification& Sign() { return Panel<DailySignNotification>(UINotificationUtil::DailySignNotification); }
    // Per day card: 'S' signed, 'H' highlighted today, '.' neither.
    std::string Cards() {
        std::string out;
        for (const auto& item : Sign().items()) {
            const bool yes = item->go().Find("YesImage")->ActiveSelf();
            const bool light = item->go().Find("HeightLight")->ActiveSelf();
            // A card that is both signed and highlighted gives '!'. No expected string contains
            // it, so that mix shows up in the failure text instead of passing as one of the two
            // states.
            out += yes ? (light ? '!' : 'S') : (light ? 'H' : '.');
        }
        return out;
    }
    void Open() {
        UINotificationUtil::ShowDailySignNotification();
        Settle();
    }

    gameserver::GameServer game{gameserver::GameServerSettings{}};
    net::testing::RecordingRoomTransport transport;
    // Kept between Exchange calls to mark how far into the transport's operations the answers have
    // come.
    std::size_t answered = 0;
    // UIUtils is given a raw pointer to this store, so it must live until TearDown has switched
    // the account back.
    std::unique_ptr<player::UserDataManager> store;
};

// Three presses take three paths: the first is sent and granted, the second stops in the client,
// and the third is sent and refused by the server.
TEST_F(DailySignPanel, TheServerGrantsOneSignInADayAndThePopupRedrawsFromTheStore) {
    Open();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::DailySignNotification);
    EXPECT_EQ(Cards(), "H..") << "nothing signed: day 1 is today";
    EXPECT_EQ(Sign().signDayText().text, "signed 0");
    EXPECT_EQ(Sign().signBtnText().text(), "sign");
    EXPECT_EQ(social::SpritePathOf(Sign().signBtn().GetGameObject()), "CommonButtonUI/ButtonWooden_big_getReward_0");
    EXPECT_EQ(Sign().pressedSprite(), "CommonButtonUI/ButtonWooden_big_getReward_1");
    EXPECT_EQ(Sign().clickSound(), DailySignNotification::kSignSound);
    EXPECT_EQ(Sign().items()[0]->go().Find("Day")->GetComponent<DoubleText>()->text(), "Day 1");
    EXPECT_EQ(Sign().stripPosition().item, 0);
    // With a width of 100 and a delta width of 10 this would be 2 * 10 + 2.5 * 100 = 270. It is
    // computed from the panel's own sizes, so a changed card size does not break the test.
    EXPECT_FLOAT_EQ(Sign().stripPosition().offset, Sign().itemDeltaWidth() * 2 + Sign().itemWidth() * 2.5f);

    d.Click("Background/SignBtn");
    Exchange();
    EXPECT_EQ(SignsSent(), 1u);
    EXPECT_EQ(store->data().finishDailySign, 1);
    EXPECT_TRUE(store->data().isFinishDailySign);
    EXPECT_EQ(Cards(), "S..") << "signed today: no card is today";
    EXPECT_EQ(Sign().signDayText().text, "signed 1");
    EXPECT_EQ(Sign().signBtnText().text(), "signed");
    EXPECT_EQ(social::SpritePathOf(Sign().signBtn().GetGameObject()), "CommonButtonUI/ButtonWooden_big_getReward_done_0");
    EXPECT_EQ(Sign().clickSound(), DailySignNotification::kUnavailableSound);
    EXPECT_TRUE(d.State("Background/SignBtn").interactable) << "the button stays clickable";

    d.Click("Background/SignBtn");
    Exchange();
    EXPECT_EQ(SignsSent(), 1u) << "a second press the same day only toasts";
    EXPECT_EQ(LastToastText(), "already");

    // A repeat the client lets through anyway (the store lost its flag) is the server's to refuse.
    store->mutableData().isFinishDailySign = false;
    d.Click("Background/SignBtn");
    Exchange();
    EXPECT_EQ(SignsSent(), 2u);
    // Only the flag was cleared and the day count stayed at 1, so a client that counted the
    // refused press would show 2 here.
    EXPECT_EQ(store->data().finishDailySign, 1) << "the refusal counts no day";
    EXPECT_EQ(Sign().signDayText().text, "signed 1");
}

// With 2 days signed and none today, cards 1 and 2 are signed, card 3 is highlighted and the strip
// starts at item 2. With 1 day signed today the strip starts at item 1, yet no card is
// highlighted.
TEST_F(DailySignPanel, TheStripFollowsTheDaysSignedAndANewDay) {
    struct Case {
        int signedDays;
        bool signedToday;
        const char* cards;
        int item;
        // True expects the same offset as on a first opening, false expects 0.
        bool fullOffset;
    };
    const Case cases[] = {
        {2, false, "SSH", 2, true},   // day 3 is today
        {3, true, "SSS", 0, false},   // every day signed: the strip opens at its start
        {3, false, "SSS", 0, false},  // a new day after the last card: no card is today
        {1, true, "S..", 1, true},
    };
    for (const Case& c : cases) {
        // The store is written without raising an event, so it is the opening that has to draw the
        // new state.
        store->mutableData().finishDailySign = c.signedDays;
        store->mutableData().isFinishDailySign = c.signedToday;
        Open();
        EXPECT_EQ(Cards(), c.cards) << c.signedDays;
        EXPECT_EQ(Sign().stripPosition().item, c.item) << c.signedDays;
        EXPECT_FLOAT_EQ(Sign().stripPosition().offset, c.fullOffset ? Sign().itemDeltaWidth() * 2 + Sign().itemWidth() * 2.5f : 0.0f)
            << c.signedDays;
        EXPECT_EQ(Sign().signBtnText().text(), c.signedToday ? "signed" : "sign") << c.signedDays;
        // Hidden at the end of each pass so that the next case goes through an opening of its own.
        UINotificationUtil::HideNotification(UINotificationUtil::DailySignNotification);
        Settle();
    }
}

TEST_F(DailySignPanel, AFailedReplyChangesNothingAndOnlyTheShownPopupListens) {
    Open();
    net::S2C_DailySign refused = Reply(4001);
    // The reply goes straight into the transport and the game server takes no part, so this tests
    // only how the client handles a code it did not expect to succeed.
    transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(refused));
    Settle();
    EXPECT_EQ(Cards(), "H..");
    EXPECT_EQ(Sign().signDayText().text, "signed 0");
    UINotificationUtil::HideNotification(UINotificationUtil::DailySignNotification);
    Settle();
    // Signed elsewhere while hidden: the next opening draws it from the store.
    net::S2C_DailySign ok = Reply(2001);
    transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(ok));
    Settle();
    // The store has already counted the day at this point, which the next opening proves by
    // showing "signed 1" with no further message.
    EXPECT_EQ(Sign().signDayText().text, "signed 0") << "a hidden popup does not redraw";
    Open();
    EXPECT_EQ(Cards(), "S..");
    EXPECT_EQ(Sign().signDayText().text, "signed 1");
}

TEST_F(DailySignPanel, TheTaskButtonsDotFollowsAFinishedUnclaimedTaskAndOpensTheBountyPage) {
    Open();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::DailySignNotification);
    EXPECT_FALSE(d.State("Background/DailyTaskBtn/redimg").active);
    auto task = std::make_shared<net::S2C_DailyTaskData>();
    task->taskId = 20001;
    task->isFinish = true;
    store->mutableData().dailyTaskDataArray = {task};
    // Changing the task record raises nothing by itself, so the event is sent by hand. The test
    // and the store share the record, which is why setting isReceive on it below is enough to
    // change the store's task. The dot needs a task that is finished and not yet claimed.
    core::EventDispatcher::Instance().Dispatcher(core::EventName::RedImageEvent::DailyTask);
    EXPECT_TRUE(d.State("Background/DailyTaskBtn/redimg").active);
    task->isReceive = true;
    core::EventDispatcher::Instance().Dispatcher(core::EventName::RedImageEvent::DailyTask);
    EXPECT_FALSE(d.State("Background/DailyTaskBtn/redimg").active);

    d.Click("Background/DailyTaskBtn");
    Settle();
    EXPECT_EQ(Panel<HuntingInfoNotification>(UINotificationUtil::HuntingInfoNotification).curpageindex(),
              HuntingInfoNotification::kBountyTab);
}

}  // namespace
}  // namespace ui::test
