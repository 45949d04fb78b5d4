// The waiting room over an in-process devserver: two clients gather in a room, the master starts
// the battle through the room's properties once both hero records are in, and both leave for the
// scene the waiting room's data names.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/WaitingRoom.h"
#include "battle/match/NuvonRoomLink.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/RoomCustomTandemManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "player/rules/RoleRecords.h"
#include "server/devserver/RoomHarness.h"
#include "platform/log/UnfilledHook.h"

namespace app {
namespace {

// One member: its room client, its room data and the link between them.
struct Member {
    explicit Member(devserver::test::TestClient& c) : client(c), link(c.peer, data) {}
    devserver::test::TestClient& client;
    match::RoomCustomDataManager data;
    match::NuvonRoomLink link;
    std::unique_ptr<WaitingRoom> waiting;

    void WriteHero(const std::string& hero) {
        auto role = std::make_shared<player::MyRoleData>();
        role->role = hero;
        data.SetPlyaerCharacter(match::RoleSetup{role, {}, {}, {}, {}});
    }
};

class WaitingRoomTest : public devserver::test::RoomHarness {
protected:
    void SetUp() override {
        engine::UnfilledHook::Reset();
        RoomHarness::SetUp();
        room::RoomOptions options;
        options.MaxPlayers = 2;
        a = std::make_unique<Member>(Login("wr-a"));
        ASSERT_TRUE(Join(a->client, "wr", options));
        b = std::make_unique<Member>(Login("wr-b"));
        ASSERT_TRUE(Join(b->client, "wr", options));
        ASSERT_TRUE(a->client.peer.isMasterClient());
    }
    void TearDown() override {
        // The run is the client's own set-up: every hook it asks is filled.
        EXPECT_TRUE(engine::UnfilledHook::Reported().empty()) << engine::UnfilledHook::Reported().front();
        // In the order they were made: each unloads its own copy of the scene.
        if (a) a->waiting.reset();
        if (b) b->waiting.reset();
        a.reset();
        b.reset();
        RoomHarness::TearDown();
    }

    WaitingRoom::Options Options() const {
        WaitingRoom::Options o;
        o.content = FolderContent(GAME_ASSETS_DIR);
        o.players = 2;
        o.connected = [] { return true; };
        return o;
    }
    void Enter(Member& m) { m.waiting = std::make_unique<WaitingRoom>(world, m.client.peer, m.data, Options()); }
    void Frame() {
        Pump();
        for (Member* m : {a.get(), b.get()}) {
            if (m && m->waiting) m->waiting->Update();
        }
        world.RunFrame();
    }
    bool FrameUntil(const std::function<bool()>& done) {
        return testcommon::PumpUntil([this] { Frame(); }, done);
    }

    engine::ManualClock engineClock;
    engine::World world{engineClock};
    std::unique_ptr<Member> a, b;
};

TEST_F(WaitingRoomTest, MasterStartsTheBattleOnceEveryMemberAndHeroIsIn) {
    a->WriteHero("BloodMage");
    Enter(*a);
    Enter(*b);
    ASSERT_NE(a->waiting->Manager(), nullptr);
    EXPECT_NE(world.GetScene(WaitingRoom::kSceneName), nullptr);
    EXPECT_EQ(a->waiting->BattleScene(), "Demo_Level1");  // the scene data's next scene

    // b's hero record is missing: nobody starts.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FALSE(a->waiting->Gathered());
    EXPECT_FALSE(a->waiting->StartSent());
    EXPECT_FALSE(a->data.curScene.has_value());

    b->WriteHero("BloodMage");
    ASSERT_TRUE(FrameUntil([&] { return a->waiting->Started() && b->waiting->Started(); }));
    EXPECT_TRUE(a->waiting->StartSent());
    EXPECT_FALSE(b->waiting->StartSent());  // only the master writes the start
    EXPECT_EQ(b->data.curScene.value_or(""), "Demo_Level1");
    EXPECT_FALSE(b->data.syncedDataSceneName.value_or("").empty());  // a fresh lockstep session
    // The waiting room's session is over: the battle's starts from the keys before a session.
    const room::Hashtable& props = b->client.peer.room()->CustomProperties;
    ASSERT_NE(props.Find(std::string("playTime")), nullptr);
    EXPECT_EQ(props.Find(std::string("playTime"))->AsInteger(0), -1);
    ASSERT_NE(props.Find(std::string("isReadyAll")), nullptr);
    EXPECT_EQ(props.Find(std::string("isReadyAll"))->AsInteger(1), 0);

    // Leaving takes the scene and the waiting room's manager with it.
    engine::Scene& active = world.ActiveScene();
    a->waiting.reset();
    b->waiting.reset();
    EXPECT_EQ(world.GetScene(WaitingRoom::kSceneName), nullptr);
    EXPECT_EQ(&world.ActiveScene(), &active);
    EXPECT_EQ(match::CustomTandemManager::GetInstance<match::RoomCustomTandemManager>(), nullptr);
}

TEST_F(WaitingRoomTest, TheMasterOpensTheRoomToNewPlayers) {
    a->client.peer.SetRoomIsOpen(false);
    ASSERT_TRUE(PumpUntil([&] { return b->client.peer.room() && !b->client.peer.room()->IsOpen; }));
    Enter(*a);
    ASSERT_TRUE(FrameUntil([&] { return b->client.peer.room()->IsOpen; }));
}

TEST_F(WaitingRoomTest, TheRoomModeManagersReloadIsAskedOfTheCaller) {
    a->WriteHero("BloodMage");
    Enter(*a);
    EXPECT_FALSE(a->waiting->ReloadAsked());
    match::RoomCustomTandemManager::RoomServices().ReloadScene(WaitingRoom::kSceneName);
    EXPECT_TRUE(a->waiting->ReloadAsked());
    a->waiting->ReloadDone();
    EXPECT_FALSE(a->waiting->ReloadAsked());
}

TEST_F(WaitingRoomTest, WithoutItsOwnManagerTheMasterWaitsForTheRoomsSession) {
    a->WriteHero("BloodMage");
    b->WriteHero("BloodMage");
    bool ready = false;
    WaitingRoom::Options o = Options();
    o.ownManager = false;
    o.readyToStart = [&ready] { return ready; };
    a->waiting = std::make_unique<WaitingRoom>(world, a->client.peer, a->data, o);
    EXPECT_EQ(a->waiting->Manager(), nullptr);  // the room's lockstep would carry it
    ASSERT_TRUE(FrameUntil([&] { return a->waiting->Gathered(); }));
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FALSE(a->waiting->StartSent());
    ready = true;
    ASSERT_TRUE(FrameUntil([&] { return a->waiting->Started(); }));
    EXPECT_TRUE(a->waiting->StartSent());
}

TEST_F(WaitingRoomTest, AMissingSceneFileIsAClearError) {
    WaitingRoom::Options o = Options();
    o.content = FolderContent(std::filesystem::temp_directory_path() / "no-such-assets");
    engine::Scene& before = world.ActiveScene();
    EXPECT_THROW(WaitingRoom(world, a->client.peer, a->data, o), engine::ContentError);
    EXPECT_EQ(&world.ActiveScene(), &before);
    EXPECT_EQ(world.GetScene(WaitingRoom::kSceneName), nullptr);
}

}  // namespace
}  // namespace app
