// The waiting room's start panels over the content builder's bundles: the room front-end and the
// resend queue are the test's own records, the countdown runs on the world's clock.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/BigMapIntroduceConfig.h"
#include "config/tables/UnlockItemConfig.h"
#include "core/text/UtilsText.h"
#include "player/rules/StrengthDataManager.h"
#include "ui/modes/GameRoomSubPanel.h"
#include "ui/guide/GuideNotification.h"
#include "ui/guide/RegisterGuide.h"
#include "ui/framework/GuideTourLines.h"
#include "platform/log/HookInstall.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "ui/modes/RegisterModes.h"
#include "ui/modes/StartPanels.h"
#include "ui/social/SocialFixture.h"
#include "ui/social/SocialWidgets.h"
#include "ui/framework/PanelPicture.h"

namespace ui::test {
namespace {

using player::UnlockItem;

// Runs the start panels against recorders. What a panel asks of the room, the network or the toast
// becomes a line in log, in call order, so comparing one list checks both what happened and in
// which order. The resend queue is kept apart, because the panels look into it to see whether a
// charge is already pending.
class StartPanelWorld : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        RegisterModePanels();
        // Rows 0 to 40 with numbered texts, so an unlock item used as an index finds a row and a
        // failure names it, such as why7 for item 7.
        Rows unlocks;
        for (int i = 0; i <= 40; ++i) {
            unlocks.push_back({std::to_string(i), {{"Name_I2Localize", "unlock" + std::to_string(i)},
                                                   {"NOKIntroduce_I2Localize", "why" + std::to_string(i)}}});
        }
        tables->Table("UnlockItemConfig", unlocks);
        Rows rewards;
        for (const char* key : {"LongMap", "LongMapDifficulty", "LongMapChapterIII", "BigMap", "BigMapFirst", "Difficult_BigMap"})
            rewards.push_back({key, {{"GetMaterial", "311"}}});
        // The ids are not sorted, so a test can tell the row's own order from a sorted one.
        rewards.push_back({"AnniversaryMap", {{"GetMaterial", "313;311;312"}}});
        tables->Table("GameTypeRewardIntroduceConfig", rewards);
        // Ids 311, 312 and 313 show as pictures a, b and c, so the anniversary row must read c, a,
        // b.
        tables->Table("MaterialConfig", {{"311", {{"UISpritePathSmall", "Mat/a"}}}, {"312", {{"UISpritePathSmall", "Mat/b"}}},
                                         {"313", {{"UISpritePathSmall", "Mat/c"}}}}, true);
        // No abyss cost row: the third chapter cannot be priced.
        tables->Table("BaseSettingConfig", {{"CostVitality", {{"Value3", "6;4"}}}}, true);
        // A table of one kingdom: index 0 is the one valid choice, and the second kingdom button
        // has no row behind it.
        tables->Table("BigMapIntroduceConfig", {{"BigMapGrassButton", {{"BigMapSceneName", "BigMap"}, {"Name_I2Localize", "grass"},
                                                                        {"Introduce_I2Localize", "grassIntro"}}}});
        tables->Load();

        RoomStartServices start;
        // Reads the member at each call, so a test can drop the connection in the middle of a
        // countdown. The panels' own services below read the same flag.
        start.isConnected = [this] { return connected; };
        // This call and the next leave no line, so the expected logs do not list them.
        start.closeRoom = [] {};
        start.sendRoomStart = [] {};
        start.openRoom = [this] { log.push_back("open room"); };
        start.showToast = [this](const std::string& t) { log.push_back("toast " + t); };
        UINotificationUtil::SetRoomStartServices(start);

