// The guide tips: the paged tip and the single-picture layout, the page buttons by the tip's
// pictures, the page kept from one showing to the next; a single-player run stands still while a
// tip is shown, and no run's replay mode is changed by it.
#include <gtest/gtest.h>

#include <string>

#include "../framework/PopupFixture.h"
#include "config/tables/BaseSettingConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/SimulationServerCommunicator.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/replay/ReplayRecord.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/GuideIntroduce.h"
#include "ui/guide/RegisterGuide.h"

namespace ui::test {
namespace {

// Opens guide tips in a small test world and checks the picture, buttons, layout and pause that
// result. The fixture loads three tip rows and a scene; Open shows a tip, lets it settle and hands
// back the panel, which the tests read both directly and through Driver's object paths. The replay
// mode and pause flag are statics that outlive a test, so TearDown puts them back or clears them.
// For the pause test, the scene and mode are set first, then TipRun builds a running lockstep
// manager, and only then is the tip opened.
class GuideIntroduce : public BundlePopupWorld {
protected:
    void SetUp() override {
        RegisterGuidePanels();
        BundlePopupWorld::SetUp();
        savedMode_ = sim::ReplayRecord::replayMode;
        savedNewServer_ = sim::TandemManager::IsNewServer;
        // The semicolon-separated pictures decide the page count: three, one and two here, so the
        // last page index is 2, 0 and 1.
        config::BaseSettingConfig::LoadInstance(
            "DreamGuideTips1$0$0$0$Guide/Dream_1;Guide/Dream_2;Guide/Dream_3$$$\n"
            "GuideTips1$0$0$0$Guide/Tips_1$$$\n"
            "GuideTips2$0$0$0$Guide/Two_1;Guide/Two_2$$$\n");
        world.AddScene("Grass_Level_1");
        world.AddScene("DreamDramaMap_1");
        LoadScene("Grass_Level_1");
    }
    void TearDown() override {
        sim::ReplayRecord::replayMode = savedMode_;
        sim::TandemManager::IsNewServer = savedNewServer_;
        sim::TandemManager::IsSinglePlayerPause = false;
        config::BaseSettingConfig::LoadInstance("");
        BundlePopupWorld::TearDown();
    }
    GuideIntroduceNotification& Open(const std::string& id) {
        Popups::ShowGuideIntroduceNotification(id);
        Settle();
        return UINotificationUtil::PanelOf<GuideIntroduceNotification>(UINotificationUtil::GuideIntroduceNotification);
    }
    // Built afresh on each call, so it follows the popup that exists now, even after
    // ResetForTesting.
    static UIDriver Driver() { return UIDriver::ForPopup(UINotificationUtil::GuideIntroduceNotification); }
    static bool Active(const char* path) { return Driver().Get(path).ActiveSelf(); }

