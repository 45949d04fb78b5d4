// The lobby menu's question button opens the base setting's web page, and only a web address:
// the setting comes from a downloaded table whose rows the server may override.
#include <string>
#include <vector>

#include "HudFixture.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "config/tables/NewHunterConfig.h"
#include "net/NetSystemManager.h"
#include "session/LogManager.h"
#include "core/text/UtilsText.h"
#include "platform/localization/LocalizationManager.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/SpriteManager.h"
#include "config/tables/BigMapIntroduceConfig.h"
#include "config/tables/TaskConfig.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "platform/log/UnfilledHook.h"
#include "ui/common/PlainControls.h"
#include "ui/framework/PageOpeners.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "battle/match/RoomCustomDataManager.h"
#include "ui/modes/BigMapRoutePanels.h"
#include "ui/modes/RegisterModes.h"
#include "ui/settings/Settings.h"
#include "common/TreePaths.h"
#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace ui::test {
namespace {

TEST(LobbyAddress, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses) {
    struct Case {
        const char* url;
        bool web;
    };
    const Case cases[] = {
        {"https://example.invalid/question", true},
        {"http://example.invalid", true},
        {"HTTPS://Example.invalid/a?b=c#d", true},
        {"https://example.invalid:8443/q", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.invalid/", false},
        {"httpsx://example.invalid", false},
        {"https://", false},
        {"https:///path", false},
        {"", false},
        {" https://example.invalid", false},
        {"https://example.invalid/a b", false},
        {"https://example.invalid/\"><script>", false},
        {"intent://example.invalid#Intent;end", false},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // address tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(UIGame::IsWebAddress(c.url), c.web) << c.url;
}

// A lobby HUD that stands ready before the test body starts. Tests that need the account or a
// service in some state at the HUD's creation must drop this HUD and call MakeHud again.
class LobbyHud : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // The atlases an earlier world read went with it: each case reads its own.
        SpriteManager::ResetAll();
        config::TaskConfig::LoadInstance("");  // the daily-task dot reads it at every show
        world.AddScene("Lobby");
        LoadScene("Lobby");
        // Addresses the HUD would open are recorded instead. The hook is a static of UIGame and
        // the lambda holds this fixture, so it must not outlive the test.
        UIGame::openUrl = [this](const std::string& url) { opened.push_back(url); };
        MakeHud();
    }
    void TearDown() override {
        // Cleared before the base class takes the world down, so that no later HUD can call into a
        // destroyed fixture.
        UIGame::openUrl = nullptr;
        SpriteManager::ResetAll();
        HudWorld::TearDown();
    }
    // Hides and shows the HUD's object so that its work at each show runs again. Tests write
    // account data directly through mutableData and call this to make the HUD read it.
    void Reshow() {
        game().GetGameObject().SetActive(false);
        game().GetGameObject().SetActive(true);
    }
    void ClickQuestion() { game().WidgetObject(UIGame::QuestionBtn).GetComponent<engine::Button>()->onClick.Emit(); }
    // Grows over the whole test and is not cleared between clicks, so a size that stays the same
    // proves that a click opened nothing.
    std::vector<std::string> opened;
};

// A file that cannot be opened yields an empty string rather than an error here, so a wrong path
// surfaces later as a failed expectation on the route panel.
std::string IntroduceTable() {
    std::ifstream in(tree_paths::SourceDir() + "/assets/Config/BigMapIntroduceConfig.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Unlike LobbyHud, SetUp stops short of MakeHud: the tests differ in whether the room has a map
// name at the moment the HUD is created, so each sets its state first and then makes the HUD
// itself.
class AdventureHud : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        RegisterModePanels();
        config::BigMapIntroduceConfig::LoadInstance(IntroduceTable());
        world.AddScene("Adventure");
        LoadScene("Adventure");
    }
    void TearDown() override {
        // The room data is a singleton and would carry the map name into the next test, where the
        // level button is expected to be hidden. TearDown also runs after a failed ASSERT, which a
        // reset at the end of the test body would not.
        match::RoomCustomDataManager::Instance().bigMapName.reset();
        config::BigMapIntroduceConfig::LoadInstance("");
        HudWorld::TearDown();
    }
};

TEST_F(AdventureHud, TheLevelButtonShowsTheRouteToLookAtWhileTheRoomHasAnAdventureMap) {
    // Must come before MakeHud, so that the HUD already finds the map when it is created.
    match::RoomCustomDataManager::Instance().bigMapName = std::string("BigMapGrass");
    MakeHud();
    engine::GameObject& level = game().WidgetObject(UIGame::LevelBtn);
    ASSERT_TRUE(level.ActiveSelf());
    // Beside the top bar, on the screen and clear of the bar's own buttons.
    engine::Canvas::ForceUpdateCanvases();
    // Rects are read after the forced canvas update, as positions taken before the layout has run
    // could be stale.
    const engine::Rect at = level.GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Rect screen = engine::Canvas::Of(level)->RootRect();
    // Containment is inclusive: a button whose right edge lies exactly on the screen's right edge
    // still passes.
    EXPECT_TRUE(at.x >= screen.x && at.y >= screen.y && at.xMax() <= screen.xMax() && at.yMax() <= screen.yMax())
        << at.x << "," << at.y << " " << at.width << "x" << at.height;
    const engine::Rect bar = game().WidgetObject(UIGame::TopBarBgObj).GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Rect both = engine::Rect::Intersect(at, bar);
    // Two rects overlap only where the intersection has a positive width and a positive height. A
    // button that starts at the very y where the bar ends has an intersection of height 0 and
    // passes.
    EXPECT_FALSE(both.width > 0.0f && both.height > 0.0f) << "over the top bar";
    level.GetComponent<engine::Button>()->onClick.Emit();
    Settle();
    NewBigMapNotification* route = NewBigMapNotification::Instance.Get();
    // ASSERT, because the pointer is dereferenced on the next line.
    ASSERT_NE(route, nullptr);
    EXPECT_TRUE(route->IsBigMap());
    UIDriver panel = UIDriver::ForPopup(UINotificationUtil::NewBigMapNotification);
    EXPECT_TRUE(panel.State("Top/CloseBtn").visible);
    EXPECT_EQ(test::PlainControls(panel.Root()), std::vector<std::string>{}) << "the close a person puts it away with carries the X";
    EXPECT_FALSE(panel.State("Top/GameTime").visible);
    // The expected title is the term key built from the table's name and row, not a translated
    // name; this test registers no translations of its own.
    EXPECT_EQ(panel.ReadText("Top/Title"), "Config/BigMapIntroduceConfig/BigMap_Grass_Name");
    panel.Click("Top/CloseBtn");
    Settle();
    // The route object is read after its popup was closed, so this line also depends on closing to
    // hide the popup and not destroy it.
    EXPECT_TRUE(route->PathList().empty());
}

// Sets no map name and relies on the fixture's TearDown having cleared the one the test above
// leaves in the singleton.
TEST_F(AdventureHud, TheLevelButtonIsHiddenWithoutAnAdventureMap) {
    MakeHud();
    EXPECT_FALSE(game().WidgetObject(UIGame::LevelBtn).ActiveSelf());
}

// The hub's buttons open it by path on their page, through the opener the activity panels'
// registration installs (the HUD does not link them); with none installed a press reports it.
TEST_F(LobbyHud, TheActivityButtonsOpenTheHubByPathOnTheirPages) {
    std::vector<std::pair<int, int>> pages;
    PageOpeners::Install(UINotificationUtil::HuntingActivityNotification, [&pages](int page, int subPage) { pages.emplace_back(page, subPage); });
    const auto press = [this](int widget) { game().WidgetObject(widget).GetComponent<engine::Button>()->onClick.Emit(); };
    // Each row pairs a widget with the page and sub-page its press must ask for. The activity
    // button's sub-page is not fixed: it is taken from the HUD's activityOpenIndex when the table
    // is built.
    const struct {
        int widget;
        std::pair<int, int> page;
    } cases[] = {{UIGame::AnniversaryBtn, {11, 0}}, {UIGame::DailySignBtn, {1, 0}}, {UIGame::ActivityInfoBtn, {1, 0}},
                 {UIGame::InviteBtn, {3, 0}},       {UIGame::FirstBtn, {5, 0}},     {UIGame::TaskBtn, {6, 0}},
                 {UIGame::ActivityBtn, {0, game().activityOpenIndex()}}};
    for (const auto& c : cases) {
        pages.clear();
        press(c.widget);
        // Because the record was cleared just before, equality with a one-element vector proves
        // that the press opened the page exactly once. The extra parentheses keep the commas of
        // the template arguments from splitting the macro's arguments.
        EXPECT_EQ(pages, (std::vector<std::pair<int, int>>{c.page})) << c.widget;
    }
    // Does two jobs: it drops the opener that refers to the local vector, and it sets up the
    // second half of the test, where a press finds no opener.
    PageOpeners::Install(UINotificationUtil::HuntingActivityNotification, nullptr);
    // Emptied first so that the report can come only from the press that follows, then copied and
    // emptied again so that nothing stays behind for the test's end or for another test.
    engine::UnfilledHook::Reset();
    press(UIGame::TaskBtn);
    const std::vector<std::string> reported = engine::UnfilledHook::Reported();
    engine::UnfilledHook::Reset();
    EXPECT_EQ(reported, (std::vector<std::string>{std::string("PageOpeners[") + UINotificationUtil::HuntingActivityNotification + "]"}));
}

TEST_F(LobbyHud, TheQuestionButtonOpensTheSettingsPageOnlyWhenItIsAWebAddress) {
    ClickQuestion();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/question"}) << "the shipped setting";
    // Fields are separated by dollar signs and the address is the fifth. The row keeps the
    // setting's key and swaps its address for a file address, as an overriding table row could.
    config::BaseSettingConfig::LoadInstance("OpenUrl$0$0$0$file:///etc/passwd$$$\n");
    ClickQuestion();
    // The count is still 1 from the first click, so the second click added nothing.
    EXPECT_EQ(opened.size(), 1U) << "an overridden row that is no web address is not opened";
}

// The lobby's start opens the game-type choice; its join button the join popup with the code of
// the room the player is in (none outside a room).
TEST_F(LobbyHud, TheStartOpensTheGameTypeChoiceAndTheJoinButtonTheJoinPopupWithTheRoomsCode) {
    // The driver is rooted at the HUD's object, so the paths below are relative to it.
    const UIDriver lobby(game().GetGameObject());
    ASSERT_TRUE(lobby.State("Common/StartBtn").active);
    lobby.Click("Common/StartBtn");
    Settle();
    engine::Popup* choice = UINotificationUtil::Cached(UINotificationUtil::ChooseGameTypeNotification);
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->IsVisible());
    // The choice is put away and settled before the join button is pressed, so the second half
    // starts from the plain lobby.
    UINotificationUtil::HideNotification(UINotificationUtil::ChooseGameTypeNotification);
    Settle();
    // The same popup is opened twice to show that it reads the code anew at each opening: the Up
    // block is expected only when there is a code, and RoomCode is read only then.
    for (const std::string code : {"", "room-7"}) {
        // The code is copied into the hook, since the loop variable is gone after each pass while
        // the static hook stays until it is replaced or cleared.
        UIGame::roomCode = [code] { return code; };
        lobby.Click("Common/JoinBtn");
        Settle();
        const UIDriver popup = UIDriver::ForPopup(UINotificationUtil::JoinRoomNotification);
        EXPECT_TRUE(popup.State("").visible) << code;
        EXPECT_EQ(popup.State("Background/Up").active, !code.empty()) << code;
        if (!code.empty()) {
            EXPECT_EQ(popup.ReadText("Background/Up/RoomCode"), code);
        }
        popup.Click("Background/CloseBtn");
        Settle();
    }
    UIGame::roomCode = nullptr;
}

