// The endless mode's panels: the start button's two modes from the saved-run state, the load
// popup resuming or deleting the suspended run, the requests of the ranking tab and the replies
// reaching the panel's two tabs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "config/tables/UnlockItemConfig.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/Preferences.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RecyclingList.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "ui/common/PlainControls.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/DeepDarkPanels.h"
#include "ui/modes/RegisterModes.h"
#include "ui/social/SocialFixture.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

using core::PlayerPrefsKey;
using core::PlayerPrefsManager;

// Base fixture for the endless panels. SetUp swaps the panels' static service and record hooks for
// lambdas bound to this object: a test sets `scene`, `haveFile` and `readable` to decide what the
// hooks answer, clicks through the popup drivers, then reads the counters and vectors the hooks
// filled.
class DeepDarkPanel : public SocialWorld {
protected:
    // The base runs first because `dataDir` and `tables` come from it. The prefs store, the config
    // rows and the hooks are all in place before a test opens a panel, which reads them.
    void SetUp() override {
        SocialWorld::SetUp();
        prefs = std::make_unique<engine::Preferences>(dataDir / "deep_dark_prefs.json");
        PlayerPrefsManager::SetStore(prefs.get());
        RegisterModePanels();
        Rows unlocks;
        // Rows 0 to 40, so that the row a test looks up by number, 33, exists. Each carries its
        // own number in name and reason, which makes a toast traceable to a single row.
        for (int i = 0; i <= 40; ++i) {
            unlocks.push_back({std::to_string(i), {{"Name_I2Localize", "unlock" + std::to_string(i)},
                                                   {"NOKIntroduce_I2Localize", "why" + std::to_string(i)}}});
        }
        tables->Table("UnlockItemConfig", unlocks);
        tables->Table("BaseI2LocalizeConfig", {{"DeepDarkIntroduce", {{"value1_I2Localize", "intro"}}},
                                               {"DeepDarkRewardTips", {{"value1_I2Localize", "warn"}}}}, true);
        tables->Load();
        // The hooks are static and outlive a test. Assigning an empty value first leaves unset
        // whatever is not filled in below, instead of keeping another test's lambda.
        TowerNotification::services = {};
        TowerNotification::services.sceneName = [this] { return scene; };
        TowerNotification::services.joinOrCreateRoomInLobby = [this](int type, int difficulty, const std::string& config) {
            rooms.emplace_back(type, difficulty, config);
        };
        // Runs the deferred work at once, so its effects can be checked right after the click
        // without driving a lockstep.
        TowerNotification::services.atNextLockstepCheck = [](std::function<void()> work) { work(); };
        NewDeepDarkNotification::record = {};
        auto& r = NewDeepDarkNotification::record;
        r.getSpecialDataName = [this](const std::string& uid) { reads.push_back(uid); };
        r.haveSpecialRecord = [this] { return haveFile; };
        r.loadSpecialRoomDataAndSet = [this] { return readable; };
        // Deleting also flips `haveFile`, so the next question for the file is answered as it
        // would be after a real deletion. Without this the panel would still be told that a
        // suspended run exists.
        r.deleteSpecialRecord = [this](const std::string& uid) {
            deleted.push_back(uid);
            haveFile = false;
        };
        r.setSceneSingleRecord = [this] { ++sceneLoads; };
        r.checkReconnectRoom = [this] { ++reconnects; };
        r.setDifferenceTime = [this](sim::FP t) { differenceTimes.push_back(t); };
    }
    // The hooks capture `this`, so they are dropped before the fixture goes away. The store stays
    // attached through the base teardown and is detached before `prefs` is freed, because the
    // manager holds only a raw pointer to it.
    void TearDown() override {
        TowerNotification::services = {};
        NewDeepDarkNotification::record = {};
        SocialWorld::TearDown();
        PlayerPrefsManager::SetStore(nullptr);
        prefs.reset();
    }
    // Writes the five entries of a suspended run for the account "me". The suspend file is
    // separate and is governed by `haveFile`; both are needed for a saved run. Level 7, "12:34"
    // and 2.5 are the values the tests look for later.
    void SaveRun(const std::string& room) {
        PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinRoomName, room, "me");
        PlayerPrefsManager::SavePlayerPrefs<std::int32_t>(PlayerPrefsKey::DeepDarkGameLevel, 7, "me");
        PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::DeepDarkGameTime, "12:34", "me");
        PlayerPrefsManager::SavePlayerPrefs<float>(PlayerPrefsKey::DeepDarkShopTime, 2.5f, "me");
        PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinServerRoomName, "srv", "me");
    }
    // Settles before looking the panel up. The reference belongs to the popup system and must not
    // be used once a scene change has replaced the panel.
    NewDeepDarkNotification& Open() {
        Popups::ShowNewDeepDarkNotification(true);
        Settle();
        return UINotificationUtil::PanelOf<NewDeepDarkNotification>(UINotificationUtil::NewDeepDarkNotification);
    }
    static UIDriver Driver() { return UIDriver::ForPopup(UINotificationUtil::NewDeepDarkNotification); }
    static UIDriver LoadDriver() { return UIDriver::ForPopup(UINotificationUtil::NewDeepDarkLoadNotification); }
    static constexpr const char* kStart = "Background/PlayTab/StartBtn";
    std::string Caption() { return Driver().Get("Background/PlayTab/StartBtn/Label").GetComponent<engine::Text>()->text; }
    std::string BestText() { return Driver().Get("Background/RankTab/BestText").GetComponent<engine::Text>()->text; }

    std::unique_ptr<engine::Preferences> prefs;
    std::string scene = "Lobby";
    // True by default: a test about a new run has to clear it, or store no endless room name.
    bool haveFile = true;
    // What loading the file reports. False together with `haveFile` plays a file that is there but
    // cannot be loaded.
    bool readable = true;
    int sceneLoads = 0;
    int reconnects = 0;
    std::vector<std::string> reads, deleted;
    // Values handed to the time hook: the stored shop time when a run is loaded, zero when it is
    // deleted.
    std::vector<sim::FP> differenceTimes;
    std::vector<std::tuple<int, int, std::string>> rooms;
};

