// The beginner guide's overlay driven as a player would: the lobby's first tour from the story
// screen to the guide's end (the lockstep paused until then, the game server told at each of its
// points), one flow after another through the queue, the skip button, the paused highlight held
// until its tap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../framework/PopupFixture.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "config/tables/PropertyConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/text/UtilsText.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/ChannelIDConfig.h"
#include "config/tables/NewHunterConfig.h"
#include "net/messages/AllMessages.h"
#include "player/store/UserDataManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Fonts.h"
#include "platform/localization/LanguageSource.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/Png.h"
#include "platform/window/Screenshot.h"
#include "platform/ui/Popup.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/GuideTourLines.h"
#include "ui/framework/PanelPicture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/GuideNotification.h"
#include "ui/guide/RegisterGuide.h"
#include "ui/hud/UIFollowObj.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

class GuideDirector : public BundlePopupWorld {
protected:
    void SetUp() override {
        RegisterGuidePanels();
        BundlePopupWorld::SetUp();
        std::ifstream in(tree_paths::SourceDir() + "/assets/Config/BaseSettingConfig.txt", std::ios::binary);
        std::stringstream rows;
        rows << in.rdbuf();
        config::BaseSettingConfig::LoadInstance(rows.str());
        world.AddScene("GuideLobby");
        LoadScene("GuideLobby");
        engine::World& w = world.World();
        engine::GameObject& fingers = w.CreateObject("FingerPos");
        for (int i = 0; i < 8; ++i) {
            engine::GameObject& f = w.CreateObject("Finger" + std::to_string(i));
            f.SetParent(&fingers, false);
            f.GetTransform().SetPosition({static_cast<float>(i), 1.0f, 0.0f});
        }
        w.CreateObject("CameraFollowTra");
        GuideHooks& hooks = GuideNotification::Hooks();
        hooks = GuideHooks{};
        hooks.send = [this](const std::shared_ptr<net::BaseProtocol>& m) {
            if (auto* end = dynamic_cast<net::C2S_FinishGuide*>(m.get())) finishUids.push_back(end->uid.value_or(""));
        };
        hooks.localUserId = [] { return std::string("u-new"); };
        hooks.markFinished = [this] { ++finished; };
        hooks.openCardPool = [this] { cardPoolOpen = true; };
        hooks.cardPoolShown = [this] { return cardPoolOpen; };
        hooks.openChooseGameType = [this] { ++gameTypeOpened; };
        hooks.followLocalCharacter = [] {};
        sim::TandemManager::SetIsPauseGame(false);
        sim::TandemManager::IsServerGameStart = true;
    }
    void TearDown() override {
        GuideNotification::Hooks() = GuideHooks{};
        sim::TandemManager::SetIsPauseGame(false);
        sim::TandemManager::IsServerGameStart = false;
        engine::Input::SetTouches({});
        BundlePopupWorld::TearDown();
    }
    GuideNotification& Overlay() {
        GuideNotification* g = GuideNotification::Instance();
        if (g == nullptr) throw std::runtime_error("no guide overlay");
        return *g;
    }
    // Frames of real play until the overlay waits for a tap (false: it never did).
    bool UntilTapAwaited(int frames = 400) {
        for (int i = 0; i < frames; ++i) {
            if (GuideNotification* g = GuideNotification::Instance(); g && g->canClick()) return true;
            world.Frame(0.05);
        }
        return false;
    }
    void Tap() {
        engine::Input::SetTouches({engine::Touch{0, {640, 360}, engine::TouchPhase::Began}});
        world.Frame(0.05);
        engine::Input::SetTouches({});
    }
    bool OverlayShown() {
        engine::Popup* p = UINotificationUtil::Cached(UINotificationUtil::GuideNotification);
        return p != nullptr && p->IsVisible();
    }

    std::vector<std::string> finishUids;
    int finished = 0;
    bool cardPoolOpen = false;
    int gameTypeOpened = 0;
};

