// The party's walk on two peers: each peer's local player sends its other messages through the
// input record, both peers read every player's record on every tick, and only the deciding
// player's offered choices steer the party. The peers must agree on every tick.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "BigMapTestMaps.h"
#include "battle/bigmap/BigMapWalk.h"
#include "platform/log/Logger.h"

namespace battle::bigmap {
namespace {

// The exact times in the expected events fall on multiples of this tick, counted from 10000.
constexpr int64_t kTickMs = 50;

// One client with its own map, random source and input record. The walk works on this peer's map
// and rng, which are declared before it and so are destroyed after it. The remaining fields
// collect what the services are told.
struct WalkPeer {
    int localId = 0;
    BigMapData map;
    engine::Random rng;
    std::unique_ptr<BigMapWalk> walk;
    std::vector<BigMapCharacter> characters;
    std::string localMessage;
    int localTick = 0;
    std::vector<std::string> events;
    std::vector<BigMapLevelEntry> entered;
    std::vector<PathChoice> buttons;
    std::string levelMessage;
    std::string levelScene;
};

class BigMapWalkPeers : public ::testing::Test {
protected:
    void SetUp() override {
        test::LoadSampleTables();
        // The filter is static and outlasts a test, which is why TearDown sets it back to Log.
        engine::Logger::SetFilter(engine::LogType::Exception);
    }
    void TearDown() override { engine::Logger::SetFilter(engine::LogType::Log); }

    // Generates one map and gives each peer a copy, so that the peers start alike. It appends to
    // peers, so a test that calls it again has to clear them first.
    void Make(std::vector<int> ids, int seed = 31) {
        players = ids;
        BigMapData generated;
        engine::Random g;
        ASSERT_FALSE(GenerateMap(generated, test::SampleSettings(), test::SampleRoom(seed, static_cast<int>(ids.size())), g));
        for (int id : ids) {
            auto p = std::make_unique<WalkPeer>();
            p->localId = id;
            p->map = generated;
            p->characters.resize(ids.size());
            // The callbacks keep this pointer after p has moved into peers; the move passes on
            // ownership and leaves the object at its address.
            WalkPeer* raw = p.get();
            BigMapWalkServices s;
            s.setLocalOtherMessage = [this, raw](const std::string& m) {
                raw->localMessage = m;
                // A message set before the first tick is stamped 1 as well, which leaves 0 to a
                // peer that has sent nothing.
                raw->localTick = std::max(1, tick);
            };
            // The callbacks read the fixture's fields at each call, so a test can still change
            // decider, portalAnimates or enteredScenes after Make.
            s.smallestAndActiveId = [this] { return decider; };
            s.isArbitrationPlayer = [this, raw] { return raw->localId == decider; };
            s.lockstepPlayers = [this] {
                // Lockstep indices start at 1 and follow the order of players, whatever the ids
                // are.
                std::vector<int> idx;
                for (std::size_t i = 0; i < players.size(); ++i) idx.push_back(static_cast<int>(i) + 1);
                return idx;
            };
            s.activeSceneName = [] { return std::string("BigMapTest"); };
            s.enteredScenes = [this] { return enteredScenes; };
            s.onHidePathBtn = [this, raw] { raw->events.push_back(At("hide")); };
            s.onShowPathBtn = [this, raw](const std::vector<PathChoice>& c) {
                raw->buttons = c;
                raw->events.push_back(At("buttons " + std::to_string(c.size())));
            };
            s.onShowLevelInfo = [this, raw](const std::string& scene, const std::string& message, const Cell& c) {
                raw->levelScene = scene;
                raw->levelMessage = message;
                raw->events.push_back(At("level " + scene + " " + CellText(c)));
            };
            s.onPlayerSelect = [this, raw](int i) { raw->events.push_back(At("select " + std::to_string(i))); };
            s.showCardPackage = [this, raw](double) { raw->events.push_back(At("cards shown")); };
            s.hideCardPackage = [this, raw] { raw->events.push_back(At("cards hidden")); };
            s.portalAnimates = [this](const Cell&) { return portalAnimates; };
            // Entries are kept out of events on purpose: only the deciding peer gets one, and
            // events must be equal on all peers.
            s.enterLevel = [raw](const BigMapLevelEntry& e) {
                raw->entered.push_back(e);
            };
            p->walk = std::make_unique<BigMapWalk>(p->map, s, p->rng);
            peers.push_back(std::move(p));
        }
    }
    std::string At(const std::string& what) const { return std::to_string(now) + " " + what; }

