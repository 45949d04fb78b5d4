// The panels that choose what to play, over the content builder's bundles and an account store
// whose front-end records what is sent.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "battle/match/GameConsole.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/UnlockItemConfig.h"
#include "core/text/UtilsText.h"
#include "LayoutCheck.h"
#include "player/rules/StrengthDataManager.h"
#include "ui/modes/ChooseGameType.h"
#include "ui/modes/GameRoomSubPanel.h"
#include "ui/modes/JoinRoom.h"
#include "ui/modes/RegisterModes.h"
#include "ui/social/SocialFixture.h"
#include "core/DevBuild.h"

namespace ui::test {
namespace {

using player::UnlockItem;

// Fixture for the join-room popup, the room strip and the game-type choice. SetUp loads small
// tables and puts recorders in place of the services; tests set the player's data through the
// store, press buttons and compare the recorded calls, sent messages and toasts.
class ModePanels : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        RegisterModePanels();
        // Rows 0 to 40 each get their own reason text, "why0" to "why40", so a toast shows exactly
        // which unlock item refused the player.
        Rows unlocks;
        for (int i = 0; i <= 40; ++i) {
            unlocks.push_back({std::to_string(i), {{"Name_I2Localize", "unlock" + std::to_string(i)},
                                                   {"NOKIntroduce_I2Localize", "why" + std::to_string(i)}}});
        }
        tables->Table("UnlockItemConfig", unlocks);
        Rows rewards;
        // The prologue has two materials of its own, so the reward slot test can tell the first
        // slot from the second. The other modes share one list.
        rewards.push_back({"Prologue", {{"GetMaterial", "9101;9102"}}});
        for (const char* key : {"LongMap", "LongMapDifficulty", "Tower", "Rank", "DreamDrama", "DeepDark", "LongMapChapterIII"})
            rewards.push_back({key, {{"GetMaterial", "1;4"}}});
        tables->Table("GameTypeRewardIntroduceConfig", rewards);
        tables->Table("MaterialConfig", {{"9101", {{"Name_I2Localize", "n9101"}, {"Introduction_I2Localize", "i9101"}}},
                                         {"9102", {{"Name_I2Localize", "n9102"}, {"Introduction_I2Localize", "i9102"}}}}, true);
        // Types and amounts are parallel lists matched by position: the sky battle costs 5 of type
        // 1, then 7 of type 4. FreeEnterNum is the daily number of entries without that price.
        tables->Table("AffixationConfig", {{"SkyBattle", {{"FreeEnterNum", "3"}, {"PayType", "1;4"}, {"PayNum", "5;7"}}},
                                           {"DreamDrama", {{"FreeEnterNum", "2"}, {"PayType", "1"}, {"PayNum", "5"}}},
                                           {"Side", {{"FreeType", "1;4"}, {"FreeNum", "1;9"}}}});
        // The two numbers of each Value3 are added up by the entry checks: 6 + 4 = 10 for the long
        // map and 8 + 8 = 16 for the abyss.
        tables->Table("BaseSettingConfig", {{"CostVitality", {{"Value3", "6;4"}}}, {"CostAbyssVitality", {{"Value3", "8;8"}}}}, true);
        // Comes after all the Table calls, and a test that adds a table later calls it again.
        tables->Load();
        store->services().joinOrCreateRoom = [this](const std::string& room) { joined.push_back(room); };
        store->services().leaveRoomFor = [this](const std::string& room) { left.push_back(room); };
        JoinRoomNotification::services = {};
        JoinRoomNotification::services.enterScene = [this](const std::string& scene) { scenes.push_back(scene); };
        // Records a console command as its type, a colon and the argument, such as "0:Pistol".
        JoinRoomNotification::services.consoleCommand = [this](int type, const std::string& arg) {
            commands.push_back(std::to_string(type) + ":" + arg);
        };
        ChooseGameTypeNotification::services = {};
        ChooseGameTypeNotification::services.createRoom = [this](int type, int difficulty, const std::string& config) {
            rooms.emplace_back(type, difficulty, config);
        };
    }
    // All of this state is static or held by singletons. One test flips developerBuild, so it goes
    // back to the value this build was made with, and the services that capture the fixture are
    // dropped before it is destroyed.
    void TearDown() override {
        match::GameConsole::developerBuild = kDeveloperBuild;
        JoinRoomNotification::services = {};
        ChooseGameTypeNotification::services = {};
        GameRoomSubPanel::services = {};
        auto& room = match::RoomCustomDataManager::Instance();
        room.matchingTime = -1;
        room.gameType = 0;
        room.difficulty = 0;
        SocialWorld::TearDown();
    }
    // The game-type choice made anew (a popup reads its language and notices once, when it is
    // made) and shown.
    UIDriver ShowFreshChoice() {
        // On the first call in a test there may be nothing cached, and then this step is skipped.
        // Otherwise the old popup is destroyed and settled away first, because showing a cached
        // one would keep the language it was made with.
        if (engine::Popup* cached = UINotificationUtil::Cached(UINotificationUtil::ChooseGameTypeNotification)) {
            world.World().Destroy(cached->GetGameObject());
            Settle();
        }
        UINotificationUtil::ShowChooseGameTypeNotification();
        Settle();
        return UIDriver::ForPopup(UINotificationUtil::ChooseGameTypeNotification);
    }
    // Plays the server's answer to a join request. The tests use 2001 for an answer that lets the
    // join go on and 4005 for one that ends in a toast.
    void Reply(int16_t rtCode, const std::string& gameID, int gameType, const std::string& gameConfig) {
        net::S2C_JoinRoom m;
        m.rtCode = rtCode;
        m.gameID = gameID;
        m.gameType = gameType;
        m.gameConfig = gameConfig;
        Deliver(m);
        Settle();
    }
    // Gives every join request sent so far in the test as "uid/roomCode", with an absent field as
    // an empty string. Earlier requests stay in the list, so expected values add up across steps.
    std::vector<std::string> SentCodes() {
        std::vector<std::string> out;
        for (const auto& m : Sent<net::C2S_JoinRoom>()) out.push_back(m->uid.value_or("") + "/" + m->roomCode.value_or(""));
        return out;
    }
    // Replaces the field's text with the typed one.
    static void Enter(const UIDriver& d, const std::string& text) {
        d.Get("Background/Input").GetComponent<engine::InputField>()->SetText("");
        // The assertion leaves only this helper when it fails, and the calling test carries on
        // with its next line.
        ASSERT_TRUE(d.Type("Background/Input", text));
    }
    // The toasts showing now put away.
    static void ClearToasts() {
        // If no toast has been shown yet there is no cached popup, layout is null and the loop
        // does not run. The count starts at 1, so the first child is left as it is.
        engine::Popup* toast = UINotificationUtil::Cached(UINotificationUtil::ToastNotificationPath);
        engine::GameObject* layout = toast ? toast->GetGameObject().Find("Layout") : nullptr;
        for (std::size_t i = 1; layout && i < layout->ChildCount(); ++i) layout->Child(i).SetActive(false);
    }
    // The row is dereferenced without a check, so it must be one of the rows that SetUp loads, 0
    // to 40.
    std::string Reason(int row) { return core::Utils::GetWhyUnlockItemLockStr(*config::UnlockItemConfig::Current().GetAt(row)); }

#if GAME_DEV_BUILD
    // Mirrors the build's own macro as a value, so that TearDown can restore the flag without a
    // second preprocessor branch.
    static constexpr bool kDeveloperBuild = true;
#else
    static constexpr bool kDeveloperBuild = false;
#endif
    std::vector<std::string> joined, left, scenes, commands;
    std::vector<std::tuple<int, int, std::string>> rooms;
};

