/*
 * Checks how replays reach disk: the file name made from ticks and player count, the folder picked
 * by the static replayContext, the listing order and the clearing. The fixture gives each test its
 * own temporary data folder, an empty context and a hook that gathers error logs, so results,
 * files left behind and messages can be compared. Tests that save through ReplayRecord::SaveRecord
 * call ReplayUtils::Init first; the others use ReplayUtils or ReplayRecordInfo directly.
 */
#include "sim/replay/ReplayUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Logger.h"
#include "platform/save/SaveFile.h"
#include "platform/save/TempFolder.h"

namespace sim {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class ReplayUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReplayUtils::replayContext.clear();
        engine::Logger::SetConsoleOutput(false);
        // The lambda captures this, so TearDown must remove the hook before the fixture is
        // destroyed; a later error would otherwise be pushed into a dead vector.
        hook = engine::Logger::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
    }
    void TearDown() override {
        engine::Logger::RemoveHook(hook);
        ReplayRecord::ReplayRecordSave = nullptr;
        ReplayUtils::replayContext.clear();
    }

    // Lists one level only, in no guaranteed order, and throws if dir does not exist.
    std::vector<fs::path> Files(const fs::path& dir) {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
        return out;
    }

    save::test::TempFolder saveFolder;
    // Initialised from saveFolder, so it has to stay declared after it.
    const fs::path& root = saveFolder.Path();
    std::uint64_t hook = 0;
    std::vector<std::string> errors;
};

TEST_F(ReplayUtilsTest, SavedRecordGetsTheTickAndPlayerCountInItsName) {
    ReplayUtils::Init();
    ReplayRecord record;
    record.AddPlayer({1, "Ann", 1, 0, 0}, true);
    record.AddPlayer({2, "Bo", 2, 1, 0}, false);
    ReplaySource source{1234, nullptr};

    std::int64_t before = ReplayUtils::NowTicks();
    EXPECT_EQ(ReplayRecord::SaveRecord(record, source), ReplaySaveResult::Saved);
    std::int64_t after = ReplayUtils::NowTicks();

    std::vector<fs::path> files = Files(root / "replays");
    ASSERT_EQ(files.size(), 1u);
    std::string name = files[0].filename().string();
    ASSERT_EQ(name.rfind("replay_", 0), 0u) << name;
    ASSERT_EQ(name.substr(name.size() - 6), "_2.tdr") << name;
    // "replay_" takes 7 characters and "_2.tdr" 6, so the ticks are the size - 13 characters from
    // index 7. With 18 digits the name is 31 long and 31 - 13 gives back 18.
    std::int64_t ticks = std::stoll(name.substr(7, name.size() - 13));
    EXPECT_GE(ticks, before);
    EXPECT_LE(ticks, after);
    EXPECT_EQ(save::SaveFile::ReadAll(files[0]), ReplayRecord::ToReplayBytes(record, source));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ReplayUtilsTest, TicksCountFromYearOneInLocalTime) {
    // 2020-01-01 lies between these tick counts whatever the time zone; the unix epoch is
    // 621355968000000000 ticks, and a day is 864000000000.
    std::int64_t now = ReplayUtils::NowTicks();
    // 18262 days is 50 * 365 plus 12 leap days, 1970 to 2020. A count from the unix epoch, or in a
    // coarser unit, would fall far below this bound.
    EXPECT_GT(now, 621355968000000000LL + 18262LL * 864000000000LL);
    EXPECT_EQ(ReplayUtils::FileName("/data/replays", 638000000000000000LL, 3),
              "/data/replays/replay_638000000000000000_3.tdr");
}

TEST_F(ReplayUtilsTest, FailedWriteIsReportedAndLoggedAndLeavesNoFile) {
    ReplayUtils::Init();
    save::SaveFile::SaveRaw("replays", Bytes{1});  // a file where the folder should be
    ReplayRecord record;
    record.AddPlayer({1, "Ann", 1, 0, 0}, true);
    EXPECT_EQ(ReplayRecord::SaveRecord(record, ReplaySource{}), ReplaySaveResult::Failed);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("replay not saved"), std::string::npos) << errors[0];
    EXPECT_EQ(Files(root).size(), 1u);
    // Called after the log count is checked, so that a message from this second failure does not
    // disturb it.
    EXPECT_FALSE(ReplayUtils::SaveRecord(Bytes{1, 2}, 1));
}