// The panel's tabs over the shipped dark season 1 (floors 3 and 6, chests 3101 and 3102), which the
// game server also reads.
class DeepDarkTabs : public DeepDarkPanel {
protected:
    // Starts without a suspend file, so the panel opens for a new run unless a test sets
    // `haveFile` again. The base has already loaded the tables, hence the second Load after the
    // season rows are added.
    void SetUp() override {
        DeepDarkPanel::SetUp();
        haveFile = false;
        store->mutableData().darkNumOfPeriods = 1;
        // The two lists pair up by position: floor 3 gives chest 3101 and floor 6 gives chest
        // 3102. The row's key, 1, is the period set just above.
        tables->Table("NewDeepDarkConfig", {{"1", {{"FactorUISpriteSmall", "UI_Factor/Factor_Dark"},
                                                   {"Factor_I2Localize", "DeepDark_1_Factor_Dark"},
                                                   {"DeepDarkLevel", "3;6"},
                                                   {"NewTreasureConfig", "3101;3102"}}}});
        tables->Table("NewTreasureConfig", {{"3101", {{"Rarity", "2"}, {"ForUIType", "3001"}, {"ForUINum", "10"}}},
                                            {"3102", {{"Rarity", "3"}, {"ForUIType", "3003"}, {"ForUINum", "10"}}}}, true);
        tables->Table("MaterialConfig", {{"3001", {{"UISpritePathSmall", "Mat/gold"}}}, {"3003", {{"UISpritePathSmall", "Mat/gem"}}}}, true);
        tables->Table("BaseI2LocalizeConfig", {{"DeepDarkRanking", {{"value1_I2Localize", "noRun"}}}}, true);
        tables->Load();
    }
    // The game server counts an endless run of the account reaching `floors`.
    void RunEndless(const std::string& room, int floors) {
        // The match, its member, the levels entered and the time are stored before the count
        // message goes in. For `floors` = 4 the server holds Floor1 to Floor4 and 240000 ms of
        // play.
        game.store().AddMatch(room, {"me"}, 0);
        game.store().MarkJoined("me", room);
        // The relay played as many levels, a minute each.
        for (int f = 1; f <= floors; ++f) game.store().EnterMatchLevel(room, "Floor" + std::to_string(f));
        game.store().AddMatchTime(room, 60000L * floors);
        net::C2S_Count m;
        m.uid = std::string("me");
        m.roomId = room;
        // The same number the start button passes as room type when it opens a new endless run.
        m.gameType = 5;
        m.level = floors;
        m.gameTime = 60000;
        m.gameTypeOtherMessage = std::string("60000");
        // From here the player arrays run in parallel, one element per player, and this run has
        // just one.
        m.roomNickNameArray = std::vector<net::String>{std::string("Ann")};
        m.characterName = std::vector<net::String>{std::string("Bowman")};
        m.characterSkin = std::vector<int32_t>{0};
        m.characterLevel = std::vector<int32_t>{3};
        m.moneyData = std::make_shared<net::MoneyData>();
        gameserver::FillAbsentRecords(m);
        // An empty answer means the count was not taken. A fatal assert inside a helper leaves
        // only the helper, so the calling test would still run on.
        ASSERT_FALSE(game.HandleMessage("me", net::NetSystemManager::GetProtocolBytes(m), "").empty());
    }
    // Builds a ranking reply whose rows worsen with the index: entry 0 is P0 with 9 floors in
    // 60000, entry 1 is P1 with 8 floors in 60001. `self` is the own best run as a flat list of
    // strings; a single empty string stands for no best run.
    static net::S2C_RankEndless Ranking(int16_t code, std::size_t entries, std::vector<net::String> self) {
        net::S2C_RankEndless m;
        m.rtCode = code;
        std::vector<net::String> nicks, heroes, levels, skins, cards;
        std::vector<int32_t> times, floors;
        for (std::size_t i = 0; i < entries; ++i) {
            nicks.emplace_back("P" + std::to_string(i));
            heroes.emplace_back("Bowman");
            levels.emplace_back("3");
            skins.emplace_back("0");
            cards.emplace_back("Card_1|Card_2");
            times.push_back(60000 + static_cast<int32_t>(i));
            // Counts down from 9, so floors stay positive for up to nine entries; the largest
            // reply built here has five and ends at floor 5.
            floors.push_back(9 - static_cast<int32_t>(i));
        }
        m.roomNicknameArray = nicks;
        m.characterName = heroes;
        m.characterLevel = levels;
        m.characterSkin = skins;
        m.gameTime = times;
        m.gameResult = floors;
        m.cardPackageDate = cards;
        m.selfBest = std::move(self);
        m.endTime = 1;
        return m;
    }
    // Reads the state number of each chest in floor order. As the chest test shows, 0 is a floor
    // not reached, 1 a chest ready to claim and 2 one already claimed.
    std::vector<int> ChestStates(NewDeepDarkNotification& panel) {
        std::vector<int> out;
        for (const auto& level : panel.PlayTab().levelItemArray) out.push_back(level->getNum);
        return out;
    }
};

