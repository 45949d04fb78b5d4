/*
 * Tests the manager that tracks scene changes, pause and quit and watches the screen geometry.
 * Static hooks replace the platform: the fixture supplies the screen state and counts helper
 * refreshes and sound pauses. The world drives the rest, with scene changes and quit setting the
 * flags and each frame comparing the screen with the last recorded geometry. The hooks must be set
 * before Init and the first frame, since that frame takes the baseline.
 */
#include "core/appstate/SystemStateManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/singletons/SingletonManager.h"
#include "core/singletons/TestWorld.h"

namespace core {
namespace {

// Counts its refreshes, so a test can tell one refresh per change from a refresh per frame.
struct Padding : engine::Behaviour, ISafePadding {
    int refreshes = 0;
    void UpdateForGeometry() override { ++refreshes; }
};

class SystemStateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = ScreenState{{0, 0, 1080, 2000}, 1080, 2160, ScreenOrientation::Portrait};
        SafeAreaHooks::ReadScreen = [this] { return screen; };
        SafeAreaHooks::RefreshRelativeSafeArea = [this] { ++helperRefreshes; };
        SystemStateManager::PauseAllSound = [this] { ++soundPauses; };
        manager().Init();
        // Without this frame the baseline would be taken inside the test, and a screen change made
        // before it would go unnoticed.
        world.Frame();  // Start records the first geometry
    }
    // The hooks are static and their lambdas capture this fixture, so they must be cleared before
    // it is destroyed.
    void TearDown() override {
        SafeAreaHooks::ReadScreen = nullptr;
        SafeAreaHooks::RefreshRelativeSafeArea = nullptr;
        SystemStateManager::PauseAllSound = nullptr;
    }
    static SystemStateManager& manager() { return SystemStateManager::Instance(); }
    Padding& MakePadding(const char* name) {
        Padding& p = world.World().CreateObject(name).AddComponent<Padding>();
        SafeAreaHooks::RegisterPadding(p);  // what a padding that joins the system state does
        return p;
    }

    test::TestWorld world;
    ScreenState screen;
    int helperRefreshes = 0;
    int soundPauses = 0;
};

TEST_F(SystemStateManagerTest, SceneChangeAndQuitBlockCreationInDestroyHooks) {
    EXPECT_TRUE(manager().canCreateOnDestroy());
    world.BeginSceneChange();
    EXPECT_TRUE(manager().isChangingScene);
    EXPECT_FALSE(manager().canCreateOnDestroy());
    EXPECT_EQ(soundPauses, 1);
    // The change spans frames: a frame passing in between does not end it, only the finished load
    // does.
    world.Frame();
    EXPECT_TRUE(manager().isChangingScene);
    world.FinishSceneChange("SceneB");
    EXPECT_FALSE(manager().isChangingScene);
    EXPECT_TRUE(manager().canCreateOnDestroy());

    // The manager lives on the kept holder and keeps listening across loads.
    world.ChangeScene("SceneA");
    EXPECT_EQ(soundPauses, 2);

    int quits = 0;
    manager().onApplicationQuit.Connect([&] { ++quits; });
    world.World().Quit();
    EXPECT_TRUE(manager().isQuitApplication);
    EXPECT_EQ(quits, 1);
    // Finishing this change clears isChangingScene, so it is the quit flag alone that still
    // forbids creation.
    world.ChangeScene("SceneB");
    EXPECT_FALSE(manager().canCreateOnDestroy());  // the quit flag never clears
}

TEST_F(SystemStateManagerTest, InitClearsTheFlagsAndSubscribesOnce) {
    manager().isChangingScene = true;
    manager().isQuitApplication = true;
    // SetUp has already called Init, so this is the second call; a second subscription would make
    // the next scene change count two sound pauses.
    manager().Init();
    EXPECT_FALSE(manager().isChangingScene);
    EXPECT_FALSE(manager().isQuitApplication);
    world.BeginSceneChange();
    EXPECT_EQ(soundPauses, 1);  // not twice after two Init calls
}

TEST_F(SystemStateManagerTest, PauseIsForwardedWithItsState) {
    std::vector<bool> seen;
    manager().onApplicationPause.Connect([&](bool p) { seen.push_back(p); });
    world.World().SetPaused(true);
    EXPECT_TRUE(manager().isApplicaitonPause);
    world.World().SetPaused(false);
    EXPECT_FALSE(manager().isApplicaitonPause);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(SystemStateManagerTest, GeometryChangesRefreshActivePaddingsOnce) {
    // Both paddings join after the baseline frame, so their counts start at 0 while the helper has
    // already run once.
    Padding& active = MakePadding("Active");
    Padding& hidden = MakePadding("Hidden");
    hidden.GetGameObject().SetActive(false);
    EXPECT_EQ(manager().SafePaddingCount(), 2u);
    EXPECT_EQ(helperRefreshes, 1);  // at Start

    world.Frame();  // nothing changed: nothing refreshed
    EXPECT_EQ(active.refreshes, 0);
    EXPECT_EQ(helperRefreshes, 1);

    // Width, height and safe area stay equal here, so the orientation has to be part of the
    // comparison.
    screen.orientation = ScreenOrientation::PortraitUpsideDown;  // same size, turned over
    world.Frame();
    EXPECT_EQ(active.refreshes, 1);
    EXPECT_EQ(hidden.refreshes, 0);  // inactive: skipped, still registered
    EXPECT_EQ(manager().SafePaddingCount(), 2u);
    EXPECT_EQ(helperRefreshes, 2);
    world.Frame();
    EXPECT_EQ(active.refreshes, 1);

    struct Change {
        const char* what;
        void (*apply)(ScreenState&);
    };
    // The changes pile up on the same screen state, each altering one field, so each must trigger
    // exactly one refresh by itself: the count goes from 1 to 2, 3 and 4.
    const std::vector<Change> changes = {
        {"safe area", [](ScreenState& s) { s.safeArea.y = 80; }},
        {"width", [](ScreenState& s) { s.width = 2160; }},
        {"height", [](ScreenState& s) { s.height = 1080; }},
    };
    int expected = 1;
    for (const Change& c : changes) {
        c.apply(screen);
        world.Frame();
        EXPECT_EQ(active.refreshes, ++expected) << c.what;
    }

    // Removal drops the padding from the list: the next width change leaves its count at 4, and
    // only the hidden one remains registered.
    SafeAreaHooks::RemovePadding(active);
    screen.width = 1;
    world.Frame();
    EXPECT_EQ(active.refreshes, expected);
    EXPECT_EQ(manager().SafePaddingCount(), 1u);
}

}  // namespace
}  // namespace core