TEST_F(GuideDirector, TheLobbysFirstTourPausesFromItsStoryUntilTheGuidesEnd) {
    Popups::ShowGuideNotification({GuideNotification::kLobbyFirst});
    GuideNotification& g = Overlay();
    EXPECT_TRUE(g.isShowing());
    EXPECT_EQ(finishUids.size(), 1u) << "the tour's first step tells the server at once";
    EXPECT_EQ(g.fingerUIPosObjArray().size(), 8u);

    std::vector<std::string> pages;
    for (int page = 0; page < 7; ++page) {
        ASSERT_TRUE(UntilTapAwaited()) << "story page " << page;
        EXPECT_TRUE(g.storyObj().ActiveSelf());
        EXPECT_TRUE(sim::TandemManager::IsPauseGame()) << "story page " << page;
        pages.push_back(g.storyText().text);
        Tap();
    }
    EXPECT_EQ(pages[0].rfind("在英雄弗拉德的掩护下", 0), 0u) << pages[0];
    EXPECT_EQ(pages[2].rfind("上古之神遗留的遗迹", 0), 0u) << "page 3 is shown as it stands";

    // The card-pool line, then the reveal stays until the player closes it.
    ASSERT_TRUE(UntilTapAwaited());
    EXPECT_FALSE(g.storyObj().ActiveSelf());
    EXPECT_EQ(finishUids.size(), 3u) << "after the story and once the server game has started";
    EXPECT_TRUE(sim::TandemManager::IsPauseGame());
    EXPECT_TRUE(g.maskedObj().ActiveSelf()) << "the line dims the screen";
    EXPECT_TRUE(g.talkItems()[0].isShow);
    Tap();
    EXPECT_FALSE(g.maskedObj().ActiveSelf()) << "the tap hides the dimming";
    for (int i = 0; i < 40; ++i) world.Frame(0.05);
    EXPECT_TRUE(cardPoolOpen);
    EXPECT_EQ(finishUids.size(), 3u) << "held while the reveal is shown";
    cardPoolOpen = false;

    ASSERT_TRUE(UntilTapAwaited());
    EXPECT_EQ(finishUids.size(), 5u);
    EXPECT_EQ(g.heightLightObjList.size(), 1u);
    EXPECT_EQ(g.heightLightObjList[0]->Name(), "Finger7");
    EXPECT_TRUE(sim::TandemManager::IsPauseGame());
    EXPECT_EQ(finished, 0);
    Tap();
    EXPECT_EQ(gameTypeOpened, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(sim::TandemManager::IsPauseGame()) << "the guide's end resumes the run";
    EXPECT_EQ(finishUids, std::vector<std::string>(6, "u-new"));
    EXPECT_FALSE(g.isShowing());
    Settle();
    EXPECT_FALSE(OverlayShown()) << "an empty queue hides the overlay";
}

TEST_F(GuideDirector, CodesArrivingDuringAFlowRunOneAfterAnother) {
    Popups::ShowGuideNotification({GuideNotification::kStar});
    Popups::ShowGuideNotification({GuideNotification::kStar});
    Popups::ShowGuideNotification({7, 9});
    GuideNotification& g = Overlay();
    EXPECT_EQ(g.QueuedArrays(), 2u);
    EXPECT_EQ(g.startedFlows(), std::vector<int>{GuideNotification::kStar});

    ASSERT_TRUE(UntilTapAwaited());
    EXPECT_TRUE(g.clickMaskObj().ActiveSelf()) << "the star tour blocks clicks while it speaks";
    Tap();
    world.Frame(0.05);
    EXPECT_EQ(g.startedFlows(), (std::vector<int>{GuideNotification::kStar, GuideNotification::kStar}));
    EXPECT_TRUE(g.isShowing()) << "the second star tour holds the overlay";
    EXPECT_EQ(g.QueuedArrays(), 1u);

    ASSERT_TRUE(UntilTapAwaited());
    Tap();
    world.Frame(0.05);
    EXPECT_EQ(g.startedFlows(), (std::vector<int>{GuideNotification::kStar, GuideNotification::kStar, 7}));
    world.Frame(0.05);
    EXPECT_FALSE(g.isShowing()) << "an unlock list of codes without tours ends after a frame";
    EXPECT_FALSE(sim::TandemManager::IsPauseGame());
    EXPECT_FALSE(g.clickMaskObj().ActiveSelf());
    EXPECT_TRUE(finishUids.empty()) << "only the lobby's tour finishes the guide";
    Settle();
    EXPECT_FALSE(OverlayShown());
}

// The star tour points at the level's star chest: the camera goes to it, the line is said over
// it, and after the tap the camera follows the hero again and the overlay hides.
TEST_F(GuideDirector, TheStarTourSpeaksOverTheLevelsStarChestAndHandsTheCameraBack) {
    engine::GameObject& chest = world.World().CreateObject("StarChest");
    chest.GetTransform().SetPosition({-4, -5, 0});
    int follows = 0;
    GuideHooks& hooks = GuideNotification::Hooks();
    hooks.followLocalCharacter = [&follows] { ++follows; };
    hooks.starTreasure = [&chest] { return &chest; };
    Popups::ShowGuideNotification({GuideNotification::kStar});
    GuideNotification& g = Overlay();
    ASSERT_TRUE(UntilTapAwaited());
    ASSERT_EQ(g.heightLightObjList.size(), 1u);
    EXPECT_EQ(g.heightLightObjList[0].Get(), &chest);
    ASSERT_NE(g.cameraFollowTra(), nullptr);
    EXPECT_FLOAT_EQ(g.cameraFollowTra()->GetTransform().Position().x, -4.0f) << "the camera went to the chest";
    EXPECT_FLOAT_EQ(g.cameraFollowTra()->GetTransform().Position().y, -5.0f);
    EXPECT_EQ(CurrentStep(g).text, core::Utils::GetTranslationSafely("星星宝箱中获得的星星可以升级角色哦"));
    EXPECT_TRUE(g.clickMaskObj().ActiveSelf());
    EXPECT_EQ(follows, 1);
    Tap();
    world.Frame(0.05);
    EXPECT_EQ(follows, 2) << "the follow camera is back on the hero";
    EXPECT_FALSE(g.clickMaskObj().ActiveSelf());
    EXPECT_FALSE(g.isShowing());
    EXPECT_FALSE(sim::TandemManager::IsPauseGame()) << "the star tour never pauses the run";
    Settle();
    EXPECT_FALSE(OverlayShown());
    // A level without a star chest: the line is said over nothing and the tour still ends.
    hooks.starTreasure = [] { return nullptr; };
    Popups::ShowGuideNotification({GuideNotification::kStar});
    ASSERT_TRUE(UntilTapAwaited());
    EXPECT_TRUE(Overlay().heightLightObjList.empty());
    Tap();
    world.Frame(0.05);
    EXPECT_FALSE(Overlay().isShowing());
}

TEST_F(GuideDirector, TheSkipButtonInTheLobbyFinishesTheGuideAtOnce) {
    Popups::ShowGuideNotification({GuideNotification::kLobbyFirst});
    ASSERT_TRUE(UntilTapAwaited());
    EXPECT_TRUE(sim::TandemManager::IsPauseGame());
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::GuideNotification);
    d.Click("UIE - Notification Container/PassBtn");
    EXPECT_FALSE(sim::TandemManager::IsPauseGame());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(finishUids.size(), 2u) << "the tour's first step and the skip's end";
    EXPECT_FALSE(d.Get("UIE - Notification Container/PassBtn").ActiveSelf());
    for (int i = 0; i < 100; ++i) world.Frame(0.05);
    EXPECT_EQ(finishUids.size(), 2u) << "the stopped tour goes no further";
    Settle();
    EXPECT_FALSE(OverlayShown());
}