// Both conditions must hold. The cases take them away in turn: an endless name without its file,
// another mode's name with a file, and no name with a file. Only the first case gives a saved run.
TEST_F(DeepDarkPanel, TheStartButtonLoadsOnlyAnEndlessRunWithItsSuspendFile) {
    struct Case {
        const char* room;
        bool file;
        bool saved;
    };
    for (const Case c : {Case{"DeepDark_Town001_r1", true, true}, Case{"DeepDark_Town001_r1", false, false},
                         Case{"TowerSnow_001_r1", true, false}, Case{"", true, false}}) {
        SaveRun(c.room);
        haveFile = c.file;
        NewDeepDarkNotification& panel = Open();
        EXPECT_EQ(panel.SavedRunMode(), c.saved) << c.room;
        EXPECT_EQ(Caption(), c.saved ? "载入存档" : "开始战斗") << c.room;
        EXPECT_EQ(Driver().Get("Background/RankTab/BestText").ActiveSelf(), c.saved);
        // The 7 is the level stored by SaveRun. It is stored in every case, so the empty text in
        // the others comes from the mode and not from a missing level.
        EXPECT_EQ(BestText(), c.saved ? "挑战进行中，当前：<color=#F7C323>7层</color>" : "");
        // One read per opening, made with the account's uid even when the stored name turns out
        // not to be an endless run. The list is cleared so the next case again expects exactly
        // one.
        EXPECT_EQ(reads, std::vector<std::string>{"me"});
        reads.clear();
        // The mode is set when the panel is made: a scene change makes a new one.
        UINotificationUtil::BeforeSceneLoad();
        Settle();
    }
}

