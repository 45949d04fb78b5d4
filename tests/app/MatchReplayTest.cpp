// Recorded runs played back headless: the committed regression run replays with every hash and
// checksum equal, level after level; a record tampered with fails at the level and tick it
// changed; damaged files are refused with a reason.
//
// The regression run (data/regression.replay, two levels) was recorded over the devserver by
// `scripts/match.sh --ticks 2600 --record`. A change that alters the battle's simulation on
// purpose records it again; any other change must leave it replaying.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "app/ClientPanels.h"
#include "app/MatchRecord.h"
#include "app/ReplayRunner.h"
#include "battle/characters/InputRecord.h"
#include "common/LogCapture.h"
#include "sim/input/SyncedData.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/SpriteManager.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string RegressionPath() {
    const char* dir = std::getenv("GAME_SOURCE_DIR");
    return std::string(dir ? dir : ".") + "/tests/app/data/regression.replay";
}

class MatchReplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        auto read = MatchRecord::ReadFile(RegressionPath(), error);
        ASSERT_TRUE(read) << error;
        record_ = new MatchRecord(std::move(*read));
    }
    static void TearDownTestSuite() {
        delete record_;
        record_ = nullptr;
    }
    static const MatchRecord& Recorded() { return *record_; }

    // The tick entry of the session for t.
    static MatchRecord::Tick& TickOf(MatchRecord::Session& s, int t) {
        for (auto& tick : s.ticks) {
            if (tick.tick == t) return tick;
        }
        throw std::runtime_error("no tick " + std::to_string(t));
    }
    // A tick well inside the session.
    static int MiddleTick(const MatchRecord::Session& s) { return s.ticks[s.ticks.size() / 2].tick; }

private:
    static inline MatchRecord* record_ = nullptr;
};

TEST_F(MatchReplay, RecordedRunReplaysLevelAfterLevelWithEveryHashAndChecksumEqual) {
    const MatchRecord& m = Recorded();
    ASSERT_GE(m.sessions.size(), 2u);
    std::size_t ticks = 0;
    std::size_t checksums = 0;
    for (std::size_t i = 0; i < m.sessions.size(); ++i) {
        const MatchRecord::Session& s = m.sessions[i];
        EXPECT_EQ(s.levelIndex, static_cast<int>(i));
        EXPECT_EQ(s.players.size(), 2u);
        ticks += s.ticks.size();
        // Every level carries its last tick's checksum, whether or not a lockstep checksum came.
        EXPECT_EQ(s.stateChecksums.size(), 1u);
        checksums += s.checksums.size() + s.stateChecksums.size();
    }
    // Every level is a session of its own: its own lockstep scene name.
    EXPECT_NE(m.sessions[0].sceneName, m.sessions[1].sceneName);
    const ReplayResult r = ReplayMatch(m, nullptr);
    ASSERT_EQ(r.code, ReplayResult::kAgree) << r.error << " at " << r.mismatchSession << " " << r.mismatchTick << " " << r.mismatchWhat;
    EXPECT_EQ(r.ticksRun, static_cast<int>(ticks));
    // Every recorded hash of a replayed tick was compared, and every checksum.
    EXPECT_GE(r.hashesCompared, static_cast<int>(ticks));
    EXPECT_EQ(r.checksumsCompared, static_cast<int>(checksums));
}

// With the client's panels known, the first level's popups (the shop's select popup, the pick-up
// toasts) are built from the content's templates as in the client: none is refused, the toast
// popup is made, and every value still agrees.
TEST_F(MatchReplay, TheRunsPopupsAreBuiltFromTheContentsTemplates) {
    RegisterClientPanels();
    testcommon::LogCapture log;
    MatchRecord m = Recorded();
    m.sessions.resize(1);
    const ReplayResult r = ReplayMatch(m, nullptr);
    ASSERT_EQ(r.code, ReplayResult::kAgree) << r.error;
    for (const auto& [type, message] : log.Entries()) {
        for (const char* refused : {"no popup template", "did not open", "not shown"}) {
            EXPECT_EQ(message.find(refused), std::string::npos) << message;
        }
    }
    const std::vector<std::string> kept = ui::UINotificationUtil::KeptCachePaths();
    EXPECT_NE(std::find(kept.begin(), kept.end(), ui::UINotificationUtil::ToastNotificationPath), kept.end());
}

