// The lockstep engine on its own: readiness, record stores, the physics task, checksums, and
// the room events it must not take from just anyone (or from malformed bytes).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>

#include "LockstepTestSupport.h"
#include "core/DevBuild.h"
#include "sim/input/ByteReader.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/replay/ReplayRecord.h"

namespace sim {
namespace {

using test::HoldablePhysics;
using test::LogRecorder;
using test::RecordingCallbacks;
using test::RecordingCommunicator;
using Bytes = std::vector<std::uint8_t>;
// The lockstep obeys event 195 by the build it is part of.
constexpr bool kDevBuild = GAME_DEV_BUILD != 0;

// Encodes one record the way a peer would send it. The tick is also stored as input value 1, so
// the record never has empty input.
Bytes RecordBytes(std::uint8_t owner, int tick, const std::string& scene, int mask = 0, bool drop = false,
                  std::uint8_t dropFrom = 0) {
    SyncedData r;
    r.Init(owner, tick, scene);
    r.activePlayer = mask;
    r.dropPlayer = drop;
    r.dropFromPlayerId = dropFrom;
    r.inputData.AddInt(1, tick);
    Bytes out;
    r.Encode(out);
    return out;
}

class Engine : public ::testing::Test {
protected:
    void SetUp() override { Make(true); }
    void Make(bool roomCommunicator, bool withPhysics = false) {
        // The lockstep holds a plain pointer to the communicator, so it must go before the next
        // line replaces that object. The member order below gives the same at the end of a test,
        // as the lockstep is declared last.
        lockstep.reset();
        communicator = std::make_unique<RecordingCommunicator>(roomCommunicator);
        MyDefaultLockstep::Options o;
        o.communicator = communicator.get();
        o.callbacks = &callbacks;
        o.physicsManager = withPhysics ? &physics : nullptr;
        lockstep = std::make_unique<MyDefaultLockstep>(std::move(o));
        // Records that name another scene are ignored, so this must match the name that Feed
        // writes.
        lockstep->curSceneName = "Level";
    }
    // Delivers a record as if its owner had sent it, so the sender and the owner are the same.
    // Tests that need them to differ call Receive themselves.
    void Feed(std::uint8_t owner, int tick, int mask = 0) {
        communicator->Receive(SendCode, RecordBytes(owner, tick, "Level", mask), owner);
    }

