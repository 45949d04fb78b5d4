/*
 * Compares the bytes ReplayRecord writes with arrays laid out by hand, then checks the hand-over
 * to the saver, the reset of the static flags and the refusal to read a record back. The fixture
 * fixes the game type, difficulty, seed and player paths, so the header is the same 13 bytes in
 * each byte test. Integers are four bytes, lowest byte first, and each string follows its byte
 * count. Much of the state is static and outlives a single test.
 */
#include "sim/replay/ReplayRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/engine/Logger.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ReplayRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReplayRecord::GameType = 7;
        ReplayRecord::Difficulty = 2;
        ReplayRecord::ReplayRecordSave = nullptr;
        paths[1] = {"P/a", "C1"};
        paths[5] = {"Prefab/Hero_5", "Config5"};
        // Four different bytes make the byte order visible: this seed is written as 4, 3, 2, 1.
        source.randomSeed = 0x01020304;
        // Returns a pointer into the fixture's map, or null for an unknown id, which the writer
        // turns into two empty strings.
        source.player = [this](std::uint8_t id) -> const ReplaySource::Paths* {
            auto it = paths.find(id);
            return it == paths.end() ? nullptr : &it->second;
        };
    }
    // A saver set by a test captures that test's locals by reference, so it must not stay
    // installed after the test ends.
    void TearDown() override { ReplayRecord::ReplayRecordSave = nullptr; }

    std::map<std::uint8_t, ReplaySource::Paths> paths;
    ReplaySource source;
};

TEST_F(ReplayRecordTest, OnePlayerWithoutTicksHasTheGoldenBytes) {
    ReplayRecord record;
    // The true marks the local player, whose id goes into the header. The last two numbers of the
    // entry do not show up in the bytes.
    record.AddPlayer({1, "Ann", 1, 0, 0}, true);
    const Bytes expected = {
        7, 0, 0, 0,                  // GameType
        2, 0, 0, 0,                  // Difficulty
        4, 3, 2, 1,                  // seed
        1,                           // local player id
        1, 1,                        // id, trueIndex
        3, 0, 0, 0, 'A', 'n', 'n',   // name
        3, 0, 0, 0, 'P', '/', 'a',   // prefabPath
        2, 0, 0, 0, 'C', '1',        // propertyConfig
        0, 0, 0, 0};                 // no ticks
    EXPECT_EQ(ReplayRecord::ToReplayBytes(record, source), expected);
}

TEST_F(ReplayRecordTest, PlayersInFirstAddedOrderTicksInRecordedOrderFirstRecordWins) {
    ReplayRecord record;
    record.AddPlayer({5, "old name", 2, 1, 0}, false);
    record.AddPlayer({1, "Ann", 1, 0, 0}, true);
    record.AddPlayer({5, "Bo", 2, 1, 0}, false);  // replaces in place: 5 stays first
    record.AddPlayer({9, "AI", 3, 2, 1}, false);  // no running player with id 9: empty texts

    // Each entry holds the owner's id, the tick, a signed number and the input bytes. The owner
    // only selects the player block and is not written again with the tick.
    const std::vector<RecordedInput> tick0 = {
        {1, 0, 3, {0}},           // the empty input record is the single byte 0
        {5, 0, 3, {1, 7, 0, 42}},
        {77, 0, 3, {0}},          // owner never added: not kept
    };
    const std::vector<RecordedInput> tick1 = {
        {5, 1, -1, {0}},
        {5, 1, 3, {9, 9}},        // a second record of tick 1: the first one wins
    };
    record.AddSyncedData(tick0);
    record.AddSyncedData(tick1);
    EXPECT_EQ(record.localPlayerId, 1);

    // Player 5 has two ticks. Tick 0 is written as 0, then 3, then its four input bytes with no
    // length before them; tick 1 has -1 as four 0xFF bytes, then the single byte 0. The bytes 9, 9
    // are missing because tick 1 was already recorded. Player 9 ends in twelve zeros: two empty
    // paths and a tick count of 0.
    const Bytes expected = {
        7, 0, 0, 0, 2, 0, 0, 0, 4, 3, 2, 1, 1,
        // player 5
        5, 2, 2, 0, 0, 0, 'B', 'o',
        13, 0, 0, 0, 'P', 'r', 'e', 'f', 'a', 'b', '/', 'H', 'e', 'r', 'o', '_', '5',
        7, 0, 0, 0, 'C', 'o', 'n', 'f', 'i', 'g', '5',
        2, 0, 0, 0,
        0, 0, 0, 0, 3, 0, 0, 0, 1, 7, 0, 42,
        1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0,
        // player 1
        1, 1, 3, 0, 0, 0, 'A', 'n', 'n', 3, 0, 0, 0, 'P', '/', 'a', 2, 0, 0, 0, 'C', '1',
        1, 0, 0, 0,
        0, 0, 0, 0, 3, 0, 0, 0, 0,
        // player 9
        9, 3, 2, 0, 0, 0, 'A', 'I', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReplayRecord::ToReplayBytes(record, source), expected);
}