TEST_F(GuideDirector, APausedHighlightHoldsTheRunUntilItsTap) {
    Popups::ShowGuideNotification({GuideNotification::kStar});
    GuideNotification& g = Overlay();
    bool ended = false;
    auto held = [&g, &ended]() -> engine::Routine {
        engine::Routine highlight = g.ShowHeightLightCoroutineNew(true, true, std::string("移动"), 1000000.0f);
        co_await std::move(highlight);
        ended = true;
    };
    g.heightLightObjList = {&g.clickMaskObj()};
    g.StartRoutine(held());
    for (int i = 0; i < 40; ++i) {
        world.Frame(0.05);
        ASSERT_TRUE(sim::TandemManager::IsPauseGame()) << "frame " << i;
    }
    EXPECT_TRUE(g.canClick());
    EXPECT_FALSE(ended);
    Tap();
    world.Frame(0.05);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(sim::TandemManager::IsPauseGame());
}

// The prologue's movement lesson over an on-screen joystick: the dimmed screen with its cut-out
// over the joystick, the finger beside it and the caption above it.
TEST_F(GuideDirector, TheMovementLessonLooksAsCheckedIn) {
    if (!std::filesystem::exists(engine::FontLibrary::kDefaultFontPath)) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    engine::Popup& popup = UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
    GuideNotification& g = Overlay();
    engine::Canvas* canvas = engine::Canvas::Of(popup.GetGameObject());
    ASSERT_NE(canvas, nullptr);
    // The joystick of the on-screen controls, bottom left under the overlay.
    engine::GameObject& joystick = world.World().CreateObject("Joystick");
    joystick.SetParent(popup.GetGameObject().Parent(), false);
    joystick.SetAsFirstSibling();
    auto& rect = joystick.AddComponent<engine::RectTransform>();
    rect.SetAnchorsAndPivot({0, 0}, {0.5f, 0.5f});
    rect.sizeDelta = {180, 180};
    rect.anchoredPosition = {200, 170};
    joystick.AddComponent<engine::Image>().color = engine::Color{0.3f, 0.6f, 0.9f, 1.0f};
    Settle();
    g.StartRoutine(g.MoveLessonCoroutine(joystick));
    for (int i = 0; i < 5; ++i) world.Frame(0.05);
    EXPECT_TRUE(sim::TandemManager::IsPauseGame());
    ExpectPanelLooksAsCheckedIn(*canvas, 1280, 720, "tests/ui/guide/golden/move_lesson.png");
}

// The hunter level-up tour at level 8: the review prompt only where the app id has a channel row
// with a review address (or the tap-store build's own prompt, once); the tour always goes on to
// its box report.
TEST_F(GuideDirector, TheLevelEightReviewPromptNeedsTheAppsChannelRow) {
    config::ChannelIDConfig::LoadInstance("OfficialApp$$$$$Official\nTapTapApp$$$$https://rate.example/app$TapTap\n");
    config::NewHunterConfig::LoadInstance("");
    player::UserDataManager& account = player::UserDataManager::Instance();
    const player::UserData saved = account.mutableData();
    struct Case {
        const char* appId;
        bool tapBuild;
        int review, reviewInfo;
    };
    const Case cases[] = {
        {"NoSuchApp", false, 0, 0}, {"OfficialApp", false, 0, 0}, {"TapTapApp", false, 1, 0}, {"TapTapApp", true, 0, 1},
    };
    for (const Case& c : cases) {
        int review = 0;
        int reviewInfo = 0;
        std::vector<int> events;
        GuideHooks& hooks = GuideNotification::Hooks();
        hooks.openReview = [&review] { ++review; };
        hooks.openReviewInfo = [&reviewInfo] { ++reviewInfo; };
        hooks.logEvent = [&events](int event, const std::vector<std::string>&) { events.push_back(event); };
        account.mutableData().appid_Id = c.appId;
        account.mutableData().isTapAppid = c.tapBuild;
        account.SetIsAppraise(0);
        UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
        net::S2C_LevelUpHunter up;
        up.curHunterLevel = 8;
        Overlay().Show(up);
        for (int i = 0; i < 40; ++i) world.Frame(0.05);
        EXPECT_EQ(review, c.review) << c.appId << " " << c.tapBuild;
        EXPECT_EQ(reviewInfo, c.reviewInfo) << c.appId << " " << c.tapBuild;
        EXPECT_EQ(events, std::vector<int>{GuideNotification::kNewOpenBoxEvent}) << c.appId << ": the tour goes on";
        if (c.tapBuild) {
            EXPECT_EQ(account.IsAppraise(), 1);
        }
    }
    account.SetIsAppraise(0);
    account.mutableData() = saved;
    config::ChannelIDConfig::LoadInstance("");
}