    LogRecorder log;
    RecordingCallbacks callbacks;
    HoldablePhysics physics;
    std::unique_ptr<RecordingCommunicator> communicator;
    std::unique_ptr<MyDefaultLockstep> lockstep;
};

TEST_F(Engine, WithNoActivePlayersEveryStepIsReady) {
    lockstep->ForceSetSimulationStateRunning();
    EXPECT_TRUE(lockstep->NewUpdate(true));
    EXPECT_TRUE(lockstep->NewUpdate(true));
    EXPECT_EQ(lockstep->Ticks(), 2);
    // With nobody to collect a mask from, each step is given -1.
    EXPECT_EQ(callbacks.masks, (std::vector<int>{-1, -1}));
}

TEST_F(Engine, RoomRecordsAreStoredFifteenTicksLaterAndTheFirstOfATickWins) {
    lockstep->AddPlayer(1, "a", true, 1, 0, 0);
    lockstep->ForceSetTicks(14);  // the next step is tick 15
    lockstep->ForceSetSimulationStateRunning();
    EXPECT_FALSE(lockstep->NewUpdate(true));
    // Sent for tick 0 and stored under 0 + 15 = 15, the tick the step above was refused for. The
    // second record has the same tick but mask 7; the step must still see 5.
    communicator->Receive(SendCode, RecordBytes(1, 0, "Level", 5), 1);
    Bytes second = RecordBytes(1, 0, "Level", 7);
    communicator->Receive(SendCode, second, 1);
    ASSERT_TRUE(lockstep->FindPlayer(1)->IsDataReady(15));
    EXPECT_EQ(lockstep->FindPlayer(1)->GetData(15)->activePlayer, 5);
    EXPECT_TRUE(lockstep->NewUpdate(true));
    EXPECT_EQ(callbacks.masks, std::vector<int>{5});
    // Simulated records are given back.
    EXPECT_FALSE(lockstep->FindPlayer(1)->IsDataReady(15));
}

TEST_F(Engine, OtherScenesUnknownOwnersAndDroppedOwnersAreIgnored) {
    lockstep->AddPlayer(1, "a", true, 1, 0, 0);
    lockstep->AddPlayer(2, "b", false, 2, 1, 0);
    lockstep->FindPlayer(2)->dropped = true;
    // One record for each reason to refuse: a scene that is not the current one, an owner who was
    // never added, and a player marked as dropped. None may reach a store.
    communicator->Receive(SendCode, RecordBytes(1, 0, "Other"), 1);
    communicator->Receive(SendCode, RecordBytes(9, 0, "Level"), 9);
    communicator->Receive(SendCode, RecordBytes(2, 0, "Level"), 2);
    EXPECT_EQ(lockstep->FindPlayer(1)->Controls().Count(), 0u);
    EXPECT_EQ(lockstep->FindPlayer(2)->Controls().Count(), 0u);
}

TEST_F(Engine, DropMarksCountOnlyFromLivePlayersAndNeverForTheLocalOne) {
    lockstep->AddPlayer(1, "me", true, 1, 0, 0);
    lockstep->AddPlayer(2, "b", false, 2, 1, 0);
    lockstep->AddPlayer(3, "c", false, 3, 2, 0);
    // Player 3 sends all three records. The first names a live player as the source of the mark
    // and counts. The second names 77, who is not a player. The third is aimed at the local
    // player. Only the first may raise a count.
    communicator->Receive(SendCode, RecordBytes(2, 0, "Level", 0, true, 3), 3);
    communicator->Receive(SendCode, RecordBytes(2, 1, "Level", 0, true, 77), 3);
    communicator->Receive(SendCode, RecordBytes(1, 0, "Level", 0, true, 3), 3);
    EXPECT_EQ(lockstep->FindPlayer(2)->dropCount, 1);
    EXPECT_EQ(lockstep->FindPlayer(1)->dropCount, 0);
}

TEST_F(Engine, AIPlayersAreAlwaysReadyWithOneEmptyRecord) {
    lockstep->AddPlayer(50, "bot", false, 1, 0, 1);
    lockstep->ForceSetSimulationStateRunning();
    EXPECT_TRUE(lockstep->NewUpdate(true));
    SyncedData* r = lockstep->FindPlayer(50)->GetData(123);
    EXPECT_EQ(r->tick, std::numeric_limits<std::int32_t>::min());
    EXPECT_TRUE(r->inputData.IsEmpty());
}

TEST_F(Engine, LastRecordModeReusesTheLatestRecord) {
    Make(false);
    callbacks.lastTick = true;
    lockstep->AddPlayer(1, "me", true, 1, 0, 0);
    lockstep->ForceSetSimulationStateRunning();
    // Reusing the latest record still needs a first one: with none received yet, the step is
    // refused. After that a single record carries both steps below.
    EXPECT_FALSE(lockstep->NewUpdate(true));
    communicator->special(SendCode, RecordBytes(1, 0, "Level"), 1);
    EXPECT_TRUE(lockstep->NewUpdate(true));
    EXPECT_TRUE(lockstep->NewUpdate(true));
    EXPECT_EQ(lockstep->Ticks(), 2);
}

TEST_F(Engine, AStepWithoutWaitingIsDeclinedWhileThePhysicsTaskRuns) {
    Make(true, true);
    lockstep->ForceSetSimulationStateRunning();
    // Set before the step starts, so its task is sure to stop inside the physics step.
    physics.Hold();
    ASSERT_TRUE(lockstep->NewUpdate(false));
    // Waits until the task has really entered the step. Without this the checks below would race
    // with the start of the task.
    physics.WaitInStep();
    EXPECT_FALSE(lockstep->isThreadFinish());
    // A declined step must leave no trace: the tick count and the recorded steps stay at one.
    EXPECT_FALSE(lockstep->NewUpdate(false));
    EXPECT_EQ(lockstep->Ticks(), 1);
    EXPECT_EQ(callbacks.steps.size(), 1u);
    // Must come before the next update, which waits for the task and would otherwise never return.
    physics.Release();
    EXPECT_TRUE(lockstep->NewUpdate(true));  // waits for the task
    // The second step's task may still be running, so it is joined before its counters are read.
    lockstep->WaitPhysics();
    EXPECT_EQ(physics.steps.load(), 2);
    EXPECT_EQ(physics.threadQueries.load(), 2);
    // The first step's after-physics work ran at the join of the second; the second's on poll.
    EXPECT_EQ(physics.mainQueries, 1);
    lockstep->PollAfterPhysics(0.0);
    EXPECT_EQ(physics.mainQueries, 2);
    // After-physics work is done once per step, so a second poll with nothing new adds nothing.
    lockstep->PollAfterPhysics(0.0);
    EXPECT_EQ(physics.mainQueries, 2);
}

TEST_F(Engine, ChecksumsGoOutEvery500thTick) {
    Make(true, true);
    std::vector<int> sentTicks;
    lockstep->onChecksumSent = [&](int tick, const std::string& hex) {
        sentTicks.push_back(tick);
        EXPECT_EQ(hex, Md5Hex(physics.text));
    };
    lockstep->ForceSetSimulationStateRunning();
    // Enough steps to take in tick 1000. The exact list below also shows that no checksum goes out
    // for tick 0, although 0 is a multiple of 500.
    for (int i = 0; i < 1001; ++i) ASSERT_TRUE(lockstep->NewUpdate(true));
    EXPECT_EQ(sentTicks, (std::vector<int>{500, 1000}));
    EXPECT_EQ(communicator->Take(CheckSumCode).size(), 2u);
}

TEST_F(Engine, ChecksumMismatchFlagsButTheSimulationGoesOn) {
    Make(true, true);
    lockstep->AddPlayer(1, "me", true, 1, 0, 0);
    lockstep->AddPlayer(2, "b", false, 2, 1, 0);
    lockstep->ForceSetSimulationStateRunning();
    for (int t = 0; t <= 500; ++t) {
        // Records are stored fifteen ticks after their own, so feeding t - 15 fills tick t just
        // before it is needed. For the first steps this means negative ticks, which must be
        // accepted too.
        Feed(1, t - 15);
        Feed(2, t - 15);
        ASSERT_TRUE(lockstep->NewUpdate(true));
    }
    SyncedInfo theirs;
    theirs.playerId = 2;
    theirs.sceneName = "Level";
    theirs.tick = 500;
    // The same text that this peer hashed, so the first checksum matches. The second is the hash
    // of another text for the same tick and must raise the flag.
    theirs.checksum = Md5Hex(physics.text);
    Bytes bytes;
    theirs.EncodeChecksum(bytes, false);
    communicator->Receive(CheckSumCode, bytes, 2);
    EXPECT_TRUE(lockstep->ChecksumOk());
    theirs.checksum = Md5Hex("something else");
    theirs.EncodeChecksum(bytes, false);
    communicator->Receive(CheckSumCode, bytes, 2);
    EXPECT_FALSE(lockstep->ChecksumOk());
    // A tick this peer has not computed yet is ignored.
    theirs.tick = 1000;
    theirs.EncodeChecksum(bytes, false);
    communicator->Receive(CheckSumCode, bytes, 2);
    EXPECT_TRUE(lockstep->ChecksumOk());
}

// ---- events that change the whole match ------------------------------------------------------

TEST_F(Engine, SimulationEventsAreObeyedOnlyFromActivePlayersOfThisLockstep) {
    lockstep->AddPlayer(1, "me", true, 1, 0, 0);
    lockstep->AddPlayer(2, "b", false, 2, 1, 0);
    lockstep->AddPlayer(50, "bot", false, 3, 2, 1);
    lockstep->ForceSetSimulationStateRunning();
    const Bytes pause = {AbstractLockstep::SIMULATION_CODE_PAUSE};
    const Bytes end = {AbstractLockstep::SIMULATION_CODE_END};

    struct Case {
        const char* who;
        int sender;
    };
    for (const Case& c : {Case{"a room member who is no lockstep player", 7}, Case{"an AI player id", 50},
                          Case{"a nonsense actor", -3}, Case{"a dropped player", 2}}) {
        // The player is marked as dropped only when its own case comes up, and the mark is taken
        // back after the loop so that player 2 can be obeyed there.
        if (c.sender == 2) lockstep->FindPlayer(2)->dropped = true;
        log.Clear();
        communicator->Receive(SimulationCode, end, c.sender);
        EXPECT_EQ(lockstep->State(), SimulationState::RUNNING) << c.who;
        // A refusal must be visible: the state stays the same, and a log line names the event.
        EXPECT_TRUE(log.Contains("event 197")) << c.who;
    }
    lockstep->FindPlayer(2)->dropped = false;
    communicator->Receive(SimulationCode, pause, 2);
    EXPECT_EQ(lockstep->State(), SimulationState::PAUSED);
    communicator->Receive(SimulationCode, Bytes{AbstractLockstep::SIMULATION_CODE_RUN}, 1);
    EXPECT_EQ(lockstep->State(), SimulationState::RUNNING);
    communicator->Receive(SimulationCode, Bytes{2}, 2);  // unknown value: ignored
    EXPECT_EQ(lockstep->State(), SimulationState::RUNNING);
    communicator->Receive(SimulationCode, end, 2);
    EXPECT_EQ(lockstep->State(), SimulationState::ENDED);
    // Just three callbacks for all the events above: the four refused ones and the unknown value 2
    // raised none.
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"paused", "unpaused", "ended"}));
}