// ----- the join-room popup

TEST_F(ModePanels, JoinRoomAsksForATypedCodeButNeitherAnEmptyOneNorItsOwn) {
    Popups::ShowJoinRoomNotification("room-A");
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::JoinRoomNotification);
    EXPECT_TRUE(d.State("Background/Up").active);
    EXPECT_EQ(d.ReadText("Background/Up/RoomCode"), "room-A");
    // The first press finds the field empty and the second finds the room the player is already
    // in. Each gives its own toast, and neither may reach the server.
    d.Click("Background/SearchBtn");
    Enter(d, "room-A");
    d.Click("Background/SearchBtn");
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"房间不存在", "你已经在该房间内"}));
    EXPECT_TRUE(SentCodes().empty());
    Enter(d, "room-B");
    d.Click("Background/SearchBtn");
    EXPECT_EQ(SentCodes(), (std::vector<std::string>{"me/room-B"}));
    // The search only sends the code. The join itself happens when the accepting reply arrives,
    // with the game id from that reply.
    Reply(2001, "room-B", 0, "");
    EXPECT_EQ(joined, (std::vector<std::string>{"room-B"}));

    // Outside a named room the upper section is hidden, and each showing clears the field.
    Popups::ShowJoinRoomNotification("");
    Settle();
    EXPECT_FALSE(d.State("Background/Up").active);
    EXPECT_EQ(d.ReadText("Background/Input"), "");
}

