/*
 * Tests the daily task popup against an in-process game server that keeps the task progress and
 * decides the claims. LogIn builds a login message from the server's progress and delivers it as
 * bytes, which fills the store the popup lists its rows from. Presses on a row are recorded by the
 * transport, Exchange has the server answer them, and the replies change the store, the rows, the
 * toasts and the red dot event. Progress added on the server reaches the client only through a
 * later login or a delivered task record, so the order of those calls is part of each test.
 */
#include "ui/daily/DailyTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/EventName.h"
#include "core/text/UtilsText.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/daily/RegisterDaily.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/RegisterSocial.h"

namespace ui::test {
namespace {

// The ids match the keys of the client's DailyTaskConfig table set up below, so a task the server
// knows also has a row to draw from. It is a function because the server member is built from
// finished settings.
gameserver::GameServerSettings DailyServerSettings() {
    gameserver::GameServerSettings s;
    s.dailyTaskIds = {20001, 30000, 20002};
    return s;
}

// The New Year popup over the content builder's bundles, an account store of its own (user id
// "me") and an in-process game server on the shipped task rows.
class DailyTaskPanel : public CommonPopupWorld {
protected:
    // The tables are loaded before the store is built, and the store is the UI's account before a
    // popup opens. The red dot listener comes last, so raises during the setup are not counted.
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterSocialPanels();
        RegisterDailyPanels();
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese"});
        source.SetTerm("新春货币获得", 0, "新春货币+{0}");
        source.SetTerm("钻石获得", 0, "钻石+{0}");
        // The term is the config path followed by the row's Name_I2Localize value. Only task 20001
        // gets a translated name here, and the row test reads it back as the content text.
        source.SetTerm("Config/DailyTaskConfig/Daily_20001_Name", 0, "打败怪物");
        localization::LocalizationManager::AddSource(std::move(source));
        // The rewards tell the rows apart: 20001 and 20002 give 10 of type 0, 30000 gives 30 of
        // type 1. Type 1 is the balance that the claim test reads as New Year money.
        tables->Table("DailyTaskConfig", {{"20001", {{"Num", "5"}, {"RewardType", "0"}, {"RewardNum", "10"},
                                                     {"Name_I2Localize", "Daily_20001_Name"}}},
                                          {"20002", {{"Num", "5"}, {"RewardType", "0"}, {"RewardNum", "10"},
                                                     {"Name_I2Localize", "Daily_20002_Name"}}},
                                          {"30000", {{"Num", "5"}, {"RewardType", "1"}, {"RewardNum", "30"},
                                                     {"Name_I2Localize", "Daily_30000_Name"}}}});
        tables->Load();
        player::UserDataServices services = ConnectedPlayerServices();
        store = std::make_unique<player::UserDataManager>(tables->net, services);
        UIUtils::SetAccount(store.get());
        tables->net.Init(transport);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
        redDots = core::EventDispatcher::Instance().AddListener(core::EventName::RedImageEvent::DailyTask,
                                                                [this](const core::EventArgs&) { ++redDotRaises; });
    }
    void TearDown() override {
        // The dispatcher is a singleton that outlives the test, and the listener captures this, so
        // it has to be removed before the fixture goes.
        core::EventDispatcher::Instance().RemoveListener(core::EventName::RedImageEvent::DailyTask, redDots);
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            // The popups go before the store they read, and the shared account is put back before
            // the store is freed.
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
    }