TEST_F(Engine, DebugModeIsObeyedOnlyInADeveloperBuild) {
    std::vector<std::string> titles;
    lockstep->onEnterDebugMode = [&](const std::string& t) { titles.push_back(t); };
    Bytes tick;
    WriteI32(tick, 123);
    // The flag passed here says that this is no developer build, so the event is refused whatever
    // build the test runs in.
    lockstep->HandleUnsyncEvent(tick, false);
    EXPECT_FALSE(lockstep->IsDebugging());
    EXPECT_TRUE(log.Contains("not a developer build"));

    communicator->Receive(SendUnSyncCode, tick, 7);
    // Through the room the real build decides. The sender, 7, was never added as a player, and
    // that makes no difference here.
    EXPECT_EQ(lockstep->IsDebugging(), kDevBuild);
    if (kDevBuild) {
        EXPECT_EQ(titles, std::vector<std::string>{"不同步的帧：123"});
    }
    // Once only.
    lockstep->HandleUnsyncEvent(tick, true);
    // One title in either build, by different ways: a developer build entered debug mode at the
    // room event and ignores this call, while another build enters it only now, as the flag says
    // it may.
    EXPECT_EQ(titles.size(), kDevBuild ? 1u : 1u);
}

TEST_F(Engine, PauseModeTitleForTickMinusOne) {
    std::string title;
    lockstep->onEnterDebugMode = [&](const std::string& t) { title = t; };
    Bytes tick;
    // A tick of -1 marks a pause and not a frame out of step, so the title is a fixed text with no
    // number in it.
    WriteI32(tick, -1);
    lockstep->HandleUnsyncEvent(tick, true);
    EXPECT_EQ(title, "暂停模式");
}