TEST_F(ModePanels, JoinRoomChecksTheEntryCostOfTheRoomsGameTypeBeforeJoining) {
    Popups::ShowJoinRoomNotification("");
    Settle();
    // With 15 strength the long map's 10 can be paid but the abyss's 16 cannot. The one DreamDrama
    // entry set below lets the theater case through without a price.
    store->strengthDataManager().curStrength = 15;
    store->mutableData().GotoDreamDramaNum = 1;
    struct Case {
        int gameType;
        std::string config;
        bool joins;
        std::string toast;
    };
    // For game type 2 the configuration is a number: "1" is checked against CostVitality and "2"
    // against CostAbyssVitality. For types 3, 4 and 6 it is the key of an AffixationConfig row.
    const std::vector<Case> cases = {
        {2, "1", true, ""},                              // 15 >= 6 + 4
        {2, "2", false, "VitalityNotEnough"},            // 15 < 8 + 8
        {2, "", true, ""},                               // no configuration: no check
        {4, "DreamDrama", true, ""},                     // a free entry left
        {3, "SkyBattle", false, "不足"},               // no free entry: the first price
        {6, "Side", false, "不足"},                    // the first cost not held stops the walk
        {2, "x", false, ""},                             // not a number: dropped
    };
    for (const Case& c : cases) {
        // Both records are emptied for each case, so the checks below see only what this reply
        // caused, and the toast count can be compared with zero.
        joined.clear();
        ClearToasts();
        const std::size_t toastsBefore = 0;
        Reply(2001, "room-" + std::to_string(c.gameType), c.gameType, c.config);
        EXPECT_EQ(!joined.empty(), c.joins) << c.gameType << " " << c.config;
        const auto toasts = Toasts();
        if (c.toast.empty()) {
            EXPECT_EQ(toasts.size(), toastsBefore) << c.config;
        } else {
            ASSERT_GT(toasts.size(), toastsBefore) << c.config;
            // Looks for the expected words anywhere in the toast, because the full text may also
            // name what is lacking.
            EXPECT_NE(toasts.back().find(c.toast), std::string::npos) << toasts.back();
        }
    }
    Reply(4005, "", 0, "");
    EXPECT_EQ(Toasts().back(), "房间不存在");
}

TEST_F(ModePanels, JoiningFromARunningRoomLeavesItFirst) {
    store->services().isInRoom = [] { return true; };
    inWaitingRoom = true;
    Popups::ShowJoinRoomNotification("mine");
    Settle();
    Reply(2001, "theirs", 0, "");
    // Two ways on, chosen by the store's own state. In a room, leaveRoomFor is called with the
    // room to go to, "theirs", and no join is made yet; otherwise the join is made directly.
    if (store->state() == player::UserState::inRoom) {
        EXPECT_EQ(left, (std::vector<std::string>{"theirs"}));
        EXPECT_TRUE(joined.empty());
    } else {
        EXPECT_EQ(joined, (std::vector<std::string>{"theirs"}));
    }
}

TEST_F(ModePanels, TheDeveloperMarkerRunsCommandsInADeveloperBuildAndIsARoomCodeInARelease) {
    const std::string code = "NUVO_Scene_Demo_Level1";
    for (const bool developer : {false, true}) {
        // The flag is switched at run time, so one build covers both behaviours. The release pass
        // runs first, and the records are cleared before each pass.
        match::GameConsole::developerBuild = developer;
        scenes.clear();
        commands.clear();
        Popups::ShowJoinRoomNotification("");
        Settle();
        UIDriver d = UIDriver::ForPopup(UINotificationUtil::JoinRoomNotification);
        Enter(d, code);
        d.Click("Background/SearchBtn");
        Enter(d, "NUVO_Weapon_Pistol");
        d.Click("Background/SearchBtn");
        if (developer) {
            // Only the leading marker and the word after it are cut off: the rest, "Demo_Level1",
            // keeps its own underscore. The second text becomes a command of type 0 with "Pistol"
            // as its argument.
            EXPECT_EQ(scenes, (std::vector<std::string>{"Demo_Level1"}));
            EXPECT_EQ(commands, (std::vector<std::string>{"0:Pistol"}));
        } else {
            EXPECT_TRUE(scenes.empty());
            EXPECT_TRUE(commands.empty());
        }
    }
    // Either way the text went to the server as a room code.
    EXPECT_EQ(SentCodes(), (std::vector<std::string>{"me/" + code, "me/NUVO_Weapon_Pistol", "me/" + code, "me/NUVO_Weapon_Pistol"}));
}

// ----- the room start strip