    // The login the game server would send now, listing the given tasks with its own progress.
    void LogIn(const std::vector<int32_t>& taskIds) {
        // The task list is built first, the server's state and the absent records are filled in
        // next, and Deliver comes last because it encodes the message as it stands at that moment.
        net::S2C_Login login;
        login.rtCode = 2001;
        login.uid = std::string("me");
        login.nickname = std::string("Ann");
        login.dailyTaskData.emplace();
        for (int32_t id : taskIds) {
            auto t = std::make_shared<net::S2C_DailyTaskData>();
            t->taskId = id;
            // Copies the progress the server holds for the current player day. A listed task
            // without a server record keeps the default number.
            for (const auto& p : game.store().Tasks("me", 0, gameserver::PlayerDay())) {
                if (p.taskId == id) t->num = p.num;
            }
            login.dailyTaskData->push_back(std::move(t));
        }
        gameserver::FillTaskState(game, "me", login);
        gameserver::FillAbsentRecords(login);
        Deliver(login);
    }
    void Exchange() {
        // Runs no frames, so a test that looks at the panels afterwards calls Settle itself.
        AnswerRequests(transport, game, answered);
    }
    void Deliver(net::BaseProtocol& m) {
        // Sends the message as encoded bytes in a server event, so it passes through the client's
        // own decoding like a reply from the server.
        transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(m));
    }
    std::size_t ClaimsSent() {
        std::size_t n = 0;
        for (const auto& op : transport.operations) {
            std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(op.parameters.at(net::NetSystemManager::kFrameParameterKey));
            // Counts by the decoded message's type over the whole test, so two presses followed by
            // a silent third leave it at 2.
            n += dynamic_cast<net::C2S_ReceiveDailyTask*>(m.get()) != nullptr;
        }
        return n;
    }
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        engine::Popup* toast = UINotificationUtil::Cached(UINotificationUtil::ToastNotificationPath);
        engine::GameObject* layout = toast ? toast->GetGameObject().Find("Layout") : nullptr;
        // Starts at child 1, leaving the layout's first child out, and skips inactive items, which
        // are not on show. Without a cached toast popup the layout is null, the loop does not run
        // and the list is empty.
        for (std::size_t i = 1; layout && i < layout->ChildCount(); ++i) {
            engine::GameObject& item = layout->Child(i);
            if (!item.ActiveSelf()) continue;
            if (engine::GameObject* t = item.Find("Notification Title")) out.push_back(t->GetComponent<engine::Text>()->text);
        }
        return out;
    }
    bool Visible(std::string_view path) {
        engine::Popup* p = UINotificationUtil::Cached(path);
        // A popup stays cached after it is hidden, so being cached is not enough; it must also be
        // active together with its parents.
        return p != nullptr && p->GetGameObject().ActiveInHierarchy();
    }
    DailyTaskNotification& Popup() { return Panel<DailyTaskNotification>(UINotificationUtil::DailyTaskNotification); }
    std::vector<DailyTaskItem*> Rows() {
        DailyTaskSubPanel* list = Popup().subPanel();
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value. The empty list returned on null then fails the caller's own size check.
        EXPECT_NE(list, nullptr);
        return list ? list->Rows() : std::vector<DailyTaskItem*>{};
    }
    static std::string TextOf(const DailyTaskItem& row, const char* child) {
        engine::GameObject* go = row.row().Find(child);
        // A missing child gives a text no case expects, so the comparison fails with a readable
        // message instead of a null access.
        return go ? go->GetComponent<engine::Text>()->text : std::string("<none>");
    }
    static bool Shows(const DailyTaskItem& row, const char* child) {
        engine::GameObject* go = row.row().Find(child);
        return go != nullptr && go->ActiveSelf();
    }
    std::vector<int32_t> ListedIds() {
        std::vector<int32_t> ids;
        for (const auto& t : store->data().dailyTaskDataArray) ids.push_back(t->taskId);
        return ids;
    }

    gameserver::GameServer game{DailyServerSettings()};
    net::testing::RecordingRoomTransport transport;
    std::size_t answered = 0;
    std::unique_ptr<player::UserDataManager> store;
    core::EventHandle redDots{};
    int redDotRaises = 0;
};

TEST_F(DailyTaskPanel, TheTabsKeepTheLastChoiceInTheSceneAndTheMoneyLineFollowsTheBalance) {
    LogIn({20001});
    ShowDailyTaskNotification(-1);
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::DailyTaskNotification);
    const char* pages[] = {"Background/NewYearActivity", "Background/DailyTask", "Background/RewardChange",
                           "Background/QandA"};
    // Gives the index of the one visible page, -1 when none is visible and 99 when several are.
    // With pages 1 and 3 both visible, shown becomes 1 and then 99, so an old page left open
    // cannot pass for a correct switch.
    auto shownPage = [&] {
        int shown = -1;
        for (int i = 0; i < 4; ++i) {
            if (d.State(pages[i]).active) shown = shown == -1 ? i : 99;
        }
        return shown;
    };
    EXPECT_EQ(shownPage(), 1) << "the daily tasks on the first opening";
    // The buttons are numbered from 1 and the pages from 0, so Btn4 belongs to page 3.
    d.Click("Background/TabBar/Btn4");
    EXPECT_EQ(shownPage(), 3);
    d.Click("Background/TabBar/Btn4");
    EXPECT_EQ(shownPage(), 3) << "the current tab again changes nothing";
    d.Click("Background/CloseBtn");
    Settle();
    EXPECT_FALSE(Visible(UINotificationUtil::DailyTaskNotification));
    ShowDailyTaskNotification(2);
    Settle();
    EXPECT_EQ(shownPage(), 2);
    UINotificationUtil::HideNotification(UINotificationUtil::DailyTaskNotification);
    Settle();
    // The balance changes between hiding and reopening, and the driver reads the text of the
    // hidden popup, so the line must follow the store without an opening to redraw it.
    store->SetNewYearMoney(77);
    EXPECT_EQ(d.ReadText("Background/NewYearMoney"), "77") << "followed while hidden";
    ShowDailyTaskNotification(-1);
    Settle();
    EXPECT_EQ(shownPage(), 2) << "-1 keeps the tab chosen last in the scene";
}