TEST_F(Engine, MalformedEventsAreDroppedWithALogLine) {
    lockstep->AddPlayer(1, "me", true, 1, 0, 0);
    lockstep->AddPlayer(2, "b", false, 2, 1, 0);
    lockstep->ForceSetSimulationStateRunning();
    Bytes goodTwo = RecordBytes(2, 0, "Level");
    Bytes truncated = goodTwo;
    Bytes twoRecords = goodTwo;
    const Bytes more = RecordBytes(2, 1, "Level");
    // A whole record followed by one that lacks its last three bytes. The event must be dropped as
    // a whole, so the good first record may not be stored either; the count of 0 after the loop
    // checks that.
    twoRecords.insert(twoRecords.end(), more.begin(), more.end() - 3);
    truncated.pop_back();
    // The last four bytes are the length of the scene name, little-endian 0x7FFFFFFF, or
    // 2147483647, with no text after it. The length has to be checked against the bytes left
    // before anything is allocated or read.
    Bytes hugeScene = {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    Bytes checksum;
    {
        SyncedInfo info;
        info.playerId = 2;
        info.sceneName = "Level";
        info.tick = 500;
        info.checksum = "x";
        info.EncodeChecksum(checksum, false);
        checksum.resize(checksum.size() - 2);
    }
    struct Case {
        const char* what;
        std::uint8_t code;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"195 shorter than its tick", SendUnSyncCode, {1, 2}},
        {"196 without a scene name", SyncedGameStartCode, {2}},
        {"196 scene name count beyond the data", SyncedGameStartCode, {2, 9, 0, 0, 0, 'a'}},
        {"197 empty", SimulationCode, {}},
        {"198 truncated", CheckSumCode, checksum},
        {"199 truncated", SendCode, truncated},
        {"199 whose second record is truncated", SendCode, twoRecords},
        {"199 scene name count of 2 GiB", SendCode, hugeScene},
    };
    // Records taken from the pool while decoding must go back when the event is refused. The count
    // may grow, as new records can join the pool, but it may not shrink.
    const std::size_t freeBefore = SyncedData::pool().FreeCount();
    for (const Case& c : cases) {
        // Cleared for each case, so that the count of exactly one error belongs to this event
        // alone.
        log.Clear();
        EXPECT_NO_THROW(communicator->Receive(c.code, c.bytes, 2)) << c.what;
        EXPECT_EQ(log.Count(engine::LogType::Error), 1u) << c.what;
        EXPECT_EQ(lockstep->State(), SimulationState::RUNNING) << c.what;
        EXPECT_FALSE(lockstep->IsDebugging()) << c.what;
        EXPECT_FALSE(lockstep->FindPlayer(2)->sentSyncedStart) << c.what;
    }
    EXPECT_EQ(lockstep->FindPlayer(2)->Controls().Count(), 0u);
    EXPECT_GE(SyncedData::pool().FreeCount(), freeBefore);
    // A good record still goes through afterwards.
    communicator->Receive(SendCode, goodTwo, 2);
    EXPECT_EQ(lockstep->FindPlayer(2)->Controls().Count(), 1u);
}