        room_.isConnected = [this] { return connected; };
        room_.isMasterClient = [] { return true; };
        room_.enterGameInRoom = [this](const std::string& scene) { log.push_back("scene " + scene); };
        // The local player is number 1 with the user id "me". The number keys the chosen factors
        // and the user id keys the resend queue, so both must agree with what the tests fill in
        // and read.
        room_.localPlayerId = [] { return 1; };
        room_.roomPlayers = [] { return std::vector<std::pair<int, std::string>>{{1, "me"}, {2, "friend"}}; };
        // The write is logged but not applied, so the room singleton keeps its own value.
        room_.setRoomProperty = [this](const std::string& key, int v) { log.push_back("property " + key + "=" + std::to_string(v)); };
        room_.localUserId = [] { return std::string("me"); };
        room_.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { log.push_back("send " + Describe(*m)); };
        // Null stands for a user with nothing queued yet. Otherwise the pointer leads into the map
        // and stays valid while other users are added, as std::map does not move its elements.
        room_.queued = [this](const std::string& uid) -> const std::vector<std::shared_ptr<net::BaseProtocol>>* {
            auto it = queue.find(uid);
            return it == queue.end() ? nullptr : &it->second;
        };
        // Nothing in the fixture delivers or removes a queued message, so it stays pending until
        // the test clears the queue.
        room_.queueResend = [this](const std::string& uid, const std::shared_ptr<net::BaseProtocol>& m) {
            queue[uid].push_back(m);
            log.push_back("queue " + Describe(*m));
        };
        // Joins the values with bars: event 40001 with R7 and 2 begins as "event 40001|R7|2".
        room_.logEvent = [this](int event, const std::vector<std::string>& v) {
            std::string line = "event " + std::to_string(event);
            for (const std::string& s : v) line += "|" + s;
            log.push_back(line);
        };
        room_.lockstepPlayers = [] { return 2; };
        // From here the panels use room_ until Clear in TearDown. What is installed is a pointer
        // to this fixture's member, so it must not outlast the fixture.
        hooks_.Install(StartPanelServices::overrides, &room_);

        // The room singleton is shared between tests, so each starts from known values. R7 is what
        // the charge ids in the expected logs begin with, and 50 is the strength that charges are
        // taken from.
        auto& room = match::RoomCustomDataManager::Instance();
        room.roomName = std::string("R7");
        room.difficulty = 0;
        room.curskyBattleMobseNum = 0;
        room.playerSelectLightFactorDic.clear();
        store->strengthDataManager().curStrength = 50;
    }
    void TearDown() override {
        // The override goes first, so nothing in the teardown that follows can write to this
        // test's recorders.
        hooks_.Clear();
        auto& room = match::RoomCustomDataManager::Instance();
        room.difficulty = 0;
        room.curskyBattleMobseNum = 0;
        room.playerSelectLightFactorDic.clear();
        room.roomName.reset();
        SocialWorld::TearDown();
    }
    // Turns a message into one line that can be compared as text. An absent optional becomes empty
    // text, and materials are written as id x count, as in "material R7Factor cap me 5x2 7x1".
    // Other message types are reduced to their code.
    static std::string Describe(const net::BaseProtocol& m) {
        if (const auto* v = dynamic_cast<const net::C2S_UseVitality*>(&m))
            return "vitality " + v->id.value_or("") + " " + std::to_string(v->num) + " type " + std::to_string(v->type);
        if (const auto* u = dynamic_cast<const net::C2S_UseMaterial*>(&m)) {
            std::string s = "material " + u->id.value_or("") + " cap " + u->capUid.value_or("");
            if (u->materialData)
                for (const auto& e : *u->materialData) s += " " + std::to_string(e->id) + "x" + std::to_string(e->num);
            return s;
        }
        return "code " + std::to_string(m.code());
    }
    // rfind from position 0 tests whether a line starts with the prefix. From "toast a", "scene
    // LongMap" and "open room", the prefix "toast" leaves just the scene line.
    std::vector<std::string> Without(const std::string& prefix) const {
        std::vector<std::string> out;
        // The countdown's own fallback (the room opened again when no scene loaded) is not the panel's.
        for (const std::string& l : log)
            if (l.rfind(prefix, 0) != 0 && l != "open room") out.push_back(l);
        return out;
    }
    // Goes the player's way: sets the room's difficulty, opens the panel with the same one and
    // presses enter. The four seconds outlast the countdown, so on return the scene has been
    // entered or refused.
    void EnterLongMap(int difficulty) {
        match::RoomCustomDataManager::Instance().difficulty = difficulty;
        Popups::ShowLongMapEnterNotificaion(difficulty);
        Settle();
        UIDriver::ForPopup(UINotificationUtil::LongMapEnterNotificaion).Click("Background/EnterBtn");
        Run(4.0f);
    }

