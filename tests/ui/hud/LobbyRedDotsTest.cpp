// The lobby's red dots: each feature button's dot follows the account's data as the game server's
// replies change it; the shortcut button's dot sums up the menu's dots under their hunter-level
// gates while the menu is folded; the hunter button's dot asks the ladder's rule and takes a
// first-level hunter back from the first room and map to the ladder and its guide.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "config/tables/TaskConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "net/NetSystemManager.h"
#include "platform/log/Logger.h"
#include "player/store/UserDataManager.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::test {
namespace {

using RedEvent = core::EventName::RedImageEvent;

class LobbyDotsHud : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        saved = player::UserDataManager::Instance().data();
        player::UserData& d = Account();
        // Nothing waiting: every dot starts off.
        d.isFinishDailySign = true;
        d.isFinishInviteTask = true;
        d.isGetFirtRecharge = true;
        d.isGainWartoken = false;
        d.IsFreeGoods = false;
        d.mailDataList.clear();
        d.giftPackRefreshviewArray.clear();
        d.dailyTaskDataArray.clear();
        d.activeBoxState = std::vector<int32_t>(5, 0);
        d.activeValue = 0;
        d.hunterLevel = 0;
        d.TaskIds.clear();
        world.AddScene("Lobby");
        LoadScene("Lobby");
        MakeHud();
    }
    void TearDown() override {
        UIGame::redDotHooks = {};
        hud.reset();
        world.Frame();
        player::UserDataManager::Instance().mutableData() = saved;
        config::TaskConfig::LoadInstance("");
        HudWorld::TearDown();
    }
    static player::UserData& Account() { return player::UserDataManager::Instance().mutableData(); }
    static void Raise(std::string_view event) { core::EventDispatcher::Instance().Dispatcher(event); }
    template <class M>
    static void Reply(const M& m) {
        net::NetSystemManager::Instance().protocolMap.Dispatch(m);
    }
    // Shows the buttons (a dot asks only while its button is shown).
    void ShowButtons(std::initializer_list<int> widgets) {
        for (const int w : widgets) game().WidgetObject(w).SetActive(true);
    }
    [[nodiscard]] bool Lit(const std::string& button) const {
        // The hunter and shortcut buttons stand on the lobby's own; the others in the menu.
        const bool own = button == "PlayerLevelBtn" || button == "OpenBtn";
        return UIDriver(hud->Game().GetGameObject()).State((own ? "Lobby/" : "Lobby/BtnAry/") + button + "/RedDot").active;
    }
    player::UserData saved;
};

const char* const kLobbyDotButtons[] = {"PlayerLevelBtn", "WarTokenBtn", "DailySignBtn", "MailBtn", "GifBtn", "TaskBtn",
                                "ShopBtn", "InviteBtn", "ActivityInfoBtn", "FirstBtn"};