TEST_F(DeepDarkPanel, ASavedRunOpensTheLoadPopupEvenLockedAndLoadsItsScene) {
    SaveRun("DeepDark_Town001_r1");
    Open();
    Driver().Click(kStart);
    Settle();
    // The endless map has not been unlocked in this fixture, so no toast here means that a saved
    // run is reached without the lock check.
    EXPECT_TRUE(Toasts().empty());
    ASSERT_TRUE(Visible(UINotificationUtil::NewDeepDarkLoadNotification));
    auto& load = UINotificationUtil::PanelOf<NewDeepDarkLoadNotification>(UINotificationUtil::NewDeepDarkLoadNotification);
    EXPECT_EQ(load.Level(), 7);
    EXPECT_EQ(load.PassTime(), "12:34");
    EXPECT_EQ(LoadDriver().Get("Background/FloorText").GetComponent<engine::Text>()->text, "层数：<color=#FFFFFF>7</color>");
    EXPECT_EQ(LoadDriver().Get("Background/TimeText").GetComponent<engine::Text>()->text, "时间：<color=#FFFFFF>12:34</color>");
    // The lines' white values stand on a frame of another colour, and close, load and delete each
    // say what they do.
    const engine::Color frame = LoadDriver().Get("Background").GetComponent<engine::Image>()->color;
    EXPECT_FALSE(frame.r == 1.0f && frame.g == 1.0f && frame.b == 1.0f) << "a white frame hides the white values";
    EXPECT_EQ(test::PlainControls(LoadDriver().Root()), std::vector<std::string>{});

    struct Case {
        const char* scene;
        bool file, readable;
        int sceneLoads, reconnects;
    };
    // In order: a readable file in the lobby loads the scene; an unreadable one in a room does
    // nothing; no file in a room reconnects; and in a fight it reconnects although a readable file
    // exists.
    for (const Case c : {Case{"Lobby", true, true, 1, 0}, Case{"Room", true, false, 0, 0}, Case{"Room", false, true, 0, 1},
                         Case{"Fight", true, true, 0, 1}}) {
        scene = c.scene;
        haveFile = c.file;
        readable = c.readable;
        // The popup stays open through all rounds, so the counters have to start from zero for
        // each click.
        sceneLoads = reconnects = 0;
        differenceTimes.clear();
        LoadDriver().Click("Background/LoadBtn");
        EXPECT_EQ(sceneLoads, c.sceneLoads) << c.scene;
        EXPECT_EQ(reconnects, c.reconnects) << c.scene;
        // The stored shop time is handed over once per click, even in the round that neither loads
        // nor reconnects.
        EXPECT_EQ(differenceTimes, std::vector<sim::FP>{sim::FP::FromFloat(2.5f)});
    }
    EXPECT_TRUE(Visible(UINotificationUtil::NewDeepDarkLoadNotification));

    // A stored name of another mode does nothing at all.
    PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinRoomName, "TowerSnow_001", "me");
    // Lobby with a file, and `readable` still true from the last round: the very setting that
    // loaded the scene above, leaving the name as the only difference.
    scene = "Lobby";
    haveFile = true;
    sceneLoads = reconnects = 0;
    differenceTimes.clear();
    LoadDriver().Click("Background/LoadBtn");
    EXPECT_EQ(sceneLoads + reconnects, 0);
    EXPECT_TRUE(differenceTimes.empty());
}