// At level 1 the tour leads on to the first adventure: the promotion panel's go-to button, then
// the game-type panel on the tap, and the overlay goes back to its queue.
TEST_F(GuideDirector, TheFirstHunterLevelLeadsToTheFirstAdventure) {
    config::NewHunterConfig::LoadInstance("");
    std::vector<int> tasks;
    GuideHooks& hooks = GuideNotification::Hooks();
    hooks.pressHuntingTask = [&tasks](int task) { tasks.push_back(task); };
    engine::Popup& popup = UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
    GuideNotification& g = Overlay();
    engine::GameObject* gotoBtn = &g.clickMaskObj();
    hooks.promotionGotoButton = [gotoBtn] { return gotoBtn; };
    net::S2C_LevelUpHunter up;
    up.curHunterLevel = 1;
    g.Show(up);
    ASSERT_TRUE(UntilTapAwaited());
    EXPECT_EQ(tasks, std::vector<int>{1});
    ASSERT_EQ(g.heightLightObjList.size(), 1u);
    EXPECT_EQ(g.heightLightObjList[0].Get(), gotoBtn);
    EXPECT_EQ(gameTypeOpened, 0) << "only after the tap";
    Tap();
    EXPECT_EQ(gameTypeOpened, 1);
    for (int i = 0; i < 20; ++i) world.Frame(0.05);
    Settle();
    EXPECT_FALSE(popup.IsVisible()) << "an empty queue hides the overlay";
}

// The big-map tour pauses the run through both of its lines, marks the tour passed, and keeps
// the overlay: codes after it wait for the next scene.
TEST_F(GuideDirector, TheBigMapTourPausesUntilItsLastTapAndKeepsTheOverlay) {
    player::UserDataManager& account = player::UserDataManager::Instance();
    account.SetPassedBigMap(0);
    world.World().CreateObject("Players").GetTransform().SetPosition({2, 3, 0});
    Popups::ShowGuideNotification({GuideNotification::kBigMap});
    GuideNotification& g = Overlay();
    for (int line = 0; line < 2; ++line) {
        ASSERT_TRUE(UntilTapAwaited()) << "line " << line;
        EXPECT_TRUE(sim::TandemManager::IsPauseGame()) << "line " << line;
        EXPECT_EQ(account.PassedBigMap(), 0);
        if (line == 0) {
            ASSERT_EQ(g.heightLightObjList.size(), 1u);
            EXPECT_FLOAT_EQ(g.heightLightObjList[0]->GetTransform().Position().y, 4.5f) << "above the players";
        } else {
            EXPECT_TRUE(g.heightLightObjList.empty()) << "no big-map panel: nothing to point at";
        }
        Tap();
    }
    world.Frame(0.05);
    EXPECT_FALSE(sim::TandemManager::IsPauseGame());
    EXPECT_EQ(account.PassedBigMap(), 1);
    EXPECT_FALSE(g.clickMaskObj().ActiveSelf());
    Popups::ShowGuideNotification({GuideNotification::kStar});
    EXPECT_TRUE(g.isShowing());
    EXPECT_EQ(g.QueuedArrays(), 1u) << "held for the rest of the scene";
    account.SetPassedBigMap(0);
}

// The panel the hunting task opens, as the registry knows it.
class StandInPromotion : public BaseUIPanel {
public:
    [[nodiscard]] std::string GetSpecialName() const override { return "PromotionNotification"; }
};

// Lobby characters by config row id, on a camp's layer.
battle::PropertyHolder& LobbyCharacter(engine::World& w, const std::string& id, int index, int layer = 8) {
    engine::GameObject& o = w.CreateObject(id + std::to_string(index));
    o.SetLayer(layer);
    auto& h = o.AddComponent<battle::PropertyHolder>();
    auto row = std::make_shared<config::PropertyConfigRow>();
    row->ID = id;
    h.propertyConfigRow = row;
    h.index = index;
    h.miniMapShowType = battle::MiniMapShowType::Hide;
    battle::PropertyManager::Instance().Register(index, h);
    return h;
}