// The run's panels find every picture they ask for (the shop's coin, the potions' icons) in the
// built atlases laid over the loose assets, as the client finds them in the bundles.
TEST_F(MatchReplay, TheRunsPanelsFindEveryPictureTheyAskFor) {
    RegisterClientPanels();
    ui::SpriteManager::TakeMisses();
    testcommon::LogCapture log;
    const ReplayResult r = ReplayMatch(Recorded(), nullptr);
    ASSERT_EQ(r.code, ReplayResult::kAgree) << r.error;
    for (const auto& [type, message] : log.Entries()) {
        if (type != engine::LogType::Error) continue;
        for (const char* missing : {"Assets.Resources.Prefab.Atlas.", "不存在全局图集或者场景图集中"}) {
            EXPECT_EQ(message.find(missing), std::string::npos) << message;
        }
    }
    EXPECT_EQ(ui::SpriteManager::TakeMisses(), std::vector<std::string>{});
}

TEST_F(MatchReplay, RecordBytesRoundTrip) {
    const std::vector<std::uint8_t> bytes = Recorded().Encode();
    std::string error;
    const auto again = MatchRecord::Decode(bytes, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Encode(), bytes);
}

// A session's room flags come back as they were written: a developer room, a walk of the
// adventure map, both.
TEST_F(MatchReplay, SessionFlagsRoundTrip) {
    for (const auto& [developer, map] : std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, true}, {true, true}}) {
        MatchRecord m = Recorded();
        m.sessions[1].developerRoom = developer;
        m.sessions[1].map = map;
        std::string error;
        const auto again = MatchRecord::Decode(m.Encode(), error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(again->sessions[1].developerRoom, developer);
        EXPECT_EQ(again->sessions[1].map, map);
        EXPECT_FALSE(again->sessions[0].map);
    }
}

// Where the first session's room flags lie: after magic, version, local id, the levels, the
// session count, the session's header and its room data.
std::size_t RoomFlagsOffset(const MatchRecord& m) {
    std::size_t at = 4 + 1 + 1 + 4;
    for (const std::string& level : m.levels) at += 4 + level.size();
    return at + 4 + 4 + 4 + 4 + 4 + m.sessions[0].sceneName.size() + 4 + m.sessions[0].room.size();
}

// A record of the version before state checksums still reads, and replays what it holds.
TEST_F(MatchReplay, TheVersionWithoutStateChecksumsStillReads) {
    MatchRecord m = Recorded();
    m.sessions.resize(1);
    m.sessions[0].stateChecksums.clear();
    std::vector<std::uint8_t> bytes = m.Encode();
    bytes.erase(bytes.end() - 4, bytes.end());  // the last session's state checksum count
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(RoomFlagsOffset(m)));
    bytes[4] = 2;
    std::string error;
    const auto old = MatchRecord::Decode(bytes, error);
    ASSERT_TRUE(old) << error;
    EXPECT_EQ(old->Encode(), m.Encode());
    const ReplayResult r = ReplayMatch(*old, nullptr);
    EXPECT_EQ(r.code, ReplayResult::kAgree) << r.error;
}

// A state checksum of a tick the replay never simulates cannot be checked: refused.
TEST_F(MatchReplay, AStateChecksumBeyondTheRecordedTicksFails) {
    MatchRecord m = Recorded();
    MatchRecord::Session& s = m.sessions[0];
    s.stateChecksums.push_back({s.ticks.back().tick + 5, std::string(32, '0')});
    const ReplayResult r = ReplayMatch(m, nullptr);
    EXPECT_EQ(r.code, ReplayResult::kFailed);
    EXPECT_NE(r.error.find("never reached the tick of a recorded state checksum"), std::string::npos) << r.error;
}

