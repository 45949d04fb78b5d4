// The optional store of whole-match replay records: the lockstep's saver writes the current
// room's file, the list and the load name it, and unsafe names never leave the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SaveRecordToLocal.h"
#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "platform/save/SaveFile.h"
#include "sim/replay/ReplayRecord.h"

namespace match {
namespace {

namespace fs = std::filesystem;

// The save folder, the current room and the save callback are shared by the whole process. The
// fixture redirects the folder to a temporary one and restores all three afterwards, so other
// tests keep their own.
class LocalRecords : public ::testing::Test {
protected:
    void SetUp() override {
        savedFolder_ = save::SaveFile::DefaultFolder();
        save::SaveFile::SetDefaultFolder(folder.Path());
        savedRoom_ = RoomCustomDataManager::Instance().roomName;
        savedSave_ = sim::ReplayRecord::ReplayRecordSave;
    }
    void TearDown() override {
        RoomCustomDataManager::Instance().roomName = savedRoom_;
        sim::ReplayRecord::ReplayRecordSave = savedSave_;
        sim::ReplayRecord::curRecordFileName.clear();
        save::SaveFile::SetDefaultFolder(savedFolder_);
    }
    testcommon::TempFolder folder{"local_records"};
    testcommon::LogCapture logs;
    fs::path savedFolder_;
    net::String savedRoom_;
    sim::ReplayRecord::SaveCallback savedSave_;
};

TEST_F(LocalRecords, TheLockstepsSaverWritesTheRoomsFileAndTheListNamesIt) {
    SaveRecordToLocal::Init();
    // Init installs the callback; the test stops here if it is unset, before calling it.
    ASSERT_TRUE(sim::ReplayRecord::ReplayRecordSave);
    RoomCustomDataManager::Instance().roomName = std::string("room-9");
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_TRUE(sim::ReplayRecord::ReplayRecordSave(bytes, 2));
    // The file name comes from the current room, not from the call, and the relative path is
    // resolved against the default folder set by the fixture.
    EXPECT_EQ(save::SaveFile::LoadRawBytes("ReplayRecord/room-9.data"), bytes);
    EXPECT_EQ(SaveRecordToLocal::GetReplayFiles(), std::vector<std::string>{"room-9.data"});
    SaveRecordToLocal::LoadReplay("room-9.data");
    // The listing includes the extension, but the stored name drops it.
    EXPECT_EQ(sim::ReplayRecord::curRecordFileName, "room-9");
    SaveRecordToLocal::ClearAllReplay();
    EXPECT_TRUE(SaveRecordToLocal::GetReplayFiles().empty());
}

TEST_F(LocalRecords, UnsafeNamesAreRefusedAndNothingLeavesTheFolder) {
    const std::vector<std::uint8_t> bytes{7};
    for (const char* room : {"..", "../escape", "a/b", "a\\b", "", "x\ny"}) {
        SCOPED_TRACE(room);
        RoomCustomDataManager::Instance().roomName = std::string(room);
        EXPECT_FALSE(SaveRecordToLocal::SaveRecord(bytes, 1));
    }
    // From inside ReplayRecord, "../escape" would land exactly here, one folder up.
    EXPECT_FALSE(fs::exists(folder.Path() / "escape.data"));
    EXPECT_TRUE(SaveRecordToLocal::GetReplayFiles().empty());
    // A marker value: a refused load must leave the earlier choice untouched, not clear it.
    sim::ReplayRecord::curRecordFileName = "before";
    SaveRecordToLocal::LoadReplay("../../etc/passwd");
    EXPECT_EQ(sim::ReplayRecord::curRecordFileName, "before");
    EXPECT_FALSE(logs.Entries().empty());
}

}  // namespace
}  // namespace match