// The title badge is the lobby's way to the level road, where the rewards of the levels reached
// are claimed (the first of them is the hunter button).
TEST_F(LobbyHud, TheTitleBadgeOpensTheLevelRoad) {
    RegisterSettingsPanels();
    const UIDriver lobby(game().GetGameObject());
    ASSERT_TRUE(lobby.State("Lobby/PlayerLevelImage").active);
    lobby.Click("Lobby/PlayerLevelImage");
    Settle();
    engine::Popup* road = UINotificationUtil::Cached(UINotificationUtil::PlayerLevelNotification);
    // Stops the test here if the click opened nothing, as the next line dereferences the popup.
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(road->IsVisible());
    UINotificationUtil::HideNotification(UINotificationUtil::PlayerLevelNotification);
    Settle();
}

// The unlock rules over a table of account states: which of the lobby's feature buttons show.
// The demo's base settings open the anniversary and close the rebate.
TEST_F(LobbyHud, TheUnlockRulesShowTheFeaturesTheAccountHasOpened) {
    std::ifstream tasks(tree_paths::SourceDir() + "/assets/Config/TaskConfig.txt", std::ios::binary);
    std::stringstream text;
    text << tasks.rdbuf();
    // Replaces the table the fixture's SetUp loaded, because the rows below that carry task ids
    // need real task rows to tell an activity task from another.
    config::TaskConfig::LoadInstance(text.str());
    using U = player::UnlockItem;
    // A copy, not a reference, so it survives the rewriting below and can be assigned back.
    // Objects held by shared pointers are still shared with the live data.
    const player::UserData saved = player::UserDataManager::Instance().data();
    struct Case {
        const char* what;
        std::set<U> unlocked;
        int season;
        std::vector<int> taskIds;
        bool signedIn;
        // Neither list is complete: a widget named in neither is left unchecked for that row. The
        // row for the battle pass in a season, for instance, checks a single button.
        std::vector<int> shown, hidden;
    };
    // Neighbouring rows differ in one condition at a time. The two battle-pass rows have the same
    // unlocks and differ in season 0 against 2, which alone flips WarTokenBtn. Task ids {47, 1}
    // hide the activity button and {1, 47} show it, so the last id counts and not mere presence;
    // with no ids at all the button shows for an unlocked hunter.
    const Case cases[] = {
        {"a new account", {}, 0, {}, false,
         {UIGame::ActivityInfoBtn},
         {UIGame::PlayerLevelBtn, UIGame::DailySignBtn, UIGame::ActivityBtn, UIGame::WarTokenBtn, UIGame::ShopBtn, UIGame::TaskBtn,
          UIGame::GifBtn, UIGame::FirstBtn, UIGame::MonthCardBtn, UIGame::Preinstall, UIGame::InviteBtn, UIGame::QuestionBtn}},
        {"hunters without the battle pass", {U::NewHunter}, 2, {}, false,
         {UIGame::PlayerLevelBtn, UIGame::ActivityBtn, UIGame::ActivityInfoBtn},
         {UIGame::DailySignBtn, UIGame::WarTokenBtn}},
        {"the battle pass in season 0", {U::NewHunter, U::HuntingTrial}, 0, {}, false, {UIGame::PlayerLevelBtn}, {UIGame::WarTokenBtn}},
        {"the battle pass in a season", {U::NewHunter, U::HuntingTrial}, 2, {}, false, {UIGame::WarTokenBtn}, {}},
        {"the shop, tasks, gifts, privilege and shortcut",
         {U::Shop, U::EveryDayMission, U::GiftpackElite, U::Privilege, U::ShortcutApplication}, 0, {}, false,
         {UIGame::ShopBtn, UIGame::AddDiamondBg, UIGame::AddSumStoneBtn, UIGame::TaskBtn, UIGame::AddCrystalBtn, UIGame::GifBtn,
          UIGame::FirstBtn, UIGame::MonthCardBtn, UIGame::Preinstall, UIGame::AnniversaryBtn},
         {UIGame::RebateBtn}},
        {"the last task id decides the activity button", {U::NewHunter}, 0, {47, 1}, false, {}, {UIGame::ActivityBtn}},
        {"an activity task last", {U::NewHunter}, 0, {1, 47}, false, {UIGame::ActivityBtn}, {}},
        {"signed in below hunter level 4 without a bind code", {U::NewHunter}, 0, {}, true, {}, {UIGame::ActivityInfoBtn, UIGame::InviteBtn}},
    };
    for (const Case& c : cases) {
        player::UserData& d = player::UserDataManager::Instance().mutableData();
        // Rows do not build on each other: the unlocks are emptied and the fields below set afresh
        // each time.
        d.unlockItemSet.clear();
        for (U u : c.unlocked) d.unlockItemSet.insert(static_cast<int>(u));
        // A new view is made for each row instead of changing the current one, because the saved
        // copy shares the object behind the old pointer and would be altered with it.
        d.wartokenData = std::make_shared<net::S2C_WartokenView>();
        d.wartokenData->seasonIndex = c.season;
        d.TaskIds = c.taskIds;
        d.hunterLevel = 1;
        d.isFinishDailySign = c.signedIn;
        d.inviteViewInfo.reset();
        // Writing through mutableData does not by itself run the rules, so they are applied
        // explicitly before the widgets are checked.
        game().UpdateUnlockItem();
        for (int w : c.shown) EXPECT_TRUE(game().WidgetObject(w).ActiveSelf()) << c.what << ": widget " << w;
        for (int w : c.hidden) EXPECT_FALSE(game().WidgetObject(w).ActiveSelf()) << c.what << ": widget " << w;
    }
    // Later tests use the same account singleton, so the data goes back before the test ends.
    player::UserDataManager::Instance().mutableData() = saved;
    config::TaskConfig::LoadInstance("");
}