// Each step is what the game server's reply (or the account's own change) does to the account;
// after it, exactly the listed dots are lit.
TEST_F(LobbyDotsHud, EachFeatureButtonsDotFollowsTheAccountAsTheServersRepliesChangeIt) {
    config::TaskConfig::LoadInstance("1$0$10;20;30$$$$$$$$$$$$$$$$$\n");
    ShowButtons({UIGame::PlayerLevelBtn, UIGame::WarTokenBtn, UIGame::DailySignBtn, UIGame::MailBtn, UIGame::GifBtn, UIGame::TaskBtn,
                 UIGame::ShopBtn, UIGame::InviteBtn, UIGame::ActivityInfoBtn, UIGame::FirstBtn});
    for (const char* b : kLobbyDotButtons) EXPECT_FALSE(Lit(b)) << b;

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> lit;
    };
    const auto mail = [](int id, int type, int status) {
        net::S2C_MailData m;
        m.mailId = id;
        m.type = type;
        m.status = status;
        return m;
    };
    const Step steps[] = {
        {"a read plain mail arrives", [&] { Reply(mail(1, 0, 1)); }, {}},
        {"an unread plain mail arrives", [&] { Reply(mail(2, 0, 0)); }, {"MailBtn"}},
        {"its box is opened",
         [&] {
             net::S2C_OpenMailTreasure m;
             m.rtCode = 2001;
             m.mailId = 2;
             Reply(m);
         },
         {}},
        {"a reward mail arrives", [&] { Reply(mail(3, 1, 1)); }, {"MailBtn"}},
        {"a new day: the sign-in waits",
         [&] {
             Account().isFinishDailySign = false;
             Raise(RedEvent::DailySign);
         },
         {"MailBtn", "DailySignBtn", "ActivityInfoBtn"}},
        {"signed in",
         [&] {
             net::S2C_DailySign m;
             m.rtCode = 2001;
             Reply(m);
         },
         {"MailBtn"}},
        {"the magic shop's first goods are free",
         [&] {
             net::S2C_ShopList m;
             m.rtCode = 2001;
             m.outsideShopConfig = std::string("MagicShop");
             auto goods = std::make_shared<net::ShopData>();
             goods->num = 1;
             goods->costNum = 0;
             m.shopDataArray.emplace();
             m.shopDataArray->push_back(goods);
             Reply(m);
         },
         {"MailBtn", "ShopBtn"}},
        {"a daily task finished",
         [&] {
             auto task = std::make_shared<net::S2C_DailyTaskData>();
             task->taskId = 9;
             Account().dailyTaskDataArray.push_back(task);
             net::S2C_DailyTaskData m;
             m.taskId = 9;
             m.isFinish = true;
             Reply(m);
         },
         {"MailBtn", "ShopBtn", "TaskBtn"}},
        {"and received; an unopened box still short of its activeness",
         [&] {
             Account().dailyTaskDataArray.front()->isReceive = true;
             Account().activeBoxState = {2, 1, 0, 0, 0};
             Account().activeValue = 19;
             Raise(RedEvent::DailyTask);
         },
         {"MailBtn", "ShopBtn"}},
        {"the box's activeness reached",
         [&] {
             Account().activeValue = 20;
             Raise(RedEvent::DailyTask);
         },
         {"MailBtn", "ShopBtn", "TaskBtn"}},
        {"a refreshable gift pack of refresh type 2, then 1",
         [&] {
             auto view = std::make_shared<net::S2C_GiftRefreshView>();
             view->refreshNum = 1;
             view->refreshType = 2;
             Account().giftPackRefreshviewArray = {view};
             Raise(RedEvent::Giftpack);
             EXPECT_FALSE(Lit("GifBtn"));
             view->refreshType = 1;
             Raise(RedEvent::Giftpack);
         },
         {"MailBtn", "ShopBtn", "TaskBtn", "GifBtn"}},
        {"a battle-pass reward, an invitation and the first recharge wait",
         [&] {
             Account().isGainWartoken = true;
             Account().isFinishInviteTask = false;
             Account().isGetFirtRecharge = false;
             for (const auto e : {RedEvent::Wartoken, RedEvent::Invite, RedEvent::FirstRecharge}) Raise(e);
         },
         {"MailBtn", "ShopBtn", "TaskBtn", "GifBtn", "WarTokenBtn", "InviteBtn", "FirstBtn"}},
    };
    for (const Step& s : steps) {
        s.act();
        for (const char* b : kLobbyDotButtons) {
            const bool expected = std::find(s.lit.begin(), s.lit.end(), b) != s.lit.end();
            EXPECT_EQ(Lit(b), expected) << s.what << ": " << b;
        }
    }
}

// The shortcut button's dot: off while the menu is unfolded; folded, lit by the first lit dot of
// the menu's list whose hunter-level gate holds (sign-in: a hunter; tasks: above 1; shop: above 3).
TEST_F(LobbyDotsHud, TheShortcutButtonsDotSumsUpTheMenusDotsUnderTheirLevelGatesWhileFolded) {
    ShowButtons({UIGame::OpenBtn});
    const UIDriver lobby(game().GetGameObject());
    ASSERT_EQ(game().UIredList().size(), 8U);
    struct Case {
        const char* what;
        int level;
        bool signIn, mail, task, shop;
        bool folded, lit;
    };
    const Case cases[] = {
        {"unfolded, everything waiting", 9, true, true, true, true, false, false},
        {"folded, nothing waiting", 9, false, false, false, false, true, false},
        {"the shop's alone below level 4", 3, false, false, false, true, true, false},
        {"the shop's alone at level 4", 4, false, false, false, true, true, true},
        // The sign-in page's entry follows the same flag without a gate.
        {"the sign-in waiting at level 0", 0, true, false, false, false, true, true},
        {"the tasks' alone at level 1", 1, false, false, true, false, true, false},
        {"the tasks' alone at level 2", 2, false, false, true, false, true, true},
        {"the mail's needs no level", 0, false, true, false, false, true, true},
    };
    config::TaskConfig::LoadInstance("1$0$10;20;30$$$$$$$$$$$$$$$$$\n");
    for (const Case& c : cases) {
        player::UserData& d = Account();
        d.hunterLevel = c.level;
        d.isFinishDailySign = !c.signIn;
        d.mailDataList.clear();
        if (c.mail) {
            d.mailDataList.push_back(std::make_shared<net::S2C_MailData>());
            d.mailDataList.back()->status = 0;
        }
        d.dailyTaskDataArray.clear();
        if (c.task) {
            d.dailyTaskDataArray.push_back(std::make_shared<net::S2C_DailyTaskData>());
            d.dailyTaskDataArray.back()->isFinish = true;
        }
        d.IsFreeGoods = c.shop;
        if (game().IsOpen() == c.folded) lobby.Click("Lobby/OpenBtn");  // asks the dot again
        Raise(RedEvent::OpenBtn);
        EXPECT_EQ(Lit("OpenBtn"), c.lit) << c.what;
    }
}

