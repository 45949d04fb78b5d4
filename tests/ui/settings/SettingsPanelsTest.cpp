// The settings window and its tabs, the privacy agreement and the start-up panels, over the
// bundled templates, with the account store's preferences in a file of the test's own and the
// game server answering bindings.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "core/audio/AudioClipManager.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "platform/engine/Preferences.h"
#include "platform/window/Png.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fonts.h"
#include "platform/window/Screenshot.h"
#include "player/store/Binding.h"
#include "startup/resources/GameResourceManager.h"
#include "ui/framework/PanelPicture.h"
#include "ui/settings/Settings.h"
#include "ui/social/SocialFixture.h"
#include "view/uieffects/DissolveHandle.h"

namespace ui::test {
namespace {

// Opens popups through UINotificationUtil, lets them settle, works widgets by path and then checks
// both what the panel shows and what reached the account store, the preference file or a recorded
// callback. The panels reach the outside through static hooks, mainly
// NewSettingNotification::services and the store pointer in PlayerPrefsManager, so SetUp installs
// them and TearDown empties them, and a test that sets another panel's hook clears it itself.
// Popups are cached: a second opening shows the same object, which is why references and drivers
// taken earlier stay usable. StartupPanels runs the same fixture under its own suite name.
class SettingsPanels : public SocialWorld {
protected:
    // The base runs first because dataDir, store and world come from it. The callbacks capture
    // this, so they may not outlive the fixture; TearDown empties them.
    void SetUp() override {
        SocialWorld::SetUp();
        prefsFile = dataDir / "settings_prefs.json";
        prefs = std::make_unique<engine::Preferences>(prefsFile);
        // The manager takes a raw pointer while the fixture keeps ownership, so the pointer has to
        // be withdrawn before prefs is destroyed.
        core::PlayerPrefsManager::SetStore(prefs.get());
        RegisterSettingsPanels();
        // Starting from an empty set drops callbacks left by an earlier test; what is not assigned
        // below stays unset until a test fills it.
        NewSettingNotification::services = {};
        // The scene is read when the window asks, not now, so a test can change the member and
        // open the window again to see the other scene's buttons.
        NewSettingNotification::services.sceneName = [this] { return scene; };
        NewSettingNotification::services.stopSinglePlayer = [this](bool stop) { stops.push_back(stop); };
        NewSettingNotification::services.localNickName = [] { return std::string("Ann"); };
        store->mutableData().playerHead = "A";
        // The account tab shows the first number as MapNum and the second as TowerNum, so 3 and 1
        // differ on purpose: swapped fields would fail.
        store->mutableData().passSpecialGameTypeTime = {3, 1};
    }
    // The order matters: the window goes first and gets a frame while its services still exist,
    // then the hooks are emptied, and the preference store is detached before its object is freed.
    void TearDown() override {
        // The start-up tests never open the settings window, so the cache may hold nothing and the
        // null check is needed.
        if (engine::Popup* p = UINotificationUtil::Cached(UINotificationUtil::NewSettingNotification)) world.World().Destroy(p->GetGameObject());
        world.Frame();
        NewSettingNotification::services = {};
        SocialWorld::TearDown();
        core::PlayerPrefsManager::SetStore(nullptr);
        prefs.reset();
    }
    // Returns the cached panel after the opening has settled. Repeated calls give the same
    // instance, so a reference from the first opening still reports the state after a later one.
    NewSettingNotification& Open() {
        UINotificationUtil::ShowNewSettingNotification();
        Settle();
        return Panel<NewSettingNotification>(UINotificationUtil::NewSettingNotification);
    }
    UIDriver Window() { return UIDriver::ForPopup(UINotificationUtil::NewSettingNotification); }
    // Reads the toggle as it is drawn, not as it is stored, so the tests compare the two
    // separately. The path must lead to an object with an Image, since the component is
    // dereferenced unchecked.
    bool LookOn(std::string_view path) { return ToggleLookOn(*Window().Get(path).GetComponent<engine::Image>()); }
    // The prefixes end in a slash so that a child's name can be appended directly. They are C
    // strings, hence the std::string wrapper wherever one is joined to a literal.
    static constexpr const char* kTab1 = "Background/TapObjs/Tap1/";
    static constexpr const char* kTab2 = "Background/TapObjs/Tap2/";
    static constexpr const char* kTab4 = "Background/TapObjs/Tap4/";