// The lobby's unlock tour: each listed code highlights its NPC or object and speaks, then the
// hunting panel's task and the promotion's upgrade are pressed for the player; an unlisted code is
// skipped; the run stays paused to the end and the overlay goes back to its queue.
TEST_F(GuideDirector, TheLobbyUnlockTourIntroducesEachCodeThroughTheHunterPanels) {
    engine::World& w = world.World();
    battle::PropertyHolder& water = LobbyCharacter(w, "NPCColdWater", 301);
    battle::PropertyHolder& stone = LobbyCharacter(w, "NPCLobbyCardStone", 302);
    engine::GameObject& levelBtn = w.CreateObject("PlayerLevelBtnPos");
    engine::GameObject& promotionObj = w.CreateObject("Promotion");
    promotionObj.SetActive(false);
    promotionObj.AddComponent<StandInPromotion>();
    engine::GameObject& upgrade = w.CreateObject("UpgradeBtn");
    int huntingOpened = 0;
    int upgrades = 0;
    std::vector<int> tasks;
    GuideHooks& hooks = GuideNotification::Hooks();
    hooks.openHuntingPanel = [&huntingOpened] { ++huntingOpened; };
    hooks.pressHuntingTask = [&tasks, &promotionObj](int task) {
        tasks.push_back(task);
        promotionObj.SetActive(true);
    };
    hooks.promotionUpgradeButton = [&upgrade] { return &upgrade; };
    hooks.pressPromotionUpgrade = [&upgrades, &promotionObj] {
        ++upgrades;
        promotionObj.SetActive(false);
    };
    Popups::ShowGuideNotification({14, 99, 21});
    GuideNotification& g = Overlay();
    const auto highlighted = [&g] { return g.heightLightObjList.size() == 1 ? g.heightLightObjList[0].Get() : nullptr; };

    ASSERT_TRUE(UntilTapAwaited());
    EXPECT_EQ(highlighted(), &water.GetGameObject());
    EXPECT_TRUE(g.talkItems()[1].isShow) << "the card box speaks in box 1";
    EXPECT_TRUE(sim::TandemManager::IsPauseGame());
    EXPECT_TRUE(tasks.empty()) << "only after the tap";
    Tap();
    ASSERT_TRUE(UntilTapAwaited());
    EXPECT_EQ(huntingOpened, 1);
    EXPECT_EQ(tasks, std::vector<int>{0});
    EXPECT_EQ(highlighted(), &upgrade);
    Tap();
    ASSERT_TRUE(UntilTapAwaited());
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(highlighted(), &stone.GetGameObject()) << "the card box goes on to the stone";
    Tap();
    // 99 has no tour: the next is the hunter level button.
    ASSERT_TRUE(UntilTapAwaited());
    EXPECT_EQ(highlighted(), &levelBtn);
    Tap();
    ASSERT_TRUE(UntilTapAwaited());
    EXPECT_EQ(tasks, (std::vector<int>{0, 0}));
    EXPECT_EQ(highlighted(), &upgrade);
    Tap();
    for (int i = 0; i < 20; ++i) world.Frame(0.05);
    Settle();
    EXPECT_EQ(upgrades, 2);
    EXPECT_FALSE(sim::TandemManager::IsPauseGame());
    EXPECT_FALSE(g.clickMaskObj().ActiveSelf());
    EXPECT_FALSE(g.isShowing());
    EXPECT_FALSE(OverlayShown()) << "an empty queue hides the overlay";
}

// A tour that keeps a talk box's face shows the guide's own there, not the template's blank one.
TEST_F(GuideDirector, ATalkBoxWhoseFaceIsKeptShowsTheGuidesFace) {
    engine::GameObject& levelBtn = world.World().CreateObject("PlayerLevelBtnPos");
    GuideNotification::Hooks().openHuntingPanel = [] {};
    Popups::ShowGuideNotification({21});
    GuideNotification& g = Overlay();
    ASSERT_TRUE(UntilTapAwaited());
    ASSERT_EQ(g.heightLightObjList.size(), 1u);
    EXPECT_EQ(g.heightLightObjList[0].Get(), &levelBtn);
    ASSERT_TRUE(g.talkItems()[1].isShow);
    for (const auto& item : g.talkItems()) {
        ASSERT_TRUE(item.headImage && item.headImage->sprite);
        EXPECT_EQ(item.headImage->sprite->name, "GuideNotification/headBig_Alice");
    }
}