TEST_F(Engine, StartAnnouncementsThenRun) {
    lockstep->AddPlayer(1, "me", true, 1, 0, 0);
    lockstep->AddPlayer(2, "b", false, 2, 1, 0);
    lockstep->Run();
    EXPECT_EQ(lockstep->State(), SimulationState::WAITING_PLAYERS);
    // The second argument is the time in seconds. The first call announces at 0.0, and the call at
    // 0.2 falls inside the half second before an announcement is repeated.
    lockstep->UpdateStart(false, 0.0);
    lockstep->UpdateStart(false, 0.2);  // within 0.5 s: no second announcement
    auto announced = communicator->Take(SyncedGameStartCode);
    ASSERT_EQ(announced.size(), 1u);
    SyncedInfo info;
    ASSERT_TRUE(info.DecodeStart(announced[0].bytes));
    EXPECT_EQ(info.playerId, 1);
    EXPECT_EQ(info.sceneName, "Level");
    // The announcements of both players come in through the room, the local player's own included.
    for (std::uint8_t id : {std::uint8_t{1}, std::uint8_t{2}}) {
        SyncedInfo start;
        start.playerId = id;
        start.sceneName = "Level";
        Bytes bytes;
        start.EncodeStart(bytes);
        communicator->Receive(SyncedGameStartCode, bytes, id);
    }
    // Only 0.3 s have passed, so the start does not wait for the next announcement to be due.
    lockstep->UpdateStart(false, 0.3);
    EXPECT_EQ(lockstep->State(), SimulationState::RUNNING);
    auto run = communicator->Take(SimulationCode);
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0].bytes, Bytes{AbstractLockstep::SIMULATION_CODE_RUN});
    // The run event is addressed to the other player only; the local lockstep has already changed
    // its own state.
    EXPECT_EQ(run[0].toPlayers, std::vector<int>{2});
    EXPECT_EQ(callbacks.events, std::vector<std::string>{"started"});
}