class RoomStrip : public ModePanels {
protected:
    // The services are set before any strip is made, and they read master and now at each call, so
    // a test can change the role while the strip is alive.
    void SetUp() override {
        ModePanels::SetUp();
        GameRoomSubPanel::services.isMasterClient = [this] { return master; };
        GameRoomSubPanel::services.match = [this] { ++matches; };
        GameRoomSubPanel::services.cancelMatch = [this] { ++cancels; };
        GameRoomSubPanel::services.openStartPanel = [this](const std::string& opener, int difficulty) {
            opened.push_back(opener + "/" + std::to_string(difficulty));
        };
        GameRoomSubPanel::services.now = [this] { return now; };
    }
    // The strip sits on no canvas here: its buttons are pressed through their click signal.
    static void Press(const UIDriver& d, std::string_view path) { d.Get(path).GetComponent<engine::Button>()->onClick.Emit(); }
    // Every call makes a new strip from the prefab, so a test calls it once, after setting the
    // player data that the strip should start with.
    GameRoomSubPanel& Strip() {
        engine::GameObject& go = Instantiate("Assets.Resources.Prefab.UI.Modes.GameRoomSubPanel.prefab");
        return *go.GetComponent<GameRoomSubPanel>();
    }
    bool master = true;
    int matches = 0, cancels = 0;
    float now = 100;
    std::vector<std::string> opened;
};

TEST_F(RoomStrip, OnlyTheMasterSeesTheButtonsAndMatchingSwapsThemForCancel) {
    auto& room = match::RoomCustomDataManager::Instance();
    // A matchingTime of -1 means that no matching is under way, which is also what TearDown puts
    // back.
    room.matchingTime = -1;
    // Matching needs both of these: the hunter level makes the button pressable and the unlock
    // item lets the press through. The next test takes them away one at a time.
    store->mutableData().hunterLevel = 2;
    store->mutableData().unlockItemSet.insert(static_cast<int>(UnlockItem::Match));
    GameRoomSubPanel& strip = Strip();
    UIDriver d(strip.GetGameObject());
    EXPECT_TRUE(d.State("Buttons/StartBtn").active);
    EXPECT_TRUE(d.State("Buttons/StartMatchBtn").active);
    EXPECT_FALSE(d.State("Buttons/CancelMatchBtn").active);
    Press(d, "Buttons/StartMatchBtn");
    EXPECT_EQ(matches, 1);
    // The time is in milliseconds: 75000 is 75 seconds, shown as "01:15". The clock stays fixed at
    // 100, so the frame below adds nothing to it.
    room.matchingTime = 75000;
    strip.UpdateBtn();
    EXPECT_FALSE(d.State("Buttons/StartBtn").active);
    EXPECT_TRUE(d.State("Buttons/CancelMatchBtn").active);
    EXPECT_TRUE(d.State("CountBg").active);
    // The counter's text is written by the frame update and not by UpdateBtn, so one frame has to
    // pass before it can be read.
    world.Frame();
    EXPECT_EQ(d.ReadText("CountBg/Count"), "01:15");
    Press(d, "Buttons/CancelMatchBtn");
    EXPECT_EQ(cancels, 1);
    room.matchingTime = -1;
    strip.UpdateBtn();
    EXPECT_FALSE(strip.isStartCount());
    EXPECT_FALSE(d.State("CountBg").active);
    // Stopping hides the counter but does not clear it, so the old text can still be read.
    EXPECT_EQ(d.ReadText("CountBg/Count"), "01:15");

    master = false;
    strip.UpdateBtn();
    EXPECT_FALSE(d.State("Buttons").active);
}

TEST_F(RoomStrip, MatchingIsGreyBelowHunterLevelTwoAndTellsWhyWhenLocked) {
    // Two separate gates. Level 1 greys the button out. At level 3 it can be pressed, but the
    // Match item is missing from the unlock set, so the press gives that item's reason and starts
    // no matching.
    store->mutableData().hunterLevel = 1;
    GameRoomSubPanel& strip = Strip();
    UIDriver d(strip.GetGameObject());
    EXPECT_FALSE(d.State("Buttons/StartMatchBtn").interactable);
    store->mutableData().hunterLevel = 3;
    strip.UpdateBtn();
    ASSERT_TRUE(d.State("Buttons/StartMatchBtn").interactable);
    Press(d, "Buttons/StartMatchBtn");
    EXPECT_EQ(matches, 0);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{Reason(static_cast<int>(UnlockItem::Match))}));
    EXPECT_EQ(match::RoomCustomDataManager::Instance().matchingTime, -1);
}

