// The developer hub from its template, driven as a developer would: room names that would leave
// the replay folder are refused and touch nothing, a room whose replay exists is joined only
// after the replay's deletion is confirmed. The test pendulum placed late in a run, and after a
// stall, takes a bounded number of steps in a frame.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/match/CustomTandemManager.h"
#include "battle/match/SaveRecordManager.h"
#include "platform/room/NetworkingPeer.h"
#include "common/TempFolder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Popup.h"
#include "ui/common/CommonFixture.h"
#include "ui/dev/DevPanels.h"
#include "ui/dev/TestPendulum.h"
#include "ui/dev/UIEditorLogin.h"
#include "ui/dev/UIMain.h"
#include "ui/dev/UIRoom.h"
#include "core/events/EventDispatcher.h"
#include "session/LoginManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/ui/Dropdown.h"
#include "ui/framework/UIDriver.h"
#include "ui/hud/BattleHud.h"

namespace ui::dev::test {
namespace {

namespace fs = std::filesystem;

// Redirects the replay folder to a temporary one and records what the hub asks of the lobby. The
// callbacks sit in static members and capture this fixture, so TearDown has to clear them before
// the fixture goes away.
class DevHub : public ui::test::CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterDevPanels();
        match::SaveRecordManager::persistentFolder = [this] { return folder.Path().string(); };
        UIMain::services = {};
        UIMain::services.joinOrCreateRoom = [this](const std::string& name) { joined.push_back(name); };
        UIMain::services.init = [this] { ++inits; };
    }
    void TearDown() override {
        UIMain::services = {};
        match::SaveRecordManager::persistentFolder = nullptr;
        CommonPopupWorld::TearDown();
    }
    // Each call builds another hub in the same world and leaves earlier ones open; the returned
    // driver is bound to the new one.
    UIDriver OpenHub() {
        engine::GameObject& hub = OpenScreenTemplate(world.World(), UIMain::kTemplate, 960, 540, 10);
        Settle();
        return UIDriver(hub);
    }
    // Sets the name on the field directly and clicks create. The click ends in a refusal, a
    // confirmation popup or an immediate join; `Settle` lets a popup finish opening before the
    // caller looks.
    void CreateRoom(UIDriver& hub, const std::string& name) {
        hub.Get("RoomInputField").GetComponent<engine::InputField>()->SetText(name);
        hub.Click("CreateRoomBtn");
        Settle();
    }
    // A popup that was never opened is not cached and counts as not shown. A hidden one stays
    // cached, so its visibility has to be checked as well.
    static bool Shown(std::string_view path) {
        engine::Popup* popup = UINotificationUtil::Cached(path);
        return popup != nullptr && UIDriver::ForPopup(path).State("").visible;
    }

    testcommon::TempFolder folder{"ui_dev_hub"};
    std::vector<std::string> joined;
    int inits = 0;
};

TEST_F(DevHub, RoomNamesThatLeaveTheReplayFolderAreRefusedAndTouchNothing) {
    // Replays live in one folder per room name under RecordReplay. The victim folder and the outer
    // keep.txt sit outside it, where a name that climbs out would land.
    const fs::path replays = folder.Path() / "RecordReplay";
    fs::create_directories(replays / "room-7");
    fs::create_directories(folder.Path() / "victim");
    std::ofstream(folder.Path() / "victim" / "keep.txt") << "x";
    std::ofstream(folder.Path() / "keep.txt") << "x";
    UIDriver hub = OpenHub();
    EXPECT_EQ(inits, 1) << "the first hub asks whether the player is still in a room";
    // Each name would lead out of the replay folder or below a nested path. From RecordReplay,
    // "../victim" is the victim folder and ".." the whole persistent folder; "room-7/../../victim"
    // gets there by way of a room that exists. The absolute names matter because joining an
    // absolute path with std::filesystem discards the left side.
    for (const std::string& name : std::vector<std::string>{"../victim", "..", "room-7/../../victim", "a/b", "a\\b",
                                                            (folder.Path() / "victim").string(), "/tmp"}) {
        CreateRoom(hub, name);
        // A confirmation here would mean that the name had been accepted and looked up as an
        // existing replay.
        EXPECT_FALSE(Shown(UINotificationUtil::BaseConfirmNotificationPath)) << name;
    }
    EXPECT_TRUE(joined.empty());
    EXPECT_TRUE(fs::exists(folder.Path() / "victim" / "keep.txt"));
    EXPECT_TRUE(fs::exists(folder.Path() / "keep.txt"));
    EXPECT_TRUE(fs::is_directory(replays / "room-7"));

    CreateRoom(hub, "");
    EXPECT_TRUE(joined.empty()) << "an empty name is refused";

    // A second hub of the same program run does not ask again.
    OpenHub();
    EXPECT_EQ(inits, 1);
}

