// The tower panel over the content builder's bundles: the lock, the tabs, the requests of each
// showing, and the start from the lobby and from the waiting room.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/UnlockItemConfig.h"
#include "core/text/UtilsText.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/RegisterModes.h"
#include "ui/modes/TowerPanels.h"
#include "ui/social/SocialFixture.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

using player::UnlockItem;

// Drives the tower popup through clicks and frames and checks what leaves it: requests to the
// server, toasts, room joins, game entries and logged events. SetUp replaces the service hooks
// with lambdas that record into the fixture's members, and the tests steer the panel by changing
// scene, online, players and the unlock set. Open shows the popup and settles it before a driver
// looks up widgets. A start in the lobby ends as work queued in pending, while a start in the
// waiting room runs a countdown that Seconds plays frame by frame.
class TowerPanel : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        RegisterModePanels();
        Rows unlocks;
        // Forty-one rows with distinct names and reasons, so a toast built from the wrong row
        // would not equal the one LockReason computes.
        for (int i = 0; i <= 40; ++i) {
            unlocks.push_back({std::to_string(i), {{"Name_I2Localize", "unlock" + std::to_string(i)},
                                                   {"NOKIntroduce_I2Localize", "why" + std::to_string(i)}}});
        }
        tables->Table("UnlockItemConfig", unlocks);
        tables->Table("BaseI2LocalizeConfig", {{"RankIntroduce", {{"value1_I2Localize", "intro"}}},
                                               {"Ranking", {{"value1_I2Localize", "none{0}"}}},
                                               {"Single", {{"value1_I2Localize", "solo"}}}}, true);
        tables->Load();
        // The hooks are static and outlive a test, so they are emptied first and then filled one
        // by one; a hook not set here stays empty.
        TowerNotification::services = {};
        TowerNotification::services.sceneName = [this] { return scene; };
        TowerNotification::services.joinOrCreateRoomInLobby = [this](int type, int difficulty, const std::string& config) {
            rooms.emplace_back(type, difficulty, config);
        };
        // The work is kept and not run, which lets a test see the moment between the click and the
        // lockstep check.
        TowerNotification::services.atNextLockstepCheck = [this](std::function<void()> work) { pending.push_back(std::move(work)); };
        TowerNotification::services.isConnected = [this] { return online; };
        TowerNotification::services.enterGameInRoom = [this](const std::string& s) { entered.push_back(s); };
        TowerNotification::services.tandemPlayerCount = [this] { return static_cast<int>(players.size()); };
        TowerNotification::services.roomPlayers = [this] { return players; };
        store->services().logEvent = [this](int id, const std::vector<std::string>& values) {
            // Other event ids also pass through this hook; only the values of 40001 are kept, so
            // the tests can compare the whole list.
            if (id == 40001) events.push_back(values);
        };
        RoomStartServices rs;
        // This connection check stays true even when online is false, so the offline test fails at
        // the tower's own check and not at the shared room start.
        rs.isConnected = [] { return true; };
        rs.closeRoom = [] {};
        rs.sendRoomStart = [] {};
        rs.openRoom = [this] { ++reopened; };
        // These toasts come from the room start services and are kept apart from the ones the
        // fixture's Toasts() returns.
        rs.showToast = [this](const std::string& t) { toasts.push_back(t); };
        UINotificationUtil::SetRoomStartServices(rs);
    }
    // The lambdas capture this fixture and the room data is a singleton, so both are reset here;
    // otherwise the next test would meet a dangling capture or an old room name.
    void TearDown() override {
        TowerNotification::services = {};
        match::RoomCustomDataManager::Instance().roomName = std::string();
        match::RoomCustomDataManager::Instance().curskyBattleMobseNum = 0;
        SocialWorld::TearDown();
    }
    void Unlock() { store->mutableData().unlockItemSet.insert(static_cast<int>(UnlockItem::Tower)); }
    TowerNotification& Open(bool canEnter = true) {
        Popups::ShowTowerNotification(canEnter);
        Settle();
        return UINotificationUtil::PanelOf<TowerNotification>(UINotificationUtil::TowerNotification);
    }
    static UIDriver Driver() { return UIDriver::ForPopup(UINotificationUtil::TowerNotification); }
    static constexpr const char* kStart = "Background/PlayTab/StartBtn";
    static constexpr const char* kLock = "Background/PlayTab/LockImage";
    // Plays time in quarter-second frames: 3.0 gives twelve, with t running from 0 to 2.75. The
    // small tolerance keeps a rounding error in t from adding a frame at the end.
    void Seconds(double s) {
        for (double t = 0; t < s - 1e-9; t += 0.25) world.Frame(0.25);
    }
    // Builds the expected text with the same function from the table row, so the tests check which
    // row is used and not its wording.
    std::string LockReason() { return core::Utils::GetWhyUnlockItemLockStr(*config::UnlockItemConfig::Current().GetAt(2)); }

    std::string scene = "Lobby";
    bool online = true;
    int reopened = 0;
    std::vector<std::tuple<int, int, std::string>> rooms;
    std::vector<std::function<void()>> pending;
    std::vector<std::string> entered, toasts;
    std::vector<std::vector<std::string>> events;
    std::vector<TowerStartServices::RoomPlayer> players{{1, "me"}};
};