    std::filesystem::path prefsFile;
    std::unique_ptr<engine::Preferences> prefs;
    // In the lobby the game tab offers the account change and hides the leave button; the room and
    // game scenes in the leaving test turn that round.
    std::string scene = "Lobby";
    // One entry per stopSinglePlayer call, in order: true when the window opens, false when it
    // hides.
    std::vector<bool> stops;
};

// Uses the window twice: the first opening must start on tab 1, and after a click on tab 3 and a
// close the second must come back on tab 3, with its title and its page.
TEST_F(SettingsPanels, TheFirstOpeningShowsTheGameTabAndReopensOnTheTabLastChosen) {
    NewSettingNotification& w = Open();
    UIDriver d = Window();
    EXPECT_EQ(d.ReadText("Background/TitleText"), "游戏设置");
    EXPECT_TRUE(d.State("Background/TapBtns/Btn1/Label").active);
    // A tab's Label is active just while that tab is chosen, so the three others must be dark.
    for (const char* other : {"Background/TapBtns/Btn2/Label", "Background/TapBtns/Btn3/Label", "Background/TapBtns/Btn4/Label"}) {
        EXPECT_FALSE(d.State(other).active) << other;
    }
    EXPECT_TRUE(d.State("Background/TapObjs/Tap1").active);
    EXPECT_FALSE(d.State("Background/TapObjs/Tap2").active);
    EXPECT_FALSE(d.State("Background/CancelDebugBtn").active);
    // Each tab shows its own icon, chosen or not (the template's icons have no picture).
    for (int i = 1; i <= 4; ++i) {
        // For i = 1 the button is Btn1 and its sprite must be SettingNotification/Btn1_1. The null
        // check is an ASSERT because the next line dereferences the sprite.
        const std::string tab = "Btn" + std::to_string(i);
        const auto* icon = d.Get("Background/TapBtns/" + tab + "/Icon").GetComponent<engine::Image>();
        ASSERT_TRUE(icon != nullptr && icon->sprite) << tab;
        EXPECT_EQ(icon->sprite->name, "SettingNotification/" + tab + "_1");
    }
    d.Click("Background/TapBtns/Btn3");
    EXPECT_EQ(d.ReadText("Background/TitleText"), "账户设置");
    EXPECT_FALSE(d.State("Background/TapObjs/Tap1").active);
    EXPECT_TRUE(d.State("Background/TapObjs/Tap3").active);
    d.Click("Background/CloseBtn");
    Settle();
    w.OnHideSettingPanel();  // already hidden: nothing
    Settle();
    // One true from the opening and one false from the close. A second false would mean that
    // hiding an already hidden window ran its work again.
    EXPECT_EQ(stops, (std::vector<bool>{true, false}));
    Open();
    // The index counts from zero, so the third button, Btn3, is 2.
    EXPECT_EQ(w.curShowSubPanelIndex(), 2);
    EXPECT_EQ(Window().ReadText("Background/TitleText"), "账户设置");
    EXPECT_TRUE(Window().State("Background/TapObjs/Tap3").active);
}

// Follows five settings through the whole path: widget, store, callback or audio manager,
// preference file, and finally a second store that knows nothing but the file.
TEST_F(SettingsPanels, GameSettingsAreStoredAppliedAtOnceAndReadBackAfterARestart) {
    std::vector<bool> fps;
    std::vector<int> resolution;
    player::UserDataServices services;
    services.showFps = [&fps](bool on) { fps.push_back(on); };
    services.applyResolutionLevel = [&resolution](int level) { resolution.push_back(level); };
    services.localUserId = [] { return std::string("me"); };
    // The fixture's store is replaced because the callbacks are handed over at construction. The
    // new one starts blank, so the head is set again, and UIUtils must point to it before the
    // window opens.
    store = std::make_unique<player::UserDataManager>(tables->net, services);
    store->mutableData().playerHead = "A";
    UIUtils::SetAccount(store.get());
    Open();
    UIDriver d = Window();
    // A fresh device: shake is on, and the toggle says so.
    EXPECT_TRUE(player::UserDataManager::StoredIsShake());
    EXPECT_TRUE(LookOn(std::string(kTab1) + "ShakeBtn_1"));
    // High resolution lit corresponds to level 0; switching it off stores level 1, as the checks
    // below show.
    EXPECT_TRUE(LookOn(std::string(kTab1) + "HighResolutionBtn_1"));
    EXPECT_FALSE(LookOn(std::string(kTab1) + "ShowFPSBtn_1"));
    EXPECT_TRUE(d.State(std::string(kTab1) + "ChangeAccountBtn").active);
    EXPECT_FALSE(d.State(std::string(kTab1) + "LeaveRoomBtn").active);

    // Setting the slider's value must take effect at once, without closing the window. The two
    // volumes differ so that crossed sliders would be noticed.
    d.Get(std::string(kTab1) + "BgmSlider").GetComponent<engine::Slider>()->SetValue(0.25f);
    d.Get(std::string(kTab1) + "EffSlider").GetComponent<engine::Slider>()->SetValue(0.5f);
    EXPECT_FLOAT_EQ(core::AudioClipManager::bgmVolume(), 0.25f);
    d.Click(std::string(kTab1) + "ShakeBtn_1");
    EXPECT_FALSE(player::UserDataManager::StoredIsShake());
    EXPECT_FALSE(LookOn(std::string(kTab1) + "ShakeBtn_1"));
    d.Click(std::string(kTab1) + "HighResolutionBtn_1");
    d.Click(std::string(kTab1) + "ShowFPSBtn_1");
    // Exactly one entry in each list also proves that opening the window and drawing its toggles
    // called neither callback.
    EXPECT_EQ(resolution, (std::vector<int>{1}));
    EXPECT_EQ(fps, (std::vector<bool>{true}));
    EXPECT_FALSE(LookOn(std::string(kTab1) + "HighResolutionBtn_1"));
    // Two more clicks take the toggle on and off again. It ends off, so the file holds level 1,
    // which differs from what a fresh device shows.
    d.Click(std::string(kTab1) + "HighResolutionBtn_1");
    EXPECT_TRUE(LookOn(std::string(kTab1) + "HighResolutionBtn_1"));
    d.Click(std::string(kTab1) + "HighResolutionBtn_1");
    // The second Preferences object reads the file and not this one's memory, so the values have
    // to be written out first.
    prefs->Save();

    // A restart: a new store over the saved preferences.
    auto reread = std::make_unique<engine::Preferences>(prefsFile);
    core::PlayerPrefsManager::SetStore(reread.get());
    player::UserDataManager again(tables->net, services);
    // Init is what loads the values, so the manager must already point at the reread preferences.
    // Shake off, level 1 and FPS shown all differ from the fresh state and cannot pass as
    // defaults.
    again.Init();
    EXPECT_FLOAT_EQ(again.bgmVolume(), 0.25f);
    EXPECT_FLOAT_EQ(again.effectSoundVolume(), 0.5f);
    EXPECT_FALSE(again.isShake());
    EXPECT_EQ(again.resolutionLevel(), 1);
    EXPECT_TRUE(again.isShowFPS());
    // reread dies at the end of this test; the manager is pointed back to the fixture's
    // preferences before that, or it would be left with a dangling pointer.
    core::PlayerPrefsManager::SetStore(prefs.get());
}

// Every service writes its name into one shared list, so a case checks which calls are made and
// also their order.
TEST_F(SettingsPanels, LeavingFollowsTheSceneAndTheReplayMode) {
    std::vector<std::string> calls;
    int mode = 0;
    auto& s = NewSettingNotification::services;
    // Builds a callback that appends its name to calls. The list is captured by reference and the
    // name as a pointer to a literal, which lives for the whole program.
    auto note = [&calls](const char* name) { return [&calls, name] { calls.push_back(name); }; };
    s.leaveWaitingRoom = note("leaveWaitingRoom");
    // Read through a reference at the time of the call, so one assignment serves all the cases.
    s.replayMode = [&mode] { return mode; };
    s.sendForcedSettlement = note("settlement");
    s.raiseForceQuit = note("forceQuit");
    s.sendOutgoingCommands = note("flush");
    s.endSinglePlayer = note("endSingle");
    s.saveRecord = note("saveRecord");
    s.stopHudTimer = note("stopTimer");
    s.leaveMatchRoom = note("leaveRoom");
    s.singlePlayerEndGame = note("toLobby");
    s.clearRecordFlag = note("clearFlags");
    s.refreshActors = note("refresh");
    struct Case {
        const char* scene;
        int mode;
        std::vector<std::string> calls;
    };
    // A waiting room needs just its own leave call. In a game, mode 3 ends the single-player
    // session instead of leaving the match room and saves no record; mode 2 does what mode 1 does
    // and then goes to the lobby. The training room stops its timer where the game scene saves a
    // record. In each row the refresh comes last, after the flags are cleared.
    const std::vector<Case> cases = {
        {"Room1", 0, {"leaveWaitingRoom", "refresh"}},
        {"Game", 3, {"settlement", "forceQuit", "flush", "endSingle", "clearFlags", "refresh"}},
        {"Game", 1, {"settlement", "saveRecord", "forceQuit", "flush", "leaveRoom", "clearFlags", "refresh"}},
        {"TrainingRoom1", 1, {"settlement", "stopTimer", "forceQuit", "flush", "leaveRoom", "clearFlags", "refresh"}},
        {"Game", 2, {"settlement", "saveRecord", "forceQuit", "flush", "leaveRoom", "toLobby", "clearFlags", "refresh"}},
    };
    for (const Case& c : cases) {
        scene = c.scene;
        mode = c.mode;
        // Cleared before the opening, so the comparison would also catch a service called by
        // merely showing the window.
        calls.clear();
        Open();
        UIDriver d = Window();
        // The window reopens on the tab last used, so the game tab is chosen explicitly instead of
        // being taken for granted.
        d.Click("Background/TapBtns/Btn1");
        EXPECT_FALSE(d.State(std::string(kTab1) + "ChangeAccountBtn").active);
        d.Click(std::string(kTab1) + "LeaveRoomBtn");
        Settle();
        EXPECT_EQ(calls, c.calls) << c.scene << " " << c.mode;
        // Leaving closes the window as well, so the next case starts from a hidden one.
        EXPECT_FALSE(Visible(UINotificationUtil::NewSettingNotification));
    }
}

TEST_F(SettingsPanels, TheJoystickTabStoresTheTypeAndOffsetsAndTellsTheHud) {
    int typeEvents = 0, offsetEvents = 0;
    auto& bus = core::EventDispatcher::Instance();
    // Both listeners are in place before the window opens, so an event raised by opening or by
    // drawing the tab would be counted too. The handles are kept because removal needs them.
    auto h1 = bus.AddListener(core::EventName::UserDataEvent::OnJoystickTypeChange, [&typeEvents] { ++typeEvents; });
    auto h2 = bus.AddListener(core::EventName::UserDataEvent::OnJoystickOffsetChange, [&offsetEvents] { ++offsetEvents; });
    Open();
    UIDriver d = Window();
    d.Click("Background/TapBtns/Btn2");
    EXPECT_EQ(d.ReadText("Background/TitleText"), "摇杆设置");
    // The buttons map to types from zero: Btn1 stores 0 below, and a fresh store lights Btn3. The
    // joystick offset row belongs to type 0 and is hidden for the others.
    EXPECT_TRUE(LookOn(std::string(kTab2) + "JoystickType/Btn3"));
    EXPECT_FALSE(LookOn(std::string(kTab2) + "JoystickType/Btn1"));
    EXPECT_FALSE(d.State(std::string(kTab2) + "JoystickRow").active);
    EXPECT_FLOAT_EQ(d.State(std::string(kTab2) + "ButtonRow/ControlBtnSlider").value, 0.0f);
    d.Click(std::string(kTab2) + "JoystickType/Btn1");
    EXPECT_EQ(store->joystickType(), 0);
    EXPECT_TRUE(d.State(std::string(kTab2) + "JoystickRow").active);
    EXPECT_TRUE(LookOn(std::string(kTab2) + "JoystickType/Btn1"));
    // The slider sits in the row that has just appeared for type 0. 0.4 and 0.6 differ, so an
    // offset written to the wrong field would show.
    d.Get(std::string(kTab2) + "JoystickRow/JoystickSlider").GetComponent<engine::Slider>()->SetValue(0.4f);
    d.Get(std::string(kTab2) + "ButtonRow/ControlBtnSlider").GetComponent<engine::Slider>()->SetValue(0.6f);
    EXPECT_FLOAT_EQ(store->statickJoystickOffset(), 0.4f);
    EXPECT_FLOAT_EQ(store->clickBtnOffset(), 0.6f);
    d.Click(std::string(kTab2) + "JoystickType/Btn2");
    EXPECT_FALSE(d.State(std::string(kTab2) + "JoystickRow").active);
    // Two type clicks, Btn1 and Btn2, and two slider moves give two events of each kind; a larger
    // count would mean an event on display or a double report.
    EXPECT_EQ(typeEvents, 2);
    EXPECT_EQ(offsetEvents, 2);
    // The help bubble lasts as long as the press.
    d.Press(std::string(kTab2) + "ButtonRow/TipsBtn");
    world.Frame();
    EXPECT_TRUE(Visible(UINotificationUtil::TipsNotificationPath));
    d.Release();
    Settle();
    EXPECT_FALSE(Visible(UINotificationUtil::TipsNotificationPath));
    // The dispatcher outlives the test and the listeners refer to local counters, so they must be
    // removed before those go out of scope.
    bus.RemoveListener(core::EventName::UserDataEvent::OnJoystickTypeChange, h1);
    bus.RemoveListener(core::EventName::UserDataEvent::OnJoystickOffsetChange, h2);
}

// Checks what the account tab draws, then sends a binding after the window is closed and sees that
// the tab's listener, still active, leaves the login type at e-mail.
TEST_F(SettingsPanels, AnEmailBindingLeavesTheLoginTypeEmailWhileTheAccountTabListens) {
    store->mutableData().loginType = 0;
    auto role = std::make_shared<player::MyRoleData>();
    role->role = "BloodMage";
    // With a level of -1 the cell shows 0 for the level and 0 for the talent, even though
    // talentLevel holds 4.
    role->roleLevel = -1;
    role->talentLevel = 4;
    store->mutableData().roleDataArray = {role};
    NewSettingNotification& w = Open();
    UIDriver d = Window();
    d.Click("Background/TapBtns/Btn3");
    EXPECT_EQ(d.ReadText("Background/TapObjs/Tap3/NickName"), "Ann");
    EXPECT_EQ(d.ReadText("Background/TapObjs/Tap3/MapNum"), "3");
    EXPECT_EQ(d.ReadText("Background/TapObjs/Tap3/TowerNum"), "1");
    EXPECT_TRUE(d.State("Background/TapObjs/Tap3/HeadRow").active);
    EXPECT_FALSE(d.State("Background/TapObjs/Tap3/TapTapRow").active);
    EXPECT_FALSE(d.State("Background/TapObjs/Tap3/FeedbackRow").active);
    engine::GameObject& grid = d.Get("Background/TapObjs/Tap3/Roles");
    // The cells are read from child 1 on, so there must be at least two children before indexing.
    ASSERT_GE(grid.ChildCount(), 2u);
    EXPECT_EQ(UIDriver(grid.Child(1)).ReadText("Level"), "0");
    EXPECT_EQ(UIDriver(grid.Child(1)).ReadText("Talent"), "0");
    ASSERT_NE(w.accountSubPanel(), nullptr);
    w.OnHideSettingPanel();
    Settle();
    // Hiding the window does not end the tab's listening; without this check the rest of the test
    // could pass with nobody hearing the reply.
    EXPECT_TRUE(w.accountSubPanel()->listening());

    // The e-mail registration popup's binding, sent while the closed window's tab still listens.
    player::NoteBindingRequest(*store, 1);
    net::C2S_Assoc assoc;
    assoc.assocType = 1;
    assoc.uid = "me";
    assoc.email = "ann@example.com";
    assoc.password = "secret123";
    assoc.cid = "";
    tables->net.SendMessage(assoc, false);
    Exchange();
    EXPECT_EQ(store->data().loginType, 1);
    // A repeated success report changes nothing.
    net::S2C_Assoc again;
    again.rtCode = 2001;
    again.dgMessage = "";
    // No request is noted for this second report, so it has no new type to apply and the value
    // stays 1.
    Deliver(again);
    EXPECT_EQ(store->data().loginType, 1);
}

// The cap callback is given to a new store before the window opens, so the single entry expected
// after the click also proves that opening applied nothing.
TEST_F(SettingsPanels, TheNightPatrolTabStoresItsChoicesAndLowersTheCapsAtOnce) {
    std::vector<std::array<int, 3>> caps;
    player::UserDataServices services;
    services.applyEffectNumLimits = [&caps](const std::array<int, 3>& c) { caps.push_back(c); };
    services.localUserId = [] { return std::string("me"); };
    store = std::make_unique<player::UserDataManager>(tables->net, services);
    store->mutableData().playerHead = "A";
    UIUtils::SetAccount(store.get());
    Open();
    // Already present before any click, and kept as the capitalised text False, not as a number.
    EXPECT_EQ(prefs->GetString("PlayerAutoActiveCard"), "False");
    UIDriver d = Window();
    d.Click("Background/TapBtns/Btn4");
    EXPECT_TRUE(LookOn(std::string(kTab4) + "EffectBtns/Btn2"));
    EXPECT_TRUE(LookOn(std::string(kTab4) + "ShowBtns/Btn1"));
    EXPECT_TRUE(LookOn(std::string(kTab4) + "AutoBtns/Btn2"));
    d.Click(std::string(kTab4) + "EffectBtns/Btn1");
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_EQ(caps[0], (std::array<int, 3>{10, 10, 10}));
    d.Click(std::string(kTab4) + "ShowBtns/Btn3");
    // The choice is stored counting from zero: Btn3 gives 2.
    EXPECT_EQ(UIUtils::GetPlayerSkillEffectShow(), 2);
    d.Click(std::string(kTab4) + "AutoBtns/Btn1");
    // The argument is false, so a true answer cannot be that argument handed back.
    EXPECT_TRUE(UIUtils::GetPlayerAutoActiveCard(false));
    EXPECT_EQ(prefs->GetString("PlayerAutoActiveCard"), "True");
    EXPECT_TRUE(LookOn(std::string(kTab4) + "AutoBtns/Btn1"));
    EXPECT_FALSE(LookOn(std::string(kTab4) + "AutoBtns/Btn2"));
}

TEST_F(SettingsPanels, TheSettingsWindowLooksAsCheckedIn) {
    // The picture contains text, and its pixels depend on this font; without it the comparison
    // would say nothing about the window.
    if (!std::filesystem::exists(engine::FontLibrary::kDefaultFontPath)) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    Open();
    UIDriver d = Window();
    engine::Canvas* canvas = engine::Canvas::Of(d.Root());
    ASSERT_NE(canvas, nullptr);
    ExpectPanelLooksAsCheckedIn(*canvas, 800, 520, "tests/ui/settings/golden/settings_window.png");
}

class StartupPanels : public SettingsPanels {};

// Skipping must mark the store, load the lobby once and log two events in a fixed order; entering
// instead must turn IsSkip off and leave IsBoot as it was.
TEST_F(StartupPanels, SkippingTheGuideRecordsTheLobbyLoadsItAndReportsBothEvents) {
    std::vector<std::pair<int, std::vector<std::string>>> events;
    int lobbyLoads = 0;
    SkipBootNotification::services.logEvent = [&events](int e, std::vector<std::string> v) { events.emplace_back(e, std::move(v)); };
    SkipBootNotification::services.appId = [] { return std::string("app7"); };
    SkipBootNotification::services.loadLobby = [&lobbyLoads] { ++lobbyLoads; };
    UINotificationUtil::ShowSkipBootNotification();
    Settle();
    auto& panel = Panel<SkipBootNotification>(UINotificationUtil::SkipBootNotification);
    EXPECT_TRUE(panel.IsSkip);
    EXPECT_FALSE(panel.IsBoot);
    UIDriver::ForPopup(UINotificationUtil::SkipBootNotification).Click("Background/LeapfrogBtn");
    Settle();
    EXPECT_TRUE(store->isLobbyScene);
    EXPECT_EQ(lobbyLoads, 1);
    ASSERT_EQ(events.size(), 2u) << events[1].first << " " << events[2].first;
    EXPECT_EQ(events[0], (std::pair<int, std::vector<std::string>>{20012, {"0", "4", "app7"}}));
    EXPECT_EQ(events[1], (std::pair<int, std::vector<std::string>>{40004, {"0", "1"}}));
    UINotificationUtil::ShowSkipBootNotification();
    Settle();
    // The popup is the same cached object, so the panel reference from the first showing is still
    // good for the checks below.
    UIDriver::ForPopup(UINotificationUtil::SkipBootNotification).Click("Background/EnterBtn");
    EXPECT_FALSE(panel.IsSkip);
    EXPECT_FALSE(panel.IsBoot);
    // The fixture resets the settings window's services but not these, and they refer to locals of
    // this test.
    SkipBootNotification::services = {};
}

TEST_F(StartupPanels, TipsNeverRepeatInARowAndASingleTipDoesNotHang) {
    // terms is a list split at semicolons, draws the numbers the random source will give, and
    // shown the tip indexes expected after each OnTalk.
    struct Case {
        const char* terms;
        std::vector<int> draws;
        std::vector<int> shown;
    };
    // Three tips with draws 0, 2, 1 come out as 2, 0, 1, with no two neighbours equal. A single
    // tip cannot avoid repeating, so it must give 0 each time and not search for another.
    const std::vector<Case> cases = {
        {"only", {}, {0, 0, 0}},
        {"a;b;c", {0, 2, 1}, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        tables->Table("BaseI2LocalizeConfig", {{"GiftPackTalkContent", {{"value1_I2Localize", c.terms}}}});
        tables->Load();
        std::size_t next = 0;
        // Once the script is used up the source answers 1. In the one-tip case that lies outside
        // the list, yet index 0 is still expected.
        NewLoadingUINotification::drawTip = [&c, &next](int) { return next < c.draws.size() ? c.draws[next++] : 1; };
        UINotificationUtil::ShowNewLoadingUINotification();
        Settle();
        auto& page = Panel<NewLoadingUINotification>(UINotificationUtil::NewLoadingUINotification);
        UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewLoadingUINotification);
        std::vector<int> shown;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            page.OnTalk();
            shown.push_back(page.curIndex());
            // The talk must still be visible 1.2 seconds after it starts. After the loop another
            // 3.5 seconds pass, 4.7 since the last OnTalk, and by then it must be gone.
            Run(1.2f);
            EXPECT_TRUE(page.isShow());
            EXPECT_FALSE(d.ReadText("Background/TalkGroup/Content").empty());
        }
        EXPECT_EQ(shown, c.shown) << c.terms;
        Run(3.5f);
        EXPECT_FALSE(page.isShow());
        EXPECT_TRUE(d.State("Background/ClickMask").active);
        d.Get("Background/ClickMask").GetComponent<engine::Button>()->onClick.Emit();
        EXPECT_FALSE(d.State("Background/ClickMask").active);
        // The next case has other terms, so the page is destroyed and the popup cache emptied;
        // otherwise the next showing would bring back this page.
        world.World().Destroy(page.GetGameObject());
        world.Frame();
        UINotificationUtil::ResetForTesting();
    }
    NewLoadingUINotification::drawTip = nullptr;
}

// The page's dissolve image takes the resource manager's shared dissolve material and burns
// away over the next second; an image without a dissolve is left alone.
TEST_F(StartupPanels, TheLoadingPagesImageDissolvesOverASecond) {
    UINotificationUtil::ShowNewLoadingUINotification();
    Settle();
    auto& page = Panel<NewLoadingUINotification>(UINotificationUtil::NewLoadingUINotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewLoadingUINotification);
    engine::GameObject& picture = d.Get("Background/TestImg");
    auto* image = picture.GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    const std::shared_ptr<engine::Material> shared = resources::GameResourceManager::Instance().dissolveMaterial;
    ASSERT_NE(shared, nullptr);
    // A value other than 0 is planted so that the later check proves the animation resets it.
    shared->SetFloat("_BurnAmount", 0.6f);
    Run(2.0f);
    // Taken with no frame between it and the call, so the start time can be compared exactly. At
    // 2.0 seconds the parameters would be 2, 3, 0, 0: start and end.
    const float now = world.World().RealtimeSinceStartup();
    page.PlayDissolveAnim();
    ASSERT_EQ(image->material, shared);
    EXPECT_EQ(shared->GetFloat("_BurnAmount"), 0.0f);
    EXPECT_EQ(shared->GetVector("_DissolveParams"), (engine::Vector4{now, now + 1.0f, 0, 0}));

    image->material = nullptr;
    // Removed immediately, since no frame runs before the next call, which must find the image
    // without its dissolve component.
    world.World().DestroyImmediate(*picture.GetComponent<view::DissolveHandle>());
    page.PlayDissolveAnim();
    EXPECT_EQ(image->material, nullptr);
}

// Presses the five buttons in turn, showing the agreement anew before each. The first two open a
// page, agreeing opens and quits nothing, and both refusing and closing count as a quit, which
// makes two.
TEST_F(StartupPanels, AgreeingClosesThePrivacyAgreementAndRefusingQuits) {
    tables->Table("BaseSettingConfig", {{"ProvacyAgreement", {{"Value2", "https://example.com/privacy"}}},
                                        {"UserAgreement", {{"Value2", "https://example.com/user"}}}}, true);
    tables->Load();
    std::vector<std::string> urls;
    int quits = 0;
    // The agreement opens its links through the settings window's service, so that is the hook to
    // fill; the fixture empties it afterwards.
    NewSettingNotification::services.openUrl = [&urls](const std::string& u) { urls.push_back(u); };
    PrivacyAgreementNotification::quitApplication = [&quits] { ++quits; };
    for (const char* button : {"Background/PrivacyBtn", "Background/UserBtn", "Background/AgreeBtn", "Background/RejectBtn", "Background/CloseBtn"}) {
        UINotificationUtil::ShowPrivacyAgreementNotification();
        Settle();
        UIDriver::ForPopup(UINotificationUtil::PrivacyAgreementNotification).Click(button);
        Settle();
    }
    EXPECT_EQ(urls, (std::vector<std::string>{"https://example.com/privacy", "https://example.com/user"}));
    EXPECT_EQ(quits, 2);
    EXPECT_FALSE(Visible(UINotificationUtil::PrivacyAgreementNotification));
    // A static hook that refers to a local counter and that TearDown does not touch.
    PrivacyAgreementNotification::quitApplication = nullptr;
}

}  // namespace
}  // namespace ui::test