TEST_F(DevHub, ARoomWithAReplayIsJoinedOnlyOnceItsDeletionIsConfirmed) {
    const fs::path replays = folder.Path() / "RecordReplay";
    fs::create_directories(replays / "room-7");
    // A bystander: it has to survive the deletion of room-7.
    fs::create_directories(replays / "room-8");
    UIDriver hub = OpenHub();
    CreateRoom(hub, "room-7");
    // An ASSERT, since the confirm click further down needs this popup.
    ASSERT_TRUE(Shown(UINotificationUtil::BaseConfirmNotificationPath));
    EXPECT_TRUE(joined.empty()) << "asked first";
    EXPECT_TRUE(fs::is_directory(replays / "room-7"));
    // Confirming does both jobs, deleting the replay and joining; up to here the folder is
    // untouched and nothing is joined.
    UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn");
    Settle();
    EXPECT_EQ(joined, std::vector<std::string>{"room-7"});
    EXPECT_FALSE(fs::exists(replays / "room-7"));
    EXPECT_TRUE(fs::is_directory(replays / "room-8")) << "only that room's replays";

    CreateRoom(hub, "room-9");
    EXPECT_EQ(joined, (std::vector<std::string>{"room-7", "room-9"})) << "no replay: joined at once";
}

// The simple room screen: the enter button for the master only, the player count following the
// room's joins and leaves, back and enter handed to the lobby front end.
TEST_F(DevHub, TheRoomScreenFollowsTheRoomAndOnlyTheMasterEnters) {
    bool master = false;
    int players = 1;
    int entered = 0, left = 0;
    std::string scene;
    // The callbacks below capture locals by reference and must be in place before the screen
    // opens, because opening it already reports the scene name and reads the master flag and
    // player count.
    UIRoom::services = {};
    UIRoom::services.isMasterClient = [&] { return master; };
    UIRoom::services.playerCount = [&] { return players; };
    UIRoom::services.enterGame = [&] { ++entered; };
    UIRoom::services.leaveRoom = [&] { ++left; };
    UIRoom::services.setGameSceneName = [&](const std::string& s) { scene = s; };
    UIDriver room(OpenScreenTemplate(world.World(), UIRoom::kTemplate, 960, 540, 10));
    Settle();
    EXPECT_EQ(scene, "BigMap");
    EXPECT_FALSE(room.State("EnterGameBtn").active) << "not the master";
    EXPECT_EQ(room.ReadText("PlayerNumText"), "玩家人数：1");
    master = true;
    players = 2;
    // Changing the variables alone does not redraw anything; the screen asks its services again
    // when this event arrives.
    core::EventDispatcher::Instance().Dispatcher("MainTutorialMenuEventOnPlayerConnect");
    EXPECT_TRUE(room.State("EnterGameBtn").active);
    EXPECT_EQ(room.ReadText("PlayerNumText"), "玩家人数：2");
    room.Click("SelectHero1");  // no behaviour
    room.Click("EnterGameBtn");
    room.Click("BackBtn");
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1);
    // The fixture's TearDown clears only UIMain's services. Left in place, these callbacks would
    // refer to locals that no longer exist.
    UIRoom::services = {};
}

// The developer login without a server: what each control puts in the login's authentication
// values, the next scene 0.01 s after creation, and the route group shown.
class DevLogin : public ui::test::CommonPopupWorld {
protected:
    // Builds a real LoginManager over a recording transport and gives the screen a bare pointer to
    // it. TearDown empties the screen's services first and frees the login afterwards, so the
    // static never points at a dead object.
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterDevPanels();
        net.Init(transport);
        peer.settings.ServerAddress = "127.0.0.1";
        peer.settings.ServerPort = 1;  // nothing listens: only the key-values are looked at
        login = std::make_unique<session::LoginManager>(peer, net, hooks);
        UIEditorLogin::services = {};
        UIEditorLogin::services.login = login.get();
        UIEditorLogin::services.serverEntries = {"local", "other"};
        // Records each index the screen selects, so a test can see both the choice and how often
        // it was made.
        UIEditorLogin::services.selectServer = [this](int index) { servers.push_back(index); };
    }
    void TearDown() override {
        UIEditorLogin::services = {};
        login.reset();
        CommonPopupWorld::TearDown();
    }
    room::NetworkingPeer peer;
    net::testing::RecordingRoomTransport transport;
    net::NetSystemManager net;
    session::SessionHooks hooks;
    // Declared after the peer, net and hooks it is built from, so member destruction would also
    // take it down before them.
    std::unique_ptr<session::LoginManager> login;
    std::vector<int> servers;
};