// A hero's recorded position moved at a tick of either level: the state first differs at the
// start of the next tick of that level. A claim the hero cannot take at that tick (a repeated
// prediction while it stands and fights, a hero not under control) changes nothing, so ticks
// spread over the level are tried; the first that changes the state must fail exactly there.
TEST_F(MatchReplay, ChangedInputFailsAtTheNextTickOfItsLevel) {
    for (std::size_t session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        bool failed = false;
        for (const double at : {0.5, 0.4, 0.2, 0.6, 0.3, 0.1, 0.7, 0.8, 0.45, 0.25, 0.65, 0.35, 0.15, 0.55, 0.75, 0.85, 0.9, 0.05}) {
            MatchRecord m = Recorded();
            const int tick = m.sessions[session].ticks[static_cast<std::size_t>(static_cast<double>(m.sessions[session].ticks.size()) * at)].tick;
            SCOPED_TRACE(tick);
            int changed = 0;
            for (auto& bytes : TickOf(m.sessions[session], tick).records) {
                sim::SyncedData record;
                std::size_t offset = 0;
                ASSERT_TRUE(record.DecodeStored(bytes, offset));
                const std::uint8_t key = battle::InputKey::PredictionPos;
                if (!record.inputData.HasTDVector2(key)) continue;
                record.inputData.AddTDVector2(key, record.inputData.GetTDVector2(key) + sim::TDVector2(sim::FP::Half, sim::FP::Zero));
                bytes.clear();
                record.EncodeStored(bytes);
                ++changed;
            }
            if (changed == 0) continue;
            const ReplayResult r = ReplayMatch(m, nullptr);
            if (r.code == ReplayResult::kAgree) continue;
            EXPECT_EQ(r.code, ReplayResult::kMismatch) << r.error;
            EXPECT_EQ(r.mismatchSession, static_cast<int>(session));
            EXPECT_EQ(r.mismatchTick, tick + 1);
            EXPECT_EQ(r.mismatchWhat, "hash");
            failed = true;
            break;
        }
        EXPECT_TRUE(failed) << "no moved position changed the replayed state";
    }
}

TEST_F(MatchReplay, ChangedRecordedValueFailsAtItsLevelAndTick) {
    struct Case {
        std::string what;
        std::size_t session;
        int tick;
    };
    std::vector<Case> cases{{"hash", 0, MiddleTick(Recorded().sessions[0])}, {"hash", 1, MiddleTick(Recorded().sessions[1])}};
    // A level's checksums come every few hundred ticks, and one at its last tick: those the
    // record holds.
    for (std::size_t i = 0; i < Recorded().sessions.size(); ++i) {
        for (const auto& c : Recorded().sessions[i].checksums) cases.push_back({"checksum", i, c.tick});
        for (const auto& c : Recorded().sessions[i].stateChecksums) cases.push_back({"state checksum", i, c.tick});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + " " + std::to_string(c.session) + " " + std::to_string(c.tick));
        MatchRecord m = Recorded();
        MatchRecord::Session& s = m.sessions[c.session];
        if (c.what == "hash") {
            for (auto& h : s.hashes) {
                if (h.tick == c.tick) h.hash ^= 1;
            }
        } else {
            for (auto& k : c.what == "checksum" ? s.checksums : s.stateChecksums) {
                if (k.tick == c.tick) k.value[0] = k.value[0] == '0' ? '1' : '0';
            }
        }
        const ReplayResult r = ReplayMatch(m, nullptr);
        EXPECT_EQ(r.code, ReplayResult::kMismatch) << r.error;
        EXPECT_EQ(r.mismatchSession, static_cast<int>(c.session));
        EXPECT_EQ(r.mismatchTick, c.tick);
        EXPECT_EQ(r.mismatchWhat, c.what == "hash" ? "hash" : "checksum");
    }
}

TEST_F(MatchReplay, RecordWithATickMissingStopsWithAReason) {
    MatchRecord m = Recorded();
    MatchRecord::Session& s = m.sessions[1];
    const int missing = s.ticks[50].tick;
    s.ticks.erase(s.ticks.begin() + 50);
    const ReplayResult r = ReplayMatch(m, nullptr);
    EXPECT_EQ(r.code, ReplayResult::kFailed);
    EXPECT_NE(r.error.find("no input records for tick " + std::to_string(missing) + " of level " + m.levels[1]), std::string::npos)
        << r.error;
}