TEST_F(DeepDarkPanel, DeletingTheSavedRunClearsItAndTurnsTheButtonBackToANewRun) {
    SaveRun("DeepDark_Town001_r1");
    NewDeepDarkNotification& panel = Open();
    Driver().Click(kStart);
    Settle();
    LoadDriver().Click("Background/DeleteBtn");
    Settle();
    EXPECT_EQ(deleted, std::vector<std::string>{"me"});
    // The fallback values passed here ("x", 9, 9.0f) differ from the expected ones, so a fallback
    // coming back cannot pass for a cleared entry.
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinRoomName, "x", false, "me"), "");
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(PlayerPrefsKey::DeepDarkGameTime, "x", false, "me"), "");
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinServerRoomName, "x", false, "me"), "");
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::int32_t>(PlayerPrefsKey::DeepDarkGameLevel, 9, false, "me"), 0);
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<float>(PlayerPrefsKey::DeepDarkShopTime, 9.0f, false, "me"), 0.0f);
    EXPECT_EQ(differenceTimes, std::vector<sim::FP>{sim::FP::Zero});
    // The same panel, still open behind the popup, has changed its mode without being shown again.
    EXPECT_FALSE(panel.SavedRunMode());
    EXPECT_EQ(Caption(), "开始战斗");
    EXPECT_EQ(BestText(), "");
    EXPECT_FALSE(Visible(UINotificationUtil::NewDeepDarkLoadNotification));

    // Now a new run, still locked: the endless unlock row's reason, once.
    Driver().Click(kStart);
    EXPECT_EQ(Toasts(), std::vector<std::string>{core::Utils::GetWhyUnlockItemLockStr(*config::UnlockItemConfig::Current().GetAt(33))});
    // The unlock goes straight into the player data, then the panel is shown again before the
    // click. The start button now asks for a room of type 5, difficulty 0 and an empty config.
    store->mutableData().unlockItemSet.insert(static_cast<int>(player::UnlockItem::EndlessMap));
    Popups::ShowNewDeepDarkNotification(true);
    Settle();
    Driver().Click(kStart);
    EXPECT_EQ(rooms, (std::vector<std::tuple<int, int, std::string>>{{5, 0, ""}}));
}

TEST_F(DeepDarkPanel, TheRankingTabAsksAgainAndEachShowingAsksForRankingAndChests) {
    haveFile = false;
    Open();
    // Showing the panel sends one request of each kind. The tab click below adds a second ranking
    // request, so the total becomes two.
    EXPECT_EQ(Sent<net::C2S_RankEndless>().size(), 1U);
    EXPECT_EQ(Sent<net::C2S_DeepDarkLeveTreasure>().size(), 1U);
    Driver().Click("Background/Top/ModeBtnParent/ModeBtn2");
    const auto ranks = Sent<net::C2S_RankEndless>();
    ASSERT_EQ(ranks.size(), 2U);
    EXPECT_EQ(ranks.back()->uid.value_or(""), "me");
    EXPECT_EQ(ranks.back()->rank, 100);
    // The ranking tab's class also has a non-endless mode, so this guards against the endless
    // panel sending the tower's request.
    EXPECT_EQ(Sent<net::C2S_RankTower>().size(), 0U);

    Driver().Click("Background/Top/ShowRewardBtn");
    Settle();
    ASSERT_TRUE(Visible(UINotificationUtil::NewDeepDarkRewardNotification));
    UIDriver r = UIDriver::ForPopup(UINotificationUtil::NewDeepDarkRewardNotification);
    EXPECT_EQ(r.Get("Background/WarningText").GetComponent<engine::Text>()->text, "Config/BaseI2LocalizeConfig/warn");
    EXPECT_EQ(r.Get("Text2").GetComponent<engine::Text>()->text, "2000魔晶");
}