// The hunter level-up tour over its level's unlock list: NPCs shown on the mini-map with their
// talk trees, lines in their talk box, the lobby buttons refreshed, the character panel opened for
// the second talent page and hidden after it; unknown codes do nothing. The skip button goes with
// the tour.
TEST_F(GuideDirector, TheLevelUpTourIntroducesItsLevelsUnlocks) {
    config::NewHunterConfig::LoadInstance("5$a$Hunter_5$0$x$26;16;99;20$x\n");
    engine::World& w = world.World();
    battle::PropertyHolder& forger = LobbyCharacter(w, "NPCForger", 311);
    engine::GameObject& talentPos = w.CreateObject("SecondTalentPos");
    std::vector<std::string> trees;
    std::vector<std::string> calls;
    GuideHooks& hooks = GuideNotification::Hooks();
    hooks.setTalkTree = [&trees](battle::PropertyHolder& npc, const std::string& path) {
        trees.push_back(npc.propertyConfigRow->ID + " " + path);
    };
    hooks.updateUnlockItems = [&calls] { calls.push_back("buttons"); };
    hooks.openCharacterPanel = [&calls](int panel) { calls.push_back("character " + std::to_string(panel)); };
    hooks.hideCharacterPanel = [&calls] { calls.push_back("hide character"); };
    UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
    GuideNotification& g = Overlay();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::GuideNotification);
    EXPECT_TRUE(d.Get("UIE - Notification Container/PassBtn").ActiveSelf()) << "the template shows the skip";
    net::S2C_LevelUpHunter up;
    up.curHunterLevel = 5;
    g.Show(up);
    const auto highlighted = [&g] { return g.heightLightObjList.size() == 1 ? g.heightLightObjList[0].Get() : nullptr; };
    for (int line = 0; line < 3; ++line) {
        ASSERT_TRUE(UntilTapAwaited()) << "forger line " << line;
        EXPECT_EQ(highlighted(), &forger.GetGameObject());
        EXPECT_TRUE(sim::TandemManager::IsPauseGame());
        Tap();
    }
    EXPECT_EQ(forger.miniMapShowType, battle::MiniMapShowType::AlwaysShow);
    EXPECT_EQ(trees, std::vector<std::string>{"NPCForger Assets.Resources.AITree.TalkTree.LobbyTalk.ForgerTalk.asset"});
    for (int line = 0; line < 2; ++line) {
        ASSERT_TRUE(UntilTapAwaited()) << "talent line " << line;
        EXPECT_EQ(highlighted(), &talentPos);
        Tap();
    }
    for (int i = 0; i < 40; ++i) world.Frame(0.05);
    EXPECT_EQ(calls, (std::vector<std::string>{"buttons", "character 1", "hide character"}));
    EXPECT_FALSE(sim::TandemManager::IsPauseGame());
    for (const auto& item : g.talkItems()) EXPECT_FALSE(item.isShow);
    EXPECT_FALSE(d.Get("UIE - Notification Container/PassBtn").ActiveSelf()) << "nothing is left to skip";
    config::NewHunterConfig::LoadInstance("");
}

// The lobby HUD as the guide finds it: a panel named as the HUD's, holding the HUD's lobby buttons.
class LobbyHudStandIn : public BaseUIPanel {
public:
    [[nodiscard]] std::string GetSpecialName() const override { return "UIGame"; }
};

// The battle pass's unlock is said over the lobby HUD's pass button, which the HUD keeps in its
// lobby button row.
TEST_F(GuideDirector, TheLevelUpTourPointsAtTheHudsBattlePassButton) {
    config::NewHunterConfig::LoadInstance("2$a$Hunter_2$0$x$31$x\n");
    engine::World& w = world.World();
    engine::GameObject& hud = w.CreateObject("UIGame");
    hud.AddComponent<LobbyHudStandIn>();
    engine::GameObject* parent = &hud;
    for (const char* name : {"Lobby", "BtnAry", "WarTokenBtn"}) {
        engine::GameObject& child = w.CreateObject(name);
        child.SetParent(parent, false);
        parent = &child;
    }
    UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
    GuideNotification& g = Overlay();
    net::S2C_LevelUpHunter up;
    up.curHunterLevel = 2;
    g.Show(up);
    ASSERT_TRUE(UntilTapAwaited());
    ASSERT_EQ(g.heightLightObjList.size(), 1u);
    EXPECT_EQ(g.heightLightObjList[0].Get(), parent);
    Tap();
    for (int i = 0; i < 40; ++i) world.Frame(0.05);
    EXPECT_FALSE(sim::TandemManager::IsPauseGame());
    config::NewHunterConfig::LoadInstance("");
}

// The second talent's code opens the hero window on its talent tab; when nothing on screen marks
// the second page its lines are left out, and the tour still closes the window it opened.
TEST_F(GuideDirector, TheLevelUpTourClosesTheHeroWindowItOpenedWithoutItsTarget) {
    config::NewHunterConfig::LoadInstance("3$a$Hunter_3$0$x$20$x\n");
    std::vector<std::string> calls;
    GuideHooks& hooks = GuideNotification::Hooks();
    hooks.openCharacterPanel = [&calls](int panel) { calls.push_back("character " + std::to_string(panel)); };
    hooks.hideCharacterPanel = [&calls] { calls.push_back("hide character"); };
    UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
    GuideNotification& g = Overlay();
    net::S2C_LevelUpHunter up;
    up.curHunterLevel = 3;
    g.Show(up);
    for (int i = 0; i < 80; ++i) world.Frame(0.05);
    EXPECT_EQ(calls, (std::vector<std::string>{"character 1", "hide character"}));
    EXPECT_FALSE(g.canClick()) << "no line waits without its target";
    EXPECT_FALSE(sim::TandemManager::IsPauseGame());
    config::NewHunterConfig::LoadInstance("");
}

