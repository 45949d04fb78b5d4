/*
 * Plays a record back without a network and checks that the simulation computes the recorded
 * values again. RunReplayFile reads the file and returns the result's code; ReplayMatch prepares
 * what the sessions share and runs them in order until one does not get through. Each session gets
 * a fresh world, has its recorded input fed in by StepRecordedTicks, and compares what the battle
 * or map reports through callbacks with the record, keeping the first mismatch. The room data and
 * several switches are process-wide and are put back at the end, so two replays must not overlap
 * in one process.
 */
#include "app/ReplayRunner.h"

#include <chrono>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>
#include <utility>

#include "app/BigMapPhase.h"
#include "app/RunBattle.h"
#include "app/RunContent.h"
#include "app/MatchClient.h"
#include "app/account/ClientStartupHooks.h"
#include "battle/match/RoomCustomDataManager.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "sim/input/SyncedData.h"
#include "sim/lockstep/Communicator.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/MyTandemManager.h"
#include "sim/physics/World.h"
#include "sim/replay/ReplayRecord.h"
#include "ui/framework/UIRoot.h"

namespace app {
namespace {

// The room as the recording peer saw it when the level's battle was built.
class ReplayRoom final : public sim::IRoomState {
public:
    // Holds the session by reference, so the record must outlive the room.
    ReplayRoom(const MatchRecord::Session& record, std::uint8_t localId) : record_(record), localId_(localId) {}
    bool InRoom() const override { return true; }
    std::vector<sim::RoomPlayer> PlayerList() const override {
        std::vector<sim::RoomPlayer> list;
        for (const auto& p : record_.players) list.push_back({p.id, p.name, p.id == localId_});
        return list;
    }
    bool HasSessionManager() const override { return false; }
    int RoleCount() const override { return static_cast<int>(record_.players.size()); }
    // The cast keeps the 32 bits of the seed: a recorded 4294967295 is handed out as -1.
    int RandomSeed() const override { return static_cast<int>(record_.seed); }
    std::int64_t StartTime() const override { return 0; }
    std::string SyncedDataSceneName() const override { return record_.sceneName; }
    sim::PlayerConnection GetPlayerConnection(std::uint8_t) const override { return sim::PlayerConnection::Normal; }
    std::optional<std::string> GetPlayerName(std::uint8_t) const override { return std::nullopt; }

private:
    const MatchRecord::Session& record_;
    std::uint8_t localId_;
};

// The room link of a replay: nothing this peer sends goes anywhere; what it hears comes from
// the record.
class ReplayCommunicator final : public sim::ICommunicator {
public:
    int RoundTripTime() override { return 0; }
    void OpRaiseEvent(std::uint8_t, std::span<const std::uint8_t>, bool, std::span<const int>) override {}
    void OpRaiseEventInThread(std::uint8_t, std::span<const std::uint8_t>, std::span<const int>) override {}
    void EventReceivedInThread(std::uint8_t, std::span<const std::uint8_t>) override {}
    // Listeners are dropped, so no room event can reach the lockstep this way; recorded input
    // comes in through Feed.
    void AddEventListener(sim::OnEventReceived, sim::OnEventReceived) override {}
    void Close() override {}
    bool IsRoomCommunicator() const override { return true; }
};

// Process-wide switches the replay must run without, put back afterwards.
class GlobalsScope {
public:
    // The old values are saved in the initialiser list, before the body overwrites them.
    GlobalsScope()
        : mode_(sim::ReplayRecord::replayMode), saving_(sim::ReplayRecord::IsSaveRecord), newServer_(sim::TandemManager::IsNewServer) {
        sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
        sim::ReplayRecord::IsSaveRecord = false;
        // Ticks are driven here, one a frame, not paced by a server clock.
        sim::TandemManager::IsNewServer = false;
    }
    ~GlobalsScope() {
        sim::ReplayRecord::replayMode = mode_;
        sim::ReplayRecord::IsSaveRecord = saving_;
        sim::TandemManager::IsNewServer = newServer_;
    }
    GlobalsScope(const GlobalsScope&) = delete;
    GlobalsScope& operator=(const GlobalsScope&) = delete;

private:
    sim::ReplayMode mode_;
    bool saving_;
    bool newServer_;
};

// A null out silences the report. The flush after each line keeps what was already reported if the
// process dies in the middle of a replay.
void Line(std::FILE* out, const std::string& text) {
    if (!out) return;
    std::fputs(text.c_str(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

// Hands a recorded tick's records to the lockstep as received ones.
bool Feed(sim::MyDefaultLockstep& lockstep, const MatchRecord::Tick& tick) {
    for (const auto& bytes : tick.records) {
        std::unique_ptr<sim::SyncedData> record = sim::SyncedData::pool().GetNew();
        std::size_t offset = 0;
        if (!record->DecodeStored(bytes, offset)) {
            // An unreadable record goes back to the pool, while a readable one is moved into the
            // lockstep. Records of the same tick that came before the unreadable one have already
            // been handed over, so the caller has to give up the session.
            sim::SyncedData::pool().GiveBack(std::move(record));
            return false;
        }
        lockstep.OnCustomEventDataReceivedSpecial(std::move(record));
    }
    return true;
}

// Runs the session's recorded ticks through the manager's lockstep, one a frame; false when a
// record cannot be read or a tick's records are missing (result.error says why). Stops at a
// mismatch, past the last recorded tick, or when nothing moves any more.
bool StepRecordedTicks(sim::MyTandemManager& manager, const MatchRecord::Session& session, const std::string& what,
                       engine::World& world, engine::ManualClock& clock, ReplayResult& result, const std::function<void()>& stepped) {
    // Needs at least one recorded tick; both callers turn an empty session away first.
    const int lastTick = session.ticks.back().tick;
    std::size_t next = 0;
    int idleFrames = 0;
    // Counts frames in a row without a tick. Each of them sleeps for at least a millisecond, so a
    // stuck replay gives up after a second or more.
    constexpr int kIdleFrames = 1000;
    // Building takes a few frames, then one tick a frame; a replay that stops moving ends.
    while (result.mismatchTick < 0 && idleFrames < kIdleFrames) {
        sim::MyDefaultLockstep* lockstep = manager.Lockstep();
        bool step = false;
        if (lockstep && manager.startState == sim::StartState::STARTED) {
            // Everyone announced its start on the recording peer: the room's go.
            if (lockstep->State() == sim::SimulationState::WAITING_PLAYERS) lockstep->Run();
            // Ticks() is the tick to run next. With 299 as the last recorded tick the loop ends at
            // 300, and the callers take a value above lastTick as a complete run.
            if (lockstep->Ticks() > lastTick) break;
            // Input has to be in the lockstep before the update that uses it. Since next only
            // moves forward, a frame in which the lockstep does not advance feeds nothing twice.
            while (next < session.ticks.size() && session.ticks[next].tick <= lockstep->Ticks()) {
                if (!Feed(*lockstep, session.ticks[next])) {
                    result.error = "an input record of tick " + std::to_string(session.ticks[next].tick) + " of " + what +
                                   " cannot be read";
                    return false;
                }
                ++next;
            }
            // The newest tick fed must be the one about to run. If the record holds ticks 0, 1 and
            // 3, nothing is fed at tick 2, the newest is still 1, and the replay stops with an
            // error instead of simulating a tick without its input.
            if (lockstep->State() == sim::SimulationState::RUNNING &&
                (next == 0 || session.ticks[next - 1].tick != lockstep->Ticks())) {
                result.error = "the record holds no input records for tick " + std::to_string(lockstep->Ticks()) + " of " + what +
                               ": the replay stopped there, before the recorded end (tick " + std::to_string(lastTick) + ")";
                return false;
            }
            step = lockstep->NewUpdate(true);
            if (step) {
                // Counted before stepped is called, so the observer's number includes this tick.
                // The total runs on over all sessions.
                ++result.ticksRun;
                stepped();
            }
        }
        idleFrames = step ? 0 : idleFrames + 1;
        // The frame finds the step's physics done, however busy the machine: a replay's pace
        // is its own. A frame without a step waits a little for the step jobs still running.
        if (lockstep) lockstep->WaitPhysics();
        if (!step) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Time moves by the same amount each frame, with or without a tick, so the world's time
        // follows from the number of frames and not from the machine's speed.
        clock.Advance(0.02);
        world.RunFrame();
    }
    // Also reached after a mismatch or after too many idle frames; the callers tell these apart by
    // mismatchTick and by the tick reached.
    return true;
}

// The loose assets folder as a world's asset store, as the client over loose files has it (the
// built atlases laid over it); the store's folder (links to the assets) goes with it.
class LooseAssets {
public:
    bool Open(const std::filesystem::path& assetsDir, std::string& error) {
        static int made = 0;
        // The process id keeps the folders of several processes apart, and the counter those of
        // one process: process 1234 makes replay-assets-1234-0, then replay-assets-1234-1.
        root_ = std::filesystem::temp_directory_path() / ("replay-assets-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
        // root_ is already set here, so a folder left half filled by a failed link is still
        // removed by the destructor.
        if (!LinkLooseAssets(root_, assetsDir, error, BuiltArt())) return false;
        store_.emplace(root_);
        return true;
    }
    ~LooseAssets() {
        if (root_.empty()) return;
        // With the error code remove_all reports a failure without throwing, which a destructor
        // must not do. It removes symbolic links themselves and not what they point to.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Valid only after Open has returned true; until then there is no store to refer to.
    const engine::AssetStore& Store() const { return *store_; }

private:
    std::filesystem::path root_;
    std::optional<engine::AssetStore> store_;
};

// What the closing line says about the end of the run. ReplayMatch passes the same object to each
// session, so it ends up describing the last one. A map has no hashes and sets lastHash to 0.
struct SessionEnd {
    std::string name;  // the level's, or the map's
    int lastTick = -1;
    std::uint64_t lastHash = 0;
};

// Plays one session of the adventure map's walk: the map built from the room as the recording
// peer built it, its recorded ticks, and the map's checksum of every recorded tick compared.
bool ReplayMapSession(const MatchRecord& record, std::size_t index, const std::string& assetsDir, const engine::AssetStore& store,
                      std::FILE* out, ReplayResult& result, SessionEnd& end) {
    const MatchRecord::Session& session = record.sessions[index];
    match::RoomCustomDataManager& roomData = match::RoomCustomDataManager::Instance();
    try {
        roomData.Deserialize(session.room);
        // Set after the room bytes are read, so that the session's own flag has the last word.
        roomData.developerMode = session.developerRoom;
    } catch (const std::exception& e) {
        result.error = "the room data of map session " + std::to_string(index) + " cannot be read: " + e.what();
        return false;
    }
    const std::string name = roomData.bigMapName.value_or("");
    Line(out, "map " + name + " " + std::to_string(index) + ": " + std::to_string(session.ticks.size()) + " ticks");
    if (name.empty()) {
        result.error = "the room of map session " + std::to_string(index) + " names no map";
        return false;
    }
    if (session.ticks.empty()) {
        result.error = "map " + name + " holds no ticks";
        return false;
    }
    std::map<int, std::string> checksums;
    for (const auto& c : session.checksums) checksums[c.tick] = c.value;

    // The clock, world and room are declared before the map that uses them, so on every return the
    // map is destroyed first.
    engine::ManualClock clock;
    engine::World world(clock);
    world.SetAssetStore(&store);
    ReplayRoom room(session, record.localId);
    sim::LockstepServices services;
    services.room = &room;
    services.makeRoomCommunicator = [] { return std::make_unique<ReplayCommunicator>(); };
    BigMapPhaseOptions options;
    options.sceneName = name;
    options.hud = false;
    std::unique_ptr<BigMapPhase> map;
    try {
        map = std::make_unique<BigMapPhase>(world, world.ActiveScene(), FolderContent(assetsDir), std::move(services), roomData,
                                            std::move(options));
    } catch (const std::exception& e) {
        result.error = "map " + name + " cannot be built: " + e.what();
        return false;
    }
    // Ticks without a recorded value are passed over. A later disagreement does not replace the
    // first one, whose tick also ends the loop in StepRecordedTicks once the current frame is
    // done.
    map->onChecksum = [&](int tick, const std::string& sum) {
        const auto it = checksums.find(tick);
        if (it == checksums.end()) return;
        ++result.checksumsCompared;
        if (it->second == sum || result.mismatchTick >= 0) return;
        result.mismatchSession = static_cast<int>(index);
        result.mismatchTick = tick;
        result.mismatchWhat = "checksum";
        Line(out, "mismatch " + name + " " + std::to_string(tick) + " checksum: replayed " + sum + ", recorded " + it->second);
    };
    const int lastTick = session.ticks.back().tick;
    // The empty callback means that a map's ticks are not shown to the caller's observer, though
    // they do count in ticksRun.
    const bool through = StepRecordedTicks(map->Manager(), session, "map " + name, world, clock, result, [] {});
    // No physics step may still be running when the map is destroyed below.
    sim::MyDefaultLockstep::WaitAllPhysics();
    const sim::MyDefaultLockstep* lockstep = map->Manager().Lockstep();
    const int reached = lockstep ? lockstep->Ticks() : 0;
    end.name = name;
    // The last tick run is one below the next one: reached 300 gives 299, and a map without a
    // lockstep gives -1.
    end.lastTick = reached - 1;
    end.lastHash = 0;
    // The lockstep pointer must not be used from here on, which is why the tick reached was copied
    // first.
    map.reset();
    // Tested before the tick reached, because a mismatch also stops the run early and must not be
    // reported as a replay that got stuck.
    if (!through || result.mismatchTick >= 0) return false;
    if (reached <= lastTick) {
        result.error = "the replay of map " + name + " stopped at tick " + std::to_string(reached) + ", before the recorded end (tick " +
                       std::to_string(lastTick) + ")";
        return false;
    }
    return true;
}

// Plays one level's session; false when it could not run through (result.error says why) or
// a value disagreed (result.mismatchTick).
bool ReplaySession(const MatchRecord& record, std::size_t index, const std::string& assetsDir, const engine::AssetStore& store,
                   std::FILE* out, const ReplayTicked& ticked, ReplayResult& result, SessionEnd& end) {
    const MatchRecord::Session& session = record.sessions[index];
    // Map sessions branch off before the level is looked up, since their level index means
    // nothing. For a level, at() throws on an index outside the list; a negative one becomes a
    // huge size_t and throws as well.
    if (session.map) return ReplayMapSession(record, index, assetsDir, store, out, result, end);
    const std::string level = record.levels.at(static_cast<std::size_t>(session.levelIndex));
    Line(out, "level " + level + " " + std::to_string(index) + ": " + std::to_string(session.ticks.size()) + " ticks");
    if (session.ticks.empty()) {
        result.error = "level " + level + " holds no ticks";
        return false;
    }
    // The recorded values are keyed by tick for the handlers below. If a tick were listed twice,
    // the later value would count.
    std::map<int, std::uint64_t> hashes;
    for (const auto& h : session.hashes) hashes[h.tick] = h.hash;
    std::map<int, std::string> checksums;
    for (const auto& c : session.checksums) checksums[c.tick] = c.value;
    std::map<int, std::string> stateChecksums;
    for (const auto& c : session.stateChecksums) stateChecksums[c.tick] = c.value;
    // Kept apart from result.checksumsCompared, which also counts the lockstep's checksums and
    // adds up over the sessions; the test at the end needs this session's state checksums alone.
    std::size_t stateChecksumsCompared = 0;

    // The room's shared data the battle is built from (the heroes' records among it).
    try {
        match::RoomCustomDataManager::Instance().Deserialize(session.room);
        match::RoomCustomDataManager::Instance().developerMode = session.developerRoom;
    } catch (const std::exception& e) {
        result.error = "the room data of level " + level + " cannot be read: " + e.what();
        return false;
    }

    engine::ManualClock clock;
    engine::World world(clock);
    // The client's world reads its templates (the popups', a talk's panels) from the content.
    world.SetAssetStore(&store);
    // The client's screens made the popups' root before its battle: a level's first popup (a
    // shop's, a talk's) finds one here too.
    (void)ui::UIRoot::Get();
    ReplayRoom room(session, record.localId);
    sim::LockstepServices services;
    services.room = &room;
    services.makeRoomCommunicator = [] { return std::make_unique<ReplayCommunicator>(); };
    RunOptions options;
    options.levels = record.levels;
    options.levelIndex = static_cast<std::size_t>(session.levelIndex);
    options.content = FolderContent(assetsDir);
    options.connected = [] { return false; };
    options.nameScene = true;  // as the client played it
    // Captured by reference in the options that move into the battle, so it has to be declared
    // before the battle and outlive it.
    bool sceneAsked = false;
    options.changeScene = [&sceneAsked](const battle::level::LevelChange&) { sceneAsked = true; };
    auto battle = std::make_unique<RunBattle>(world, world.ActiveScene(), std::move(services), std::move(options));

    // Shared by the three handlers below. One tick can fail in more than one of them, and the
    // first report is the one kept and printed.
    const auto mismatch = [&](int tick, const std::string& what, const std::string& replayed, const std::string& recorded) {
        if (result.mismatchTick >= 0) return;
        result.mismatchSession = static_cast<int>(index);
        result.mismatchTick = tick;
        result.mismatchWhat = what;
        Line(out, "mismatch " + level + " " + std::to_string(tick) + " " + what + ": replayed " + replayed + ", recorded " + recorded);
    };
    battle->onTick = [&](const app::BattleState& state, std::uint64_t hash) {
        const auto it = hashes.find(state.tick);
        if (it == hashes.end()) return;
        ++result.hashesCompared;
        if (it->second != hash) mismatch(state.tick, "hash", app::HashHex(hash), app::HashHex(it->second));
    };
    battle->onChecksum = [&](int tick, const std::string& md5) {
        const auto it = checksums.find(tick);
        if (it == checksums.end()) return;
        ++result.checksumsCompared;
        if (it->second != md5) mismatch(tick, "checksum", md5, it->second);
    };
    // Tells the battle at which ticks the record has a state checksum to compare. A version 2
    // record has none, so the answer is then false for every tick.
    battle->wantsStateChecksum = [&stateChecksums](int tick) { return stateChecksums.count(tick) != 0; };
    battle->onStateChecksum = [&](int tick, const std::string& md5) {
        const auto it = stateChecksums.find(tick);
        if (it == stateChecksums.end()) return;
        ++result.checksumsCompared;
        ++stateChecksumsCompared;
        if (it->second != md5) mismatch(tick, "checksum", md5, it->second);
    };

    const int lastTick = session.ticks.back().tick;
    // Hands the caller a summary after each tick. It runs inside StepRecordedTicks, before the
    // world's frame that follows the tick.
    const auto stepped = [&] {
        if (!ticked) return;
        const sim::World* physics = battle->Manager().Physics() ? battle->Manager().Physics()->GetWorld() : nullptr;
        ReplayTick t;
        t.ticksRun = result.ticksRun;
        t.session = index;
        // Reads the flag and clears it, so a scene change asked for since the previous summary
        // shows up in one summary and not in all later ones.
        t.levelChange = std::exchange(sceneAsked, false);
        t.bodies = physics ? physics->GetBodies().size() : 0;
        for (const app::HeroState& hero : battle->LastState().heroes) t.heroesAlive += hero.hp > 0 ? 1 : 0;
        ticked(t);
    };
    if (!StepRecordedTicks(battle->Manager(), session, "level " + level, world, clock, result, stepped)) return false;
    sim::MyDefaultLockstep::WaitAllPhysics();
    // The battle's last state and hash are copied out while it exists; it is destroyed a few lines
    // below.
    end.name = level;
    end.lastTick = battle->LastState().tick;
    end.lastHash = battle->LastHash();
    sim::MyDefaultLockstep* lockstep = battle->Manager().Lockstep();
    const int reached = lockstep ? lockstep->Ticks() : 0;
    battle.reset();
    if (result.mismatchTick >= 0) return false;
    if (reached <= lastTick) {
        result.error = "the replay of level " + level + " stopped at tick " + std::to_string(reached) +
                       ", before the recorded end (tick " + std::to_string(lastTick) + ")";
        return false;
    }
    // A recorded state checksum that was not compared must not pass as agreement: with one
    // recorded and none computed, 0 < 1 fails the session. With none recorded, 0 < 0 lets it
    // through. Missed hashes and lockstep checksums have no such test and show only in the printed
    // totals.
    if (stateChecksumsCompared < stateChecksums.size()) {
        result.error = "the replay of level " + level + " never reached the tick of a recorded state checksum";
        return false;
    }
    return true;
}

}  // namespace

ReplayResult ReplayMatch(const MatchRecord& record, std::FILE* out, const std::string& tablesDir, const ReplayTicked& ticked) {
    ReplayResult result;
    if (record.sessions.empty()) {
        result.error = "the record holds no levels";
        return result;
    }
    // The heroes' numbers come from the tables, as in the run.
    std::string tables = tablesDir;
    if (!LoadClientTables(tables, &result.error)) return result;
    // The assets folder is the parent of the tables folder: assets/tables gives assets. The path
    // must not end in a slash here, or parent_path would drop just the slash.
    const std::string assetsDir = std::filesystem::path(tables).parent_path().string();
    LooseAssets assets;
    if (!assets.Open(assetsDir, result.error)) return result;
    GlobalsScope globals;
    // The run was played under the start-up's game-logic settings.
    ApplyGameLogicSettings();
    // Saved before the first session overwrites the shared room data. A session that fails ends
    // the loop and does not return from here, so the data is put back in that case too.
    const std::vector<std::uint8_t> roomBefore = match::RoomCustomDataManager::Instance().Serialize();
    const bool developerBefore = match::RoomCustomDataManager::Instance().developerMode;

    // This counts sessions, so walks on the adventure map are included in the number of levels.
    Line(out, "replay: " + std::to_string(record.sessions.size()) + " levels, " +
                  std::to_string(record.sessions.front().players.size()) + " players");
    SessionEnd end;
    bool through = true;
    // A session that does not get through ends the run. Those that do are still independent of
    // each other: each is built from its own room data and seed, not from what the one before left
    // behind.
    for (std::size_t i = 0; i < record.sessions.size() && through; ++i) through = ReplaySession(record, i, assetsDir, assets.Store(), out, ticked, result, end);
    // The room's data as it was before the replay.
    match::RoomCustomDataManager::Instance().Deserialize(roomBefore);
    match::RoomCustomDataManager::Instance().developerMode = developerBefore;

    // Comes before the test of through, because a mismatch makes its session return false as well
    // and would otherwise look like a replay that could not run.
    if (result.mismatchTick >= 0) {
        result.code = ReplayResult::kMismatch;
        return result;
    }
    if (!through) return result;
    result.code = ReplayResult::kAgree;
    // Reached only when all sessions got through, so the totals contain no disagreement. If the
    // last session is a map, the final hash printed is that of the value 0.
    Line(out, "replayed " + std::to_string(result.ticksRun) + " ticks: " + std::to_string(result.hashesCompared) +
                  " hashes and " + std::to_string(result.checksumsCompared) + " checksums agree, final " + end.name + " " + std::to_string(end.lastTick) + " " +
                  app::HashHex(end.lastHash));
    return result;
}

int RunReplayFile(const std::string& path, std::FILE* out, std::FILE* err, const std::string& tablesDir) {
    std::string error;
    const auto record = MatchRecord::ReadFile(path, error);
    if (!record) {
        if (err) std::fprintf(err, "client: %s\n", error.c_str());
        return ReplayResult::kFailed;
    }
    const ReplayResult result = ReplayMatch(*record, out, tablesDir);
    // A mismatch adds nothing here, as its line already went to out; the caller sees it in the
    // returned code.
    if (result.code == ReplayResult::kFailed && err) std::fprintf(err, "client: replay of %s: %s\n", path.c_str(), result.error.c_str());
    return result.code;
}

}  // namespace app