TEST_F(DeepDarkTabs, OnlyASuccessfulEndlessRankingReplacesTheShownList) {
    NewDeepDarkNotification& panel = Open();
    TowerRankTab& tab = panel.RankTab();
    ASSERT_TRUE(tab.Endless());
    // The own run has floor 8 and time 60001, the same as entry 1 of the list, which is why the
    // own row is expected to show rank 2.
    auto first = Ranking(2001, 2, {"Bowman", "", "0", "8", "60001", "Card_3"});
    Deliver(first);
    Settle();
    ASSERT_EQ(tab.itemDataArray.size(), 2U);
    EXPECT_EQ(tab.itemDataArray[0].cardPackage, "Card_1|Card_2");
    EXPECT_TRUE(Driver().Get("Background/RankTab/PersonalRow").ActiveSelf());
    EXPECT_FALSE(Driver().Get("Background/RankTab/NoRecord").ActiveSelf());
    EXPECT_EQ(tab.towerPersonalView.rankText->text, "2");

    // A row's card button lists the run's cards; the own row lists the best run's.
    std::vector<std::vector<std::string>> lists;
    std::vector<bool> drags;
    // The hook is static while the lambda refers to locals of this test, so it must be cleared
    // before they go out of scope.
    TowerRankTab::openCardList = [&](const std::vector<std::string>& cards, const std::string&, const std::string&, bool drag) {
        lists.push_back(cards);
        drags.push_back(drag);
    };
    engine::RecyclingList* rows = Driver().Get("Background/RankTab/RankList").GetComponent<engine::RecyclingList>();
    ASSERT_NE(rows, nullptr);
    ASSERT_FALSE(rows->VisibleCells().empty());
    rows->VisibleCells().at(0)->Find("CardBtn")->GetComponent<engine::Button>()->onClick.Emit();
    Driver().Get("Background/RankTab/PersonalRow/CardBtn").GetComponent<engine::Button>()->onClick.Emit();
    TowerRankTab::openCardList = nullptr;
    // The card string is split at the bar: "Card_1|Card_2" gives two names, and "Card_3" a list of
    // one.
    EXPECT_EQ(lists, (std::vector<std::vector<std::string>>{{"Card_1", "Card_2"}, {"Card_3"}}));
    EXPECT_EQ(drags, (std::vector<bool>{false, false}));

    // A refused request (or any other code) leaves the list, the own row and the week's end alone.
    const std::string endTime = Driver().Get("Background/RankTab/EndTime").GetComponent<engine::Text>()->text;
    // Each refused reply carries five entries and no best run. Had it been applied, the list would
    // grow from 2 to 5 and the own row would vanish.
    for (int16_t code : {int16_t{0}, int16_t{2002}, int16_t{-1}}) {
        auto refused = Ranking(code, 5, {""});
        Deliver(refused);
        Settle();
        EXPECT_EQ(tab.itemDataArray.size(), 2U) << code;
        EXPECT_TRUE(Driver().Get("Background/RankTab/PersonalRow").ActiveSelf()) << code;
        EXPECT_EQ(Driver().Get("Background/RankTab/EndTime").GetComponent<engine::Text>()->text, endTime) << code;
    }

    // No best run: the own row goes and the no-record tip shows; the record line is left as it is.
    auto none = Ranking(2001, 0, {""});
    Deliver(none);
    Settle();
    EXPECT_TRUE(tab.itemDataArray.empty());
    EXPECT_FALSE(Driver().Get("Background/RankTab/PersonalRow").ActiveSelf());
    EXPECT_TRUE(Driver().Get("Background/RankTab/NoRecord").ActiveSelf());
    EXPECT_EQ(Sent<net::C2S_RankTower>().size(), 0U);
}