// Covers parent steps, both kinds of slash, ".." inside a longer name, and control characters,
// even a trailing newline. SaveRecord turns the refusal into false and one log; CheckReplayFolder
// throws it.
TEST_F(ReplayUtilsTest, ContextThatIsNotAFolderNameWritesNothingAndLogsOnce) {
    // "../.." used to escape the data folder.
    for (const std::string& context : std::vector<std::string>{"../..", "..", "a/b", "a\\b", "x..y", "tab\there", "nl\n"}) {
        errors.clear();
        ReplayUtils::replayContext = context;
        EXPECT_FALSE(ReplayUtils::SaveRecord(Bytes{1, 2}, 1)) << context;
        EXPECT_EQ(errors.size(), 1u) << context;
        EXPECT_THROW((void)ReplayUtils::CheckReplayFolder(), save::SaveError) << context;
    }
    EXPECT_TRUE(Files(root).empty()) << "not even the replays folder is made";
}

TEST_F(ReplayUtilsTest, FolderFollowsTheContextUnlessItIsBlank) {
    struct Case {
        std::string context;
        fs::path expected;
    };
    for (const Case& c : std::vector<Case>{{"", root / "replays"},
                                          {"   ", root / "replays"},
                                          {"Tower", root / "replays" / "Tower"}}) {
        ReplayUtils::replayContext = c.context;
        std::string folder = ReplayUtils::CheckReplayFolder();
        EXPECT_EQ(fs::path(folder), c.expected) << "'" << c.context << "'";
        EXPECT_TRUE(fs::is_directory(folder));
    }
}

TEST_F(ReplayUtilsTest, InfoReadsThePlayerCountFromTheName) {
    struct Case {
        const char* name;
        int players;
    };
    // The names are never created on disk, so the count comes from the text alone: the third piece
    // between underscores, up to the first dot. "replay_1_12.x.tdr" gives 12; in "replay_1__4.tdr"
    // the third piece is empty, so the count falls back to 1.
    for (const Case& c : std::vector<Case>{{"replay_638000000000000000_3.tdr", 3},
                                          {"replay_1_12.x.tdr", 12},
                                          {"replay_1.tdr", 1},
                                          {"replay.tdr", 1},
                                          {"replay_1_two.tdr", 1},
                                          {"replay_1__4.tdr", 1}}) {
        ReplayRecordInfo info(root / c.name);
        EXPECT_EQ(info.numberOfPlayers, c.players) << c.name;
        EXPECT_EQ(info.fileFullName, (root / c.name).string());
    }
}

TEST_F(ReplayUtilsTest, ListingIsNewestFirstAndClearingTakesOnlyReplayFiles) {
    std::string folder = ReplayUtils::CheckReplayFolder();
    // Write times are set by hand because files saved back to back could share one. Starting an
    // hour back keeps even the +20 minute file in the past.
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const std::vector<std::pair<std::string, int>> files = {
        {"replay_100_1.tdr", 0}, {"replay_300_2.tdr", 20}, {"replay_200_4.tdr", 10}};
    for (const auto& [name, minutes] : files) {
        save::SaveFile::SaveRaw(folder + "/" + name, Bytes{1});
        fs::last_write_time(folder + "/" + name, base + std::chrono::minutes(minutes));
    }
    save::SaveFile::SaveRaw(folder + "/notes.txt", Bytes{1});

    std::vector<ReplayRecordInfo> infos = ReplayUtils::GetContextRecords();
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(fs::path(infos[0].fileFullName).filename(), "replay_300_2.tdr");
    EXPECT_EQ(fs::path(infos[1].fileFullName).filename(), "replay_200_4.tdr");
    EXPECT_EQ(fs::path(infos[2].fileFullName).filename(), "replay_100_1.tdr");
    EXPECT_EQ(infos[1].numberOfPlayers, 4);

    // Loading gives nothing, since reading records back is not supported.
    ReplayRecord::replayToLoad = std::make_shared<ReplayRecord>();
    // replayToLoad was filled just before, so finding it null afterwards proves that Load cleared
    // it.
    infos[0].Load();
    EXPECT_EQ(ReplayRecord::replayToLoad, nullptr);
    EXPECT_EQ(errors.size(), 1u);

    ReplayUtils::ClearAllReplayRecords();
    std::vector<fs::path> left = Files(folder);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].filename(), "notes.txt");
}

}  // namespace
}  // namespace sim