    StartPanelServices room_;
    engine::HookScope hooks_;
    bool connected = true;
    std::vector<std::string> log;
    std::map<std::string, std::vector<std::shared_ptr<net::BaseProtocol>>> queue;
};

// ----- the long map's entry

// The enter button says what it does in both layers of its label, in the difficulty's colours
// (it was a wordless dark box), and the normal map's panel looks as checked in.
TEST_F(StartPanelWorld, LongMapEntrysEnterButtonReadsItsWordInTheDifficultysColours) {
    struct Case {
        int difficulty;
        std::uint32_t font, fontBg;  // RGBA
    };
    // Difficulties 1 and 2 share their colours. The bytes read from the left: 0x074C18FF is red
    // 07, green 4C, blue 18, alpha FF.
    const Case cases[] = {{0, 0x074C18FFu, 0xC4FAD1FFu}, {1, 0xCE6FD0FFu, 0xFEBDFFFFu}, {2, 0xCE6FD0FFu, 0xFEBDFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        match::RoomCustomDataManager::Instance().difficulty = c.difficulty;
        Popups::ShowLongMapEnterNotificaion(c.difficulty);
        Settle();
        UIDriver d = UIDriver::ForPopup(UINotificationUtil::LongMapEnterNotificaion);
        EXPECT_EQ(d.ReadText("Background/EnterBtn/Label"), "开始战斗");
        EXPECT_EQ(d.ReadText("Background/EnterBtn/Label/Bg"), "开始战斗");
        EXPECT_EQ(d.Get("Background/EnterBtn/Label").GetComponent<engine::Text>()->color, engine::Color::FromRgba8(c.font));
        EXPECT_EQ(d.Get("Background/EnterBtn/Label/Bg").GetComponent<engine::Text>()->color, engine::Color::FromRgba8(c.fontBg));
        if (c.difficulty == 0) {
            // Brings the layout up to date before the picture is taken, so it is not compared in a
            // half-placed state.
            engine::Canvas::ForceUpdateCanvases();
            engine::Canvas* canvas = engine::Canvas::Of(d.Get("Background"));
            ASSERT_NE(canvas, nullptr);
            ExpectPanelLooksAsCheckedIn(*canvas, 1280, 720, "tests/ui/modes/golden/long_map_entry.png");
        }
        UINotificationUtil::HideNotification(UINotificationUtil::LongMapEnterNotificaion);
        Settle();
    }
}

TEST_F(StartPanelWorld, LongMapEntryChargesThroughTheResendQueueBeforeTheSceneAndEntersOnce) {
    struct Case {
        const char* what;
        int difficulty;
        std::vector<int32_t> factors;
        std::vector<std::string> log;
        int strength;
        const char* picture;
    };
    // In the last case the factors 5, 7, 5 are counted into 5x2 7x1. The material charge goes
    // before the vitality one, each is sent and then queued, and both come before the scene.
    // Strength falls from 50 to 44 by the 6 of the CostVitality row.
    const Case cases[] = {
        {"normal: nothing charged", 0, {}, {"scene LongMap"}, 50,
         "NewLongMapEnterNotificaion/noramlMapBigIcon"},
        {"difficult without factors", 1, {},
         {"send vitality R71 6 type 0", "queue vitality R71 6 type 0", "scene LongMapDifficulty"}, 44,
         "NewLongMapEnterNotificaion/hardMapBigIcon"},
        {"difficult with factors", 1, {5, 7, 5},
         {"property CurSkyBattleMobseNum=101", "send material R7Factor cap me 5x2 7x1", "queue material R7Factor cap me 5x2 7x1",
          "send vitality R71 6 type 0", "queue vitality R71 6 type 0", "scene LongMapDifficulty3", "event 40001|R7|2|friend|me|1"},
         44, "NewLongMapEnterNotificaion/hardMapBigIcon"},
    };
    for (const Case& c : cases) {
        log.clear();
        // A charge left over from the last case would count as pending, and this case would then
        // send nothing.
        queue.clear();
        store->strengthDataManager().curStrength = 50;
        auto& room = match::RoomCustomDataManager::Instance();
        room.curskyBattleMobseNum = 0;
        room.playerSelectLightFactorDic.clear();
        // The key is the local player's number. Without factors it is absent, not mapped to an
        // empty list.
        if (!c.factors.empty()) room.playerSelectLightFactorDic[1] = c.factors;
        EnterLongMap(c.difficulty);
        // Without a captain named the multi-player analytics event is not sent.
        EXPECT_EQ(Without("toast"), c.log) << c.what;
        // No reply has been delivered in this test, so this is what the entry itself took.
        EXPECT_EQ(store->strengthDataManager().curStrength, c.strength) << c.what;
        UIDriver d = UIDriver::ForPopup(UINotificationUtil::LongMapEnterNotificaion);
        EXPECT_EQ(social::SpritePathOf(d.Get("Background/LeftBg")), c.picture) << c.what;
        UINotificationUtil::HideNotification(UINotificationUtil::LongMapEnterNotificaion);
        Settle();
    }
}

TEST_F(StartPanelWorld, LongMapEntryIsChargedOnceAcrossARepeatedStartAndTheReplyDoesNotMoveTheRoomAgain) {
    EnterLongMap(1);
    // The rest of the test depends on this one pending charge.
    ASSERT_EQ(queue["me"].size(), 1U);
    log.clear();
    // The master starts again (a countdown that ended without the scene loading): the queued
    // charge is not sent or taken twice.
    UIDriver::ForPopup(UINotificationUtil::LongMapEnterNotificaion).Click("Background/EnterBtn");
    Run(4.0f);
    EXPECT_EQ(Without("toast"), (std::vector<std::string>{"scene LongMapDifficulty"}));
    EXPECT_EQ(queue["me"].size(), 1U);
    // Still 44; a second charge would leave 38.
    EXPECT_EQ(store->strengthDataManager().curStrength, 44);

    net::S2C_UseMaterial reply;
    reply.rtCode = 2001;
    reply.capUid = std::string("me");
    // Makes the list present but empty, which is not the same as an absent one.
    reply.materialData.emplace();
    Deliver(reply);
    Settle();
    // The log was not cleared after the second start, so a scene entered by the reply would show
    // as a second line.
    EXPECT_EQ(Without("toast"), (std::vector<std::string>{"scene LongMapDifficulty"})) << "entered once";
}

TEST_F(StartPanelWorld, LongMapEntryWithoutACostRowIsRefusedBeforeAnythingChanges) {
    // The fixture's tables hold no cost for difficulty 2, so the entry must stop before it queues,
    // charges or changes the scene.
    EnterLongMap(2);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(store->strengthDataManager().curStrength, 50);
    for (const std::string& l : log) EXPECT_NE(l.rfind("scene", 0), 0U) << l;
    EXPECT_NE(std::find(log.begin(), log.end(), "toast " + core::Utils::GetTranslationSafely("配置错误")), log.end());
}

TEST_F(StartPanelWorld, LongMapEntryNeedsTheConnectionAtThePressAndAtTheEndOfTheCountdown) {
    connected = false;
    EnterLongMap(1);
    // The log holds toasts too, so an offline press is also silent.
    EXPECT_TRUE(log.empty()) << "pressed offline: nothing happens";

    connected = true;
    match::RoomCustomDataManager::Instance().difficulty = 1;
    UIDriver::ForPopup(UINotificationUtil::LongMapEnterNotificaion).Click("Background/EnterBtn");
    // One second in, the countdown is still running. It ends within the next three, with the
    // connection already gone.
    Run(1.0f);
    connected = false;
    Run(3.0f);
    EXPECT_TRUE(queue.empty());
    // One toast in all, although the panel was entered twice: the first press gave none.
    EXPECT_EQ(Toasts(), std::vector<std::string>{core::Utils::GetTranslationSafely("网络错误")});
    EXPECT_EQ(UINotificationUtil::Cached(UINotificationUtil::RoomStartCountNotification)->IsVisible(), false);
}

TEST_F(StartPanelWorld, TheWaitingRoomsStartButtonOpensTheStartPanelOfTheRoomsGameType) {
    // The services are static, so they are emptied before use and again at the end, and no
    // callback leaks from one test into another.
    GameRoomSubPanel::services = {};
    GameRoomSubPanel::services.isMasterClient = [] { return true; };
    auto& room = match::RoomCustomDataManager::Instance();
    room.matchingTime = -1;
    // One strip serves all three cases, so its button has to read the game type when pressed, not
    // when the strip is made.
    engine::GameObject& strip = Instantiate("Assets.Resources.Prefab.UI.Modes.GameRoomSubPanel.prefab");
    const struct {
        int gameType;
        std::string_view path;
    } cases[] = {{2, UINotificationUtil::LongMapEnterNotificaion},
                 {0, UINotificationUtil::ChooseBigMapNotification},
                 {6, UINotificationUtil::ActiveSideNotificaion}};
    for (const auto& c : cases) {
        room.gameType = c.gameType;
        room.difficulty = 1;
        // Emit runs the button's listeners directly, without a pointer hit, so popups opened by
        // earlier rounds cannot be in the way.
        UIDriver(strip).Get("Buttons/StartBtn").GetComponent<engine::Button>()->onClick.Emit();
        Settle();
        engine::Popup* popup = UINotificationUtil::Cached(c.path);
        ASSERT_NE(popup, nullptr) << c.gameType;
        EXPECT_TRUE(popup->IsVisible()) << c.gameType;
    }
    // Read after the loop: later rounds opened other popups, and this one still shows the picture
    // for difficulty 1.
    EXPECT_EQ(social::SpritePathOf(UIDriver::ForPopup(UINotificationUtil::LongMapEnterNotificaion).Get("Background/LeftBg")),
              "NewLongMapEnterNotificaion/hardMapBigIcon") << "opened with the room's difficulty";
    room.gameType = 0;
    GameRoomSubPanel::services = {};
}

// The guide's room tour: the start button pointed at and pressed for the player after the tap,
// then the long map's enter button, each with its own line in a talk box clear of the button (and
// of the long map's mode, the enter panel's heading); the room counts as passed and the click
// blocker stays.
TEST_F(StartPanelWorld, TheRoomTourPressesStartAndEnterForThePlayer) {
    RegisterGuidePanels();
    GameRoomSubPanel::services = {};
    GameRoomSubPanel::services.isMasterClient = [] { return true; };
    auto& room = match::RoomCustomDataManager::Instance();
    room.matchingTime = -1;
    room.gameType = 2;
    room.difficulty = 1;
    // The tour must move this from 0 to 1. It lives in a singleton, so it is put back to 0 at the
    // end.
    player::UserDataManager::Instance().SetPassedRoom(0);
    engine::GameObject& strip = Instantiate("Assets.Resources.Prefab.UI.Modes.GameRoomSubPanel.prefab");
    // Puts the strip under a canvas, since the steps below measure whether the talk box overlaps
    // its button.
    engine::GameObject& hud = world.World().CreateObject("HudCanvas");
    hud.AddComponent<engine::Canvas>();
    strip.SetParent(&hud, false);
    Settle();
    Popups::ShowGuideNotification({-4});
    ASSERT_NE(GuideNotification::Instance(), nullptr);
    GuideNotification& g = *GuideNotification::Instance();
    // The guide helpers take the clock as a function, so their waits advance this test's world.
    const auto run = [this](float seconds, float step) { Run(seconds, step); };
    const auto awaitTap = [&] { return AwaitGuideTap(g, run); };
    const auto tap = [&] { TapGuide(run); };
    // The lines untranslated here: a box shows its line's term.
    const std::vector<TourLine> lines = TourLines("room");
    ASSERT_EQ(lines.size(), 2u);
    // A covered value of zero means that no part of the button, or of the heading, lies under the
    // talk box.
    const auto expectLine = [&](const TourLine& line) {
        const GuideStep step = CurrentStep(g, &line);
        EXPECT_EQ(step.text, line.term) << line.button;
        EXPECT_EQ(step.target, line.button);
        EXPECT_EQ(step.covered, 0.0f) << "the talk box covers " << line.button;
        EXPECT_EQ(step.headingCovered, 0.0f) << "the talk box covers " << line.heading;
    };
    ASSERT_TRUE(awaitTap());
    ASSERT_EQ(g.heightLightObjList.size(), 1u);
    // Compares addresses: what is highlighted is the strip's own button, not a copy of it.
    EXPECT_EQ(g.heightLightObjList[0].Get(), &UIDriver(strip).Get("Buttons/StartBtn"));
    expectLine(lines[0]);
    // The test does not click start itself, so if the enter panel opens after this, the guide
    // pressed it.
    tap();
    ASSERT_TRUE(awaitTap());
    engine::Popup* enter = UINotificationUtil::Cached(UINotificationUtil::LongMapEnterNotificaion);
    ASSERT_NE(enter, nullptr);
    EXPECT_TRUE(enter->IsVisible()) << "the start was pressed for the player";
    ASSERT_EQ(g.heightLightObjList.size(), 1u);
    EXPECT_EQ(g.heightLightObjList[0].Get(), &UIDriver::ForPopup(UINotificationUtil::LongMapEnterNotificaion).Get("Background/EnterBtn"));
    expectLine(lines[1]);
    // The panel is open by now, so this also shows that opening it charges nothing.
    EXPECT_TRUE(Without("toast").empty()) << "nothing entered before the tap";
    tap();
    Run(4.0f);
    ASSERT_FALSE(Without("toast").empty()) << "the enter was pressed for the player";
    // Just the last line is compared, because the difficult map writes its charge lines before the
    // scene.
    EXPECT_EQ(Without("toast").back(), "scene LongMapDifficulty");
    EXPECT_EQ(player::UserDataManager::Instance().PassedRoom(), 1);
    EXPECT_TRUE(g.clickMaskObj().ActiveSelf());
    player::UserDataManager::Instance().SetPassedRoom(0);
    room.gameType = 0;
    GameRoomSubPanel::services = {};
}

// ----- the activity map's entry

TEST_F(StartPanelWorld, ActivityEntryShowsTheMaterialsInOrderOnceAndEntersTheActivityScene) {
    // The same panel is shown twice. If it added items without dropping the old ones, the second
    // showing would list six instead of three.
    for (int showing = 0; showing < 2; ++showing) {
        UINotificationUtil::ShowActiveSideNotificaion();
        Settle();
        auto& panel = Panel<ActiveSideNotificaion>(UINotificationUtil::ActiveSideNotificaion);
        std::vector<std::string> pictures;
        for (const auto& item : panel.ItemList()) {
            pictures.push_back(social::SpritePathOf(*item));
            EXPECT_FALSE(item->Find("NameText")->ActiveSelf());
        }
        EXPECT_EQ(pictures, (std::vector<std::string>{"Mat/c", "Mat/a", "Mat/b"})) << "showing " << showing;
        UIDriver d = UIDriver::ForPopup(UINotificationUtil::ActiveSideNotificaion);
        EXPECT_FALSE(d.Get("Background/Reward/RewardGrid/Item").ActiveSelf()) << "the template stays hidden";
        if (showing == 0) {
            UINotificationUtil::HideNotification(UINotificationUtil::ActiveSideNotificaion);
            Settle();
            // Hiding drops the items, while the panel object itself stays and is shown again in
            // the next round.
            EXPECT_TRUE(panel.ItemList().empty());
        }
    }
    UIDriver::ForPopup(UINotificationUtil::ActiveSideNotificaion).Click("Background/EnterBtn");
    Run(4.0f);
    // The scene is the whole log, so this entry takes no vitality and no material.
    EXPECT_EQ(Without("toast"), std::vector<std::string>{"scene ActivitySpecial001"});
}

// ----- the kingdom choice of the adventure map

TEST_F(StartPanelWorld, KingdomChoiceEntersByDifficultyAndFirstRunAndRefusesALockedKingdom) {
    // No finished run and nothing unlocked: the first-run scene and the nightmare lock checked
    // below both rest on this.
    store->mutableData().passGameTime = 0;
    store->mutableData().unlockItemSet.clear();
    // A stored kingdom past the table starts on the first.
    store->SetLastSelectBigMap(5);
    UINotificationUtil::ShowChooseBigMapNotification();
    Settle();
    auto& panel = Panel<ChooseBigMapNotification>(UINotificationUtil::ChooseBigMapNotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::ChooseBigMapNotification);
    ASSERT_NE(panel.curSelectRow(), nullptr);
    EXPECT_EQ(panel.curSelectRow()->ID, "BigMapGrassButton");
    // The corrected index is written back to the store, not just used on screen.
    EXPECT_EQ(store->lastSelectBigMap(), 0);
    EXPECT_TRUE(d.Get("Background/Kingdoms/KingdomSelectBtn1/Select").ActiveSelf()) << "the first kingdom is highlighted";
    EXPECT_FALSE(d.Get("Background/Locks/Image1").ActiveSelf()) << "kingdom 0 on normal is never locked";
    EXPECT_EQ(panel.EnterSceneName(), "BigMapFirst");
    EXPECT_EQ(panel.enterClickSound(), "UI/CommonBtn03");

    // Nightmare: kingdom 0 needs the snow difficulty item; the toast names why, nothing starts.
    d.Click("Background/DifficultyBtn");
    EXPECT_EQ(panel.curDifficulty(), 1);
    EXPECT_TRUE(d.Get("Background/Locks/Image1").ActiveSelf());
    EXPECT_TRUE(d.Get("Background/DifficultyIcon").ActiveSelf());
    EXPECT_TRUE(d.Get("Background/EnterBtn/DifficultyText").ActiveSelf());
    EXPECT_FALSE(d.Get("Background/EnterBtn/NormalText").ActiveSelf());
    EXPECT_EQ(panel.enterPressedSprite(), "CommonButtonUI/ButtonWoodenBigPurple_1");
    EXPECT_EQ(panel.enterClickSound(), "UI/buttonUnavailable");
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/Kingdoms/KingdomSelectBtn1/Select")), "BigMapUI/BigMapGrassButtonLight_purple");
    d.Click("Background/EnterBtn");
    // Builds the expected reason from the table row whose index is the item's enum value, the same
    // row the lock refers to.
    const auto why = core::Utils::GetWhyUnlockItemLockStr(
        *config::UnlockItemConfig::Current().GetAt(static_cast<int>(UnlockItem::SnowDifficulty)));
    EXPECT_EQ(Toasts(), std::vector<std::string>{why});
    // Long enough for a countdown to end, so an empty log shows that none was started.
    Run(4.0f);
    EXPECT_TRUE(Without("toast").empty());

    // The unlock goes straight into the stored data. The two presses that follow switch to normal
    // and back to nightmare, which makes the panel look at the lock again.
    store->mutableData().unlockItemSet.insert(static_cast<int>(UnlockItem::SnowDifficulty));
    d.Click("Background/DifficultyBtn");
    d.Click("Background/DifficultyBtn");
    EXPECT_FALSE(d.Get("Background/Locks/Image1").ActiveSelf());
    d.Click("Background/EnterBtn");
    Run(4.0f);
    // The difficulty outranks the first run: passGameTime is still 0, yet the scene is not
    // BigMapFirst.
    EXPECT_EQ(Without("toast"), std::vector<std::string>{"scene Difficult_BigMap"});
}

TEST_F(StartPanelWorld, KingdomChoiceNotOpenButtonShowsTheTipAndTheSameKingdomChangesNothing) {
    // With runs behind the player, normal difficulty leads to BigMap instead of BigMapFirst.
    store->mutableData().passGameTime = 3;
    UINotificationUtil::ShowChooseBigMapNotification();
    Settle();
    auto& panel = Panel<ChooseBigMapNotification>(UINotificationUtil::ChooseBigMapNotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::ChooseBigMapNotification);
    auto* tip = d.Get("Background/Tip").GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(tip->alpha, 0.0f);
    // The table has no row for this second button, so the press brings up the tip and leaves the
    // choice alone.
    d.Click("Background/Kingdoms/KingdomSelectBtn2");
    EXPECT_EQ(tip->alpha, 1.0f);
    auto* glide = d.Get("Background/Tip").GetComponent<engine::TweenAnimation>();
    ASSERT_TRUE(glide->tween && glide->tween->IsPlaying());
    // The chosen kingdom again: the tip's animation jumps to its end, the choice stays.
    d.Click("Background/Kingdoms/KingdomSelectBtn1");
    // A released tween and a stopped one both count as ended.
    EXPECT_FALSE(glide->tween && glide->tween->IsPlaying());
    EXPECT_EQ(panel.curSelectRow()->ID, "BigMapGrassButton");
    EXPECT_EQ(panel.EnterSceneName(), "BigMap") << "a player who has run before enters the map itself";
    d.Click("Background/CancelBtn");
    Settle();
    EXPECT_FALSE(UINotificationUtil::Cached(UINotificationUtil::ChooseBigMapNotification)->IsVisible());
}

// ----- the kick-out popup

TEST_F(StartPanelWorld, KickOutPopupKeepsTheLastPlayerShownAndTheComputerButtonSendsNothing) {
    std::vector<std::string> requests;
    // The callback is static and writes into a local vector, so it is set back to null before the
    // test ends.
    KickOutNotification::setOtherMessage = [&requests](const std::string& m) { requests.push_back(m); };
    // Two players in a row on the same popup; the second call must replace the first.
    Popups::ShowKickOutNotificaiton(3, nullptr, nullptr, "three");
    Popups::ShowKickOutNotificaiton(4, nullptr, nullptr, "four");
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::KickOutNotification);
    d.Click("Background/ComputerBtn");
    EXPECT_TRUE(requests.empty());
    // Shown again after the computer button, so the kick is pressed on a freshly shown popup.
    Popups::ShowKickOutNotificaiton(4, nullptr, nullptr, "four");
    Settle();
    d.Click("Background/KickOutBtn");
    // One request in all, ending in the shown player's number 4. Player 3, shown first, does not
    // appear.
    EXPECT_EQ(requests, std::vector<std::string>{"8_4"});
    KickOutNotification::setOtherMessage = nullptr;
}

}  // namespace
}  // namespace ui::test