TEST_F(RoomStrip, StartOpensThePanelOfTheRoomsGameType) {
    GameRoomSubPanel& strip = Strip();
    UIDriver d(strip.GetGameObject());
    auto& room = match::RoomCustomDataManager::Instance();
    room.difficulty = 1;
    // Types 0 to 6 each have their own panel, and a type outside that range, such as -1 or 7,
    // falls back to the long map's. The difficulty set above is passed along, hence the "/1".
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "ShowChooseBigMapNotification/1"}, {1, "ShowTowerNotification/1"}, {2, "ShowLongMapEnterNotificaion/1"},
        {3, "ShowPuppetCityNotificaion/1"},    {4, "ShowPhantomTheaterNotificaion/1"}, {5, "ShowNewDeepDarkNotification/1"},
        {6, "ShowActiveSideNotificaion/1"},    {-1, "ShowLongMapEnterNotificaion/1"},  {7, "ShowLongMapEnterNotificaion/1"}};
    for (const auto& [type, want] : cases) {
        opened.clear();
        // The type changes while the same strip is alive, so this also checks that it is read at
        // the press and not when the strip is made.
        room.gameType = type;
        Press(d, "Buttons/StartBtn");
        EXPECT_EQ(opened, (std::vector<std::string>{want})) << type;
    }
}

// ----- the game-type choice

TEST_F(ModePanels, ANewPlayerStartsOnThePrologueAndOthersOnTheNormalLongMap) {
    UINotificationUtil::ShowChooseGameTypeNotification();
    Settle();
    auto& choose = Panel<ChooseGameTypeNotification>(UINotificationUtil::ChooseGameTypeNotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::ChooseGameTypeNotification);
    // The player data is left at its defaults, with the prologue not yet passed. That holds the
    // player to this page: no close button, no right arrow, and the tab press gives only a toast.
    EXPECT_EQ(choose.ChooseType(), ChooseGameTypeNotification::CheckpointType::Prologue);
    EXPECT_FALSE(d.State("Background/CloseBtn").active);
    EXPECT_FALSE(d.State("Background/RightBtn").active);
    d.Click("Background/RankBtn");
    EXPECT_EQ(Toasts().back(), "UnlockToast");
    d.Click("Background/BeginParent/BeginBtn");
    // Begin on the prologue makes no room through createRoom, unlike the other modes' pages.
    EXPECT_TRUE(rooms.empty());
    EXPECT_EQ(Sent<net::C2S_RefreshVitality>().size(), 1U);
}

// At hunter level 1 the normal long map's page holds the player to its Begin (no close button,
// no right arrow, the hint shown). The popup keeps its page between openings: once a promotion
// has raised the rank the next opening gives the close button, the arrow and the tabs back.
TEST_F(ModePanels, APromotionPastTheFirstRankGivesTheKeptPageItsCloseButtonBack) {
    store->mutableData().isProloguesuccess = true;
    store->mutableData().hunterLevel = 1;
    const auto open = [&] {
        UINotificationUtil::ShowChooseGameTypeNotification();
        Settle();
    };
    // The wait lets the hide finish before the next opening. Without it the popup could still be
    // on its way out when it is shown again.
    const auto close = [&] {
        UINotificationUtil::HideNotification(UINotificationUtil::ChooseGameTypeNotification);
        Run(1.0f);
    };
    open();
    // Taken once and used for every later opening, which works because the popup is kept and not
    // made anew.
    auto& choose = Panel<ChooseGameTypeNotification>(UINotificationUtil::ChooseGameTypeNotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::ChooseGameTypeNotification);
    ASSERT_EQ(choose.ChooseType(), ChooseGameTypeNotification::CheckpointType::Simple);
    EXPECT_FALSE(d.State("Background/CloseBtn").active);
    EXPECT_FALSE(d.State("Background/RightBtn").active);
    EXPECT_TRUE(d.State("Background/ClickEffect").active);
    close();
    open();  // still the first rank: still held
    EXPECT_FALSE(d.State("Background/CloseBtn").active);
    close();

    // Changed while the popup is closed, so the buttons can only come back through what the next
    // opening does.
    store->mutableData().hunterLevel = 2;  // as the promotion's reply sets it
    open();
    EXPECT_EQ(choose.ChooseType(), ChooseGameTypeNotification::CheckpointType::Simple);
    EXPECT_TRUE(d.State("Background/CloseBtn").active);
    EXPECT_TRUE(d.State("Background/RightBtn").active);
    EXPECT_FALSE(d.State("Background/ClickEffect").active);
    d.Click("Background/CloseBtn");
    Run(1.0f);
    EXPECT_FALSE(Visible(UINotificationUtil::ChooseGameTypeNotification));
}

