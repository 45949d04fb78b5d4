// The start-up sequence, scene loading by event and the server clock.
#include <gtest/gtest.h>

#include <cstdint>

#include "BootFixture.h"
#include "startup/boot/DeviceInfo.h"
#include "startup/boot/PrivacyPolicyPanel.h"
#include "startup/boot/UIGameEvent.h"
#include "startup/bundles/HashUtil.h"
#include "startup/bundles/TrustedBundles.h"

namespace boot {
namespace {

// The BootFixture base has built the package and the world before SetUp runs. SetUp then points
// the manager at the temporary folders and starts listening for broadcast events.
class StartupTest : public ::testing::Test, public test::BootFixture {
protected:
    void SetUp() override {
        // Given before Init, so that the manager looks in this test's writable and package folders
        // from the start.
        manager->SetPathResolver(BundleWorks::AssetBundlePathResolver(data.Path(), pkg.Path()));
        manager->Init(nullptr);
        world.Frame();
        world.Frame();
        loader = SceneLoader::Instance();
        // The broadcast is process-wide and the handler captures `this`. TearDown disconnects it
        // by this id, or a later test's event would write into a destroyed fixture.
        eventId = UIGameEvent::Broadcast().Connect([this](const std::string& e) { events.push_back(e); });
    }
    void TearDown() override { UIGameEvent::Broadcast().Disconnect(eventId); }

    void RunGameStart() {
        // Added by its registered name, so a test has to register GameStart before calling this.
        world.World().CreateObject("GameStart").AddComponent("GameStart");
        world.Frame();
        // An exception inside the component shows up as a log entry and does not leave Frame, so
        // the log is searched to turn it into a failure. Entries pile up, so a second call looks
        // at those of the first again.
        for (const auto& [type, text] : log.Entries()) {
            if (type == engine::LogType::Exception) ADD_FAILURE() << text;
        }
    }
    testcommon::LogCapture log;