// Walks the four combinations to show that the two inputs do not mix: canEnter alone shows the
// start button, the unlock alone removes the lock, and the click sound follows the unlock even
// when the button is hidden.
TEST_F(TowerPanel, CanEnterDecidesTheStartButtonAndTheUnlockTheLock) {
    struct Case {
        bool canEnter, unlocked;
        bool start, lock;
        const char* sound;
    };
    for (const Case c : {Case{true, true, true, false, "UI/CommonBtn03"}, Case{false, true, false, false, "UI/CommonBtn03"},
                         Case{true, false, true, true, "UI/buttonUnavailable"}, Case{false, false, false, true, "UI/buttonUnavailable"}}) {
        // The account store lives through all four cases, so the unlock of an earlier case has to
        // be taken out first.
        store->mutableData().unlockItemSet.clear();
        if (c.unlocked) Unlock();
        TowerNotification& panel = Open(c.canEnter);
        UIDriver d = Driver();
        EXPECT_EQ(d.State(kStart).active, c.start);
        EXPECT_EQ(d.State(kLock).active, c.lock);
        EXPECT_EQ(panel.StartClickSound(), c.sound);
        // Hiding ends this showing, so the next case's canEnter arrives with a fresh one.
        UINotificationUtil::HideNotification(UINotificationUtil::TowerNotification);
        Settle();
    }
}

TEST_F(TowerPanel, LockedStartOnlyToastsTheReasonAndTheLockImageShowsItAsTips) {
    Open();
    UIDriver d = Driver();
    d.Click(kStart);
    EXPECT_EQ(Toasts().back(), LockReason());
    // A lobby start is queued before it joins, so an empty rooms list alone would not prove that
    // the click was stopped; pending has to be empty too.
    EXPECT_TRUE(pending.empty());
    EXPECT_TRUE(rooms.empty());

    engine::Button* lock = d.Get(kLock).GetComponent<engine::Button>();
    // The tips last as long as the press: pointer down opens them and pointer up closes them, with
    // no click involved.
    lock->onPointerDown.Emit();
    Settle();
    EXPECT_TRUE(Visible(UINotificationUtil::TipsNotificationPath));
    lock->onPointerUp.Emit();
    Settle();
    EXPECT_FALSE(Visible(UINotificationUtil::TipsNotificationPath));
}

// Counts requests over two showings. Sent keeps everything since the test began, so one request
// per showing reads as 1 and then 2.
TEST_F(TowerPanel, EachShowingAsksOnceForTheRankingAndTheChestsAndStartsOnThePlayTab) {
    Unlock();
    TowerNotification& panel = Open();
    EXPECT_EQ(Sent<net::C2S_RankTower>().size(), 1U);
    EXPECT_EQ(Sent<net::C2S_TowerLeveTreasure>().size(), 1U);
    UIDriver d = Driver();
    d.Click("Background/Top/ModeBtnParent/ModeBtn2");
    EXPECT_EQ(panel.CurModeIndex(), 1);
    EXPECT_TRUE(d.State("Background/RankTab").active);
    EXPECT_FALSE(d.State("Background/PlayTab").active);
    EXPECT_TRUE(d.State("Background/RankTab/TapBtnParent").active);
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/Top/ModeBtnParent/ModeBtn2")), "NewTowerNotification/newRankingTagBar_light");
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/Top/ModeBtnParent/ModeBtn1")), "NewTowerNotification/newRankingTagBar_dark");
    EXPECT_EQ(Sent<net::C2S_RankTower>().size(), 1U);  // the tab switch sends nothing

    // The floor list scrolled down goes back to the top on hiding; below the top it is left.
    auto* content = d.Get("Background/PlayTab/FloorScroll/Viewport/Content").GetComponent<engine::RectTransform>();
    // A positive y is the list scrolled down. Hiding sets both coordinates to 0, so the sideways
    // offset of 5 goes as well.
    content->anchoredPosition = {5, 80};
    UINotificationUtil::HideNotification(UINotificationUtil::TowerNotification);
    Settle();
    // Checked while the popup is hidden: the tab index is reset by hiding, not by the next
    // opening.
    EXPECT_EQ(panel.CurModeIndex(), 0);
    EXPECT_EQ(content->anchoredPosition.x, 0);
    EXPECT_EQ(content->anchoredPosition.y, 0);
    content->anchoredPosition = {5, -80};
    panel.SetLevelContentPosition();
    EXPECT_EQ(content->anchoredPosition.y, -80);

    Open();
    EXPECT_TRUE(d.State("Background/PlayTab").active);
    EXPECT_FALSE(d.State("Background/RankTab").active);
    const auto ranks = Sent<net::C2S_RankTower>();
    // Stops the test here if the second request is absent, since back() below needs an element.
    ASSERT_EQ(ranks.size(), 2U);
    EXPECT_EQ(ranks.back()->uid.value_or(""), "me");
    EXPECT_EQ(ranks.back()->rank, 100);
    EXPECT_EQ(ranks.back()->num, 1);
    EXPECT_EQ(Sent<net::C2S_TowerLeveTreasure>().size(), 2U);
}