// The hunter button's dot is the ladder's rule (from the library above the HUD); a first-level
// hunter who has passed the first room and the first map is taken to the ladder and its guide.
TEST_F(LobbyDotsHud, TheHunterButtonsDotAsksTheLaddersRuleAndTakesAFirstHunterToTheLadder) {
    bool can = false;
    std::vector<std::vector<int>> guides;
    UIGame::redDotHooks.canLevelUpHunter = [&can] { return can; };
    UIGame::redDotHooks.showGuide = [&guides](const std::vector<int>& steps) { guides.push_back(steps); };
    ShowButtons({UIGame::PlayerLevelBtn});
    auto& account = player::UserDataManager::Instance();
    struct Case {
        const char* what;
        bool can;
        int level, passedRoom, passedMap;
        bool toLadder;
    };
    const Case cases[] = {
        {"nothing to rise to", false, 1, 1, 1, false},
        {"a rise at level 2", true, 2, 1, 1, false},
        {"a rise before the first room", true, 1, 0, 1, false},
        {"a rise before the first map", true, 1, 1, 0, false},
        {"a first hunter back from both", true, 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        can = c.can;
        Account().hunterLevel = c.level;
        account.SetPassedRoom(c.passedRoom);
        account.SetPassedBigMap(c.passedMap);
        guides.clear();
        std::vector<std::string> errors;
        const auto hook = engine::Logger::AddHook([&errors](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors.push_back(message);
        });
        // The ladder's panel is not in this program: its opening is asked and fails, which is
        // logged and kept from the event's dispatch; the guide into the ladder does not start.
        EXPECT_NO_THROW(Raise(RedEvent::NewHunter)) << c.what;
        engine::Logger::RemoveHook(hook);
        const bool failedOpen = std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
            return e.rfind("cannot open HuntingNotification", 0) == 0;
        });
        EXPECT_EQ(failedOpen, c.toLadder) << c.what;
        EXPECT_TRUE(guides.empty()) << c.what;
        EXPECT_EQ(Lit("PlayerLevelBtn"), c.can) << c.what;
    }
    UIGame::redDotHooks = {};
    can = true;
    Account().hunterLevel = 2;
    Raise(RedEvent::NewHunter);
    EXPECT_FALSE(Lit("PlayerLevelBtn")) << "without the ladder's rule no rise is known";
}

// The activity button opens the account's newest activity task, by its place among the activity
// tasks in the account's order, with that task's icon and name; task 47 is shown instead while 47
// and 48 both run from the switch's login time on.
TEST_F(LobbyDotsHud, TheActivityButtonOpensTheNewestActivityTaskWithItsIconAndName) {
    config::TaskConfig::LoadInstance(
        "1$0$$$$$$$$$$$$$$$$$$\n"
        "30$1$$$$$$$$$$$$$$Lobby/Icon30$Act30$$$\n"
        "47$1$$$$$$$$$$$$$$Lobby/Icon47$Act47$$$\n"
        "48$1$$$$$$$$$$$$$$Lobby/Icon48$Act48$$$\n");
    struct Case {
        const char* what;
        std::vector<int> taskIds;
        std::int64_t loginTime;
        int index;
        const char* label;
    };
    const Case cases[] = {
        {"the newest of two", {30, 1, 48}, 0, 1, "Config/TaskConfig/Act48"},
        {"the newest listed first", {48, 30}, 0, 0, "Config/TaskConfig/Act48"},
        {"47 and 48 before the switch", {30, 47, 48}, 1712030400, 2, "Config/TaskConfig/Act48"},
        {"47 and 48 after the switch", {30, 47, 48}, 1712030401, 1, "Config/TaskConfig/Act47"},
    };
    for (const Case& c : cases) {
        Account().TaskIds = c.taskIds;
        Account().curLoginTime = c.loginTime;
        hud.reset();
        world.Frame();
        MakeHud();
        EXPECT_EQ(game().activityOpenIndex(), c.index) << c.what;
        const UIDriver lobby(game().GetGameObject());
        EXPECT_EQ(lobby.ReadText("Lobby/BtnAry/ActivityBtn/Label"), c.label) << c.what;
    }
}

}  // namespace
}  // namespace ui::test