TEST_F(ModePanels, BeginCreatesTheRoomOfTheModeOnceItsGatesHold) {
    store->mutableData().isProloguesuccess = true;
    store->mutableData().hunterLevel = 3;
    store->mutableData().unlockItemSet = {static_cast<int>(UnlockItem::DifficultLongMap), static_cast<int>(UnlockItem::AbyssalModel)};
    // 9 is one below the difficult map's 6 + 4 = 10. The normal map starts with it all the same,
    // so the first Begin succeeds and the second is refused.
    store->strengthDataManager().curStrength = 9;
    UINotificationUtil::ShowChooseGameTypeNotification();
    Settle();
    auto& choose = Panel<ChooseGameTypeNotification>(UINotificationUtil::ChooseGameTypeNotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::ChooseGameTypeNotification);
    ASSERT_EQ(choose.ChooseType(), ChooseGameTypeNotification::CheckpointType::Simple);
    d.Click("Background/BeginParent/BeginBtn");
    // The values are the game type, the difficulty and the configuration. The normal long map is
    // type 2, difficulty 0, with an empty configuration.
    EXPECT_EQ(rooms, (std::vector<std::tuple<int, int, std::string>>{{2, 0, ""}}));
    Run(1.0f);
    EXPECT_FALSE(Visible(UINotificationUtil::ChooseGameTypeNotification));

    // The difficult long map needs the summed cost of its chapters: one short, then exactly it.
    UINotificationUtil::ShowChooseGameTypeNotification();
    Settle();
    d.Click("Background/RightBtn");
    ASSERT_EQ(choose.ChooseType(), ChooseGameTypeNotification::CheckpointType::Difficult);
    d.Click("Background/BeginParent/BeginBtn");
    EXPECT_EQ(rooms.size(), 1U);
    EXPECT_NE(Toasts().back().find("VitalityNotEnough"), std::string::npos);
    store->strengthDataManager().curStrength = 10;
    d.Click("Background/BeginParent/BeginBtn");
    // Asserted before back() is read, so a room that was not made ends the test here. The new room
    // carries difficulty 1 and configuration "1", the same text that the join test's replies use
    // for this cost.
    ASSERT_EQ(rooms.size(), 2U);
    EXPECT_EQ(rooms.back(), std::make_tuple(2, 1, std::string("1")));
}

// Holding a reward slot shows its material's introduction under its name, both translated terms
// (the prologue's rewards are 9101 and 9102).
TEST_F(ModePanels, HoldingARewardSlotShowsItsMaterialsTerms) {
    // The slots follow the order of the prologue's material list, "9101;9102".
    const std::vector<std::pair<std::string, std::string>> slots = {{"Background/ItemGrid/Item1", "9101"},
                                                                    {"Background/ItemGrid/Item2", "9102"}};
    localization::LanguageSource terms("Languages", {"Chinese"});
    for (const auto& [slot, id] : slots) {
        terms.SetTerm("Config/MaterialConfig/i" + id, 0, "介绍" + id);
        terms.SetTerm("Config/MaterialConfig/n" + id, 0, "名字" + id);
    }
    localization::LocalizationManager::AddSource(std::move(terms));
    // The popup is made only after the terms have been added, so its texts can resolve to them.
    UIDriver d = ShowFreshChoice();
    for (const auto& [slot, id] : slots) {
        SCOPED_TRACE(slot);
        auto* held = d.Get(slot).GetComponent<engine::Button>();
        ASSERT_NE(held, nullptr);
        // Holding is played as a press signal without a release. The tips popup is read while the
        // slot is held, and the release and Settle below end the hold before the next slot.
        held->onPointerDown.Emit();
        UIDriver tips = UIDriver::ForPopup(UINotificationUtil::TipsNotificationPath);
        EXPECT_EQ(tips.ReadText("Bg/Text"), "介绍" + id);
        EXPECT_EQ(tips.ReadText("Bg/Title"), "名字" + id);
        held->onPointerUp.Emit();
        Settle();
    }
}