    // Each peer draws scenes by itself, so all of them need the same seed. The caller's seed is
    // overwritten; a test that varies it calls the walk's own Begin.
    void Begin(BigMapStart start) {
        start.randomSeed = 77;
        for (auto& p : peers) p->walk->Begin(start, now);
    }
    // One lockstep tick: every player's record (its last message and stamp) to every peer.
    void Step() {
        ++tick;
        now += kTickMs;
        // The records are copied before any peer runs. A message that a peer sets during this tick
        // is therefore read on the next one, by all peers alike.
        std::vector<std::pair<int, std::string>> records;
        for (auto& p : peers) records.emplace_back(p->localTick, p->localMessage);
        for (auto& p : peers) {
            // The walk ticks before the records are read, so what a command changes is first seen
            // by Tick one step later.
            p->walk->Tick(now);
            for (std::size_t i = 0; i < players.size(); ++i) {
                p->characters[i].Read(*p->walk, players[i], static_cast<int>(i) + 1, records[i].first, records[i].second);
            }
        }
        ExpectPeersAgree();
    }
    // Runs whole ticks: 1400 ms is 28 of them, and a length that is no multiple of 50 is rounded
    // up.
    void RunFor(int64_t ms) {
        const int64_t end = now + ms;
        while (now < end) Step();
    }
    // Compares state and timed events with the first peer's. Local messages and entered levels are
    // left out, as they may differ between peers. With one peer there is nothing to compare.
    void ExpectPeersAgree() {
        for (std::size_t i = 1; i < peers.size(); ++i) {
            ASSERT_EQ(peers[i]->walk->StateText(), peers[0]->walk->StateText()) << "tick " << tick;
            ASSERT_EQ(peers[i]->events, peers[0]->events) << "tick " << tick;
        }
    }
    // The message stays in the peer's record until it is replaced, so every later tick reads the
    // same text and stamp again.
    void Send(std::size_t peer, const std::string& message) {
        peers[peer]->localMessage = message;
        peers[peer]->localTick = std::max(1, tick);
    }
    BigMapWalk& Walk(std::size_t peer = 0) { return *peers[peer]->walk; }

