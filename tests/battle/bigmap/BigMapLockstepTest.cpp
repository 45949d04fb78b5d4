// The walk in a real lockstep match of two peers behind the test relay: each peer's figures send
// their owner's other messages through the input records, and both peers steer the party alike
// from the deciding player's messages only.
#include <gtest/gtest.h>

#include "BigMapTestMaps.h"
#include "battle/bigmap/BigMapTandem.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace battle::bigmap {
namespace {

using sim::test::FakeRoom;

// Puts two peers into one test world and joins them through a relay, so a message set on one peer
// reaches the other the way it would in a match. Both peers start from a copy of the same
// generated map, and tests move them on with Block or RunUntil. What the walks do afterwards has
// to match on both sides.
class BigMapLockstep : public ::testing::Test {
protected:
    // Holds one side of the match. The walk and the callbacks keep raw pointers into this struct,
    // so a Peer has to stay at its address once MakePeer has run; that is why both are plain
    // fixture members.
    struct Peer {
        FakeRoom room;
        sim::MyTandemManager* manager = nullptr;
        BigMapTandemWalk* walk = nullptr;
        BigMapData map;
        engine::Random rng;
        // Each entry carries the simulation time as well as the event, so comparing the two lists
        // checks when the buttons came and went, not just that they did.
        std::vector<std::string> events;
    };

    void SetUp() override { Start(); }
    void Start() {
        engine::Logger::SetFilter(engine::LogType::Exception);
        sim::TandemManager::IsNewServer = true;
        sim::AbstractLockstep::IsAsyncUpdateByDefault = true;
        test::LoadSampleTables();
        // The map is generated once and copied into both peers, so a later difference between them
        // can't come from generation.
        BigMapData generated;
        engine::Random g;
        ASSERT_FALSE(GenerateMap(generated, test::SampleSettings(), test::SampleRoom(31), g));
        MakePeer(a, 1, "MapPeerA", generated);
        MakePeer(b, 2, "MapPeerB", generated);
        ASSERT_TRUE(sim::test::StartPeers(world, relay, a.manager, b.manager));
        Block(1);
    }
    void TearDown() override {
        // These switches are static and would leak into later tests of the same process.
        sim::TandemManager::IsNewServer = false;
        engine::Logger::SetFilter(engine::LogType::Log);
    }

    void MakePeer(Peer& p, int actor, const std::string& sceneName, const BigMapData& map) {
        // The last field is true for the peer's own actor alone, so the two rooms list the same
        // players but disagree on which one is local.
        p.room.players = {{1, "一号", actor == 1}, {2, "二号", actor == 2}};
        p.room.syncedScene = "Peer";
        p.map = map;
        engine::Scene& scene = world.AddScene(sceneName);
        engine::GameObject& managerObject = world.World().CreateObject("Manager", scene);
        p.manager = &managerObject.AddComponent<sim::MyTandemManager>();
        p.manager->services.room = &p.room;
        p.manager->services.makeRoomCommunicator = [this, actor] { return relay.Connect(actor); };
        engine::GameObject& mapObject = world.World().CreateObject("BigMap", scene);
        p.walk = &mapObject.AddComponent<BigMapTandemWalk>();
        // The walk works directly on the peer's own map and generator; the peers share neither.
        p.walk->map = &p.map;
        p.walk->rng = &p.rng;
        p.walk->start.showAnimation = false;
        // The walk starts on cell (30, 0), where the sample paths begin, with the opening
        // animation off so that the first junction comes sooner.
        p.walk->start.moveNodeInfo = {30, 0};
        Peer* peer = &p;
        // The peer chosen as busPeer gets no callback for showing buttons, so its junctions go out
        // on the event bus. Its event list then lacks the "buttons" entries, and ExpectPeersAgree
        // would fail for such a pair.
        if (actor != busPeer) {
            p.walk->services.onShowPathBtn = [peer](const std::vector<PathChoice>& c) {
                peer->events.push_back("buttons " + std::to_string(c.size()) + " at " + std::to_string(SimulationMs()));
            };
        }
        p.walk->services.onHidePathBtn = [peer] { peer->events.push_back("hide at " + std::to_string(SimulationMs())); };
        // Each figure is tied to the walk of the peer that made it. Linking it to the other peer's
        // walk would let messages skip the relay.
        p.manager->services.getInstantiatePlayerObject = [this, peer, &scene](sim::TDPlayer&) {
            engine::GameObject& o = world.World().CreateObject("figure", scene);
            o.AddComponent<BigMapCharacterBehaviour>().manager = peer->walk;
            return &o;
        };
    }
    void Block(int rounds) { sim::test::RunPeersBlock(world, relay, a.manager, b.manager, rounds); }
    // Runs one block at a time until the condition holds. Reaching the limit is not reported here,
    // so the assertions after the call have to show that the state was reached.
    void RunUntil(const std::function<bool()>& done, int limit = 400) {
        for (int i = 0; i < limit && !done(); ++i) Block(1);
    }
    void ExpectPeersAgree() {
        // A fatal assertion in a helper leaves just the helper. Here it stops the lines below from
        // dereferencing a walk that has not begun; the calling test goes on.
        ASSERT_TRUE(a.walk->Walk() && b.walk->Walk());
        EXPECT_EQ(a.walk->Walk()->StateText(), b.walk->Walk()->StateText());
        EXPECT_EQ(a.events, b.events);
    }