TEST_F(Engine, SendingFillsOneRecordForTickZero) {
    lockstep->AddPlayer(1, "me", true, 1, 0, 0);
    lockstep->UpdateData(0);
    auto sent = communicator->Take(SendCode);
    ASSERT_EQ(sent.size(), 1u);
    // A pool of its own, so that decoding here does not touch the shared one.
    SyncedDataPool pool;
    std::vector<std::unique_ptr<SyncedData>> records;
    ASSERT_TRUE(SyncedData::Decode(sent[0].bytes, records, pool));
    ASSERT_EQ(records.size(), 1u);
    // The record travels with the tick it was sent for. The fifteen ticks of delay are added where
    // it is received, not here.
    EXPECT_EQ(records[0]->tick, 0);
    EXPECT_EQ(records[0]->OwnerId(), 1);
    EXPECT_EQ(records[0]->sceneName, "Level");
    EXPECT_EQ(records[0]->inputData.GetInt(1), 1);
}

// A link that holds records back (its network thread stalled) and then lets them all go. The
// relay queues what arrives and takes one record per tick, giving a silent sender's tick an
// empty record. Two stalls leave no backlog there, nothing gathered is lost, and a press made
// during a stall goes out with the first record after it.
TEST_F(Engine, StallsOfTheLinkLeaveNoBacklogAtTheRelayAndLoseNoInput) {
    lockstep->AddPlayer(1, "me", true, 1, 0, 0);
    bool pressPending = false;
    // Called when input is gathered. The press is used up by the first record that takes it, so it
    // can appear in one record only and stays pending for as long as nothing is gathered.
    callbacks.localInput = [&](InputData& d) {
        if (!pressPending) return;
        d.AddByte(7, 2);
        pressPending = false;
    };
    std::deque<std::vector<std::uint8_t>> link;   // raised, not yet left this machine
    std::deque<std::vector<std::uint8_t>> relay;  // arrived, waiting for a tick
    std::size_t mostQueued = 0;
    std::vector<int> relayed;  // the gathered counter of every record the relay passed on
    std::vector<int> pressedIn;
    SyncedDataPool pool;
    for (int tick = 0; tick < 90; ++tick) {
        // The link stands still for ticks 10 to 29 and 45 to 69, and the presses at 15 and 50 fall
        // inside those spans.
        const bool stalled = (tick >= 10 && tick < 30) || (tick >= 45 && tick < 70);
        if (tick == 15 || tick == 50) pressPending = true;
        // Set before the update, as the lockstep asks it when deciding whether to gather. At tick
        // 10 the link is still empty, so record 11 is gathered and gets stuck; from tick 11 on the
        // link counts as holding.
        communicator->holding = !link.empty();
        lockstep->UpdateData(0);
        for (auto& e : communicator->Take(SendCode)) link.push_back(std::move(e.bytes));
        if (!stalled) {
            for (auto& b : link) relay.push_back(std::move(b));
            link.clear();
        }
        // Measured after the arrivals and before the relay takes its record, when the queue is at
        // its longest.
        mostQueued = std::max(mostQueued, relay.size());
        if (relay.empty()) continue;  // an empty record for this tick
        std::vector<std::unique_ptr<SyncedData>> records;
        ASSERT_TRUE(SyncedData::Decode(relay.front(), records, pool));
        relay.pop_front();
        ASSERT_EQ(records.size(), 1u);
        relayed.push_back(records[0]->inputData.GetInt(1));
        if (records[0]->inputData.HasByte(7)) pressedIn.push_back(relayed.back());
    }
    EXPECT_EQ(mostQueued, 1u);
    EXPECT_TRUE(relay.empty());
    ASSERT_EQ(static_cast<int>(relayed.size()), callbacks.sent) << "every gathered record reached the relay";
    // The counters must run 1, 2, 3 without a gap or a repeat, which shows that nothing gathered
    // was lost or sent twice.
    for (std::size_t i = 0; i < relayed.size(); ++i) EXPECT_EQ(relayed[i], static_cast<int>(i) + 1);
    // Ticks 0-10 gather 11 records, the link moves again at 30 and 70, ticks 31-45 gather 15.
    ASSERT_EQ(pressedIn.size(), 2u);
    // Record 11 is released during tick 30, after that tick's update was held back, so tick 31
    // gathers record 12 with the press in it. Ticks 31 to 45 gather records 12 to 26, and tick 71
    // gathers 27 = 12 + 15.
    EXPECT_EQ(pressedIn[0], 12) << "the first record after the first stall";
    EXPECT_EQ(pressedIn[1], 12 + 15);
    // Ticks 11 to 30 are 20 held sends, and ticks 46 to 70 are 25.
    EXPECT_TRUE(log.Contains("the room link held a record back for 20 sends"));
    EXPECT_TRUE(log.Contains("the room link held a record back for 25 sends"));
}

