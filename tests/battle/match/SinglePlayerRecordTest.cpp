/*
 * Takes a suspended single-player run through real files in a temporary folder: a snapshot of the
 * room and, beside it, a file of synced records. WriteSnapshot and SinglePlayerWriter produce
 * them, LoadRoomDataAndSet and LoadSyncedData read them back, and damaged input is fed in between.
 * The file names, the resume flag and the replay mode are static, so the fixture sets them before
 * each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "battle/match/MatchTestSupport.h"
#include "battle/match/SinglePlayerRecord.h"
#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "platform/save/SaveFile.h"

namespace match {
namespace {

class SuspendFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder_ = save::SaveFile::DefaultFolder();
    // Has to come before SetSaveDataName, which builds the full path of the records file from this
    // folder.
    save::SaveFile::SetDefaultFolder(folder.Path());
    sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
    SinglePlayerRecord::IsLoadSingleRecord = false;
    SinglePlayerRecord::SetSaveDataName("user-1");
    room.ClearData();
    room.level = 3;
    room.curScene = "Level_03";
    room.roomName = "r";
    room.playerNameDic[1] = "me";
  }
  // Runs before the members are destroyed, so the default no longer points at the temporary folder
  // when that goes.
  void TearDown() override { save::SaveFile::SetDefaultFolder(savedFolder_); }

  bool ErrorLogged(const std::string& start) const {
    for (const auto& [type, line] : logs.Entries()) {
      // Searching back from position 0 can only match at the start of the line, which makes this a
      // prefix test.
      if (type == engine::LogType::Error && line.rfind(start, 0) == 0) return true;
    }
    return false;
  }

  // The tick given here is the record's own; the writer replaces it with the reference tick when
  // it stores the record.
  static std::unique_ptr<sim::SyncedData> Record(int tick, uint8_t owner) {
    auto r = std::make_unique<sim::SyncedData>();
    r->Init(owner, tick, "Level_03");
    r->activePlayer = 1;
    return r;
  }

  test::ReplayModeGuard modeGuard;
  testcommon::TempFolder folder{"suspend_test"};
  testcommon::LogCapture logs;
  RoomCustomDataManager room;
  std::filesystem::path savedFolder_;
};

TEST_F(SuspendFilesTest, NamesAreHashedPerUser) {
  EXPECT_EQ(SinglePlayerRecord::RoomDataName.rfind("SingleRecord/", 0), 0u);
  EXPECT_EQ(SinglePlayerRecord::RoomDataName.size(), std::string("SingleRecord/").size() + 40 + 5);
  // The last 45 characters are the 40 of the hash and the 5 of the ending. What stands before them
  // is the full folder, whereas the snapshot's name is relative to the default folder.
  EXPECT_EQ(SinglePlayerRecord::SyncedDataName, (folder.Path() / "SingleRecord").string() + "/" +
                                                    SinglePlayerRecord::SyncedDataName.substr(SinglePlayerRecord::SyncedDataName.size() - 45));
  const std::string first = SinglePlayerRecord::RoomDataName;
  SinglePlayerRecord::SetSaveDataName("user-2");
  EXPECT_NE(SinglePlayerRecord::RoomDataName, first);
}

TEST_F(SuspendFilesTest, SnapshotRoundTripsThroughTheFile) {
  ASSERT_TRUE(SinglePlayerRecord::WriteSnapshot(room, false));
  EXPECT_TRUE(SinglePlayerRecord::HaveRecord());
  RoomCustomDataManager loaded;
  ASSERT_TRUE(SinglePlayerRecord::LoadRoomDataAndSet(loaded));
  EXPECT_EQ(sim::ReplayRecord::replayMode, sim::ReplayMode::SINGLE_PLAYER);
  EXPECT_TRUE(SinglePlayerRecord::IsLoadSingleRecord);
  // Comparing the serialized forms covers every field the snapshot stores without naming them.
  EXPECT_EQ(loaded.Serialize(), room.Serialize());
}

TEST_F(SuspendFilesTest, ADamagedSnapshotIsRefusedAndNothingChanges) {
  ASSERT_TRUE(SinglePlayerRecord::WriteSnapshot(room, false));
  auto bytes = save::SaveFile::LoadRawBytes(SinglePlayerRecord::RoomDataName);
  struct Case {
    const char* name;
    std::vector<uint8_t> content;
  };
  std::vector<uint8_t> huge = bytes;
  huge[0] = 0x7F;  // the first count far beyond the file
  const Case cases[] = {
      {"empty", {}},
      {"truncated", std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2))},
      {"count beyond the data", huge},
  };
  for (const auto& c : cases) {
    save::SaveFile::SaveRaw(SinglePlayerRecord::RoomDataName, c.content);
    RoomCustomDataManager target;
    target.ClearData();
    target.roomName = "untouched";
    // Taken before the load, so a snapshot that was applied halfway before the damage was noticed
    // would show as a difference.
    const auto before = target.Serialize();
    EXPECT_FALSE(SinglePlayerRecord::LoadRoomDataAndSet(target)) << c.name;
    EXPECT_EQ(sim::ReplayRecord::replayMode, sim::ReplayMode::NO_REPLAY) << c.name;
    EXPECT_FALSE(SinglePlayerRecord::IsLoadSingleRecord) << c.name;
    EXPECT_EQ(target.Serialize(), before) << c.name;
    EXPECT_TRUE(ErrorLogged("反序列化存档出错")) << c.name;
  }
  // A missing file is refused the same way.
  SinglePlayerRecord::DeleteRecord();
  RoomCustomDataManager target;
  EXPECT_FALSE(SinglePlayerRecord::LoadRoomDataAndSet(target));
}

// The snapshot has to be serialized before either file is touched, or a failure would cost the
// player the earlier save.
TEST_F(SuspendFilesTest, AFailedSnapshotWriteIsReportedAndKeepsThePreviousPair) {
  ASSERT_TRUE(SinglePlayerRecord::WriteSnapshot(room, false));
  save::SaveFile::AppendRaw(SinglePlayerRecord::SyncedDataName, std::vector<uint8_t>{1, 2, 3});
  const auto snapshot = save::SaveFile::LoadRawBytes(SinglePlayerRecord::RoomDataName);
  // A text the codec cannot write makes the snapshot fail.
  room.curScene = std::string(40000, 'x');
  EXPECT_FALSE(SinglePlayerRecord::WriteSnapshot(room, false));
  EXPECT_TRUE(ErrorLogged("SingleCustomTandemManager SerializeData"));
  EXPECT_EQ(save::SaveFile::LoadRawBytes(SinglePlayerRecord::RoomDataName), snapshot);
  EXPECT_EQ(save::SaveFile::LoadRawBytes(SinglePlayerRecord::SyncedDataName), (std::vector<uint8_t>{1, 2, 3}));
}

// Skipping the write still counts as success, so the caller sees no failure, but no file appears.
TEST_F(SuspendFilesTest, WhileResumingNoSnapshotIsWritten) {
  SinglePlayerRecord::IsLoadSingleRecord = true;
  EXPECT_TRUE(SinglePlayerRecord::WriteSnapshot(room, false));
  EXPECT_FALSE(SinglePlayerRecord::HaveRecord());
  SinglePlayerRecord::IsLoadSingleRecord = false;
}

TEST_F(SuspendFilesTest, WriterAppendsRecordsStampedWithTheReferenceTick) {
  {
    SinglePlayerWriter writer(SinglePlayerRecord::SyncedDataName, std::chrono::milliseconds(5));
    writer.Start();
    auto a = Record(7, 1);
    // A record with the lowest tick stands for no data and is left out: of the three records
    // handed over before the final save, two are stored.
    auto none = Record(std::numeric_limits<int32_t>::min(), 1);
    auto b = Record(8, 1);
    sim::SyncedData* step1[] = {a.get(), none.get()};
    // The writer gets plain pointers and the test keeps the records. The 20 replaces the 7 of
    // record a.
    writer.SetSyncedData(step1, 20);
    // Several intervals of 5 ms, so the first batch can reach the file before the second is queued
    // and the later write has to append.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    sim::SyncedData* step2[] = {b.get()};
    writer.SetSyncedData(step2, 21);
    // The second batch was queued just before, so the final save has to write what is still
    // waiting.
    writer.SaveSyncedDataFinal();
    writer.SaveSyncedDataFinal();  // the second does nothing
    sim::SyncedData* late[] = {a.get()};
    writer.SetSyncedData(late, 22);  // after the final save: not queued
  }
  auto records = SinglePlayerRecord::LoadSyncedData();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->tick, 20);
  EXPECT_EQ(records[1]->tick, 21);
  EXPECT_EQ(records[1]->sceneName, "Level_03");
  for (auto& r : records) sim::SyncedData::pool().GiveBack(std::move(r));
}

TEST_F(SuspendFilesTest, ADamagedFramesTailKeepsTheWholeRecordsBeforeIt) {
  std::vector<uint8_t> bytes;
  Record(1, 1)->Encode(bytes);
  Record(2, 1)->Encode(bytes);
  bytes.push_back(0x05);  // the start of a record cut short
  save::SaveFile::SaveRaw(SinglePlayerRecord::SyncedDataName, bytes);
  auto records = SinglePlayerRecord::LoadSyncedData();
  // The two whole records are returned and the single byte after them is only logged as an error.
  EXPECT_EQ(records.size(), 2u);
  EXPECT_TRUE(ErrorLogged("LoadSyncedData"));
  for (auto& r : records) sim::SyncedData::pool().GiveBack(std::move(r));
}

TEST_F(SuspendFilesTest, DeepDarkPathsAreStoredAndCleared) {
  std::map<std::string, std::string> prefs;
  SinglePlayerRecord::getPref = [&](const std::string& k) { return prefs[k]; };
  SinglePlayerRecord::setPref = [&](const std::string& k, const std::string& v) { prefs[k] = v; };
  // Stores the file names through setPref, so both callbacks must be in place first.
  SinglePlayerRecord::SetSaveSpecialDataName("u");
  ASSERT_TRUE(SinglePlayerRecord::WriteSnapshot(room, true));
  EXPECT_TRUE(SinglePlayerRecord::HaveSpecialRecord());
  // Forgets the name held in memory, so the next call has to fetch it from the prefs.
  SinglePlayerRecord::SpecialRoomDataName.clear();
  SinglePlayerRecord::GetSpecialDataName("u");
  EXPECT_TRUE(SinglePlayerRecord::HaveSpecialRecord());
  RoomCustomDataManager loaded;
  EXPECT_TRUE(SinglePlayerRecord::LoadSpecialRoomDataAndSet(loaded));
  EXPECT_FALSE(SinglePlayerRecord::IsLoadSingleRecord);  // a deep-dark level starts over
  SinglePlayerRecord::DeleteSpecialRecord("u");
  EXPECT_EQ(prefs["SpecialRoomDataName" + std::string("u")], "");
  SinglePlayerRecord::GetSpecialDataName("u");
  EXPECT_FALSE(SinglePlayerRecord::HaveSpecialRecord());
  // The callbacks are static and refer to the local prefs map, so they must not outlive this test.
  SinglePlayerRecord::getPref = nullptr;
  SinglePlayerRecord::setPref = nullptr;
}

}  // namespace
}  // namespace match