    SceneLoader* loader = nullptr;
    std::vector<std::string> events;
    std::uint64_t eventId = 0;
};

// The loading bar goes under the master canvas, which is drawn over every screen: it is hidden
// there but while a scene loads. Regression: it stayed over the login screen and took its presses.
TEST_F(StartupTest, TheLoadingBarWaitsHiddenOnTheMasterCanvasButWhileASceneLoads) {
    engine::ComponentRegistry::Global().Register<GameStart>("GameStart");
    engine::GameObject& master = world.World().CreateObject("MasterCanvas");
    // The login scene replaces the first one; a canvas that is not kept would go with it and take
    // the bar along.
    world.World().KeepAcrossLoads(master);
    RunGameStart();
    engine::GameObject* bar = loader->loadingSliderObj.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Parent(), &master);
    EXPECT_TRUE(loader->isActive);
    EXPECT_TRUE(bar->ActiveSelf());  // the login scene is loading
    // Two frames are needed: the scene comes in during the first, and the bar is hidden in the
    // second.
    world.Frame();
    world.Frame();
    EXPECT_EQ(world.World().ActiveScene().Name(), "Login");
    EXPECT_FALSE(bar->ActiveSelf());
}

TEST_F(StartupTest, ServicesStartInOrderAndLoginIsAskedFor) {
    engine::ComponentRegistry::Global().Register<GameStart>("GameStart");
    RunGameStart();
    // The whole list is compared, so a missing, extra or swapped service fails. A new hook that
    // records a step has to be added here too.
    EXPECT_EQ(hooks->steps,
              (std::vector<std::string>{"ConfigManager", "InputManager", "NetSystemManager", "DeviceInfoManager",
                                        "SystemStateManager", "AudioClipManager", "fpsClass", "UserDataManager",
                                        "RoomCustomDataManager", "LogManager", "FilterSensitiveWords", "Utils",
                                        "AnimatorParamName", "PropertyLimitManager", "GameLogic", "UploadRecordManager",
                                        "ResendCountManager", "SDK"}));
    EXPECT_EQ(hooks->configText, "id\n1\n");
    ASSERT_TRUE(MyScriptableObject::Instance());
    EXPECT_EQ(MyScriptableObject::Instance()->recordUrl, "http://records");
    EXPECT_TRUE(world.World().Find("GlobalSerializeData"));
    // GameStart does not load the scene itself: it broadcasts this text, and the loader reads the
    // scene name from it.
    EXPECT_EQ(events.front(), "LoadSceneAsync_Name_Login");
    EXPECT_TRUE(loader->hasLoadingSlider);
    // GameStart leaves the log filter at Error; the fixture's destructor lowers it again for the
    // next test.
    EXPECT_EQ(engine::Logger::Filter(), engine::LogType::Error);

    // The bar shows while the scene loads; afterSceneLoaded comes the frame after it is done.
    int after = 0;
    // Connected after the load was asked for but before the frame that completes it, so the signal
    // cannot be missed.
    loader->events().afterSceneLoaded.Connect([&] { ++after; });
    EXPECT_TRUE(loader->isActive);
    world.Frame();  // the scene comes in
    EXPECT_EQ(world.World().ActiveScene().Name(), "Login");
    // The scene is already active here while the signal is still to come: code that listens for it
    // runs one frame later.
    EXPECT_EQ(after, 0);
    world.Frame();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(events.back(), "LevelLoaded");
    EXPECT_FALSE(loader->isActive);
}

TEST_F(StartupTest, AHotPatchRunsOnlyFromABundleTheSignedVersionFileLists) {
    engine::ComponentRegistry::Global().Register<GameStart>("GameStart");
    // The bytes serve twice: their hash goes into the trusted list, and they are what the hook
    // should receive.
    const auto bundle = manager->LoadFileSync(GameStart::kHotPatchPath);
    ASSERT_TRUE(bundle);
    // The trusted list is a process-wide singleton, so it is emptied explicitly before the first
    // run.
    BundleWorks::TrustedBundles::Instance().Clear();
    RunGameStart();
    EXPECT_TRUE(hooks->patches.empty()) << "no signed version file: nothing is trusted";
    bool refused = false;
    // A refusal is a plain log entry, not an exception, since RunGameStart would already have
    // failed on one. The start-up goes on without the patch.
    for (const auto& [type, text] : log.Entries()) refused = refused || text.find("refused") != std::string::npos;
    EXPECT_TRUE(refused);

    // Trust is given for a path together with the SHA-256 of its bytes.
    BundleWorks::TrustedBundles::Instance().Trust({{"AssetBundles/patch.ab", BundleWorks::HashUtil::Sha256(*bundle)}});
    RunGameStart();
    // Both runs share one recorder, so a count of one means that the first run passed no patch on.
    ASSERT_EQ(hooks->patches.size(), 1u);
    EXPECT_EQ(hooks->patches[0], *bundle);
    BundleWorks::TrustedBundles::Instance().Clear();
}

TEST_F(StartupTest, FailedSdkShowsTheWarningAndStays) {
    engine::ComponentRegistry::Global().Register<GameStart>("GameStart");
    // The hook answers when GameStart asks, so this has to be set before the run.
    hooks->sdkOk = false;
    RunGameStart();
    EXPECT_EQ(hooks->steps.back(), "SDK");
    EXPECT_EQ(hooks->warning, "公告:请在手机设置开启相关权限");
    // No event at all means that the login scene was not asked for.
    EXPECT_TRUE(events.empty());
}

TEST_F(StartupTest, SceneEventsAreReadAnywhereInTheText) {
    std::vector<std::string> loaded;
    // A static hook for rooms. It records the name it was given and returns the world's own load,
    // so the loader has a real operation to follow.
    SceneLoader::roomLevelLoader = [&](const std::string& name) {
        loaded.push_back("room:" + name);
        return world.World().LoadSceneAsync(name);
    };
    // The marker sends the load to the room loader, and the name is whatever follows
    // "LoadSceneAsync_Name_", here "Login".
    loader->OnGameEvent("LoadInNuvonLoadSceneAsync_Name_Login");
    EXPECT_EQ(loaded, std::vector<std::string>{"room:Login"});
    EXPECT_THROW(loader->OnGameEvent("LoadSceneAsync_ID_3"), BundleWorks::NotImplementedError);
    std::string text = "aLoadInNuvonbLoadInNuvon";
    // Takes the text by reference and cuts out each marker, not just the first: "a", marker, "b",
    // marker becomes "ab".
    EXPECT_TRUE(SceneLoader::CheckUseNuvon(text));
    EXPECT_EQ(text, "ab");
    // The lambda holds references to locals of this test, so it must not stay in the static.
    SceneLoader::roomLevelLoader = nullptr;

    SceneLoader::forceShowLoadingBars = true;
    engine::GameObject& bar = world.World().CreateObject("Bar");
    world.World().KeepAcrossLoads(bar);  // the room load above replaces the scene
    bar.SetActive(false);
    // A bare object stands in for the slider prefab. Both fields are set together, as the loader's
    // flag says whether the pointer is to be used.
    loader->loadingSliderObj = &bar;
    loader->hasLoadingSlider = true;
    // Enough frames for the room load to finish, after which the bar would normally be hidden. It
    // is still shown because the flag forces it.
    for (int i = 0; i < 4; ++i) world.Frame();
    EXPECT_TRUE(bar.ActiveSelf());
    SceneLoader::forceShowLoadingBars = false;
    // With the flag off and nothing loading, a single frame hides the bar again.
    world.Frame();
    EXPECT_FALSE(bar.ActiveSelf());
}

TEST(ServerTimeTest, HalfTheRoundTripIsAddedAndTheStopwatchRunsOn) {
    double localMs = 1000.0;
    // A hand-driven stopwatch: it stands still unless the test adds to it, so the expected times
    // are exact.
    auto stopwatch = std::chrono::steady_clock::time_point{};
    ServerTimeManager::localMilliseconds = [&] { return localMs; };
    ServerTimeManager::now = [&] { return stopwatch; };
    {
        ServerTimeManager clock;
        // Zero until a first reply has been taken.
        EXPECT_EQ(clock.curServerTime(), 0);
        net::S2C_TimeCheck reply;
        reply.cTime = 1000;
        reply.sTime = 50000;
        localMs = 1041.0;  // 41 ms round trip: 20.5 rounds to the even 20
        clock.OnTimeCheckBack(reply);
        EXPECT_TRUE(clock.isCheckServerTimeOnce());
        // The server's 50000 plus half the round trip, 20.
        EXPECT_EQ(clock.curServerTime(), 50020);
        stopwatch += std::chrono::milliseconds(7);
        // The local clock did not move between the two reads, so the 7 ms come from the stopwatch.
        // A change of the device's clock after the check therefore does not shift server time.
        EXPECT_EQ(clock.curServerTime(), 50027);
    }
    ServerTimeManager::localMilliseconds = nullptr;
    // Put back to the real steady clock, not to null as the other hook is.
    ServerTimeManager::now = [] { return std::chrono::steady_clock::now(); };
}

// Regression: times at the ends of the long range overflowed the round trip (signed) and the
// double-to-long conversion.
TEST(ServerTimeTest, ARoundTripOutsideTheLongRangeIsRefused) {
    double localMs = 1000.0;
    ServerTimeManager::localMilliseconds = [&] { return localMs; };
    struct Times {
        std::int64_t cTime, sTime;
        bool taken;
    };
    // The result is the server time plus half the round trip, with local time at 1000. For {0,
    // INT64_MAX} the half is 500, which pushes the sum over the top. For {INT64_MIN, 0} the round
    // trip is about 2^63, too large for a signed long, but its half of 2^62 fits and is taken. The
    // last row has a round trip of zero.
    for (const Times& t : {Times{INT64_MIN, INT64_MAX, false}, Times{0, INT64_MAX, false},
                           Times{INT64_MAX, INT64_MIN, false}, Times{INT64_MIN, 0, true}, Times{1000, 50000, true}}) {
        // A new clock for each row, since a reply taken earlier would leave its flag set.
        ServerTimeManager clock;
        net::S2C_TimeCheck reply;
        reply.cTime = t.cTime;
        reply.sTime = t.sTime;
        clock.OnTimeCheckBack(reply);
        EXPECT_EQ(clock.isCheckServerTimeOnce(), t.taken) << t.cTime << " " << t.sTime;
    }
    ServerTimeManager::localMilliseconds = nullptr;
}

TEST(DeviceInfoTest, ClientVersionIsReadOnceFromTheGlobalData) {
    int reads = 0;
    PCDeviceInfo::globalClientVersion = [&]() -> std::optional<std::string> {
        ++reads;
        return "1.2.3";
    };
    DeviceInfoManager::Init();
    EXPECT_EQ(DeviceInfoManager::Instance->GetClientVersion(), "1.2.3");
    EXPECT_EQ(DeviceInfoManager::Instance->GetClientVersion(), "1.2.3");
    // The second call was answered from the stored value, without asking the source again.
    EXPECT_EQ(reads, 1);
    PCDeviceInfo::globalClientVersion = nullptr;
    // Init starts over with nothing stored: the version read before is gone, and with no source
    // set the call throws.
    DeviceInfoManager::Init();
    EXPECT_THROW(DeviceInfoManager::Instance->GetClientVersion(), std::out_of_range);
}

}  // namespace
}  // namespace boot