TEST_F(DevLogin, TheScreenConnectsByTypedUidAsADeveloperLoginAndSettlesItsGroupsAndNextScene) {
    // Starts as something other than the dropdown's first entry, so the later change to "Main" is
    // visible.
    login->nextScene = "Lobby";
    engine::GameObject& screen = OpenScreenTemplate(world.World(), UIEditorLogin::kTemplate, 960, 540, 10);
    // Checked before any frame has run: the selection is made while the screen is being created,
    // not on the first update.
    EXPECT_EQ(servers, std::vector<int>{0}) << "the first entry's settings are in force at once";
    // Steps of 0.02 s, so the first one already passes the 0.01 s delay after which the next scene
    // is set.
    Run(0.1f, 0.02f);
    UIDriver d(screen);
    EXPECT_EQ(login->nextScene, "Main") << "the next scene dropdown's first entry";
    EXPECT_TRUE(d.State("NewLoinObj").active);
    EXPECT_FALSE(d.State("OldLoginObj").active);
    EXPECT_FALSE(d.State("NewLoinObj/AutoLoginBtn").active) << "no last login";

    // The toggle starts off although the new login group is showing, so the first click changes
    // nothing visible and only the second one swaps the groups.
    d.Click("IsNewLoginToggle");  // on, as the group already is
    EXPECT_TRUE(d.State("NewLoinObj").active);
    d.Click("IsNewLoginToggle");
    EXPECT_FALSE(d.State("NewLoinObj").active);
    EXPECT_TRUE(d.State("OldLoginObj").active);
    EXPECT_FALSE(d.State("OldLoginObj/ChooseLobbyObj").active);
    // `Type` reports whether the text went in; without the user id the checks on the
    // authentication values would mean nothing.
    ASSERT_TRUE(d.Type("OldLoginObj/ConnectToServerObj/UserIdInputField", "dev_one"));
    ASSERT_TRUE(d.Type("OldLoginObj/ConnectToServerObj/NickNameInputField", "Dev"));
    d.Click("OldLoginObj/ConnectToServerObj/ConnectBtn");
    EXPECT_EQ(peer.AuthValues.UserId, "dev_one");
    EXPECT_EQ(peer.AuthValues.GetKeyValue("nickname"), "Dev");
    EXPECT_EQ(peer.AuthValues.GetKeyValue("developer"), "1");
    EXPECT_EQ(peer.AuthValues.GetKeyValue("password"), "");

    // The second entry takes effect in the setter itself, with no frame or connection needed.
    d.Get("NextSceneDropdown").GetComponent<engine::Dropdown>()->SetValue(1);
    EXPECT_EQ(login->nextScene, "Lobby");
    // Switched on and then off, so that the last step is a real change to off whatever the
    // toggle's first state was.
    d.Get("IsSingleMode").GetComponent<engine::Toggle>()->SetIsOn(true);
    d.Get("IsSingleMode").GetComponent<engine::Toggle>()->SetIsOn(false);
    EXPECT_FALSE(match::CustomTandemManager::IsSingleMode);
    // This flag is static and outlives the test, so it is set to true for the tests that follow in
    // the same process.
    match::CustomTandemManager::IsSingleMode = true;
}

TEST(TestPendulumTest, APendulumStartedLateOrAfterAStallTakesABoundedNumberOfStepsInAFrame) {
    sim::test::TestWorld world;
    world.AddScene("Pendulum");
    // A pendulum that counted from engine time zero would owe 600 s of steps in its first frame.
    for (int i = 0; i < 600; ++i) world.Frame(1.0f);  // ten minutes of engine time
    engine::GameObject& pivot = world.World().CreateObject("Pivot");
    engine::GameObject& bob = world.World().CreateObject("Bob");
    bob.GetTransform().SetPosition({2.0f, 0.0f, 0.0f});
    auto& pendulum = world.World().CreateObject("Pendulum").AddComponent<TestPendulum>();
    // Both ends are assigned after the component is added but before the first frame, which is
    // when the rope length is measured from their distance, here 2.
    pendulum.Pivot = &pivot;
    pendulum.Bob = &bob;
    world.Frame(0.02f);
    EXPECT_EQ(pendulum.lastFrameSteps(), 0) << "the clock starts at the first run";
    EXPECT_FLOAT_EQ(pendulum.ropeLength, 2.0f);
    world.Frame(0.05f);
    // The range leaves room for float rounding: a step that falls just short of dt stays in the
    // accumulator for the next frame.
    EXPECT_GE(pendulum.lastFrameSteps(), 4);
    EXPECT_LE(pendulum.lastFrameSteps(), 5);
    // At the pace of the frame before, 30 s would call for thousands of steps, so the cap is sure
    // to be reached.
    world.Frame(30.0f);  // a stall
    EXPECT_EQ(pendulum.lastFrameSteps(), TestPendulum::kMaxStepsPerFrame);
    // The remainder is less than one step, so the stall is not paid off over later frames; the
    // next short frame is back to 3 steps at most.
    EXPECT_LT(pendulum.accumulator, pendulum.dt) << "the rest of the stall is dropped";
    world.Frame(0.02f);
    EXPECT_LE(pendulum.lastFrameSteps(), 3) << "a frame of 0.02 s (the engine clock is float)";
    // The bob swings down on its rope.
    const engine::Vector3 p = pendulum.currentStatePosition;
    EXPECT_LT(p.y, 0.0f);
    // Only the upper limit is checked: the bob may not be farther from the pivot than the rope's 2
    // units, with 1e-4 allowed for float error.
    EXPECT_LE(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 2.0f + 1e-4f);
}

}  // namespace
}  // namespace ui::dev::test
