/*
 * Records replays into a temporary folder with the real recorder and reads them back, along with
 * older, damaged and badly named ones. Init writes a header file and, in record mode, a level file
 * that opens with a snapshot of the room; SetSyncedData queues frames, a background writer appends
 * them and Destroy writes what is still waiting. The record folder, the replay mode and the
 * current recorder are static, so the fixture sets the first two before each of its tests. Paths
 * are derived from the room name, the scene and the level number.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <tuple>

#include "battle/match/MatchTestSupport.h"
#include "battle/match/SaveRecordManager.h"
#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "platform/save/SaveFile.h"

namespace match {
namespace {

namespace fs = std::filesystem;

class ReplayRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveRecordManager::persistentFolder = [this] { return folder.Path().string(); };
    // Level files are written in this mode; the single-player test switches it and gets a header
    // alone.
    sim::ReplayRecord::replayMode = sim::ReplayMode::RECORD_REPLAY;
    room.ClearData();
    room.level = 1;
    // This number, not level, ends up in the file name: a passScene of 4 gives Level4 in the path
    // test further down.
    room.passScene = 1;
    room.curScene = "Grass_01";
    room.roomName = "room-7";
    room.playerNameDic[1] = "小明";
  }
  // The lambda holds this fixture's address, so it must not stay in the static member after the
  // fixture is destroyed.
  void TearDown() override { SaveRecordManager::persistentFolder = nullptr; }

  // Builds a frame whose content is easy to damage in a round trip: multi-byte text in a high
  // string slot and a negative raw fixed-point value.
  static std::unique_ptr<sim::SyncedData> Record(int tick, uint8_t owner) {
    auto r = std::make_unique<sim::SyncedData>();
    r->Init(owner, tick, "Grass_01");
    r->activePlayer = 1;
    r->inputData.AddString(9, "说: hello");
    r->inputData.AddFP(3, sim::FP::FromRaw(-123456789));
    return r;
  }

  size_t FileSize(const std::string& path) const { return static_cast<size_t>(fs::file_size(path)); }

  // Members are built before SetUp runs, so the guard is in place before the replay mode is
  // changed.
  test::ReplayModeGuard modeGuard;
  testcommon::TempFolder folder{"replay_test"};
  testcommon::LogCapture logs;
  RoomCustomDataManager room;
};

TEST_F(ReplayRecordsTest, ALevelIsRecordedAndReadBackFrameByFrame) {
  SaveRecordManager recorder(room, std::chrono::milliseconds(5));
  // Clock and version are injected, which lets the header be compared with exact strings.
  recorder.now = [] { return "2026.12.27.08.00.00"; };
  recorder.assetVersion = [] { return "1.0.7"; };
  recorder.Init();
  ASSERT_TRUE(recorder.IsInitSuccess());
  EXPECT_EQ(SaveRecordManager::Instance, &recorder);
  EXPECT_EQ(recorder.RecordPath(), folder.Path().string() + "/RecordReplay/room-7/Grass_01_Level1.data");

  // A tick of the smallest int32 marks a slot as empty. It sits last in the list, behind two real
  // records.
  auto a = Record(0, 1), b = Record(0, 2), empty = Record(std::numeric_limits<int32_t>::min(), 3);
  std::vector<sim::SyncedData*> tick{a.get(), b.get(), empty.get()};
  // The tick passed here is the one that gets stored: the records were built with tick 0 but read
  // back as 40.
  recorder.SetSyncedData(tick, 40);
  recorder.SetSyncedData(std::span(tick).first(1), 41);
  // Frames may still be queued, so the file is complete only after this call. It also clears
  // Instance.
  recorder.Destroy();
  EXPECT_EQ(SaveRecordManager::Instance, nullptr);

  RoomCustomDataManager loaded;
  const auto bytes = save::SaveFile::LoadRawBytes(recorder.RecordPath());
  // Fills the given room from the snapshot at the start of the bytes and returns the frames that
  // follow it.
  ReplayLevelFile file = SaveRecordManager::ReadLevel(loaded, bytes);
  // Comparing the serialized forms covers everything the snapshot holds without naming each field.
  EXPECT_EQ(loaded.Serialize(), room.Serialize());
  // Two real records at tick 40 and one at tick 41 make three.
  ASSERT_EQ(file.frames.size(), 3u);  // the empty slot is not written
  EXPECT_EQ(file.frames[0]->tick, 40);
  EXPECT_EQ(file.frames[1]->OwnerId(), 2);
  EXPECT_EQ(file.frames[2]->tick, 41);
  EXPECT_TRUE(file.frames[0]->EqualsData(*a));
  EXPECT_EQ(file.frames[0]->inputData.stringTable.Slot(9), "说: hello");

  const auto header = ReplayHeader::Decode(save::SaveFile::LoadRawBytes(*SaveRecordManager::GetPath("room-7", "BaseData")));
  EXPECT_EQ(header.date, "2026.12.27.08.00.00");
  EXPECT_EQ(header.version, "1.0.7");
  EXPECT_EQ(header.roomName, "room-7");
}

TEST_F(ReplayRecordsTest, TheHeaderIsWrittenOnceAndALevelRestartStartsAFreshFile) {
  {
    SaveRecordManager first(room);
    first.now = [] { return "first"; };
    first.Init();
    auto a = Record(0, 1);
    std::vector<sim::SyncedData*> tick{a.get()};
    // No Destroy follows: leaving the scope has to be enough for this frame to reach the file,
    // which the size check below relies on.
    first.SetSyncedData(tick, 1);
  }
  const std::string levelPath = *SaveRecordManager::GetPath("room-7", "Grass_01_Level1");
  const size_t snapshotOnly = room.Serialize().size();
  EXPECT_GT(FileSize(levelPath), snapshotOnly);
  SaveRecordManager again(room);
  again.now = [] { return "second"; };
  again.Init();
  // The second Init cut the level file back to the snapshot, so frames of the abandoned attempt
  // can't mix with those of the new one.
  EXPECT_EQ(FileSize(levelPath), snapshotOnly);
  again.Destroy();
  EXPECT_EQ(FileSize(levelPath), snapshotOnly);  // no empty append
  const auto header = ReplayHeader::Decode(save::SaveFile::LoadRawBytes(*SaveRecordManager::GetPath("room-7", "BaseData")));
  // An existing header is kept, so the second recorder's clock leaves no trace in it.
  EXPECT_EQ(header.date, "first");
}

TEST_F(ReplayRecordsTest, SinglePlayerModeWritesOnlyTheHeader) {
  sim::ReplayRecord::replayMode = sim::ReplayMode::SINGLE_PLAYER;
  SaveRecordManager recorder(room);
  recorder.Init();
  EXPECT_TRUE(SaveRecordManager::ExistsRecord("room-7"));
  EXPECT_EQ(SaveRecordManager::GetRecordLevelArray("room-7"), std::vector<std::string>{"BaseData.data"});
  // The path is still worked out in this mode, although no level file appears in the listing
  // above.
  EXPECT_FALSE(recorder.RecordPath().empty());
}

TEST_F(ReplayRecordsTest, OlderUntaggedFramesStillRead) {
  // Files written before the versioned record hold the wire form of each record.
  std::vector<uint8_t> bytes = room.Serialize();
  auto a = Record(7, 1);
  // The first record is in the wire form and the next in the stored form, so the reader has to
  // tell them apart record by record, not once per file.
  a->Encode(bytes);
  auto b = Record(8, 2);
  b->EncodeStored(bytes);
  RoomCustomDataManager loaded;
  ReplayLevelFile file = SaveRecordManager::ReadLevel(loaded, bytes);
  ASSERT_EQ(file.frames.size(), 2u);
  EXPECT_EQ(file.frames[0]->tick, 7);
  EXPECT_TRUE(file.frames[0]->EqualsData(*a));
  EXPECT_EQ(file.frames[1]->tick, 8);
}

TEST_F(ReplayRecordsTest, ADamagedLevelFileIsRefusedWithTheByteWhereItFailed) {
  std::vector<uint8_t> good = room.Serialize();
  const size_t snapshotEnd = good.size();
  Record(1, 1)->EncodeStored(good);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Three bytes short: the snapshot is whole, but the only frame ends too early.
  cases.push_back({"cut inside a frame", std::vector<uint8_t>(good.begin(), good.end() - 3)});
  auto version = good;
  // The version byte lies four bytes into the record, and the record starts where the snapshot
  // ends.
  version[snapshotEnd + 4] = 9;  // unknown record version
  cases.push_back({"unknown version", version});
  cases.push_back({"cut inside the snapshot", std::vector<uint8_t>(good.begin(), good.begin() + 5)});
  for (const auto& c : cases) {
    RoomCustomDataManager loaded;
    EXPECT_THROW(SaveRecordManager::ReadLevel(loaded, c.bytes), std::exception) << c.name;
  }
  try {
    RoomCustomDataManager loaded;
    SaveRecordManager::ReadLevel(loaded, cases[0].bytes);
  } catch (const std::exception& e) {
    // The reported offset is where the failing record begins, not where the bytes ran out: with
    // the last three bytes cut, it still names the end of the snapshot.
    EXPECT_NE(std::string(e.what()).find("at byte " + std::to_string(snapshotEnd)), std::string::npos) << e.what();
  }
}

TEST_F(ReplayRecordsTest, UnsafeRoomAndFileNamesAreRefusedAndNothingIsDeleted) {
  // Lies one level above the record folder, exactly where the room name ".." would lead, so a
  // deletion that climbed out would take it along.
  const fs::path outside = folder.Path() / "keep.txt";
  std::ofstream(outside) << "x";
  fs::create_directories(folder.Path() / "RecordReplay" / "room-7");
  // Covers parent steps, both kinds of slash and a control character. An empty name or "." would
  // mean the record folder itself, and with it the records of all rooms.
  for (const std::string& name : std::vector<std::string>{"..", "../..", "a/b", "a\\b", std::string("a\x01", 2), "", "."}) {
    EXPECT_FALSE(SaveRecordManager::DeleteRecord(name)) << name;
    EXPECT_FALSE(SaveRecordManager::GetRecordPath(name).has_value()) << name;
    EXPECT_FALSE(SaveRecordManager::GetPath("room-7", name).has_value()) << name;
  }
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(SaveRecordManager::ExistsRecord("room-7"));

  // A link named like a room is not followed.
  fs::create_directories(folder.Path() / "elsewhere");
  std::ofstream(folder.Path() / "elsewhere" / "f") << "x";
  fs::create_directory_symlink(folder.Path() / "elsewhere", folder.Path() / "RecordReplay" / "linked");
  // Following the link would delete files outside the record folder, so the call must fail and
  // leave the target's content in place.
  EXPECT_FALSE(SaveRecordManager::DeleteRecord("linked"));
  EXPECT_TRUE(fs::exists(folder.Path() / "elsewhere" / "f"));

  // The counterpart: an ordinary name is deleted, so the refusals above don't come from a function
  // that refuses everything.
  EXPECT_TRUE(SaveRecordManager::DeleteRecord("room-7"));
  EXPECT_FALSE(SaveRecordManager::ExistsRecord("room-7"));
}

TEST_F(ReplayRecordsTest, FolderListingsAndTheLevelFileLookUp) {
  // The record folder doesn't exist yet; that counts as an empty list, not as an error.
  EXPECT_TRUE(SaveRecordManager::GetRecordArray().empty());
  const fs::path roomFolder = folder.Path() / "RecordReplay" / "room-7";
  fs::create_directories(roomFolder);
  for (const char* name : {"BaseData.data", "Grass_01_Level1.data", "Grass_02_Level12.data"}) std::ofstream(roomFolder / name) << "x";
  EXPECT_EQ(SaveRecordManager::GetRecordArray(), std::vector<std::string>{"room-7"});
  EXPECT_EQ(SaveRecordManager::GetRecordLevelArray("room-7").size(), 3u);
  EXPECT_EQ(SaveRecordManager::GetReplayFilePath(roomFolder.string(), 12), roomFolder.string() + "/Grass_02_Level12.data");
  // The whole level number must match: 2 is found neither in Level12 nor in the scene name
  // Grass_02.
  EXPECT_EQ(SaveRecordManager::GetReplayFilePath(roomFolder.string(), 2), std::nullopt);
  SaveRecordManager::ClearAllReplay();
  EXPECT_TRUE(SaveRecordManager::GetRecordArray().empty());
}

TEST_F(ReplayRecordsTest, TheHeaderNamesEveryPlayerInTheRoomClientsOrderWithTheLocalDate) {
  test::FakeRoomLink link{room};
  // Deliberately not in ascending order: a header built by walking sorted ids would list player 1
  // first and fail below.
  link.players = {3, 1};
  room.SetLink(&link);
  room.playerNameDic[3] = "小红";
  SaveRecordManager recorder(room);
  recorder.userIdOf = [](int id) { return "uid-" + std::to_string(id); };
  recorder.Init();
  recorder.Destroy();
  // The link is a local while the room belongs to the fixture and lives longer, so the pointer
  // must be taken out before the link is gone.
  room.SetLink(nullptr);
  const auto header = ReplayHeader::Decode(save::SaveFile::LoadRawBytes(*SaveRecordManager::GetPath("room-7", "BaseData")));
  ASSERT_EQ(header.players.size(), 2u);
  EXPECT_EQ(header.players[0].userId, "uid-3");
  EXPECT_EQ(header.players[0].name, "小红");
  EXPECT_EQ(header.players[1].userId, "uid-1");
  EXPECT_EQ(header.players[1].name, "小明");
  // No clock given: the system clock, as "yyyy.MM.dd.HH.mm.ss".
  ASSERT_EQ(header.date.size(), 19u) << header.date;
  // Four digits of the year and five pairs, joined by five dots, make 19 characters. Dots must
  // stand at these five places and nowhere else.
  for (size_t i = 0; i < header.date.size(); ++i) {
    EXPECT_EQ(header.date[i] == '.', i == 4 || i == 7 || i == 10 || i == 13 || i == 16) << header.date;
  }
}

TEST_F(ReplayRecordsTest, TheCurrentRoomsPathsAndRecordingOnAtAKnownLevel) {
  // These overloads take no room argument and read the process-wide one, so its three fields are
  // saved here and put back at the end.
  RoomCustomDataManager& current = RoomCustomDataManager::Instance();
  const auto saved = std::make_pair(current.roomName, current.curScene);
  const int savedPass = current.passScene;
  current.roomName = "room-8";
  current.curScene = "Grass_03";
  current.passScene = 4;
  const std::string levelFile = folder.Path().string() + "/RecordReplay/room-8/Grass_03_Level4.data";
  EXPECT_EQ(SaveRecordManager::GetPath("BaseData"), folder.Path().string() + "/RecordReplay/room-8/BaseData.data");
  EXPECT_EQ(SaveRecordManager::GetLevelPath(), levelFile);

  sim::ReplayRecord::IsSaveRecord = false;
  // Despite its name this returns nothing to check: it turns on the flag of the same name in
  // ReplayRecord when the current level's file exists.
  SaveRecordManager::IsSaveRecord();
  EXPECT_FALSE(sim::ReplayRecord::IsSaveRecord);  // no file of this level yet
  fs::create_directories(folder.Path() / "RecordReplay" / "room-8");
  std::ofstream(levelFile) << "x";
  SaveRecordManager::IsSaveRecord();
  EXPECT_TRUE(sim::ReplayRecord::IsSaveRecord);
  fs::remove(levelFile);
  SaveRecordManager::IsSaveRecord();
  EXPECT_TRUE(sim::ReplayRecord::IsSaveRecord);  // never switched off here

  // An unsafe room name yields no path at all, the same rule as for names passed in directly.
  current.roomName = "..";
  EXPECT_EQ(SaveRecordManager::GetLevelPath(), std::nullopt);
  std::tie(current.roomName, current.curScene) = saved;
  current.passScene = savedPass;
}

// A level file that cannot be appended to: the writer's batch fails and each failure says where.
TEST_F(ReplayRecordsTest, AFailedBatchEndsTheWriterAndAFailedFinalWriteIsLogged) {
  // Matches the whole message, so it tells the failed batch and the failed final write apart by
  // their exact text.
  const auto logged = [this](const std::string& text) {
    for (const auto& [type, message] : logs.Entries()) {
      if (message == text) return true;
    }
    return false;
  };
  const auto block = [](const std::string& path) {
    fs::remove(path);
    fs::create_directory(path);  // appending to a folder fails
  };
  auto a = Record(0, 1);
  std::vector<sim::SyncedData*> tick{a.get()};
  {
    SaveRecordManager recorder(room, std::chrono::milliseconds(2));
    recorder.Init();
    block(recorder.RecordPath());
    recorder.SetSyncedData(tick, 5);
    // The failure happens on the writer's own thread, so the test polls for it. 500 rounds of 2 ms
    // allow about a second before it gives up.
    for (int i = 0; i < 500 && !logged("SaveRecordManager.WriteSyncedDataInTask"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(logged("SaveRecordManager.WriteSyncedDataInTask"));
    recorder.SetSyncedData(tick, 6);
    recorder.Destroy();  // the writer has ended: the final write writes nothing
    EXPECT_FALSE(logged("SaveRecordManager.Destroy"));
    // Removes the blocking folder, since the next recorder needs the same path for its level file.
    fs::remove(recorder.RecordPath());
  }
  {
    // The final write on its own (a writer whose task never ran).
    SaveRecordManager recorder(room);
    recorder.Init();
    recorder.Destroy();
    EXPECT_TRUE(recorder.SaveSyncedData());  // nothing queued, nothing written
    block(recorder.RecordPath());
    // Drives the writer directly, with no task running, so the frame stays queued until the final
    // write tries it and fails.
    SinglePlayerWriter writer(recorder.RecordPath(), std::chrono::milliseconds(1), SaveRecordManager::WriterLogs());
    writer.SetSyncedData(tick, 7);
    writer.SaveSyncedDataFinal();
    EXPECT_TRUE(logged("SaveRecordManager.Destroy"));
  }
}

TEST(ReplayHeaderTest, RoundTripsAndRefusesATruncatedHeader) {
  // Multi-byte text and an empty name check that lengths are kept in bytes and that zero is a
  // valid length.
  ReplayHeader h{"d", "v", "房间", {{"u1", "名字"}, {"u2", ""}}};
  const auto bytes = h.Encode();
  const ReplayHeader back = ReplayHeader::Decode(bytes);
  EXPECT_EQ(back.roomName, "房间");
  ASSERT_EQ(back.players.size(), 2u);
  EXPECT_EQ(back.players[0].name, "名字");
  // A single missing byte at the end must already be noticed, rather than giving a shortened last
  // player.
  EXPECT_THROW(ReplayHeader::Decode(std::span(bytes).first(bytes.size() - 1)), std::runtime_error);
}

}  // namespace
}  // namespace match