    // Must be set before Start, because MakePeer reads it. Zero matches neither actor, so by
    // default both peers record their buttons in events.
    int busPeer = 0;  // the peer whose path buttons go to the game's bus
    sim::test::TestWorld world;
    sim::test::TestRelay relay{{1, 2}};
    Peer a, b;
};

TEST_F(BigMapLockstep, TheDecidersTapWalksBothPeersAndTheOthersIsIgnored) {
    // Waits for both peers, since one may reach the junction's offer in an earlier block than the
    // other.
    RunUntil([this] { return a.walk->Walk() && !a.walk->Walk()->Offered().empty() && b.walk->Walk() && !b.walk->Walk()->Offered().empty(); });
    ASSERT_EQ(a.walk->Walk()->Offered().size(), 2u);
    ExpectPeersAgree();
    // The second player forges a move first: nothing happens on either peer.
    b.walk->local.Set("1_1_4_0", 1000);
    // Twenty blocks leave time for the message to pass through the relay. A command id still at 0
    // shows that it started no move on the decider's side, and the state comparison covers the
    // other peer.
    Block(20);
    EXPECT_EQ(a.walk->Walk()->CommandId(), 0);
    ExpectPeersAgree();
    // Both tap together, different ways: the decider's way counts.
    a.walk->local.Set(a.walk->Walk()->Offered()[1].message, 2000);
    // The two taps name different offers on purpose: the path index checked below tells whose tap
    // was followed, 1 for the first peer's and 0 for this one.
    b.walk->local.Set(b.walk->Walk()->Offered()[0].message, 2000);
    // Command 1 together with fresh offers on both peers means that the chosen stretch has been
    // walked and the next junction reached.
    RunUntil([this] { return a.walk->Walk()->CommandId() == 1 && !a.walk->Walk()->Offered().empty() && !b.walk->Walk()->Offered().empty(); });
    ExpectPeersAgree();
    EXPECT_EQ(a.walk->Walk()->PathIndex(), 1);
    // The layout holds offsets from the start cell. The seventh cell of path 1 is offset (6, 2),
    // which puts the party on (36, 2), the last pair of the list below.
    EXPECT_EQ(a.walk->Walk()->PartyCell(), (Cell{30, 0} + test::SampleLayout().paths[1][6]));
    // The cells walked are flattened to x, y pairs, so 14 numbers make 7 cells. The first four are
    // shared by both paths, and (34, 1) is where path 1 leaves path 0.
    EXPECT_EQ(a.walk->Walk()->MoveNodeInfoCopy(), (std::vector<int32_t>{30, 0, 31, 0, 32, 0, 33, 0, 34, 1, 35, 2, 36, 2}));
    // The three entries are the buttons of the first junction, their hiding after the tap and the
    // buttons of the next junction.
    ASSERT_EQ(a.events.size(), 3u);
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test that ignores the time.
    EXPECT_EQ(a.events[1].rfind("hide at ", 0), 0u);
}

// Runs the same match with the first peer's buttons sent over the event bus, and keeps what a
// listener receives so that a test can press a button itself.
class BigMapLockstepBus : public BigMapLockstep {
protected:
    void SetUp() override {
        busPeer = 1;
        // Registered before Start, so that no junction can be announced while nobody is listening.
        handle = core::EventDispatcher::Instance().AddListener<std::vector<std::string>, std::vector<std::function<void()>>, std::vector<int>>(
            core::EventName::BigMapEvent::OnShowPathBtn,
            [this](const std::vector<std::string>& objects, const std::vector<std::function<void()>>& actions, const std::vector<int>& directions) {
                shownObjects = objects;
                shownActions = actions;
                shownDirections = directions;
            });
        Start();
    }
    void TearDown() override {
        // The dispatcher outlives the fixture and the listener captures this, so it has to go
        // before the fixture is destroyed.
        core::EventDispatcher::Instance().RemoveListener(core::EventName::BigMapEvent::OnShowPathBtn, handle);
        BigMapLockstep::TearDown();
    }
    core::EventHandle handle{};
    std::vector<std::string> shownObjects;
    std::vector<std::function<void()>> shownActions;
    std::vector<int> shownDirections;
};

TEST_F(BigMapLockstepBus, TheMapHudHearsTheJunctionOnTheBusAndItsButtonsSendTheChoice) {
    // The first peer's junction shows up as received actions, the second's as offers, because just
    // the first one is on the bus.
    RunUntil([this] { return !shownActions.empty() && b.walk->Walk() && !b.walk->Walk()->Offered().empty(); });
    // The three lists run in parallel: entry 1 is the button for cell 34_1, with direction 1 and
    // the action that chooses it.
    EXPECT_EQ(shownObjects, (std::vector<std::string>{"34_0", "34_1"}));
    EXPECT_EQ(shownDirections, (std::vector<int>{0, 1}));
    ASSERT_EQ(shownActions.size(), 2u);
    shownActions[1]();
    // Pressing the button merely places the message in the peer's local slot; the move itself
    // waits for the lockstep input below.
    EXPECT_EQ(a.walk->local.Get().first, "1_1_4_0");
    // The second peer has no button pressed, so its reaching command 1 shows that the choice
    // travelled through the relay.
    RunUntil([this] { return b.walk->Walk()->CommandId() == 1 && !b.walk->Walk()->Offered().empty() && !a.walk->Walk()->Offered().empty(); });
    EXPECT_EQ(b.walk->Walk()->PathIndex(), 1);
    // Compares the states alone, since the event lists differ by the first peer's missing
    // "buttons" entries.
    EXPECT_EQ(a.walk->Walk()->StateText(), b.walk->Walk()->StateText());
}

}  // namespace
}  // namespace battle::bigmap
