/*
 * Runs the upload of recorded rooms end to end, from a replay folder on disk to a zip stored by a
 * real HTTP server on the loopback address. A test registers a room and its reasons, then
 * CheckUpload cleans up what is settled and starts the uploads, and repeated Update calls bring
 * them to an end. What a finished upload leaves behind is removed by the following CheckUpload, so
 * several tests call it more than once. The manager's rooms, settings and folder hooks are static,
 * so the fixture resets them around each test. Other tests cover the stored room list, the hooks
 * that supply the reasons, and the refusal of names that would lead out of a folder.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SaveRecordManager.h"
#include "battle/match/records/RecordUploadStart.h"
#include "battle/match/records/UploadRecordManager.h"
#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/Signal.h"
#include "sim/lockstep/LockstepRun.h"
#include "platform/save/SaveFile.h"
#include "server/devserver/http/RecordUploadServer.h"

namespace match {
namespace {

namespace fs = std::filesystem;

// The static hooks set here capture this, so TearDown must clear them before the fixture is
// destroyed. received is declared before server because the server is built with its path.
class UploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder_ = save::SaveFile::DefaultFolder();
    save::SaveFile::SetDefaultFolder(folder.Path());
    SaveRecordManager::persistentFolder = [this] { return folder.Path().string(); };
    UploadRecordManager::persistentFolder = [this] { return folder.Path().string(); };
    UploadRecordManager::lastJoinRoomName = [this] { return lastJoin; };
    UploadRecordManager::Reset();
    // Port 0 lets the system choose a free port, so the address below can only be put together
    // after Start.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    UploadRecordManager::settings.recordUrl =
        "http://127.0.0.1:" + std::to_string(server.port()) + devserver::RecordUploadServer::kPath;
    // Settings outlive a test, and one test puts a wrong token there. A fresh UploadSettings gives
    // back the token the server was built with.
    UploadRecordManager::settings.uploadToken = UploadSettings{}.uploadToken;
  }
  void TearDown() override {
    // Done first, while the server still runs and the folder hooks still point at this fixture.
    UploadRecordManager::Reset();
    server.Stop();
    SaveRecordManager::persistentFolder = nullptr;
    UploadRecordManager::persistentFolder = nullptr;
    UploadRecordManager::lastJoinRoomName = nullptr;
    save::SaveFile::SetDefaultFolder(savedFolder_);
  }

  // Writes two files straight into the room's folder. The 5000 equal bytes give the zip test a
  // known size to find and data worth compressing.
  void MakeRecord(const std::string& room) {
    const fs::path dir = folder.Path() / "RecordReplay" / room;
    fs::create_directories(dir);
    std::ofstream(dir / "BaseData.data") << "header";
    std::ofstream(dir / "Grass_01_Level1.data") << std::string(5000, 'x');
  }
  // The order matters: reasons are taken only while the room is undecided, and SetMasterClient
  // decides it. The value 2 makes it a candidate for upload, while the tests that want a settled
  // room pass 1.
  void RoomToUpload(const std::string& room, SuffixType why) {
    UploadRecordManager::AddRoomName(room);
    UploadRecordManager::SetRoomNameSuffix(room, why);
    UploadRecordManager::SetMasterClient(room, 2);
  }
  // Uploads progress only through Update, so this loop stands in for the game's frames, for about
  // 5 s at most (500 x 10 ms). A failed ASSERT here leaves only this helper, and the calling test
  // goes on.
  void WaitForUploads() {
    for (int i = 0; i < 500 && !UploadRecordManager::Uploading().empty(); ++i) {
      UploadRecordManager::Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(UploadRecordManager::Uploading().empty());
  }
  fs::path Zips() const { return folder.Path() / "UploadRecordFolder"; }
  // Compares the whole text of an entry; a line that merely contains the text does not count.
  bool Logged(const std::string& text) const {
    const auto entries = logs.Entries();
    return std::any_of(entries.begin(), entries.end(), [&text](const auto& e) { return e.second == text; });
  }

  testcommon::TempFolder folder{"upload_test"};
  testcommon::TempFolder received{"upload_received"};
  testcommon::LogCapture logs;
  devserver::RecordUploadServer server{received.Path(), UploadSettings{}.uploadToken};
  std::string lastJoin;
  fs::path savedFolder_;
};

TEST_F(UploadTest, ARoomsReplayIsZippedAndReceivedByTheDevserver) {
  MakeRecord("room-7");
  RoomToUpload("room-7", SuffixType::NOK);
  // The reasons form the zip's name: 0 for NOK, 1 for Tower, 2 for Bug. Had this call been
  // accepted, the name expected below would be room-7_0_2.zip instead of room-7_0.zip.
  UploadRecordManager::SetRoomNameSuffix("room-7", SuffixType::Bug);  // refused: already decided
  UploadRecordManager::CheckUpload();
  ASSERT_EQ(UploadRecordManager::Uploading().size(), 1u);
  WaitForUploads();
  EXPECT_EQ(server.Stored(), std::vector<std::string>{"room-7_0.zip"});
  EXPECT_EQ(UploadRecordManager::Find("room-7")->uploadState, 1);

  int err = 0;
  zip_t* z = zip_open((received.Path() / "room-7_0.zip").c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(z, nullptr);
  // Exactly the two files of MakeRecord; an entry for the folder would make it three.
  ASSERT_EQ(zip_get_num_entries(z, 0), 2);
  zip_stat_t st;
  ASSERT_EQ(zip_stat(z, "Grass_01_Level1.data", 0, &st), 0);  // no root folder entry
  EXPECT_EQ(st.size, 5000u);
  EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
  zip_close(z);

  // Settled: the next lobby start removes the record, its folder and its zip.
  UploadRecordManager::CheckUpload();
  EXPECT_EQ(UploadRecordManager::Find("room-7"), nullptr);
  EXPECT_FALSE(SaveRecordManager::ExistsRecord("room-7"));
  EXPECT_FALSE(fs::exists(Zips() / "room-7_0.zip"));
}

TEST_F(UploadTest, AFailedUploadFreesItsSlotAndOnlyTheRoomsOwnZipIsDeleted) {
  // The server was built with the default token, so it answers each upload of this test with 403.
  UploadRecordManager::settings.uploadToken = "WRONGTOKEN000000";
  MakeRecord("r1");
  RoomToUpload("r1", SuffixType::Tower);
  // Another room whose name starts the same and that may still be rejoined: its zip stays.
  UploadRecordManager::AddRoomName("r10");
  lastJoin = "r10";
  fs::create_directories(Zips());
  std::ofstream(Zips() / "r10_1.zip") << "other room";

  UploadRecordManager::CheckUpload();
  WaitForUploads();
  EXPECT_TRUE(server.Stored().empty());
  // State 2 again means the room still wants its upload, where a success would have left 1.
  // uploadTime counts the attempts made.
  EXPECT_EQ(UploadRecordManager::Find("r1")->uploadState, 2);
  EXPECT_EQ(UploadRecordManager::Find("r1")->uploadTime, 1);

  EXPECT_TRUE(Logged("HTTP/1.1 403 Forbidden"));  // the request's own error text

  UploadRecordManager::CheckUpload();  // second attempt: the zip is there already
  // The room can be listed again only because the failed attempt took it off the list.
  EXPECT_EQ(UploadRecordManager::Uploading(), std::vector<std::string>{"r1"});
  WaitForUploads();
  // A failure keeps the zip for the next attempt. Only the removal of the room's record takes it
  // away.
  EXPECT_TRUE(fs::exists(Zips() / "r1_1.zip"));

  UploadRecordManager::CheckUpload();  // two attempts made: removed without uploading
  EXPECT_TRUE(UploadRecordManager::Uploading().empty());
  EXPECT_EQ(UploadRecordManager::Find("r1"), nullptr);
  EXPECT_FALSE(fs::exists(Zips() / "r1_1.zip"));
  // "r10_1.zip" also starts with "r1", so the match has to include the "_" after the room name.
  EXPECT_TRUE(fs::exists(Zips() / "r10_1.zip"));
}

TEST_F(UploadTest, WithoutAnAddressTheCleanUpStillRunsAndUploadsWait) {
  UploadRecordManager::settings.recordUrl.clear();
  MakeRecord("wait");
  RoomToUpload("wait", SuffixType::NOK);
  MakeRecord("done");
  UploadRecordManager::AddRoomName("done");
  // Settled without any reason to upload, so the clean-up may remove it even though no address is
  // set.
  UploadRecordManager::SetMasterClient("done", 1);
  MakeRecord("stray");  // a record folder without a record
  fs::create_directories(Zips());
  std::ofstream(Zips() / "gone_0.zip") << "zip of a forgotten room";

  // Four cases meet in this call: "wait" has an upload due and stays, "done" is settled and goes,
  // "stray" is a folder without a record, and "gone_0.zip" is a zip without one.
  CheckRecordUploadsInLobby();
  EXPECT_TRUE(UploadRecordManager::Uploading().empty());
  ASSERT_NE(UploadRecordManager::Find("wait"), nullptr);
  EXPECT_EQ(UploadRecordManager::Find("wait")->uploadTime, 0);  // no attempt counted
  EXPECT_TRUE(SaveRecordManager::ExistsRecord("wait"));
  EXPECT_EQ(UploadRecordManager::Find("done"), nullptr);
  EXPECT_FALSE(SaveRecordManager::ExistsRecord("done"));
  EXPECT_FALSE(SaveRecordManager::ExistsRecord("stray"));
  EXPECT_FALSE(fs::exists(Zips() / "gone_0.zip"));

  // With an address again, the waiting room is uploaded at the next lobby start.
  UploadRecordManager::settings.recordUrl =
      "http://127.0.0.1:" + std::to_string(server.port()) + devserver::RecordUploadServer::kPath;
  CheckRecordUploadsInLobby();
  WaitForUploads();
  EXPECT_EQ(server.Stored(), std::vector<std::string>{"wait_0.zip"});
}

// A removed room's zip is found by its own name pattern, also when the room name holds "_" and
// the part before it is another room that stays.
TEST_F(UploadTest, ARemovedRoomWithAnUnderscoreLosesItsZipAndOnlyIt) {
  lastJoin = "a";
  UploadRecordManager::AddRoomName("a");
  UploadRecordManager::AddRoomName("a_b");  // settled; its zip was made under reasons since forgotten
  UploadRecordManager::SetMasterClient("a_b", 1);
  fs::create_directories(Zips());
  // "a_b_0_2.zip" is room "a_b" with the reasons 0 and 2. The room's own list of reasons is empty
  // now, so the name can't be rebuilt from it and has to be recognised by its pattern.
  // "a_bc_0.zip" shares the letters "a_b" but has no "_" after them. The contents don't matter.
  for (const char* zip : {"a_1.zip", "a_b_0_2.zip", "a_bc_0.zip"}) std::ofstream(Zips() / zip) << zip;

  UploadRecordManager::CheckUpload();
  EXPECT_EQ(UploadRecordManager::Find("a_b"), nullptr);
  EXPECT_FALSE(fs::exists(Zips() / "a_b_0_2.zip"));
  EXPECT_TRUE(fs::exists(Zips() / "a_1.zip"));
  EXPECT_TRUE(fs::exists(Zips() / "a_bc_0.zip"));  // "a" still has a record: its prefix keeps it
}

TEST_F(UploadTest, UploadFileRunsOneCallbackOrNoneWhenTheRequestDidNotComplete) {
  std::ofstream(folder.Path() / "one.bin") << "bytes";
  int success = 0;
  int fail = 0;
  // Ends at the first callback of either kind, or after about 2.5 s, so a lost callback shows as a
  // failed expectation and not as a hang.
  const auto wait = [&] {
    for (int i = 0; i < 500 && success + fail == 0; ++i) {
      UploadRecordManager::Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  // Relative to the persistent folder when asked; the frame is not held up meanwhile.
  UploadRecordManager::UploadFile(UploadRecordManager::settings.recordUrl, "one.bin", "one.bin", [&] { ++success; },
                                  [&] { ++fail; }, true);
  // UploadFile only starts the request. The callbacks come out of Update, on this thread, which is
  // why plain ints are enough for counting.
  EXPECT_EQ(success + fail, 0);
  wait();
  EXPECT_EQ(success, 1);
  EXPECT_EQ(server.Stored(), std::vector<std::string>{"one.bin"});
  UploadRecordManager::UploadFile(UploadRecordManager::settings.recordUrl, "x.bin", "missing.bin", [&] { ++success; },
                                  [&] { ++fail; }, true);
  // A file that can't be found fails within the call itself: the count is 1 with no Update in
  // between.
  EXPECT_EQ(fail, 1);

  // A server that takes the connection and never answers; the request is stopped.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port makes bind choose a free one, which getsockname reads back for the address
  // below.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Listening is enough for the client to connect, since the system completes the connection
  // without accept. The request is then sent and waits for an answer that never comes.
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t len = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  success = fail = 0;
  // The path is absolute here although the flag for relative paths is set. It must still be found,
  // since a missing file would have raised fail at once.
  UploadRecordManager::UploadFile("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/upload_record", "one.bin",
                                  (folder.Path() / "one.bin").string(), [&] { ++success; }, [&] { ++fail; }, true);
  UploadRecordManager::Update();
  // Reset stops the request that is still under way. Neither callback may run for it, and the log
  // line is the only trace.
  UploadRecordManager::Reset();
  ::close(listener);
  EXPECT_EQ(success + fail, 0);
  EXPECT_TRUE(Logged("UploadFile DontDone"));
}

TEST_F(UploadTest, ManyErrorLogsMakeACandidateUnlessTheRoomMayBeRejoined) {
  for (const char* room : {"a", "b"}) {
    MakeRecord(room);
    UploadRecordManager::AddRoomName(room);
    // Every call raises bugTime, but the reason is listed once, so the name is a_2.zip and not
    // a_2_2_2_2_2_2.zip.
    for (int i = 0; i < 6; ++i) UploadRecordManager::SetRoomNameSuffix(room, SuffixType::Bug);
  }
  EXPECT_EQ(UploadRecordManager::Find("a")->bugTime, 6);
  EXPECT_EQ(UploadRecordManager::Find("a")->GetZipFileName(), "a_2.zip");
  lastJoin = "b";
  // Neither room was given a master client, so it is CheckUpload that turns "a" into a candidate
  // (state 2) for its many errors. "b" has just as many but is the room last joined, so it stays
  // undecided at 0.
  UploadRecordManager::CheckUpload();
  EXPECT_EQ(UploadRecordManager::Find("a")->uploadState, 2);
  EXPECT_EQ(UploadRecordManager::Find("b")->uploadState, 0);
  WaitForUploads();
  EXPECT_EQ(server.Stored(), std::vector<std::string>{"a_2.zip"});
}

// The reasons as the client's hooks give them: the first level registers the room (Tower for a
// tower-like run), error logs count while the room is undecided, a level pass after a checksum
// mismatch adds NOK, and a pause writes the store.
TEST_F(UploadTest, HooksGiveTheRoomItsReasonsAndAPauseWritesTheStore) {
  engine::Signal<bool> pause;
  engine::Signal<> quit;
  UploadRecordManager::Init(&pause, &quit);
  // The instance is shared with other tests, so its room name and hook are kept here and put back
  // at the end.
  RoomCustomDataManager& room = RoomCustomDataManager::Instance();
  const net::String savedRoom = room.roomName;
  const auto savedHook = room.hooks.registerUploadRoom;
  UploadRecordManager::InstallHooks(room);
  // OnErrorLogged is given no room, so the current room's name has to be set for the errors to
  // reach the record.
  room.roomName = std::string("tower-3");
  sim::LockstepRun::isSendNOK = true;  // left from an earlier run
  // The second argument marks a tower-like run and gives the reason Tower. Registering also clears
  // the mismatch flag, or the first level pass would add NOK for an earlier run.
  room.hooks.registerUploadRoom("tower-3", true);
  EXPECT_FALSE(sim::LockstepRun::isSendNOK);

  for (int i = 0; i < 3; ++i) UploadRecordManager::OnErrorLogged();
  // The flag is clear, so this pass adds no reason. The three errors before it gave a single Bug
  // entry and a count of 3.
  core::EventDispatcher::Instance().Dispatcher("GameEventOnLevelPass");
  // The pointer leads to the manager's own record, which is how the later changes show through it.
  // No room is added or removed until its last use.
  const UploadRoomData* r = UploadRecordManager::Find("tower-3");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->suffixList, (std::vector<SuffixType>{SuffixType::Tower, SuffixType::Bug}));
  EXPECT_EQ(r->bugTime, 3);
  sim::LockstepRun::isSendNOK = true;
  core::EventDispatcher::Instance().Dispatcher("GameEventOnLevelPass");
  EXPECT_EQ(r->suffixList.back(), SuffixType::NOK);

  // Settled: further errors leave it alone, without an error line of their own.
  UploadRecordManager::SetMasterClient("tower-3", 1);
  const std::size_t linesBefore = logs.Entries().size();
  UploadRecordManager::OnErrorLogged();
  EXPECT_EQ(r->bugTime, 3);
  EXPECT_EQ(logs.Entries().size(), linesBefore);

  EXPECT_FALSE(save::SaveFile::FileExists(UploadRecordManager::SavePath));
  // The signal also fires with false, when the game resumes. Only true writes the store.
  pause.Emit(false);
  EXPECT_FALSE(save::SaveFile::FileExists(UploadRecordManager::SavePath));
  pause.Emit(true);
  EXPECT_TRUE(save::SaveFile::FileExists(UploadRecordManager::SavePath));
  // Both signals are locals of this test, so the manager must let go of them before they are
  // destroyed. The counts of 0 confirm that it has.
  UploadRecordManager::Reset();
  EXPECT_EQ(pause.Count(), 0u);
  EXPECT_EQ(quit.Count(), 0u);
  sim::LockstepRun::isSendNOK = false;
  room.roomName = savedRoom;
  room.hooks.registerUploadRoom = savedHook;
}

TEST_F(UploadTest, TheStoreRoundTripsAndADamagedOneIsDropped) {
  UploadRecordManager::AddRoomName("x");
  UploadRecordManager::SetRoomNameSuffix("x", SuffixType::NOK);
  UploadRecordManager::SetRoomNameSuffix("x", SuffixType::Bug);
  UploadRecordManager::AddRoomName("房间");
  UploadRecordManager::Serialize();
  // Clears the rooms in memory, so what Init shows next can only come from the file.
  UploadRecordManager::Reset();
  UploadRecordManager::Init();
  ASSERT_EQ(UploadRecordManager::Rooms().size(), 2u);
  // Both reasons were accepted because the room was still undecided, and they keep the order in
  // which they were given: 0, then 2.
  EXPECT_EQ(UploadRecordManager::Rooms()[0].GetZipFileName(), "x_0_2.zip");
  EXPECT_EQ(UploadRecordManager::Rooms()[1].roomName, "房间");

  auto bytes = save::SaveFile::LoadRawBytes(UploadRecordManager::SavePath);
  // Cutting two bytes damages only the end, yet the rooms before it are not kept either: the whole
  // store is dropped and its file deleted.
  bytes.resize(bytes.size() - 2);
  save::SaveFile::SaveRaw(UploadRecordManager::SavePath, bytes);
  UploadRecordManager::Reset();
  UploadRecordManager::Init();
  EXPECT_TRUE(UploadRecordManager::Rooms().empty());
  EXPECT_FALSE(save::SaveFile::FileExists(UploadRecordManager::SavePath));
}

// Room names become the zips' and folders' file names: one that would leave the folder is
// refused when added and dropped when a damaged store holds it.
TEST_F(UploadTest, RoomNamesThatWouldLeaveTheFolderAreRefused) {
  for (const char* name : {"", "..", "../up", "a/b", "a\\b", "a\nb"}) {
    UploadRecordManager::AddRoomName(name);
    EXPECT_EQ(UploadRecordManager::Find(name), nullptr) << name;
  }
  EXPECT_TRUE(UploadRecordManager::Rooms().empty());

  UploadRecordManager::AddRoomName("ok");
  UploadRecordManager::AddRoomName("zz");
  UploadRecordManager::Serialize();
  auto bytes = save::SaveFile::LoadRawBytes(UploadRecordManager::SavePath);
  const auto at = std::search(bytes.begin(), bytes.end(), std::begin("zz"), std::end("zz") - 1);
  ASSERT_NE(at, bytes.end());
  // Turns "zz" into "..", a name AddRoomName would have refused. The length stays the same, so the
  // store can still be read and only the name is bad.
  at[0] = '.';
  at[1] = '.';
  save::SaveFile::SaveRaw(UploadRecordManager::SavePath, bytes);
  UploadRecordManager::Reset();
  UploadRecordManager::Init();
  // Unlike a cut-off store, one bad name costs just its own room; "ok" survives.
  ASSERT_EQ(UploadRecordManager::Rooms().size(), 1u);
  EXPECT_EQ(UploadRecordManager::Rooms()[0].roomName, "ok");
}

// The server checks names by itself, since a request need not come from the manager. The cases are
// separators, the parent folder, a line break and an empty name.
TEST(RecordUploadServerTest, UnsafeFileNamesAreRefused) {
  for (const char* name : {"", "..", "../x.zip", "a/b.zip", "a\\b.zip", "a\nb.zip"}) {
    EXPECT_FALSE(devserver::RecordUploadServer::IsSafeFileName(name)) << name;
  }
  EXPECT_TRUE(devserver::RecordUploadServer::IsSafeFileName("room-7_0_2.zip"));
}

}  // namespace
}  // namespace match