TEST_F(ReplayRecordTest, NamesKeepTheirUtf8Bytes) {
    ReplayRecord record;
    record.AddPlayer({1, "玩家", 1, 0, 0}, true);
    Bytes bytes = ReplayRecord::ToReplayBytes(record, source);
    // The length counts bytes, not characters: two characters of three bytes each give 6.
    const Bytes name = {6, 0, 0, 0, 0xE7, 0x8E, 0xA9, 0xE5, 0xAE, 0xB6};
    // The name starts at offset 15, after the 13 header bytes, the id and the trueIndex. Its four
    // length bytes and six text bytes end at 25.
    EXPECT_EQ(Bytes(bytes.begin() + 15, bytes.begin() + 25), name);
}

TEST_F(ReplayRecordTest, SaveRecordHandsTheBytesToTheSaverAndReportsItsAnswer) {
    ReplayRecord record;
    record.AddPlayer({1, "Ann", 1, 0, 0}, true);
    record.AddPlayer({5, "Bo", 2, 1, 0}, false);
    // SetUp cleared the saver, so there is nothing to call yet.
    EXPECT_EQ(ReplayRecord::SaveRecord(record, source), ReplaySaveResult::NoSaver);

    Bytes got;
    int players = 0;
    bool answer = true;
    ReplayRecord::ReplayRecordSave = [&](std::span<const std::uint8_t> bytes, int n) {
        // Copied because a span does not own its bytes, and the checks below run after SaveRecord
        // has returned.
        got.assign(bytes.begin(), bytes.end());
        players = n;
        return answer;
    };
    EXPECT_EQ(ReplayRecord::SaveRecord(record, source), ReplaySaveResult::Saved);
    EXPECT_EQ(got, ReplayRecord::ToReplayBytes(record, source));
    EXPECT_EQ(players, 2);
    // The saver holds answer by reference, so this changes its next result without installing it
    // again.
    answer = false;
    EXPECT_EQ(ReplayRecord::SaveRecord(record, source), ReplaySaveResult::Failed);
}

TEST_F(ReplayRecordTest, ClearRecordFlagResetsOnlyTheBattleFlags) {
    auto toLoad = std::make_shared<ReplayRecord>();
    // Every static checked below gets a value that differs from its cleared one, so a flag left
    // untouched cannot pass as reset.
    ReplayRecord::replayMode = ReplayMode::RECORD_REPLAY;
    ReplayRecord::IsSaveRecord = true;
    ReplayRecord::IsDeepLoadRecord = true;
    ReplayRecord::IsSlowSpeedToDeepLoadRecord = true;
    ReplayRecord::ReplayPath = "replays/a.tdr";
    ReplayRecord::DeepStateStartTick = 40;
    ReplayRecord::ReplayLevel = 3;
    ReplayRecord::RandomSeed = 99;
    ReplayRecord::curRecordFileName = "replay_1_2";
    ReplayRecord::replayToLoad = toLoad;

    ReplayRecord::ClearRecordFlag();
    EXPECT_EQ(ReplayRecord::replayMode, ReplayMode::NO_REPLAY);
    EXPECT_FALSE(ReplayRecord::IsSaveRecord);
    EXPECT_FALSE(ReplayRecord::IsDeepLoadRecord);
    EXPECT_FALSE(ReplayRecord::IsSlowSpeedToDeepLoadRecord);
    EXPECT_TRUE(ReplayRecord::ReplayPath.empty());
    EXPECT_EQ(ReplayRecord::DeepStateStartTick, 0);

    // These describe the chosen game and the record to load, and must survive the reset.
    EXPECT_EQ(ReplayRecord::ReplayLevel, 3);
    EXPECT_EQ(ReplayRecord::RandomSeed, 99);
    EXPECT_EQ(ReplayRecord::GameType, 7);
    EXPECT_EQ(ReplayRecord::Difficulty, 2);
    EXPECT_EQ(ReplayRecord::curRecordFileName, "replay_1_2");
    EXPECT_EQ(ReplayRecord::replayToLoad, toLoad);
    // ClearRecordFlag keeps this pointer, so the test drops it; the static would otherwise hold
    // the record beyond the test.
    ReplayRecord::replayToLoad.reset();
}

TEST_F(ReplayRecordTest, ReadingARecordBackGivesNothingAndLogsAnError) {
    engine::Logger::SetConsoleOutput(false);
    std::vector<std::string> errors;
    std::uint64_t hook = engine::Logger::AddHook([&](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error) errors.push_back(m);
    });
    EXPECT_EQ(ReplayRecord::GetReplayRecord(Bytes{1, 2, 3}), nullptr);
    // The hook writes to the local errors vector, so it is removed before the ASSERT below, which
    // can leave the test early.
    engine::Logger::RemoveHook(hook);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not implemented"), std::string::npos);
}

}  // namespace
}  // namespace sim