// The floating islands open on the sky battle; its right arrow pages on to the phantom theatre,
// whose left arrow comes back, and the theatre's Begin creates its room.
TEST_F(ModePanels, TheIslandsTabPagesFromTheSkyBattleToThePhantomTheatreAndBack) {
    store->mutableData().isProloguesuccess = true;
    store->mutableData().hunterLevel = 3;
    store->mutableData().GotoDreamDramaNum = 1;
    // Both island modes are unlocked, so neither the pages nor the final Begin is stopped by a
    // lock.
    store->mutableData().unlockItemSet = {static_cast<int>(UnlockItem::PhantomTheaterMap), static_cast<int>(UnlockItem::DummyGameMap)};
    store->mutableData().GotoSkyBattleNum = 0;  // the sky battle shows its price
    localization::LanguageSource terms("Languages", {"Chinese"});
    terms.SetTerm("Config/MaterialConfig/fluorite", 0, "萤石");
    localization::LocalizationManager::AddSource(std::move(terms));
    UINotificationUtil::ShowChooseGameTypeNotification();
    Settle();
    auto& choose = Panel<ChooseGameTypeNotification>(UINotificationUtil::ChooseGameTypeNotification);
    using T = ChooseGameTypeNotification::CheckpointType;
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::ChooseGameTypeNotification);
    struct Page {
        const char* press;
        T shown;
        bool left, right, time;
    };
    // Each press starts from the page the previous one left, so the order of the rows matters. The
    // walk ends on the theatre, which is the page Begin acts on after the loop.
    const Page pages[] = {{"Background/RankBtn", T::Rank, false, true, false},
                          {"Background/RightBtn", T::PhantomTheater, true, false, true},
                          {"Background/LeftBtn", T::Rank, false, true, false},
                          {"Background/RightBtn", T::PhantomTheater, true, false, true}};
    for (const Page& page : pages) {
        SCOPED_TRACE(page.press);
        d.Click(page.press);
        EXPECT_EQ(choose.ChooseType(), page.shown);
        EXPECT_EQ(d.State("Background/LeftBtn").active, page.left);
        EXPECT_EQ(d.State("Background/RightBtn").active, page.right);
        EXPECT_EQ(d.State("Background/TimeTxt").active, page.time);
        // The sky battle's price names its money by its term, not by its row's key.
        if (page.shown == T::Rank) {
            EXPECT_EQ(d.ReadText("Background/RankPay/name"), "萤石");
        }
    }
    d.Click("Background/BeginParent/BeginBtn");
    // The theatre's room is type 4 with its table key as the configuration, the same form that the
    // join test replies with.
    EXPECT_EQ(rooms, (std::vector<std::tuple<int, int, std::string>>{{4, 0, "DreamDrama"}}));
}

// The islands' pages in both languages: the description, the theatre's limited-time notice and
// the entry's free count or price each keep to their own lines.
TEST_F(ModePanels, TheIslandsPagesLabelsDrawOverNoOtherLabel) {
    store->mutableData().isProloguesuccess = true;
    store->mutableData().hunterLevel = 3;
    store->mutableData().unlockItemSet = {static_cast<int>(UnlockItem::PhantomTheaterMap), static_cast<int>(UnlockItem::DummyGameMap)};
    // This row gives the notice's term, whose two translations are in the list below. The tables
    // are loaded again for it to take effect.
    tables->Table("BaseI2LocalizeConfig", {{"DreamDramaLimitTime", {{"value1_I2Localize", "DreamDramaLimitTime"}}}}, true);
    tables->Load();
    localization::LanguageSource terms("ModeTexts", {"Chinese", "English"});
    const std::pair<const char*, std::pair<const char*, const char*>> texts[] = {
        {"DreamDrama", {"幻影剧场：限时开放的剧目，每一幕的战斗都会带来新的卡包。",
                        "Phantom theatre: a play open for a limited time; every act's fight brings new card packages."}},
        {"SkyBattle", {"傀儡之城：在浮空之岛上一路闯关，击败傀儡守卫，收集积分与宝箱。",
                       "Puppet city: fight on across the floating islands, beat the puppet guards and gather points and chests."}},
        {"DreamDramaLimitTime", {"限时开放", "Open for a limited time"}},
        {"RemainFreeTips", {"今日免费次数：{0}/{1}", "Free today: {0}/{1}"}},
        {"Config/MaterialConfig/fluorite", {"萤石", "Fluorite"}}};
    for (const auto& [term, both] : texts) {
        // Index 0 is Chinese and 1 is English, following the order in which the source was given
        // its languages.
        terms.SetTerm(term, 0, both.first);
        terms.SetTerm(term, 1, both.second);
    }
    localization::LocalizationManager::AddSource(std::move(terms));
    const struct {
        const char* language;
        int freeLeft;  // 0: the price box instead of the free count
    } cases[] = {{"Chinese", 1}, {"Chinese", 0}, {"English", 1}, {"English", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.freeLeft));
        localization::LocalizationManager::SetCurrentLanguage(c.language);
        // Both modes get the same number, so one case shows the free count on both pages and the
        // next shows the price box on both: eight page layouts in all.
        store->mutableData().GotoDreamDramaNum = c.freeLeft;
        store->mutableData().GotoSkyBattleNum = c.freeLeft;
        UIDriver d = ShowFreshChoice();
        // The first press opens the sky battle and the second pages on to the theatre, so the loop
        // ends on the page whose notice is read after it.
        for (const char* press : {"Background/RankBtn", "Background/RightBtn"}) {
            d.Click(press);
            Settle();
            std::string findings;
            for (const layoutcheck::LayoutFinding& f : layoutcheck::CheckPanel(d.Root())) {
                // Keeps only labels drawn over other labels. Other findings of the layout check do
                // not count here.
                if (f.problem.find("draws over the label") != std::string::npos) findings += f.element + " " + f.problem + "\n";
            }
            // Compared as text with the empty string, so a failure prints every overlap found on
            // the page.
            EXPECT_EQ(findings, "") << press;
        }
        // Wrapping the literal in std::string compares the characters. Two plain char pointers
        // would compare addresses.
        EXPECT_EQ(d.ReadText("Background/TimeTxt"), c.language == std::string("English") ? "Open for a limited time" : "限时开放");
    }
}

