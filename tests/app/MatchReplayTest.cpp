// Recorded matches played back headless: the committed regression match replays with every
// hash and checksum equal; a record tampered with fails at the tick it changed; damaged files
// are refused with a reason.
//
// The regression match (data/regression.replay) was recorded over the devserver by
// `scripts/match.sh --ticks 600 --record`. A change that alters the demonstration battle's
// simulation on purpose records it again; any other change must leave it replaying.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "app/MatchRecord.h"
#include "app/ReplayRunner.h"
#include "demo/BattleComponents.h"
#include "sim/input/SyncedData.h"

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

    // The tick entry of the record for t.
    static MatchRecord::Tick& TickOf(MatchRecord& m, int t) {
        for (auto& tick : m.ticks) {
            if (tick.tick == t) return tick;
        }
        throw std::runtime_error("no tick " + std::to_string(t));
    }

private:
    static inline MatchRecord* record_ = nullptr;
};

TEST_F(MatchReplay, RecordedMatchReplaysWithEveryHashAndChecksumEqual) {
    const MatchRecord& m = Recorded();
    ASSERT_EQ(m.players.size(), 2u);
    ASSERT_GE(m.ticks.back().tick, 600);
    ASSERT_FALSE(m.checksums.empty());
    const ReplayResult r = ReplayMatch(m, nullptr);
    ASSERT_EQ(r.code, ReplayResult::kAgree) << r.error << " at " << r.mismatchTick << " " << r.mismatchWhat;
    EXPECT_EQ(r.ticksRun, static_cast<int>(m.ticks.size()));
    // Every recorded hash of a replayed tick was compared, and the checksum of tick 500.
    EXPECT_GE(r.hashesCompared, static_cast<int>(m.ticks.size()));
    EXPECT_EQ(r.checksumsCompared, static_cast<int>(m.checksums.size()));
}

TEST_F(MatchReplay, RecordBytesRoundTrip) {
    const std::vector<std::uint8_t> bytes = Recorded().Encode();
    std::string error;
    const auto again = MatchRecord::Decode(bytes, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Encode(), bytes);
}

// A pilot's move at tick 200 turned round: the state first differs at the start of tick 201.
TEST_F(MatchReplay, ChangedInputFailsAtTheNextTick) {
    MatchRecord m = Recorded();
    auto& bytes = TickOf(m, 200).records.front();
    sim::SyncedData record;
    std::size_t offset = 0;
    ASSERT_TRUE(record.DecodeStored(bytes, offset));
    const sim::TDVector2 move = record.inputData.GetTDVector2(demo::kMoveKey);
    const sim::FP x = move.x == sim::FP::One ? -sim::FP::One : sim::FP::One;
    record.inputData.AddTDVector2(demo::kMoveKey, sim::TDVector2(x, move.y));
    bytes.clear();
    record.EncodeStored(bytes);
    const ReplayResult r = ReplayMatch(m, nullptr);
    EXPECT_EQ(r.code, ReplayResult::kMismatch) << r.error;
    EXPECT_EQ(r.mismatchTick, 201);
    EXPECT_EQ(r.mismatchWhat, "hash");
}

TEST_F(MatchReplay, ChangedRecordedValueFailsAtItsTick) {
    struct Case {
        const char* what;
        int tick;
    };
    for (const Case c : {Case{"hash", 300}, Case{"checksum", 500}}) {
        SCOPED_TRACE(c.what);
        MatchRecord m = Recorded();
        if (std::string(c.what) == "hash") {
            for (auto& h : m.hashes) {
                if (h.tick == c.tick) h.hash ^= 1;
            }
        } else {
            for (auto& k : m.checksums) {
                if (k.tick == c.tick) k.value[0] = k.value[0] == '0' ? '1' : '0';
            }
        }
        const ReplayResult r = ReplayMatch(m, nullptr);
        EXPECT_EQ(r.code, ReplayResult::kMismatch) << r.error;
        EXPECT_EQ(r.mismatchTick, c.tick);
        EXPECT_EQ(r.mismatchWhat, c.what);
    }
}

TEST_F(MatchReplay, RecordWithATickMissingStopsWithAReason) {
    MatchRecord m = Recorded();
    const int missing = m.ticks[100].tick;
    m.ticks.erase(m.ticks.begin() + 100);
    const ReplayResult r = ReplayMatch(m, nullptr);
    EXPECT_EQ(r.code, ReplayResult::kFailed);
    EXPECT_NE(r.error.find("no input records for tick " + std::to_string(missing)), std::string::npos) << r.error;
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
    version[4] = 9;
    cases.push_back({"version", version, "version 9 is not known"});
    cases.push_back({"cut in the header", {good.begin(), good.begin() + 12}, "header is cut short"});
    cases.push_back({"cut in the ticks", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)}, "tick"});
    cases.push_back({"cut at the end", {good.begin(), good.end() - 3}, "checksum entry"});
    auto trailing = good;
    trailing.push_back(0);
    cases.push_back({"trailing byte", trailing, "1 bytes follow the end"});
    // The player count (after magic, version, seed, scene name and local id) made huge.
    auto players = good;
    const std::size_t sceneLength = players[9] | players[10] << 8;
    const std::size_t at = 4 + 1 + 4 + 4 + sceneLength + 1;
    players[at + 3] = 0x40;
    cases.push_back({"player count", players, "player count is impossible"});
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
    tampered.hashes[tampered.hashes.size() / 2].hash ^= 1;
    ASSERT_TRUE(tampered.WriteFile((dir / "tampered.replay").string(), error)) << error;
    std::FILE* sink = std::tmpfile();
    EXPECT_EQ(RunReplayFile((dir / "tampered.replay").string(), sink, sink), ReplayResult::kMismatch);
    EXPECT_EQ(RunReplayFile((dir / "missing.replay").string(), sink, sink), ReplayResult::kFailed);
    std::fclose(sink);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace app