    std::vector<int> players;
    // A player id, compared with localId, not a lockstep index.
    int decider = 1;
    int tick = 0;
    int64_t now = 10000;
    bool portalAnimates = false;
    std::vector<std::string> enteredScenes;
    std::vector<std::unique_ptr<WalkPeer>> peers;
};

// The path and position name the cell where the party starts. Map cells are the sample's cells
// moved by 30 columns, so path 0, position 0 is {30, 0}, held in moveNodeInfo as a flat x, y pair.
BigMapStart Plain(int path = 0, int pos = 0) {
    BigMapStart s;
    s.pathIndex = path;
    s.pathPosIndex = pos;
    s.showAnimation = false;
    s.moveNodeInfo = {30, 0};
    s.serverGameStartBeginMs = 10000;
    return s;
}

TEST_F(BigMapWalkPeers, TheDecidersChoicesWalkThePartyAlikeOnBothPeers) {
    Make({1, 2});
    Begin(Plain());
    RunFor(1400);
    ASSERT_EQ(peers[0]->buttons.size(), 2u);
    // A move reads as 1, path, position to walk to, command id. The party stands at position 3 of
    // path 0, so both offers name position 4, and no command has been taken yet.
    EXPECT_EQ(peers[0]->buttons[0].message, "1_0_4_0");
    EXPECT_EQ(peers[0]->buttons[1].message, "1_1_4_0");
    EXPECT_EQ(peers[0]->buttons[1].objectName, "34_1");
    EXPECT_EQ(peers[0]->buttons[1].direction, 1);
    EXPECT_EQ(Walk().PartyCell(), (Cell{33, 0}));
    // Both tap on the same tick, the second player another way: the decider's choice counts.
    Send(0, peers[0]->buttons[1].message);
    Send(1, peers[1]->buttons[0].message);
    RunFor(2000);
    EXPECT_EQ(Walk().CommandId(), 1);
    EXPECT_EQ(Walk().PathIndex(), 1);
    EXPECT_EQ(Walk().PartyCell(), (Cell{30, 0} + test::SampleLayout().paths[1][6]));
    ASSERT_EQ(peers[0]->buttons.size(), 2u);
    // The first accepted move raised the command id, so the offers at the second junction end in
    // 1.
    EXPECT_EQ(peers[0]->buttons[1].message, "1_2_7_1");
    Send(0, peers[0]->buttons[1].message);
    RunFor(2000);
    // The third path crosses the first one's level cell and stops there.
    EXPECT_EQ(Walk().PartyCell(), (Cell{30, 0} + test::SampleLayout().paths[2][8]));
    EXPECT_TRUE(Walk().AtLevel());
    // Path 1 and position 6 still name the junction the party left, {36, 2}, while 36_0 is the
    // cell where it stands. The moved cells are a flat list of x, y pairs.
    EXPECT_EQ(Walk().StateText(),
              "path 1 pos 6 cmd 2 at 36_0 walking 0 levels 5 moved 30 0 31 0 32 0 33 0 34 1 35 2 36 2 36 1 36 0 offered level 1 "
              "selected");
}

// The first two messages are valid offers and would move the party if the decider sent them. The
// rest are broken in one part or, as 2_0, enter a level where there is none.
TEST_F(BigMapWalkPeers, AnotherPlayersCommandsChangeNothing) {
    Make({1, 2});
    Begin(Plain());
    RunFor(1400);
    const std::string before = Walk().StateText();
    for (const char* m : {"1_1_4_0", "1_0_4_0", "1_0_4_x", "1_0_4_", "2_0", "1_a_4_0"}) {
        Send(1, m);
        RunFor(200);
        EXPECT_EQ(Walk().StateText(), before) << m;
        EXPECT_EQ(peers[0]->localMessage, "") << "a non-decider's broken move makes nobody resend: " << m;
    }
}

TEST_F(BigMapWalkPeers, TheDecidersMoveWithABrokenIdCountsAsIdZeroAndIsResentAsKeepingToThePath) {
    Make({1, 2});
    Begin(Plain());
    RunFor(1400);
    // The broken id is read as 0, which equals the current command id, so the move to path 1 is
    // still accepted.
    Send(0, "1_1_4_x");
    Step();
    // Every peer puts the keep-on-path move in its own input, then takes the move as id 0.
    EXPECT_EQ(peers[0]->localMessage, "1_0_4_0");
    EXPECT_EQ(peers[1]->localMessage, "1_0_4_0");
    EXPECT_EQ(Walk().CommandId(), 1);
    // By now each record holds 1_0_4_0. Its id 0 is behind the current 1, so it can't turn the
    // party back to path 0.
    RunFor(1000);
    EXPECT_EQ(Walk().CommandId(), 1) << "the resent copy carries the old id";
    EXPECT_EQ(Walk().PathIndex(), 1);
    EXPECT_EQ(Walk().PartyCell(), (Cell{36, 2}));
}

TEST_F(BigMapWalkPeers, MovesThatWereNotOfferedAreIgnored) {
    Make({1, 2});
    Begin(Plain());
    RunFor(1400);
    const std::string before = Walk().StateText();
    // In turn: a path that doesn't part here, a position too far on, the junction itself, a path
    // beyond the three, a negative path, the right move with an id one ahead, and a level entry
    // without a level.
    for (const char* m : {"1_2_7_0", "1_0_9_0", "1_0_3_0", "1_7_0_0", "1_-1_0_0", "1_1_4_1", "2_0"}) {
        Send(0, m);
        RunFor(200);
        EXPECT_EQ(Walk().StateText(), before) << m;
    }
    // While walking nothing is offered at all.
    Send(0, "1_0_4_0");
    Step();
    // Path, position and id 1 would all fit the state after the first move; it is refused because
    // the offers are gone once the party walks.
    Send(0, "1_1_4_1");
    RunFor(300);
    EXPECT_EQ(Walk().CommandId(), 1);
    EXPECT_EQ(Walk().PathIndex(), 0);
}

TEST_F(BigMapWalkPeers, TheMoveRepeatedOnEveryTickActsOnceAndTheLateDefaultIsStale) {
    Make({1, 2});
    Begin(Plain());
    RunFor(1400);
    Send(0, "1_1_4_0");
    RunFor(1000);  // the same text and stamp on every tick
    EXPECT_EQ(Walk().CommandId(), 1);
    // The first junction's default still carries id 0 and is refused at id 1. The second
    // junction's default carries id 1, keeps to path 1 and leads three cells on, from position 6
    // to the level at position 9.
    RunFor(61000);  // the first arrival's default choice comes with the old id
    EXPECT_EQ(Walk().PathIndex(), 1);
    EXPECT_EQ(Walk().CommandId(), 2) << "the second junction's own default was taken";
    EXPECT_EQ(Walk().PartyCell(), (Cell{30, 0} + test::SampleLayout().paths[1][9]));
}

// The minute counts from the arrival at the junction, not from Begin, so 60400 ms after Begin is
// still too early. Both clients write the default into their own record, but the decider's is the
// one that counts.
TEST_F(BigMapWalkPeers, WithoutAChoiceEveryClientKeepsToThePathAfterAMinute) {
    Make({1, 2});
    Begin(Plain());
    RunFor(1400);
    RunFor(59000);
    EXPECT_EQ(Walk().CommandId(), 0);
    RunFor(1500);
    EXPECT_EQ(peers[1]->localMessage, "1_0_4_0");
    EXPECT_EQ(Walk().CommandId(), 1);
    EXPECT_EQ(Walk().PathIndex(), 0);
}

TEST_F(BigMapWalkPeers, AWalkFromAJunctionMovesNoCellAndArrivesAfterAQuarterSecond) {
    Make({1, 2});
    // Position 3 is the junction itself, so there is no cell to walk. The buttons come 750 ms
    // after Begin, and the moved cells keep just the starting pair.
    Begin(Plain(0, 3));
    RunFor(500);
    EXPECT_TRUE(peers[0]->events.empty());
    RunFor(250);
    ASSERT_EQ(peers[0]->events.size(), 1u);
    EXPECT_EQ(peers[0]->events[0], "10750 buttons 2");
    EXPECT_EQ(Walk().MoveNodeInfoCopy(), (std::vector<int32_t>{30, 0}));
}

// From position 4 the party walks to the level at position 6. An entry reads as 2 and the command
// id, and like a move it raises the id when accepted.
TEST_F(BigMapWalkPeers, TheDecidersEntryEntersTheLevelAndOnlyItsClientChangesTheScene) {
    Make({1, 2});
    Begin(Plain(0, 4));
    RunFor(1500);
    ASSERT_TRUE(Walk().AtLevel());
    EXPECT_EQ(peers[0]->levelMessage, "2_0");
    Send(1, "2_0");
    RunFor(200);
    EXPECT_TRUE(Walk().AtLevel()) << "the other player's entry is ignored";
    Send(0, peers[0]->levelMessage);
    RunFor(200);
    EXPECT_FALSE(Walk().AtLevel());
    EXPECT_EQ(Walk().CommandId(), 1);
    // Entering takes the level out of the map, which leaves four of the sample's five. Its reward
    // stays in levelRewardDic, where the entry's reward is checked against it.
    EXPECT_EQ(peers[0]->map.levelDic.Count(), 4u);
    ASSERT_EQ(peers[0]->entered.size(), 1u);
    EXPECT_TRUE(peers[1]->entered.empty());
    const BigMapLevelEntry& e = peers[0]->entered[0];
    // The target is a path and a position packed into a Cell, here path 0, position 6, and not a
    // cell of the board.
    EXPECT_EQ(e.target, (Cell{0, 6}));
    EXPECT_EQ(e.reward, *peers[0]->map.levelRewardDic.Find({36, 0}));
    // The second peer never enters, yet it drew the same scene from the same seed.
    EXPECT_EQ(e.sceneName, peers[1]->levelScene);
}

// The boss stands on the last cell of path 1, position 13, three cells from the start. Its target
// {-1, -1} names no path or position.
TEST_F(BigMapWalkPeers, ABossRecordsNoReturnAndWaitsOnlyForAnAnimatedPortal) {
    for (bool animated : {false, true}) {
        peers.clear();
        portalAnimates = animated;
        Make({1, 2});
        Begin(Plain(1, 10));
        RunFor(1500);
        ASSERT_TRUE(Walk().AtLevel());
        Send(0, peers[0]->levelMessage);
        // The first step reads the entry, the second lets the walk tick with it. Without an
        // animation that is enough to enter; with one the entry must still be pending here.
        Step();
        Step();
        EXPECT_EQ(peers[0]->entered.size(), animated ? 0u : 1u) << animated;
        RunFor(1200);
        ASSERT_EQ(peers[0]->entered.size(), 1u) << animated;
        EXPECT_EQ(peers[0]->entered[0].target, (Cell{-1, -1}));
        EXPECT_EQ(peers[0]->entered[0].sceneName, "Test_Boss_1");
    }
}

// The row for level type 1 also lists Test_PKMode_1 with a weight of 300 in 1000. Over 24 seeds
// the other two names must both turn up and this one must not.
TEST_F(BigMapWalkPeers, OnePlayerNeverDrawsAPvpSceneAndUsedUpRowsFallBackAlike) {
    std::set<std::string> drawn;
    for (int seed = 1; seed <= 24; ++seed) {
        peers.clear();
        Make({1}, seed);
        BigMapStart s = Plain(0, 4);
        for (auto& p : peers) {
            // Calls the walk directly, because the fixture's Begin would replace the seed with 77
            // and each round would draw from the same one.
            s.randomSeed = seed;
            p->walk->Begin(s, now);
        }
        RunFor(1500);
        drawn.insert(peers[0]->levelScene);
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"Test_Level_1", "Test_Level_2"}));
    peers.clear();
    // These are both scenes of the row for type 3, the level at position 11 of path 0. With none
    // left unused, the draw still has to give a scene, and the same one on both peers.
    enteredScenes = {"Test_Elite_1", "Test_Elite_2"};
    Make({1, 2});
    Begin(Plain(0, 7));
    RunFor(1500);
    EXPECT_EQ(peers[0]->levelScene, "Test_Elite_1");
    EXPECT_EQ(peers[1]->levelScene, "Test_Elite_1");
}