// A character's line goes to the holder of its id, camp-2 characters left out; a short line is
// raised once and lasts 3.5 s, a long one is raised every frame until 3.5 s before its end.
TEST_F(GuideDirector, ACharactersLineGoesToItsHolderForItsTime) {
    engine::World& w = world.World();
    LobbyCharacter(w, "NPCSpeaker", 321, 8);
    LobbyCharacter(w, "NPCSpeaker", 322, 10);
    UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
    GuideNotification& g = Overlay();
    EXPECT_EQ(g.GetHolderIndex("NPCSpeaker"), 321);
    EXPECT_EQ(g.GetHolderIndex("NoSuchNpc"), 0);
    EXPECT_EQ(GuideNotification::FindPropertyHolder("NPCSpeaker")->index, 322) << "the last of that id, any camp";
    struct Case {
        float time;
        int minRaises, maxRaises;
        float lasts;
    };
    for (const Case c : {Case{0.0f, 1, 1, 3.5f}, Case{10.0f, 120, 140, 10.0f}}) {
        int raises = 0;
        auto handle = core::EventDispatcher::Instance().AddListener<std::string, bool>(
            "GameEventOnSpeak321", [&raises](const std::string&, const bool&) { ++raises; });
        bool done = false;
        auto speak = [&]() -> engine::Routine {
            engine::Routine line = g.NPCSpeak("NPCSpeaker", "台词", false, c.time, 0.0f);
            co_await std::move(line);
            done = true;
        };
        g.StartRoutine(speak());
        float elapsed = 0;
        while (!done && elapsed < 20.0f) {
            world.Frame(0.05);
            elapsed += 0.05f;
        }
        core::EventDispatcher::Instance().RemoveListener("GameEventOnSpeak321", handle);
        EXPECT_TRUE(done) << c.time;
        EXPECT_GE(raises, c.minRaises) << c.time;
        EXPECT_LE(raises, c.maxRaises) << c.time;
        EXPECT_NEAR(elapsed, c.lasts, 0.11f) << c.time;
    }
}

class StandInHunterLadder : public BaseUIPanel {
public:
    [[nodiscard]] std::string GetSpecialName() const override { return "HuntingNotification"; }
};

// The second hunter level: the ladder's second flag is pressed for the player, the promotion's
// upgrade pointed at and pressed after the tap; the overlay stays for the scene.
TEST_F(GuideDirector, TheSecondHunterLevelTourPressesTheFlagAndTheUpgrade) {
    engine::World& w = world.World();
    w.CreateObject("Ladder").AddComponent<StandInHunterLadder>();
    engine::GameObject& upgrade = w.CreateObject("UpgradeBtn");
    std::vector<int> tasks;
    int upgrades = 0;
    GuideHooks& hooks = GuideNotification::Hooks();
    hooks.pressHuntingTask = [&tasks](int task) { tasks.push_back(task); };
    hooks.promotionUpgradeButton = [&upgrade] { return &upgrade; };
    hooks.pressPromotionUpgrade = [&upgrades] { ++upgrades; };
    Popups::ShowGuideNotification({-5});
    GuideNotification& g = Overlay();
    ASSERT_TRUE(UntilTapAwaited());
    EXPECT_EQ(tasks, std::vector<int>{1});
    ASSERT_EQ(g.heightLightObjList.size(), 1u);
    EXPECT_EQ(g.heightLightObjList[0].Get(), &upgrade);
    EXPECT_TRUE(g.clickMaskObj().ActiveSelf());
    EXPECT_EQ(upgrades, 0) << "only after the tap";
    Tap();
    for (int i = 0; i < 20; ++i) world.Frame(0.05);
    EXPECT_EQ(upgrades, 1);
    EXPECT_FALSE(g.talkItems()[2].isShow);
    EXPECT_FALSE(g.clickMaskObj().ActiveSelf());
    EXPECT_TRUE(g.isShowing()) << "held for the rest of the scene";
}

// The prologue moves the head-up follow layer under the master canvas; the next scene load puts it
// back under the game canvas, keeping its local placement.
TEST_F(GuideDirector, ASceneLoadPutsTheHeadUpLayerBackUnderTheGameCanvas) {
    engine::World& w = world.World();
    engine::GameObject& game = w.CreateObject("GameCanvas");
    engine::GameObject& master = w.CreateObject("MasterCanvas");
    engine::GameObject& layer = w.CreateObject("FollowLayer");
    layer.AddComponent<UIFollowObjManager>();
    layer.SetParent(&master, false);
    layer.GetTransform().SetLocalPosition({3, 4, 0});
    w.KeepAcrossLoads(game);
    w.KeepAcrossLoads(master);
    UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
    ASSERT_NE(GuideNotification::Instance(), nullptr);
    w.beforeSceneLoad.Emit(std::string("Lobby"), engine::LoadMode::Single);
    EXPECT_EQ(layer.Parent(), &game);
    EXPECT_FLOAT_EQ(layer.GetTransform().LocalPosition().x, 3.0f);
    // Once: a later move stays.
    layer.SetParent(&master, false);
    w.beforeSceneLoad.Emit(std::string("Lobby"), engine::LoadMode::Single);
    EXPECT_EQ(layer.Parent(), &master);
}