TEST_F(MatchReplay, DamagedRecordsAreRefusedWithAReason) {
    const std::vector<std::uint8_t> good = Recorded().Encode();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a match record"});
    auto magic = good;
    magic[0] = 'X';
    cases.push_back({"magic", magic, "not a match record"});
    auto version = good;
    version[4] = 1;
    cases.push_back({"the first version", version, "version 1 is not known"});
    cases.push_back({"cut in the header", {good.begin(), good.begin() + 24}, "level 0 is cut short"});
    // Where the middle falls (ticks or hashes) depends on the run recorded; either names its session.
    cases.push_back({"cut in the middle", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)}, "of session 0"});
    cases.push_back({"cut at the end", {good.begin(), good.end() - 3}, "state checksum entry 0 of session 1"});
    auto trailing = good;
    trailing.push_back(0);
    cases.push_back({"trailing byte", trailing, "1 bytes follow the end"});
    // The first session's player count (after magic, version, local id, the levels, the
    // session count, the session's header and its room data) made huge.
    const MatchRecord& m = Recorded();
    const std::size_t flags = RoomFlagsOffset(m);
    const std::size_t at = flags + 1;
    auto unknownFlags = good;
    unknownFlags[flags] = 4;
    cases.push_back({"room flags", unknownFlags, "room flags of session 0 are not known"});
    auto players = good;
    players[at + 3] = 0x40;
    cases.push_back({"player count", players, "player count of session 0 is impossible"});
    MatchRecord badLevel = m;
    badLevel.sessions[1].levelIndex = static_cast<std::int32_t>(m.levels.size());
    cases.push_back({"level index", badLevel.Encode(), "names no level"});
    auto room = good;
    room[flags - m.sessions[0].room.size() - 1] = 0x40;
    cases.push_back({"room data", room, "room data of session 0 is cut short"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(MatchRecord::Decode(c.bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(MatchReplay, ReplayFileExitCodes) {
    const fs::path dir = fs::temp_directory_path() / ("match_replay_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string error;
    MatchRecord tampered = Recorded();
    tampered.sessions[0].hashes[tampered.sessions[0].hashes.size() / 2].hash ^= 1;
    ASSERT_TRUE(tampered.WriteFile((dir / "tampered.replay").string(), error)) << error;
    std::FILE* sink = std::tmpfile();
    EXPECT_EQ(RunReplayFile((dir / "tampered.replay").string(), sink, sink), ReplayResult::kMismatch);
    EXPECT_EQ(RunReplayFile((dir / "missing.replay").string(), sink, sink), ReplayResult::kFailed);
    std::fclose(sink);
    fs::remove_all(dir);
}

// The battle benchmark's records (bench/battle/real/data, four heroes against a crowd level, made
// by scripts/record-bench.sh): their first ticks, while the spawners fill the level, replay with
// every hash equal. A change to the battle's simulation records them again.
TEST(CrowdBenchRecord, ItsFirstTicksReplayWithEveryHashEqual) {
    struct Case {
        const char* file;
        const char* level;
    };
    const Case cases[] = {
        {"crowd.replay", "Demo_Crowd"},        // ten spawners keeping ten monsters each
        {"crowd200.replay", "Demo_Crowd200"},  // twenty keeping ten
    };
    const char* dir = std::getenv("GAME_SOURCE_DIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto read = MatchRecord::ReadFile(std::string(dir ? dir : ".") + "/bench/battle/real/data/" + c.file, error);
        ASSERT_TRUE(read) << error;
        MatchRecord slice = std::move(*read);
        ASSERT_EQ(slice.sessions.size(), 1u);
        ASSERT_EQ(slice.levels.at(0), c.level);
        MatchRecord::Session& s = slice.sessions[0];
        EXPECT_EQ(s.players.size(), 4u);
        constexpr int kSliceEnd = 300;
        ASSERT_GT(s.ticks.back().tick, kSliceEnd);
        const auto after = [](const auto& entry) { return entry.tick > kSliceEnd; };
        std::erase_if(s.ticks, after);
        std::erase_if(s.hashes, after);
        std::erase_if(s.checksums, after);
        std::erase_if(s.stateChecksums, after);
        const ReplayResult r = ReplayMatch(slice, nullptr);
        ASSERT_EQ(r.code, ReplayResult::kAgree) << r.error << " at tick " << r.mismatchTick << " " << r.mismatchWhat
                                                << ": record it again with scripts/record-bench.sh --level " << c.level;
        EXPECT_EQ(r.ticksRun, static_cast<int>(s.ticks.size()));
        EXPECT_GE(r.hashesCompared, static_cast<int>(s.ticks.size()));
    }
}

}  // namespace
}  // namespace app