// Alone there is no time limit: after 30 s the cards are still shown. The confirmation is read on
// the next tick, at 40050, and the hiding and the walk are timed from there.
TEST_F(BigMapWalkPeers, TheCardPackageStepWaitsForTheConfirmationAlone) {
    Make({1});
    BigMapStart s = Plain();
    s.showAnimation = true;
    Begin(s);
    RunFor(30000);
    EXPECT_EQ(peers[0]->events, (std::vector<std::string>{"10000 cards shown"}));
    Send(0, "7");
    RunFor(11000);
    EXPECT_EQ(peers[0]->events, (std::vector<std::string>{"10000 cards shown", "40050 select 1", "48050 cards hidden", "50900 buttons 2"}))
        << "hidden 8 s after the last choice, walking 2 s after";
}

// The limit is 10.5 s plus the 2 s intro, so player 1, who never confirms, is counted as having
// chosen at 22500. Player 2's early choice doesn't shorten the wait.
TEST_F(BigMapWalkPeers, TogetherTheCardPackageStepEndsByItselfAfterTenAndAHalfSecondsAndTheIntro) {
    Make({1, 2});
    BigMapStart s = Plain();
    s.showAnimation = true;
    s.longMap = true;
    s.longMapIntroSeconds = 2.0;
    Begin(s);
    Send(1, "7");
    RunFor(13000);
    EXPECT_EQ(peers[0]->events, (std::vector<std::string>{"10000 cards shown", "10050 select 2", "22500 select 1"}));
    // Sent at 23000, after the last choice. If it counted again, the cards would be hidden 8 s
    // after it was read, at 31050, and not at 30500.
    Send(1, "7");  // a second confirmation counts once
    RunFor(11000);
    EXPECT_EQ(peers[0]->events.back(), "33350 buttons 2");
    const std::size_t n = peers[0]->events.size();
    EXPECT_EQ(peers[0]->events[n - 2], "30500 cards hidden");
}