TEST_F(DeepDarkTabs, RankingRepliesLeaveTheSavedRunsLine) {
    // SetUp of this fixture cleared the flag; together with the stored name it brings back the
    // saved-run mode whose line is checked.
    haveFile = true;
    SaveRun("DeepDark_Town001_r1");
    Open();
    const std::string line = BestText();
    ASSERT_FALSE(line.empty());
    // Both replies succeed, one without a best run and one with it, so neither outcome may
    // overwrite the line.
    for (std::vector<net::String> self : {std::vector<net::String>{""}, std::vector<net::String>{"Bowman", "", "0", "8", "60001", "Card_3"}}) {
        auto reply = Ranking(2001, 2, self);
        Deliver(reply);
        Settle();
        EXPECT_EQ(BestText(), line);
        EXPECT_FALSE(Driver().Get("Background/RankTab/BestTitle").ActiveSelf());
    }
}

TEST_F(DeepDarkTabs, TheFloorChestsComeFromTheGameServerAndAreClaimedOnce) {
    // Counted before the panel opens, so the server already knows the run when the chests are
    // asked for. Four floors reach the chest at 3 but not the one at 6, hence the states 1 and 0.
    RunEndless("DeepDark_Town001_r1", 4);
    NewDeepDarkNotification& panel = Open();
    ASSERT_EQ(panel.PlayTab().levelItemArray.size(), 2U);
    EXPECT_EQ(panel.PlayTab().levelItemArray[0]->levelText->text, core::Format(core::Utils::GetTranslationSafely("层"), 3));
    Exchange();
    Settle();
    EXPECT_EQ(ChestStates(panel), (std::vector<int>{1, 0}));
    EXPECT_EQ(Sent<net::C2S_TowerLeveTreasure>().size(), 0U);

    // The floor not reached asks nothing; the reached one is claimed from the server.
    panel.PlayTab().levelItemArray[1]->rewardBtn->onClick.Emit();
    EXPECT_EQ(Toasts(), std::vector<std::string>{core::Utils::GetTranslationSafely("未完成")});
    panel.PlayTab().levelItemArray[0]->rewardBtn->onClick.Emit();
    // One request after two clicks: the chest out of reach sent nothing.
    ASSERT_EQ(Sent<net::C2S_DeepDarkOpenTreasure>().size(), 1U);
    EXPECT_EQ(Sent<net::C2S_DeepDarkOpenTreasure>().back()->levelOpenTreasure, 3101);
    Exchange();
    Settle();
    EXPECT_EQ(ChestStates(panel), (std::vector<int>{2, 0}));
    // The chest is now in state 2, so the click ends in a toast and the request count stays at
    // one.
    panel.PlayTab().levelItemArray[0]->rewardBtn->onClick.Emit();
    EXPECT_EQ(Toasts().back(), core::Utils::GetTranslationSafely("BoxGetSuccess"));
    EXPECT_EQ(Sent<net::C2S_DeepDarkOpenTreasure>().size(), 1U);

    // Hidden, the panel no longer listens for chest replies; shown again it asks once more.
    social::PopupOf(panel).Hide();
    Settle();
    // Counted after hiding, so the one extra request below can only come from showing the panel
    // again.
    const std::size_t asked = Sent<net::C2S_DeepDarkLeveTreasure>().size();
    Popups::ShowNewDeepDarkNotification(true);
    Settle();
    EXPECT_EQ(Sent<net::C2S_DeepDarkLeveTreasure>().size(), asked + 1);
}

}  // namespace
}  // namespace ui::test