TEST_F(TowerPanel, ThePanelsTabsTakeTheRankingAndChestRepliesAndAskByPartySize) {
    Unlock();
    TowerNotification& panel = Open();
    // The requests and replies below belong to the normal ranking, so the test goes no further if
    // the tab is in its endless mode.
    ASSERT_FALSE(panel.RankTab().Endless());
    net::S2C_RankTower ranking;
    ranking.roomNicknameArray = std::vector<net::String>{std::string("Ann"), std::string("Bo")};
    ranking.characterName = std::vector<net::String>{std::string("Bowman"), std::string("Bowman")};
    ranking.gameTime = std::vector<int32_t>{61000, 62000};
    ranking.gameResult = std::vector<int32_t>{12, 11};
    // A single empty entry stands for an account with no best run, which is why the no-record
    // object shows although two runs are listed.
    ranking.selfBest = std::vector<net::String>{std::string("")};
    Deliver(ranking);
    Settle();
    EXPECT_EQ(panel.RankTab().itemDataArray.size(), 2U);
    // The play tab is in front here and the ranking tab is inactive, so the object's own flag is
    // read and not its visibility on screen.
    EXPECT_TRUE(Driver().Get("Background/RankTab/NoRecord").ActiveSelf());

    // The party-size tabs ask for their own ranking, once per change.
    UIDriver d = Driver();
    d.Click("Background/Top/ModeBtnParent/ModeBtn2");
    d.Click("Background/RankTab/TapBtnParent/TapBtn2");
    d.Click("Background/RankTab/TapBtnParent/TapBtn2");
    d.Click("Background/RankTab/TapBtnParent/TapBtn3");
    std::vector<int> sizes;
    for (const auto& m : Sent<net::C2S_RankTower>()) sizes.push_back(m->num);
    // 1 comes from opening the panel, 2 from the second tab and 4 from the third. The repeated
    // click on the second tab adds nothing.
    EXPECT_EQ(sizes, (std::vector<int>{1, 2, 4}));

    // The chest states reach the play tab only while the panel is shown.
    net::S2C_TowerLeveTreasure chests;
    chests.rtCode = 2001;
    chests.levelTreasureIsOpenArray = std::vector<int32_t>{1, 0};
    Deliver(chests);
    Settle();
    EXPECT_EQ(panel.PlayTab().levelTreasureIsOpenArray, (std::vector<int>{1, 0}));
    UINotificationUtil::HideNotification(UINotificationUtil::TowerNotification);
    Settle();
    chests.levelTreasureIsOpenArray = std::vector<int32_t>{2, 2};
    // This reply arrives after hiding, so the states {1, 0} from the earlier one have to remain.
    Deliver(chests);
    Settle();
    EXPECT_EQ(panel.PlayTab().levelTreasureIsOpenArray, (std::vector<int>{1, 0}));
}

TEST_F(TowerPanel, StartInTheLobbyJoinsATowerRoomAtTheNextLockstepCheck) {
    Unlock();
    Open();
    Driver().Click(kStart);
    EXPECT_TRUE(rooms.empty());
    // The click may only queue the join. The test runs the queued work itself, after making sure
    // there is exactly one piece of it.
    ASSERT_EQ(pending.size(), 1U);
    pending.front()();
    EXPECT_EQ(rooms, (std::vector<std::tuple<int, int, std::string>>{{1, 0, ""}}));
}