TEST_F(DailyTaskPanel, RowsShowProgressAndStateAndOnlyAClaimableRowSends) {
    // Progress has to be on the server before LogIn, which copies it into the login. Task 20001
    // gets 3 of the 5 it needs, 30000 gets all 5.
    game.store().AddTaskProgress("me", 0, 20001, 3, "", gameserver::PlayerDay());
    game.store().AddTaskProgress("me", 0, 30000, 5, "", gameserver::PlayerDay());
    LogIn({20001, 30000});
    ShowDailyTaskNotification(-1);
    Settle();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    struct Case {
        const char* name;
        // A task in progress colours only the count, as in 3 of 5, while a finished one colours
        // the whole "5/5".
        std::string num, reward;
        bool undone, done, finish, interactable;
        std::string sound;
    };
    const Case cases[] = {
        {"3 of 5, not finished", "<color=#3FFF01>3</color>/5", "x10", true, false, false, false, DailyTaskItem::kUnavailableSound},
        {"5 of 5, finished", "<color=#3FFF01>5/5</color>", "x30", false, true, false, true, DailyTaskItem::kClaimSound},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(TextOf(*rows[i], "NumText"), c.num) << c.name;
        EXPECT_EQ(TextOf(*rows[i], "RewardNumText"), c.reward) << c.name;
        EXPECT_EQ(Shows(*rows[i], "Undone"), c.undone) << c.name;
        EXPECT_EQ(Shows(*rows[i], "Done"), c.done) << c.name;
        EXPECT_EQ(Shows(*rows[i], "Finish"), c.finish) << c.name;
        EXPECT_EQ(rows[i]->btn().interactable, c.interactable) << c.name;
        EXPECT_EQ(rows[i]->clickSound(), c.sound) << c.name;
    }
    EXPECT_EQ(TextOf(*rows[0], "ContentText"), "打败怪物");
    // Emitting the signal directly goes past the button's interactable state, so this tests the
    // row's own check before it sends.
    rows[0]->btn().onClick.Emit();
    EXPECT_EQ(ClaimsSent(), 0u) << "an unfinished task sends no claim";
}

TEST_F(DailyTaskPanel, AFinishedTaskIsClaimedOnceAndASecondPressIsRefusedWithTheWarning) {
    // The login comes before the progress, so both tasks start unfinished and it is the pushed
    // record that finishes the second one.
    LogIn({20001, 30000});
    // A run's report counted by the server, and the record it pushes.
    game.store().AddTaskProgress("me", 0, 30000, 5, "", gameserver::PlayerDay());
    Deliver(*gameserver::DailyTaskRecord(game, "me", 30000));
    ASSERT_TRUE(store->data().dailyTaskDataArray[1]->isFinish);
    ShowDailyTaskNotification(-1);
    Settle();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(rows[1]->btn().interactable);
    // Two presses before the reply: both go, the server decides.
    rows[1]->btn().onClick.Emit();
    rows[1]->btn().onClick.Emit();
    EXPECT_EQ(ClaimsSent(), 2u);
    // Taken after the presses and before the answers, so the comparison below counts only raises
    // caused by the replies.
    const int raisesBefore = redDotRaises;
    Exchange();
    Settle();
    // The reward is 30, so paying both claims would give 60 here and in the server's ledger, which
    // is read next to show that both sides agree.
    EXPECT_EQ(store->newYearMoney(), 30) << "paid once";
    EXPECT_EQ(gameserver::PlayerLedger(game.store()).Balance("me", 1), 30);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"新春货币+30"})) << "one toast, for the granted claim";
    EXPECT_TRUE(Visible(UINotificationUtil::BaseNotificationPath)) << "the refusal's warning";
    // Code 4033 is the server's answer to the second claim, and the warning shows that code's
    // translated message.
    EXPECT_EQ(UIDriver::ForPopup(UINotificationUtil::BaseNotificationPath).ReadText("Background/Scroll/Message"),
              core::Utils::GetApiMessageTranslation(4033));
    EXPECT_GT(redDotRaises, raisesBefore);
    // The rows are fetched again because the replies may have changed the list.
    rows = Rows();
    EXPECT_TRUE(store->data().dailyTaskDataArray[1]->isReceive);
    EXPECT_TRUE(Shows(*rows[1], "Finish"));
    EXPECT_FALSE(rows[1]->btn().interactable);
    EXPECT_EQ(rows[1]->clickSound(), DailyTaskItem::kUnavailableSound);
    rows[1]->btn().onClick.Emit();
    EXPECT_EQ(ClaimsSent(), 2u) << "a claimed row sends nothing, though it showed a claimable task before";
}

TEST_F(DailyTaskPanel, AReconnectionLoginWithAnotherTaskListListsExactlyTheNewTasks) {
    LogIn({20001, 30000});
    ShowDailyTaskNotification(-1);
    Settle();
    ASSERT_EQ(Rows().size(), 2u);
    // The popup stays open throughout. The first login shrinks the list from two tasks to one, the
    // second grows it to three in an order that differs from the config's, so rows must be both
    // dropped and added.
    const std::vector<std::vector<int32_t>> lists = {{20002}, {20002, 20001, 30000}};
    for (const auto& ids : lists) {
        LogIn(ids);
        ASSERT_EQ(ListedIds(), ids);
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // Only 30000 pays 30, so in the second list the third row must read "x30". The two
            // other tasks both read "x10" and are told apart by the id check above.
            EXPECT_EQ(TextOf(*rows[i], "RewardNumText"), ids[i] == 30000 ? "x30" : "x10") << i;
        }
    }
}

}  // namespace
}  // namespace ui::test