// Replay records: what the running players carry goes into the saved bytes, and only a
// recording saves.
class EngineReplay : public Engine {
protected:
    // Empty on purpose: the base version would build the lockstep before the test has chosen a
    // replay mode.
    void SetUp() override {}
    void TearDown() override {
        // Mode and saver are static and outlive the fixture, and the saver captures this object,
        // so both are reset for the tests that follow.
        ReplayRecord::replayMode = ReplayMode::NO_REPLAY;
        ReplayRecord::ReplayRecordSave = nullptr;
    }
    void MakeIn(ReplayMode mode) {
        ReplayRecord::replayMode = mode;
        Make(true);
        ReplayRecord::ReplayRecordSave = [this](std::span<const std::uint8_t> bytes, int n) {
            saved.emplace_back(bytes.begin(), bytes.end());
            players = n;
            return true;
        };
    }
    // Reads a four-byte length and then that many bytes, and moves the position past both. The
    // position must stand on a length, and the whole string must be present.
    static std::string StringAt(const Bytes& b, std::size_t& at) {
        std::int32_t n = 0;
        std::memcpy(&n, b.data() + at, 4);
        at += 4;
        std::string s(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at) + n);
        at += static_cast<std::size_t>(n);
        return s;
    }
    std::vector<Bytes> saved;
    int players = 0;
};