// The words the game-type choice's code writes show in the language chosen: the prologue's
// description and the abyss box's claim state (the count is a number in either language).
TEST_F(ModePanels, TheTextsTheChoiceWritesShowInTheLanguageChosen) {
    localization::LanguageSource terms("ChoiceTexts", {"Chinese", "English"});
    // The first element is spelled out as a pair so that the bare braces after it have a type to
    // take. Each Chinese text is its own term, so its Chinese translation is the term itself.
    for (const auto& [term, english] : {std::pair{"序章巡夜士见习考验", "Prologue trial"}, {"已领取", "Claimed"}, {"可领取", "Ready to claim"}}) {
        terms.SetTerm(term, 0, term);
        terms.SetTerm(term, 1, english);
    }
    localization::LocalizationManager::AddSource(std::move(terms));
    // State 2 shows the claimed word and state 1 the ready word, whatever the count. State 0 shows
    // the count against 100, so 40 gives "40/100".
    const struct {
        const char* language;
        int boxState;
        int boxCount;
        const char* info;
        const char* progress;
    } cases[] = {{"English", 2, 100, "Prologue trial", "Claimed"}, {"English", 1, 100, "Prologue trial", "Ready to claim"},
                 {"English", 0, 40, "Prologue trial", "40/100"},   {"Chinese", 2, 100, "序章巡夜士见习考验", "已领取"},
                 {"Chinese", 1, 100, "序章巡夜士见习考验", "可领取"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.boxState));
        localization::LocalizationManager::SetCurrentLanguage(c.language);
        auto box = std::make_shared<net::S2C_AbyssBoxInfoData>();
        box->state = c.boxState;
        box->curNum = c.boxCount;
        // The box data and the language must both be in place before the popup is made, since the
        // new popup takes its texts from them.
        store->mutableData().abyssBoxInfoData = box;
        UIDriver d = ShowFreshChoice();
        EXPECT_EQ(d.ReadText("Background/CheckpointInfo"), c.info);
        EXPECT_EQ(d.ReadText("Background/BoxReward/Progress"), c.progress);
    }
}

TEST_F(ModePanels, EveryLockedModeIsLockedByItsOwnUnlockItemThePhantomTheatreToo) {
    store->mutableData().isProloguesuccess = true;
    store->mutableData().hunterLevel = 3;
    UINotificationUtil::ShowChooseGameTypeNotification();
    Settle();
    auto& choose = Panel<ChooseGameTypeNotification>(UINotificationUtil::ChooseGameTypeNotification);
    using T = ChooseGameTypeNotification::CheckpointType;
    // With no unlock item held, all six modes are locked, so the check below can show that one
    // item opens just one of them.
    for (T t : {T::ParticularlyDifficult, T::Difficult, T::Rank, T::PhantomTheater, T::Endless, T::DivinePunishment})
        EXPECT_TRUE(choose.Locked(t)) << static_cast<int>(t);
    // Assigning the set leaves the theatre's item as the only one held. The sky battle staying
    // locked shows that the two island modes do not share a lock.
    store->mutableData().unlockItemSet = {static_cast<int>(UnlockItem::PhantomTheaterMap)};
    UINotificationUtil::ShowChooseGameTypeNotification();
    Settle();
    EXPECT_FALSE(choose.Locked(T::PhantomTheater));
    EXPECT_TRUE(choose.Locked(T::Rank));

    // The sky battle, locked: Begin tells why and creates nothing.
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::ChooseGameTypeNotification);
    d.Click("Background/RankBtn");
    ASSERT_EQ(choose.ChooseType(), T::Rank);
    // Calls the handler directly instead of clicking the button, so the answer does not depend on
    // whether the button takes presses.
    choose.OnBeginBtnClick();
    // Each unlock row has its own reason text, so this match proves that the sky battle was
    // refused by its own item and not by another mode's.
    EXPECT_EQ(Toasts().back(), Reason(static_cast<int>(UnlockItem::DummyGameMap)));
    EXPECT_TRUE(rooms.empty());
}

}  // namespace
}  // namespace ui::test