// No card event appears although showAnimation is set, since the chosen package takes precedence.
// The walk takes 850 ms after the first second, which gives 11850.
TEST_F(BigMapWalkPeers, APassedLevelOrAChosenPackageSkipsTheCards) {
    Make({1, 2});
    BigMapStart s = Plain();
    s.showAnimation = true;
    s.newCardPackageChosen = true;
    Begin(s);
    RunFor(2000);
    EXPECT_EQ(peers[0]->events, (std::vector<std::string>{"11850 buttons 2"})) << "1 s, then three cells and the slack";
}

// The index is the lockstep index, which starts at 1. The direction depends on the change of row:
// 0 when it rises, 1 when it stays, 2 when it falls.
TEST(BigMapWalkParts, FiguresStandByTheirLockstepIndexAndTurnByTheRow) {
    EXPECT_EQ(BigMapCharacter::LocalPosition(1), (engine::Vector3{-0.026f, 0.548f, 0.0f}));
    EXPECT_EQ(BigMapCharacter::LocalPosition(3), (engine::Vector3{0.681f, 0.251f, 0.0f}));
    EXPECT_EQ(BigMapCharacter::LocalPosition(7), (engine::Vector3{-0.726f, 0.298f, 0.0f}));
    EXPECT_EQ(BigMapWalk::CharacterDirection({1, 0}, {2, 1}), 0);
    EXPECT_EQ(BigMapWalk::CharacterDirection({1, 0}, {2, 0}), 1);
    EXPECT_EQ(BigMapWalk::CharacterDirection({1, 0}, {1, -1}), 2);
    EXPECT_DOUBLE_EQ(BigMapWalk::CalculateSetMoveSpriteInsertTime(3), 0.7);
}

}  // namespace
}  // namespace battle::bigmap