// Reads a table by file name from the source tree's config folder. As with IntroduceTable, an
// unreadable file gives an empty string and no error.
std::string ShippedTable(const char* name) {
    std::ifstream in(tree_paths::SourceDir() + "/assets/Config/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The demo's ladder as a new account climbs it: the level road's claim opens the hunter button,
// each promotion the game server confirms adds its rank's unlock items to the account, and the
// unlock rules (re-applied as the guide's unlock tour does) show their buttons; a button that
// comes out shows its dot for what already waits there (the free goods, the month's gift pack).
TEST_F(LobbyHud, EachRankOfTheDemoLadderShowsTheButtonsItsPromotionUnlocks) {
    // Both tables are in place before the first promotion, since a promotion takes its unlock
    // items from the hunter row of the new rank.
    config::NewHunterConfig::LoadInstance(ShippedTable("NewHunterConfig.txt"));
    config::TaskConfig::LoadInstance(ShippedTable("TaskConfig.txt"));
    player::UserDataManager& account = player::UserDataManager::Instance();
    const player::UserData saved = account.data();
    // Kept because the next call rewires the account's services to the loaded tables; the saved
    // value is put back at the end.
    const auto savedRows = account.services().hunterRows;
    player::UseHunterAndChannelTables(account.services());
    player::UserData& d = account.mutableData();
    d.hunterLevel = 0;
    d.unlockItemSet.clear();
    d.wartokenData = std::make_shared<net::S2C_WartokenView>();
    // A running season from the start leaves the missing unlock item as the one thing that holds
    // the battle-pass button back until rank 2.
    d.wartokenData->seasonIndex = 1;
    d.TaskIds.clear();
    d.isFinishDailySign = false;
    d.buyGiftInfo.reset();
    // The free goods and the gift pack below wait from the very first step, yet their dots count
    // as lit only once the buttons themselves come out: ShopBtn at step 2, GifBtn at step 3.
    d.IsFreeGoods = true;
    auto view = std::make_shared<net::S2C_GiftRefreshView>();
    view->refreshNum = 1;
    view->refreshType = 0;
    d.giftPackRefreshviewArray = {view};
    const UIDriver lobby(game().GetGameObject());
    // Feeds the reply through the protocol map, so it takes the same path to the listeners as a
    // message from the server. Code 2001 marks success; the badge test further down shows another
    // code being ignored.
    const auto promote = [](int rank) {
        net::S2C_LevelUpHunter reply;
        reply.rtCode = 2001;
        reply.curHunterLevel = rank;
        net::NetSystemManager::Instance().protocolMap.Dispatch(reply);
    };
    using G = UIGame;
    // Every button the ladder opens, and the first step (in the cases' order) that shows it.
    const std::vector<std::pair<int, int>> unlocked = {
        {G::PlayerLevelBtn, 1}, {G::ActivityBtn, 1}, {G::ShopBtn, 2},        {G::AddDiamondBg, 2},  {G::AddSumStoneBtn, 2}, {G::TaskBtn, 2},
        {G::AddCrystalBtn, 2},  {G::GifBtn, 3},      {G::FirstBtn, 3},       {G::AnniversaryBtn, 3}, {G::MonthCardBtn, 3},   {G::WarTokenBtn, 3},
        {G::Preinstall, 3}};
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<const char*> lit;  // the dots of shown buttons lit after it
    };
    // Steps are cumulative and their order matters: nothing is reset between them, so each builds
    // on the unlocks and the rank the earlier ones left.
    const Step steps[] = {
        {"a new account", [] {}, {"ActivityInfoBtn"}},
        {"the level road's first reward claimed (the next login's unlock items)",
         [&d] { d.unlockItemSet.insert(static_cast<int>(player::UnlockItem::NewHunter)); }, {"ActivityInfoBtn"}},
        {"promoted to rank 1", [&] { promote(1); }, {"ActivityInfoBtn", "ShopBtn"}},
        {"promoted to rank 2", [&] { promote(2); }, {"ActivityInfoBtn", "ShopBtn", "GifBtn", "FirstBtn"}},
        {"promoted to rank 3 (nothing more in the menu)", [&] { promote(3); }, {"ActivityInfoBtn", "ShopBtn", "GifBtn", "FirstBtn"}},
    };
    int step = 0;
    for (const Step& s : steps) {
        s.act();
        game().UpdateUnlockItem();
        for (const auto& [widget, from] : unlocked) {
            // Compares both ways, so a button that comes out too early fails just as one that
            // comes out too late.
            EXPECT_EQ(game().WidgetObject(widget).ActiveSelf(), step >= from) << s.what << ": widget " << widget;
        }
        EXPECT_FALSE(game().WidgetObject(G::RebateBtn).ActiveSelf()) << s.what << ": the demo switches the rebate off";
        EXPECT_FALSE(game().WidgetObject(G::DailySignBtn).ActiveSelf()) << s.what;
        EXPECT_TRUE(game().WidgetObject(G::ActivityInfoBtn).ActiveSelf()) << s.what << ": not signed in today";
        // TaskBtn and MailBtn appear in none of the lit lists, so these passes check that their
        // dots stay dark at each step.
        for (const char* b : {"ActivityInfoBtn", "ShopBtn", "GifBtn", "FirstBtn", "TaskBtn", "MailBtn"}) {
            const std::string dot = std::string("Lobby/BtnAry/") + b + "/RedDot";
            // A dot counts only while its button is active too, as a dot under a hidden button is
            // not seen by the player.
            const bool lit = lobby.State(std::string("Lobby/BtnAry/") + b).active && lobby.State(dot).active;
            // The names are compared as std::string because comparing the raw pointers would test
            // addresses and not text.
            EXPECT_EQ(lit, std::find_if(s.lit.begin(), s.lit.end(), [b](const char* l) { return std::string(l) == b; }) != s.lit.end())
                << s.what << ": " << b;
        }
        ++step;
    }
    // The level began at 0 and the test never writes it again, so 3 shows that the replies
    // themselves updated the account.
    EXPECT_EQ(d.hunterLevel, 3);
    account.services().hunterRows = savedRows;
    account.mutableData() = saved;
    config::TaskConfig::LoadInstance("");
    config::NewHunterConfig::LoadInstance("");
}

// The money counters show the account's holdings at creation and follow each change while shown.
TEST_F(LobbyHud, TheMoneyCountersFollowTheAccountsDiamondsCrystalsAndNewYearMoney) {
    player::UserDataManager& account = player::UserDataManager::Instance();
    const player::UserData saved = account.data();
    // The HUD built by SetUp is dropped before the amounts are set, so the new one has to read
    // them at its creation and cannot have followed the changes.
    hud.reset();
    world.Frame();
    account.SetDiamond(120);
    account.SetCrystal(7);
    account.SetNewYearMoney(33);
    MakeHud();
    const UIDriver lobby(game().GetGameObject());
    EXPECT_TRUE(game().WidgetObject(UIGame::DiamondBgObj).ActiveSelf());
    EXPECT_TRUE(game().WidgetObject(UIGame::ExchangeObj).ActiveSelf());
    EXPECT_TRUE(game().WidgetObject(UIGame::SummonStoneObj).ActiveSelf());
    EXPECT_FALSE(game().WidgetObject(UIGame::MomentBtn).ActiveSelf());
    EXPECT_EQ(lobby.ReadText("Lobby/DiamondBgObj/DiamondText"), "120");
    // The widget names mislead: the NewYear counter shows the crystals (7) and the SummonStone
    // counter shows the new-year money (33). The three amounts differ so that a swapped pair would
    // fail.
    EXPECT_EQ(lobby.ReadText("Lobby/NewYearObj/NewYearText"), "7");
    EXPECT_EQ(lobby.ReadText("Lobby/SummonStoneObj/SummonStoneText"), "33");
    // Each count stands beside its money's picture, not beside a square of a colour.
    for (const char* icon : {"Lobby/DiamondBgObj/Icon", "Lobby/NewYearObj/Icon", "Lobby/SummonStoneObj/Icon"}) {
        EXPECT_TRUE(test::DrawsPictureOrText(lobby.Get(icon))) << icon;
    }
    int summonRefreshes = 0;
    // Installed after the HUD was made, so the count covers just the three changes below. It
    // refers to a local and is cleared before the test ends.
    UIGame::refreshSummonStone = [&summonRefreshes] { ++summonRefreshes; };
    account.SetDiamond(95);
    account.SetCrystal(12);
    account.SetNewYearMoney(34);
    EXPECT_EQ(lobby.ReadText("Lobby/DiamondBgObj/DiamondText"), "95");
    EXPECT_EQ(lobby.ReadText("Lobby/NewYearObj/NewYearText"), "12");
    EXPECT_EQ(lobby.ReadText("Lobby/SummonStoneObj/SummonStoneText"), "34");
    // Three amounts changed but the hook must run once, so it is tied to a single one of them and
    // not to each change.
    EXPECT_EQ(summonRefreshes, 1);
    UIGame::refreshSummonStone = nullptr;
    account.mutableData() = saved;
}

// Each feature button shows a picture of its own above its label: a row of same-coloured
// squares says nothing of where each button leads. The activity and battle-pass buttons have one
// before their task's or season's picture comes.
TEST_F(LobbyHud, EachFeatureButtonShowsItsOwnPictureAboveItsLabel) {
    using G = UIGame;
    // Names the child that carries the picture, which is Background instead of Icon for the
    // battle-pass and activity buttons.
    const std::pair<int, const char*> buttons[] = {
        {G::PlayerLevelBtn, "Icon"}, {G::DailySignBtn, "Icon"},      {G::ActivityInfoBtn, "Icon"},   {G::TaskBtn, "Icon"},
        {G::MailBtn, "Icon"},        {G::ShopBtn, "Icon"},           {G::GifBtn, "Icon"},            {G::MonthCardBtn, "Icon"},
        {G::FirstBtn, "Icon"},       {G::WarTokenBtn, "Background"}, {G::ActivityBtn, "Background"}, {G::InviteBtn, "Icon"},
        {G::AnniversaryBtn, "Icon"}, {G::RebateBtn, "Icon"},         {G::Preinstall, "Icon"},        {G::LimitedTimeBtn, "Icon"},
        {G::QuestionBtn, "Icon"}};
    std::set<std::string> pictures;
    for (const auto& [widget, child] : buttons) {
        engine::GameObject& button = game().WidgetObject(widget);
        // Several of these buttons are hidden for a new account, so each is switched on before its
        // picture is judged.
        button.SetActive(true);
        const engine::GameObject* icon = button.Find(child);
        ASSERT_NE(icon, nullptr) << button.Name();
        if (!test::DrawsPictureOrText(*icon)) {
            ADD_FAILURE() << button.Name() << ": its icon is a plain square";
            // Skips the lines below, which dereference the sprite, while the remaining buttons are
            // still checked.
            continue;
        }
        const std::string& picture = icon->GetComponent<engine::Image>()->sprite->name;
        // The insertion fails when an earlier button already brought the same sprite name, which
        // catches two buttons with one picture.
        EXPECT_TRUE(pictures.insert(picture).second) << button.Name() << " shares the picture " << picture;
    }
}

// The shortcut menu starts unfolded; each click folds or unfolds it, moving the open button's
// image to the marker for the minimap's state, with the label and sprite of the next action, and
// asks the open button's red dot again.
TEST_F(LobbyHud, TheOpenButtonFoldsAndUnfoldsTheShortcutMenuBesideTheMinimap) {
    std::ifstream table(tree_paths::SourceDir() + "/assets/Config/BaseI2LocalizeConfig.txt", std::ios::binary);
    std::stringstream text;
    text << table.rdbuf();
    config::BaseI2LocalizeConfig::LoadInstance(text.str());
    int asked = 0;
    // Counts the requests for the open button's dot. The listener refers to a local, so it is
    // removed through its handle before the test returns.
    const core::EventHandle handle = core::EventDispatcher::Instance().AddListener(
        core::EventName::RedImageEvent::OpenBtn, [&asked](const core::EventArgs&) { ++asked; });
    engine::GameObject& open = game().WidgetObject(UIGame::OpenBtn);
    open.SetActive(true);
    Layout();
    const UIDriver lobby(game().GetGameObject());
    const auto at = [](const engine::GameObject* o) { return o->GetComponent<engine::RectTransform>()->anchoredPosition; };
    EXPECT_TRUE(game().IsOpen());
    struct Step {
        bool miniMap;
        bool openAfter;
        const char* marker;
        int btnAryFrom;  // the position marker the unfolded menu moves to; -1 when folding
        const char* label;
        const char* sprite;
    };
    // The order matters, since each click toggles the state the one before left. The menu starts
    // unfolded, so the first click folds it, and the sequence covers folding and unfolding with
    // the minimap on and then off. Markers ending in 2 belong to the folded state and those ending
    // in 1 to the unfolded.
    const Step steps[] = {
        {true, false, "OpenMapPoint2", -1, "Config/BaseI2LocalizeConfig/menu", "CommonUI/shortcutIconButton_1"},
        {true, true, "OpenMapPoint1", UIGame::OriginalPos, "Config/BaseI2LocalizeConfig/putaway", "CommonUI/shortcutIconButton_2"},
        {false, false, "CloseMapPoint2", -1, "Config/BaseI2LocalizeConfig/menu", "CommonUI/shortcutIconButton_1"},
        {false, true, "CloseMapPoint1", UIGame::ChangePos, "Config/BaseI2LocalizeConfig/putaway", "CommonUI/shortcutIconButton_2"},
    };
    int clicks = 0;
    for (const Step& s : steps) {
        // Set before the click, because the click picks the marker by whether the minimap is
        // active at that moment.
        game().WidgetObject(UIGame::MiniMapObj).SetActive(s.miniMap);
        lobby.Click("Lobby/OpenBtn");
        ++clicks;
        EXPECT_EQ(game().IsOpen(), s.openAfter) << s.marker;
        EXPECT_EQ(game().WidgetObject(UIGame::BtnAry).ActiveSelf(), s.openAfter) << s.marker;
        EXPECT_EQ(at(open.Find("Btn")), at(open.Find(s.marker))) << s.marker;
        // A folded menu is hidden, so its position is checked only when it has just been unfolded.
        if (s.btnAryFrom >= 0) {
            EXPECT_EQ(at(&game().WidgetObject(UIGame::BtnAry)), at(&game().WidgetObject(s.btnAryFrom))) << s.marker;
        }
        EXPECT_EQ(lobby.ReadText("Lobby/OpenBtn/Btn/Label"), s.label) << s.marker;
        EXPECT_EQ(social::SpritePathOf(*open.Find("Btn")), s.sprite) << s.marker;
        // Equality after each click means one request per click, neither skipped nor doubled, and
        // none before the first.
        EXPECT_EQ(asked, clicks) << s.marker;
    }
    core::EventDispatcher::Instance().RemoveListener(core::EventName::RedImageEvent::OpenBtn, handle);
    config::BaseI2LocalizeConfig::LoadInstance("");
}

// Keeps the addresses of GET beacons so that log entries can be counted; POST beacons are dropped
// and do not count.
class LobbyBeacons final : public session::IBeaconSender {
public:
    void Get(const std::string& url) override { urls.push_back(url); }
    void Post(const std::string&, const std::string&) override {}
    std::vector<std::string> urls;
};

// The hunter-level badge: at each show the row of the account's level (the last row at or past
// the table's end); on a level-up reply the row at the new level's position, logged once, and
// nothing for another result code.
TEST_F(LobbyHud, TheHunterLevelBadgeFollowsTheLevelAndTheLevelUpReply) {
    config::NewHunterConfig::LoadInstance("0$Hunter/Badge_0;Hunter/Num_0$$$$$\n1$Hunter/Badge_1;Hunter/Num_1$$$$$\n2$Hunter/Badge_2;Hunter/Num_2$$$$$\n");
    LobbyBeacons beacons;
    session::LogManager::Instance().ResetForTesting();
    // The manager is handed a pointer to a local object, so it is reset further down before that
    // object goes out of scope.
    session::LogManager::Instance().Init("http://log.test", "0", &beacons);
    player::UserData& d = player::UserDataManager::Instance().mutableData();
    const player::UserData saved = d;
    const engine::GameObject& badge = game().WidgetObject(UIGame::PlayerLevelImage);
    struct Shown {
        int level;
        const char* sprite;
    };
    // The table holds levels 0 to 2, so level 3 lies past its end and falls back to the last row,
    // Badge_2. Ending on 0 shows that the badge can also go down.
    for (const Shown s : {Shown{1, "Hunter/Badge_1"}, Shown{3, "Hunter/Badge_2"}, Shown{0, "Hunter/Badge_0"}}) {
        d.hunterLevel = s.level;
        Reshow();
        EXPECT_EQ(social::SpritePathOf(badge), s.sprite) << s.level;
    }
    struct Reply {
        short rtCode;
        int level;
        const char* sprite;
        std::size_t logged;
    };
    // Each reply starts from the state the previous one left. Level 2 gives Badge_2 and the first
    // beacon; code 2002 changes neither; level 1 gives Badge_1 and the second beacon; level 7 is
    // past the table, so the badge is the last row's and no beacon is added.
    for (const Reply r : {Reply{2001, 2, "Hunter/Badge_2", 1}, Reply{2002, 1, "Hunter/Badge_2", 1}, Reply{2001, 1, "Hunter/Badge_1", 2},
                          Reply{2001, 7, "Hunter/Badge_2", 2}}) {
        net::S2C_LevelUpHunter reply;
        reply.rtCode = r.rtCode;
        reply.curHunterLevel = r.level;
        net::NetSystemManager::Instance().protocolMap.Dispatch(reply);
        EXPECT_EQ(social::SpritePathOf(badge), r.sprite) << r.rtCode << " " << r.level;
        EXPECT_EQ(beacons.urls.size(), r.logged) << r.rtCode << " " << r.level;
    }
    // Must hold before the first beacon is read by index on the next line.
    ASSERT_EQ(beacons.urls.size(), 2U);
    EXPECT_NE(beacons.urls[0].find("30002"), std::string::npos) << beacons.urls[0];
    // The reply's listener goes with the panel.
    const net::ProtocolMap& protocols = net::NetSystemManager::Instance().protocolMap;
    // The count is compared before and after, not with a fixed number, because others may listen
    // for this reply too. After the HUD is dropped below, the badge reference dangles and must not
    // be used.
    const std::size_t listening = protocols.ListenerCount<net::S2C_LevelUpHunter>();
    hud.reset();
    world.Frame();
    EXPECT_EQ(protocols.ListenerCount<net::S2C_LevelUpHunter>(), listening - 1);
    session::LogManager::Instance().ResetForTesting();
    d = saved;
    config::NewHunterConfig::LoadInstance("");
}

// The battle-pass icon is the season's entry of the setting's list, while the button shows.
TEST_F(LobbyHud, TheBattlePassIconIsTheRunningSeasonsPicture) {
    player::UserData& d = player::UserDataManager::Instance().mutableData();
    const player::UserData saved = d;
    // A fresh view, so that the seasons written below do not reach the object the saved copy still
    // points to.
    d.wartokenData = std::make_shared<net::S2C_WartokenView>();
    engine::GameObject& button = game().WidgetObject(UIGame::WarTokenBtn);
    const engine::GameObject& icon = *button.Find("Background");
    struct Case {
        int season;
        bool shown;
        const char* sprite;
    };
    // The order carries the test, as two rows expect the picture left by the row before. Season 0
    // has no picture and keeps Icon_2; season 3 with the button hidden keeps it as well; the same
    // season with the button shown then brings Icon_3.
    for (const Case c : {Case{2, true, "WarToken/Icon_2"}, Case{0, true, "WarToken/Icon_2"}, Case{3, false, "WarToken/Icon_2"},
                         Case{3, true, "WarToken/Icon_3"}, Case{1, true, "WarToken/Icon_1"}}) {
        d.wartokenData->seasonIndex = c.season;
        button.SetActive(c.shown);
        Reshow();
        EXPECT_EQ(social::SpritePathOf(icon), c.sprite) << c.season << " " << c.shown;
    }
    d = saved;
}

// The guide finger points at the hunter button from level 2 to 5 at each show, as the guide's
// hand; a click on the button puts it away.
TEST_F(LobbyHud, TheGuideFingerPointsAtTheHunterButtonForTheEarlyLevels) {
    player::UserData& d = player::UserDataManager::Instance().mutableData();
    const player::UserData saved = d;
    engine::GameObject& hunter = game().WidgetObject(UIGame::PlayerLevelBtn);
    const engine::GameObject& finger = *hunter.Find("Finger");
    // The levels sit on both sides of each bound: 1 and 2 around the lower, 5 and 6 around the
    // upper.
    for (const int level : {0, 1, 2, 5, 6}) {
        d.hunterLevel = level;
        Reshow();
        EXPECT_EQ(finger.ActiveSelf(), level > 1 && level <= 5) << level;
    }
    d.hunterLevel = 3;
    Reshow();
    ASSERT_TRUE(finger.ActiveSelf());
    // The finger is a child of this button, so the button must be active for the finger to be
    // drawn at all.
    hunter.SetActive(true);
    ASSERT_TRUE(test::DrawsPictureOrText(finger)) << "a plain yellow bar points at nothing";
    EXPECT_EQ(finger.GetComponent<engine::Image>()->sprite->name, "GuideNotification/guideFinger");
    // The hunting panel's library is not in this program: its opening fails after the finger
    // went, and the button's handler keeps the failure from the HUD.
    EXPECT_NO_THROW(hunter.GetComponent<engine::Button>()->onClick.Emit());
    EXPECT_FALSE(finger.ActiveSelf());
    d = saved;
}

// The identity button counts down the whole minutes of play time left, refreshed as each minute
// ends, and stops at nothing left; a verified account has no such button.
TEST_F(LobbyHud, TheIdentityButtonCountsDownTheMinutesOfPlayTimeLeft) {
    // Starts with no sources, so the texts below can come only from the terms set here.
    localization::LocalizationManager::ResetForTesting();
    localization::LanguageSource source("Languages", {"Chinese"});
    source.SetTerm(UIGame::kIdConfirmKey, 0, "left {0} min");
    source.SetTerm("提示", 0, "note");
    source.SetTerm("游戏时长剩余", 0, "{0}h {1}m {2}s");
    localization::LocalizationManager::AddSource(std::move(source));
    player::UserDataManager& account = player::UserDataManager::Instance();
    const player::UserData saved = account.data();
    const auto savedNow = account.services().realtimeSinceStartup;
    const auto savedWarning = account.services().showWarning;
    const auto savedTranslate = account.services().translate;
    account.services().translate = [](const std::string& term) { return core::Utils::GetTranslationSafely(term); };
    const engine::World& w = world.World();
    // Time is taken from the simulated world, so world.Frame(seconds) drives the countdown and no
    // real waiting is needed.
    account.services().realtimeSinceStartup = [&w] { return w.RealtimeSinceStartup(); };
    std::vector<std::string> warnings;
    account.services().showWarning = [&warnings](const std::string& title, const std::string& text) { warnings.push_back(title + ": " + text); };
    int verifications = 0;
    UIGame::showAuthentication = [&verifications] { ++verifications; };

    hud.reset();
    world.Frame();
    account.mutableData().realType = 1;
    // The minutes are rounded up: 150.5 seconds read as 3. After 30 seconds 120.5 remain, still 3;
    // one more leaves 119.5, which is 2; after 150 in all 0.5 remains, which is 1; a second later
    // the time has passed and the text says 0. The half second keeps each check off an exact
    // minute boundary.
    account.mutableData().realEndTime = w.RealtimeSinceStartup() + 150.5f;
    MakeHud();
    const UIDriver lobby(game().GetGameObject());
    const auto text = [&lobby] { return lobby.ReadText("Lobby/IdConfirmBtn/IdConfirmText"); };
    EXPECT_TRUE(game().isIdConfirmBtnActive());
    EXPECT_TRUE(lobby.State("Lobby/IdConfirmBtn").active) << "an unverified account finds the button in the lobby";
    EXPECT_EQ(text(), "left 3 min");
    world.Frame(30.0);
    EXPECT_EQ(text(), "left 3 min") << "the minute has not ended";
    world.Frame(1.0);
    EXPECT_EQ(text(), "left 2 min");
    world.Frame(119.0);
    EXPECT_EQ(text(), "left 1 min");
    world.Frame(1.0);
    EXPECT_EQ(text(), "left 0 min");
    // The largest float as the next refresh time means that no further refresh is due once nothing
    // is left.
    EXPECT_EQ(game().nextUpdateIdConfirmTextTime(), std::numeric_limits<float>::max());

    // Verified accounts are told the time left (none once it ran out, not a negative time);
    // unverified ones are asked to verify.
    game().WidgetObject(UIGame::IdConfirmBtn).GetComponent<engine::Button>()->onClick.Emit();
    // 3725.2 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds, with the fraction dropped.
    // The click before it came half a second after the end and must read all zeros.
    account.mutableData().realEndTime = w.RealtimeSinceStartup() + 3725.2f;
    game().WidgetObject(UIGame::IdConfirmBtn).GetComponent<engine::Button>()->onClick.Emit();
    EXPECT_EQ(warnings, (std::vector<std::string>{"note: 0h 0m 0s", "note: 1h 2m 5s"}));
    EXPECT_EQ(verifications, 0);
    // The type alone decides what a click does: with 1 it gave the time-left notice, with 0 it
    // calls the verification hook and adds no notice.
    account.mutableData().realType = 0;
    game().WidgetObject(UIGame::IdConfirmBtn).GetComponent<engine::Button>()->onClick.Emit();
    EXPECT_EQ(verifications, 1);
    EXPECT_EQ(warnings.size(), 2U);

    // A new play time restarts the count; verification ends it for good.
    account.SetRealTime(600);
    EXPECT_EQ(text(), "left 10 min");
    // The type is written first and SetRealTime then notifies the HUD, which reads the new type
    // and puts the button away. The write alone would notify nobody.
    account.mutableData().realType = 2;
    account.SetRealTime(300);
    EXPECT_FALSE(game().isIdConfirmBtnActive());
    EXPECT_FALSE(game().WidgetObject(UIGame::IdConfirmBtn).ActiveSelf());
    account.mutableData().realType = 1;
    account.SetRealTime(300);
    EXPECT_FALSE(game().isIdConfirmBtnActive()) << "no longer listening";
    // Had the HUD still been listening, 300 seconds would have changed the text to 5 minutes.
    EXPECT_EQ(text(), "left 10 min");

    // A verified account at creation.
    hud.reset();
    world.Frame();
    // Set before MakeHud, so the HUD must leave the button out at its creation and not through a
    // later notice.
    account.mutableData().realType = 2;
    MakeHud();
    EXPECT_FALSE(game().isIdConfirmBtnActive());
    EXPECT_FALSE(game().WidgetObject(UIGame::IdConfirmBtn).ActiveSelf());

    UIGame::showAuthentication = nullptr;
    // The replaced services hold references to locals of this test, so the saved ones return
    // before those locals are destroyed.
    account.services().realtimeSinceStartup = savedNow;
    account.services().showWarning = savedWarning;
    account.services().translate = savedTranslate;
    account.mutableData() = saved;
    localization::LocalizationManager::ResetForTesting();
}

}  // namespace
}  // namespace ui::test