    sim::ReplayMode savedMode_ = sim::ReplayMode::NO_REPLAY;
    bool savedNewServer_ = false;
};

TEST_F(GuideIntroduce, ThePagedTipTurnsItsPagesUpToTheLast) {
    GuideIntroduceNotification& tip = Open("DreamGuideTips1");
    EXPECT_EQ(tip.shownPicture(), "Guide/Dream_1");
    EXPECT_TRUE(Active("Group/NextBtn"));
    EXPECT_TRUE(Active("Group/CloseBtn1"));
    EXPECT_FALSE(Active("Group/LastBtn"));
    EXPECT_FALSE(Active("Group/CloseBtn"));
    EXPECT_FALSE(Active("Group/TipTxt"));
    // The height tells the layouts apart: 36 for the paged tip, 23 for the single-picture one.
    EXPECT_FLOAT_EQ(Driver().Get("Group").GetComponent<engine::RectTransform>()->anchoredPosition.y, 36.0f);
    Driver().Click("Group/NextBtn");
    EXPECT_TRUE(Active("Group/LastBtn"));
    Driver().Click("Group/NextBtn");
    EXPECT_EQ(tip.curIndex(), 2);
    EXPECT_EQ(tip.shownPicture(), "Guide/Dream_3");
    EXPECT_FALSE(Active("Group/NextBtn")) << "the last page";
    // The button is hidden on the last page, so the handler is called directly to reach its own
    // bound check.
    tip.OnNextBtnClick();
    EXPECT_EQ(tip.curIndex(), 2) << "nothing past the last page";
    Driver().Click("Group/LastBtn");
    EXPECT_EQ(tip.shownPicture(), "Guide/Dream_2");
}

TEST_F(GuideIntroduce, OtherTipsShowTheSingleLayoutAndPageByTheirPictures) {
    struct Case {
        const char* id;
        bool next;
    };
    for (const Case c : {Case{"GuideTips1", false}, Case{"GuideTips2", true}}) {
        // Starts each case from a fresh popup, so the index 0 expected below can't depend on a
        // page kept from the case before.
        UINotificationUtil::ResetForTesting();
        LoadScene("Grass_Level_1");
        GuideIntroduceNotification& tip = Open(c.id);
        EXPECT_EQ(Active("Group/NextBtn"), c.next) << c.id;
        EXPECT_FALSE(Active("Group/CloseBtn1")) << c.id;
        EXPECT_TRUE(Active("Group/CloseBtn")) << c.id;
        EXPECT_TRUE(Active("Group/TipTxt")) << c.id;
        EXPECT_FLOAT_EQ(Driver().Get("Group").GetComponent<engine::RectTransform>()->anchoredPosition.y, 23.0f) << c.id;
        EXPECT_EQ(tip.curIndex(), 0) << c.id;
    }
    // The page survives a hide; a tip with fewer pictures shows its last one.
    GuideIntroduceNotification& tip = Open("GuideTips2");
    // Moves from index 0 to 1, the page that must still be there after the close and reopen.
    Driver().Click("Group/NextBtn");
    Driver().Click("Group/CloseBtn");
    Settle();
    Open("GuideTips2");
    EXPECT_EQ(tip.shownPicture(), "Guide/Two_2");
    // Opened with index 1 still kept; this tip has one picture, so the index has to drop to 0.
    Open("GuideTips1");
    EXPECT_EQ(tip.shownPicture(), "Guide/Tips_1");
    EXPECT_FALSE(Active("Group/NextBtn"));
}

// A run's lockstep in the active scene, with its play clock going.
struct TipRun {
    // The manager is given this member's address, so the TipRun must stay in scope while the test
    // runs frames.
    sim::test::FakeRoom room;
    sim::MyTandemManager* manager = nullptr;
    explicit TipRun(sim::test::TestWorld& world) {
        room.players = {{1, "me", true}};
        engine::GameObject& o = world.World().CreateObject("Manager");
        o.AddComponent<sim::MySimulationServerCommunicator>();
        manager = &o.AddComponent<sim::MyTandemManager>();
        manager->services.room = &room;
        // Lets the manager start up before the caller opens a tip.
        for (int i = 0; i < 10; ++i) world.Frame();
    }
};

TEST_F(GuideIntroduce, OnlyASinglePlayerRunStandsStillAndNoReplayModeChanges) {
    struct Case {
        const char* what;
        const char* scene;
        sim::ReplayMode mode;
        bool stops;
    };
    // The first row shares its scene with the room matches and its mode with the dream-drama row,
    // so neither condition alone is enough to stop a run.
    const Case cases[] = {
        {"single player", "Grass_Level_1", sim::ReplayMode::SINGLE_PLAYER, true},
        {"room match", "Grass_Level_1", sim::ReplayMode::NO_REPLAY, false},
        {"recorded room match", "Grass_Level_1", sim::ReplayMode::RECORD_REPLAY, false},
        {"single player in a dream-drama map", "DreamDramaMap_1", sim::ReplayMode::SINGLE_PLAYER, false},
    };
    for (const Case& c : cases) {
        UINotificationUtil::ResetForTesting();
        LoadScene(c.scene);
        sim::ReplayRecord::replayMode = c.mode;
        TipRun run(world);
        // Cleared after TipRun's ten frames, so a true value below comes from opening the tip, not
        // from startup.
        sim::TandemManager::IsSinglePlayerPause = false;
        // Guards against checking a manager left from the previous case's scene.
        ASSERT_EQ(sim::TandemManager::Instance(), run.manager) << c.what;
        Open("GuideTips1");
        EXPECT_EQ(sim::TandemManager::IsSinglePlayerPause, c.stops) << c.what;
        EXPECT_EQ(sim::ReplayRecord::replayMode, c.mode) << c.what;
        Driver().Click("Group/CloseBtn");
        Settle();
        EXPECT_FALSE(sim::TandemManager::IsSinglePlayerPause) << c.what;
        EXPECT_EQ(sim::ReplayRecord::replayMode, c.mode) << c.what << ": the mode is left as it was";
    }
}

}  // namespace
}  // namespace ui::test