// Runs the same start for three parties. Entry does not depend on the leader number, but the
// logged event does: it holds the room name, "0", the other players joined by semicolons, and the
// leader.
TEST_F(TowerPanel, StartInTheWaitingRoomEntersAfterTheCountdownAndLogsTheParty) {
    Unlock();
    scene = "Room";
    auto& room = match::RoomCustomDataManager::Instance();
    room.roomName = std::string("tower-room");
    struct Case {
        std::vector<TowerStartServices::RoomPlayer> players;
        int leader;
        std::vector<std::vector<std::string>> events;
    };
    // A lone player is logged as leader even though 7 matches nobody. With 302 the leader is the
    // player numbered 2, so "a;c" are the others. With two players and 9 no leader is found, and
    // no event is logged.
    const std::vector<Case> cases = {
        {{{1, "me"}}, 7, {{"tower-room", "0", "", "me"}}},
        {{{1, "a"}, {2, "b"}, {3, "c"}}, 302, {{"tower-room", "0", "a;c", "b"}}},
        {{{1, "a"}, {2, "b"}}, 9, {}},
    };
    for (const Case& c : cases) {
        // The hooks read these members when called, so they have to be set before the panel opens
        // and the start is clicked.
        players = c.players;
        room.curskyBattleMobseNum = c.leader;
        events.clear();
        entered.clear();
        Open();
        Driver().Click(kStart);
        // Brackets the countdown: nothing has happened after three seconds, and the game is
        // entered by the fourth.
        Seconds(3.0);
        EXPECT_TRUE(entered.empty());
        Seconds(1.0);
        EXPECT_EQ(entered, std::vector<std::string>{"TowerSnow_001"});
        EXPECT_EQ(events, c.events);
        Seconds(3.0);
    }
}

// The connection is judged when the countdown ends, not at the click, so the start first goes
// ahead and is then undone: a toast, the room opened again and the ranking list scrollable once
// more.
TEST_F(TowerPanel, OfflineAtTheCountdownsEndToastsReopensTheRoomAndLetsStartAgain) {
    Unlock();
    scene = "Room";
    online = false;
    Open();
    UIDriver d = Driver();
    d.Click(kStart);
    // The ranking list is locked while the countdown runs; the same check after the failure proves
    // that the lock is lifted.
    EXPECT_FALSE(d.Get("Background/RankTab/RankList").GetComponent<engine::ScrollRect>()->Enabled());
    Seconds(4.0);
    EXPECT_TRUE(entered.empty());
    EXPECT_EQ(toasts, std::vector<std::string>{"网络错误"});
    EXPECT_EQ(reopened, 1);
    EXPECT_TRUE(d.Get("Background/RankTab/RankList").GetComponent<engine::ScrollRect>()->Enabled());
    Settle();
    EXPECT_FALSE(Visible(UINotificationUtil::RoomStartCountNotification));
    online = true;
    // A second start has to run the full countdown again, which it could not do if the failed one
    // had left its state behind.
    d.Click(kStart);
    Seconds(4.0);
    EXPECT_EQ(entered, std::vector<std::string>{"TowerSnow_001"});
}

TEST_F(TowerPanel, TheRewardPopupAppendsTheCrystalWordOnceAndCloses) {
    Unlock();
    Open();
    Driver().Click("Background/Top/ShowRewardBtn");
    Settle();
    ASSERT_TRUE(Visible(UINotificationUtil::TowerRewardNotification));
    UIDriver r = UIDriver::ForPopup(UINotificationUtil::TowerRewardNotification);
    EXPECT_EQ(r.Get("Text1").GetComponent<engine::Text>()->text, "3000魔晶");
    EXPECT_EQ(r.Get("Text3").GetComponent<engine::Text>()->text, "1000魔晶");
    r.Click("Background/CloseBtn");
    Settle();
    EXPECT_FALSE(Visible(UINotificationUtil::TowerRewardNotification));
    // The word is added to the text that the popup already holds, so showing the popup again is
    // the case where it could be added twice.
    UINotificationUtil::ShowTowerRewardNotification();
    Settle();
    EXPECT_EQ(r.Get("Text1").GetComponent<engine::Text>()->text, "3000魔晶");
}

}  // namespace
}  // namespace ui::test