// A line's talk box stands clear of what the line points at: where the template puts it when
// that is clear, else slid along its own band, else just above the first button, and only then
// in the top band, clear of the title of the panel the buttons sit in and of the skip button.
TEST_F(GuideDirector, ALinesTalkBoxStandsClearOfTheButtonsItPointsAt) {
    engine::Popup& popup = UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
    GuideNotification& g = Overlay();
    struct Button {
        engine::Vector2 at, size;  // from the screen's centre, in canvas units
    };
    struct Case {
        const char* what;
        int box;
        std::vector<Button> buttons;
        bool effectLine;
        bool skipShown;
        engine::Vector2 placed;  // the box's anchored position
        std::optional<Button> title;  // the buttons then sit in a panel with this title
    };
    const Case cases[] = {
        {"a ten-draw under the middle box", 2, {{{130, -230}, {200, 70}}}, true, true, {-266, -220}, {}},
        {"an upgrade under the right box's edge", 1, {{{0, -260}, {200, 56}}}, true, false, {300, -89}, {}},
        {"an upgrade under the right box's edge, the skip button above", 1, {{{0, -260}, {200, 56}}}, true, true, {300, -89}, {}},
        {"a corner button under the left box", 0, {{{-500, -300}, {100, 60}}}, false, true, {-124, -220}, {}},
        {"a button at the top", 2, {{{0, 250}, {120, 50}}}, false, true, {0, -220}, {}},
        {"buttons under the left box and above it", 0, {{{-300, -220}, {100, 60}}, {{-300, 220}, {100, 60}}}, false, true, {76, -220}, {}},
        {"a bar under the middle box and one over the middle", 2, {{{0, -230}, {1200, 70}}, {{0, -60}, {1200, 100}}}, false, false, {0, 220}, {}},
        {"the same bars in a panel titled at the top left", 2, {{{0, -230}, {1200, 70}}, {{0, -60}, {1200, 100}}}, false, false,
         {146, 220}, Button{{-300, 300}, {300, 60}}},
        {"the same bars in a panel titled at the top left, the skip button shown", 2,
         {{{0, -230}, {1200, 70}}, {{0, -60}, {1200, 100}}}, false, true, {146, 220}, Button{{-300, 300}, {300, 60}}},
    };
    engine::GameObject* skip = popup.GetGameObject().Find("UIE - Notification Container/PassBtn");
    ASSERT_NE(skip, nullptr);
    const auto widget = [this](const char* name, engine::GameObject& parent, const Button& b) -> engine::GameObject& {
        engine::GameObject& o = world.World().CreateObject(name);
        o.SetParent(&parent, false);
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.sizeDelta = b.size;
        rect.anchoredPosition = b.at;
        return o;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skip->SetActive(c.skipShown);
        engine::GameObject* panel = nullptr;
        std::vector<engine::GameObject*> keptClear;
        if (c.title) {
            panel = &world.World().CreateObject("TitledPanel");
            panel->SetParent(popup.GetGameObject().Parent(), false);
            panel->SetAsFirstSibling();
            panel->AddComponent<engine::RectTransform>().Stretch();
            panel->AddComponent<engine::Popup>();
            keptClear.push_back(&widget("Title", *panel, *c.title));
        }
        std::vector<engine::GameObject*> buttons;
        g.heightLightObjList.clear();
        for (const Button& b : c.buttons) {
            engine::GameObject& button = widget("Button", panel ? *panel : *popup.GetGameObject().Parent(), b);
            if (panel == nullptr) button.SetAsFirstSibling();
            buttons.push_back(&button);
            g.heightLightObjList.emplace_back(&button);
        }
        Settle();
        g.StartRoutine(c.effectLine ? g.EffectLine(c.box, "line", true) : g.FingerLine(c.box, "line"));
        ASSERT_TRUE(UntilTapAwaited());
        Settle();
        const GuideNotification::AliceTalkItem& box = g.talkItems()[static_cast<std::size_t>(c.box)];
        ASSERT_TRUE(box.isShow);
        const auto* boxRect = box.gameObject->GetComponent<engine::RectTransform>();
        EXPECT_FLOAT_EQ(boxRect->anchoredPosition.x, c.placed.x);
        EXPECT_FLOAT_EQ(boxRect->anchoredPosition.y, c.placed.y);
        keptClear.insert(keptClear.end(), buttons.begin(), buttons.end());
        if (c.skipShown) keptClear.push_back(skip);
        for (engine::GameObject* kept : keptClear) {
            const engine::Rect over = engine::Rect::Intersect(boxRect->CanvasRect(), kept->GetComponent<engine::RectTransform>()->CanvasRect());
            EXPECT_EQ(over.width * over.height, 0.0f) << kept->Name();
        }
        Tap();
        g.HideAllTalkItem();
        g.HideHighlightEffect();
        g.heightLightObjList.clear();
        if (panel != nullptr) {
            world.World().Destroy(*panel);
        } else {
            for (engine::GameObject* button : buttons) world.World().Destroy(*button);
        }
        Settle();
    }
}

// The shipped texts of the tours' lines said over a button name that button.
TEST(GuideTourTexts, EachLineSaidOverAButtonNamesIt) {
    std::ifstream in(tree_paths::SourceDir() + "/assets/Languages.asset", std::ios::binary);
    ASSERT_TRUE(in) << "no assets/Languages.asset";
    std::stringstream text;
    text << in.rdbuf();
    const localization::LanguageSource source = localization::LanguageSource::Parse(text.str(), "Languages.asset");
    const int chinese = source.LanguageIndex("Chinese");
    ASSERT_GE(chinese, 0);
    for (const TourLine& line : kTourLines) {
        const std::optional<std::string> said = source.Translation(line.term, chinese);
        ASSERT_TRUE(said) << line.term;
        EXPECT_NE(said->find(line.names), std::string::npos)
            << line.tour << ": " << line.term << " is said over " << line.button << " but says \"" << *said << "\"";
    }
}

TEST_F(GuideDirector, AnEmptyCodeListIsRefused) {
    EXPECT_THROW(Popups::ShowGuideNotification(std::vector<int>{}), std::invalid_argument);
}

}  // namespace
}  // namespace ui::test