TEST_F(EngineReplay, RecordedPlayersCarryTheirTemplatePathAndPropertyConfig) {
    MakeIn(ReplayMode::RECORD_REPLAY);
    MyTDPlayer& a = lockstep->AddPlayer(3, "ann", true, 1, 0, 0);
    MyTDPlayer& b = lockstep->AddPlayer(7, "bob", false, 2, 1, 0);
    a.prefabPath = "Prefabs/Hero/Knight";
    a.propertyConfig = "1001";
    b.prefabPath = "Prefabs/Hero/Archer";
    b.propertyConfig = "1002";
    lockstep->SaveRecord();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(players, 2);
    const Bytes& bytes = saved[0];
    // Reading starts after the first 12 bytes, which this test does not check. Each player then
    // takes 44 bytes: 2 for id and index, 7 for the name, 23 for the path, 8 for the config and 4
    // for the ticks. With the local id that makes 13 + 88 = 101.
    std::size_t at = 12;
    EXPECT_EQ(bytes[at++], 3);  // local id
    struct Expected {
        std::uint8_t id, trueIndex;
        const char *name, *prefab, *config;
    };
    for (const Expected& e : {Expected{3, 1, "ann", "Prefabs/Hero/Knight", "1001"},
                              Expected{7, 2, "bob", "Prefabs/Hero/Archer", "1002"}}) {
        EXPECT_EQ(bytes[at++], e.id);
        EXPECT_EQ(bytes[at++], e.trueIndex);
        EXPECT_EQ(StringAt(bytes, at), e.name);
        EXPECT_EQ(StringAt(bytes, at), e.prefab);
        EXPECT_EQ(StringAt(bytes, at), e.config);
        at += 4;  // no ticks recorded
    }
    EXPECT_EQ(at, bytes.size());
}

// Regression: a record the saver refused was dropped without a word.
TEST_F(EngineReplay, ARefusedSaveIsReported) {
    MakeIn(ReplayMode::RECORD_REPLAY);
    ReplayRecord::ReplayRecordSave = [](std::span<const std::uint8_t>, int) { return false; };
    lockstep->AddPlayer(1, "me", true, 1, 0, 0);
    EXPECT_FALSE(lockstep->SaveRecord());
    EXPECT_TRUE(log.Contains("replay record not saved: the record saver refused it"));
    ReplayRecord::ReplayRecordSave = [](std::span<const std::uint8_t>, int) { return true; };
    // The refusal does not use up the record: the same lockstep can save it once a saver accepts.
    EXPECT_TRUE(lockstep->SaveRecord());
}

TEST_F(EngineReplay, PlaybackSavesNoRecord) {
    MakeIn(ReplayMode::LOAD_REPLAY);
    lockstep->replayRecord = std::make_shared<ReplayRecord>();  // as the manager gives it
    lockstep->AddPlayer(1, "me", true, 1, 0, 0);
    // True here means that nothing failed, not that something was saved; the empty list shows that
    // the saver was never called.
    EXPECT_TRUE(lockstep->SaveRecord());
    EXPECT_TRUE(saved.empty());
}

TEST(TickRecordStore, GrowsToSeparateTicksAndRefusesSpansBeyondItsBound) {
    TickRecordStore store;
    SyncedDataPool pool;
    // Ticks 0, 64 and 128 are equal modulo 64, so a small table indexed that way would put them on
    // one slot. 5000 asks for a much wider span, and -3 checks a tick below zero.
    for (int t : {0, 64, 128, 5000, -3}) {
        auto r = pool.GetNew();
        r->tick = t;
        ASSERT_TRUE(store.Insert(r)) << t;
    }
    // Looked up only after all the inserts, so records stored before the table grew must still be
    // found.
    for (int t : {0, 64, 128, 5000, -3}) EXPECT_NE(store.Find(t), nullptr) << t;
    EXPECT_EQ(store.Find(1), nullptr);
    auto far = pool.GetNew();
    // One full span away from tick 0, which is still stored, so the record must be refused.
    far->tick = 0 + static_cast<int>(TickRecordStore::kMaxTickSpan);
    EXPECT_FALSE(store.Insert(far));
    // A refused record stays with the caller; only a successful insert takes it over.
    EXPECT_NE(far, nullptr);
    EXPECT_NE(store.Remove(64), nullptr);
    EXPECT_EQ(store.Find(64), nullptr);
    store.Clear(pool);
    EXPECT_EQ(store.Count(), 0u);
}

}  // namespace
}  // namespace sim