namespace boot {
namespace {

TEST(PrivacyPolicyPanelTest, AgreeIsStoredAndCancelQuits) {
    core::test::TestWorld world;
    testcommon::TempFolder folder("privacy");
    engine::Preferences prefs(folder.Path() / "prefs.txt");
    std::vector<std::string> opened;
    // The statics point at locals of this test, so both are cleared at its end.
    PrivacyPolicyPanel::preferences = &prefs;
    PrivacyPolicyPanel::openUrl = [&](const std::string& url) { opened.push_back(url); };
    auto& panel = world.World().CreateObject("PrivacyPolicyPanel").AddComponent<PrivacyPolicyPanel>();
    EXPECT_EQ(PrivacyPolicyPanel::Instance(), &panel);
    panel.OnServeBtnClick();
    panel.OnPolicyBtnClick();
    EXPECT_EQ(opened, (std::vector<std::string>{"http://127.0.0.1/user_agreement.html", "http://127.0.0.1/privacy_policy.html"}));
    panel.OnAgreeBtnClick();
    EXPECT_TRUE(panel.IsAgree);
    EXPECT_FALSE(panel.GetGameObject().ActiveSelf());
    // A second object reads the file afresh, which proves that the choice was written to disk and
    // not just held in memory.
    engine::Preferences reread(folder.Path() / "prefs.txt");
    EXPECT_EQ(reread.GetString("IsAgree"), "True");
    panel.OnCancelBtnClick();
    EXPECT_FALSE(panel.IsAgree);
    // Quitting is a mark on the world, so the test can go on and look at it.
    EXPECT_TRUE(world.World().IsQuitting());
    PrivacyPolicyPanel::preferences = nullptr;
    PrivacyPolicyPanel::openUrl = nullptr;
}

}  // namespace
}  // namespace boot
