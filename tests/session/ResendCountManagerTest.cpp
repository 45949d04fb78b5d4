/*
 * Drives the resend queue through a recording transport, a recording beacon sender and a real file
 * in a temp folder, so a test can see what is sent, reported and stored. Messages go in with Save
 * under a uid, go out together with ResendCount, and leave when OnCountConfirmCallBack names them.
 * A restart is played by loading a second manager from the same file. Further tests pin the file's
 * bytes and what happens when it is damaged, missing or cannot be written.
 */
#include "session/ResendCountManager.h"

#include <gtest/gtest.h>

#include "net/RecordingRoomTransport.h"
#include "server/devserver/gameserver/GameServer.h"
#include "session/SessionFixture.h"

namespace session::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The uid takes index 1 of the parallel room arrays, so its character is Lillian at level 5, and
// the beacon test expects those two. The 44 at index 4 of personalCountArray and the 150 in
// rewardMulArray reappear there as value7 and value15.
std::shared_ptr<net::C2S_Count> Count(const std::string& uid, const std::string& roomId) {
  auto c = std::make_shared<net::C2S_Count>();
  c->uid = uid;
  c->roomId = roomId;
  c->roomUidArray = std::vector<net::String>{std::string("other"), uid};
  c->characterName = std::vector<net::String>{std::string("BloodMage"), std::string("Lillian")};
  c->characterLevel = std::vector<int32_t>{3, 5};
  c->personalCountArray = std::vector<int32_t>{0, 1, 2, 3, 44, 5, 6, 7};
  c->rewardMulArray = std::vector<int32_t>{150};
  c->gameType = 2;
  gameserver::FillAbsentRecords(*c);
  return c;
}

std::shared_ptr<net::C2S_Revive> Revive(const std::string& uid, const std::string& id) {
  auto r = std::make_shared<net::C2S_Revive>();
  r->uid = uid;
  r->id = id;
  return r;
}

// 2001 is the code on which the queue removes entries; a test of another answer overwrites rtCode.
// Refused revive ids are not filled in here.
net::S2C_CountConfirm Confirm(const std::string& uid, std::vector<net::String> rooms, std::vector<net::String> revives = {}) {
  net::S2C_CountConfirm c;
  c.rtCode = 2001;
  c.uid = uid;
  c.countRoomNameArray = std::move(rooms);
  c.reviveId = std::move(revives);
  return c;
}

// Members are destroyed in reverse order, so queue goes before the net and transport it was built
// on. The LogManager singleton is handed a pointer to sender, and the base TearDown resets it
// while sender still exists.
class ResendCountManagerTest : public SessionFixture {
 protected:
  // The base SetUp has to run first because it points SaveFile at the temp folder and resets
  // LogManager. onError is set before Init so that an error raised while starting is collected
  // too.
  void SetUp() override {
    SessionFixture::SetUp();
    net.Init(transport);
    LogManager::Instance().Init("http://log", "7", &sender);
    queue = std::make_unique<ResendCountManager>(net, &LogManager::Instance());
    queue->onError = [this](const std::string& line) { errors.push_back(line); };
    queue->Init();
  }
  Bytes File() const { return save::SaveFile::LoadRawBytes(ResendCountManager::FileName); }
  // Nothing is taken from the live queue's memory, only what its last write left on disk. Errors
  // of the second manager join the same list.
  std::unique_ptr<ResendCountManager> Reloaded() {
    auto other = std::make_unique<ResendCountManager>(net, &LogManager::Instance());
    other->onError = [this](const std::string& line) { errors.push_back(line); };
    other->LoadToDic();
    return other;
  }

  net::testing::RecordingRoomTransport transport;
  net::NetSystemManager net;
  RecordingSender sender;
  std::unique_ptr<ResendCountManager> queue;
  std::vector<std::string> errors;
};

// Numbers are big-endian: a four-byte entry count, then for each uid a two-byte length, its
// characters and a four-byte message count, then for each message a four-byte length and its
// frame. An empty queue is therefore four zero bytes.
TEST_F(ResendCountManagerTest, FileBytesAreThePinnedFormat) {
  EXPECT_EQ(ResendCountManager::Serialize({}), (Bytes{0, 0, 0, 0}));
  ResendCountManager::Queue oneEmpty = {{"abc", {}}};
  EXPECT_EQ(ResendCountManager::Serialize(oneEmpty), (Bytes{0, 0, 0, 1, 0, 3, 'a', 'b', 'c', 0, 0, 0, 0}));
  // A uid with an empty list loads back as no entry at all.
  EXPECT_TRUE(queue->Parse(Bytes{0, 0, 0, 1, 0, 3, 'a', 'b', 'c', 0, 0, 0, 0}).empty());

  auto revive = Revive("u", "r1");
  ResendCountManager::Queue one = {{"u", {revive}}};
  Bytes frame = net::NetSystemManager::GetProtocolBytes(*revive);
  // Only the last of the four length bytes is filled in, so this expectation holds for frames
  // shorter than 256 bytes.
  Bytes expected = {0, 0, 0, 1, 0, 1, 'u', 0, 0, 0, 1, 0, 0, 0, static_cast<uint8_t>(frame.size())};
  for (uint8_t byte : frame) expected.push_back(byte);
  EXPECT_EQ(ResendCountManager::Serialize(one), expected);
  EXPECT_EQ(frame[3], 31) << "the frame starts with the message code";
}

TEST_F(ResendCountManagerTest, EveryChangeIsWrittenAtOnceAndSurvivesARestart) {
  queue->Save("u", Count("u", "run-1"));
  queue->Save("u", Revive("u", "rev-1"));
  auto restarted = Reloaded();
  ASSERT_NE(restarted->Find("u"), nullptr);
  ASSERT_EQ(restarted->Find("u")->size(), 2U);
  // Equal bytes also show that the order and content of the messages survived, which the size
  // check cannot.
  EXPECT_EQ(ResendCountManager::Serialize(restarted->resendDic), File()) << "round trip gives the same bytes";

  queue->OnCountConfirmCallBack(Confirm("u", {std::string("run-1")}));
  EXPECT_EQ(Reloaded()->Find("u")->size(), 1U) << "the confirmation is written too";
}

// Find returns null for a uid without an entry, so a non-null empty list shows that Save made the
// entry although it did not store the message.
TEST_F(ResendCountManagerTest, MaterialMessagesAreNeverQueuedButMakeTheList) {
  auto material = std::make_shared<net::C2S_UseMaterial>();
  queue->Save("m", material);
  ASSERT_NE(queue->Find("m"), nullptr);
  EXPECT_TRUE(queue->Find("m")->empty());
}

TEST_F(ResendCountManagerTest, ResendSendsTheWholeListSplitByKindAndKeepsIt) {
  EXPECT_FALSE(queue->ResendCount("nobody"));
  EXPECT_TRUE(transport.operations.empty());
  queue->Save("u", Count("u", "run-1"));
  queue->Save("u", Revive("u", "rev-1"));
  queue->Save("u", Count("u", "run-2"));
  ASSERT_TRUE(queue->ResendCount("u"));
  ASSERT_EQ(transport.operations.size(), 1U);
  EXPECT_FALSE(transport.operations[0].encrypt);
  // The frame travels under parameter key 245. resend points into the object that sent owns, so
  // sent must stay alive for the checks below.
  auto sent = net.GetProtocol(transport.operations[0].parameters.at(245));
  auto* resend = dynamic_cast<net::C2S_ResendCount*>(sent.get());
  ASSERT_NE(resend, nullptr);
  ASSERT_EQ(resend->countArray->size(), 2U);
  EXPECT_EQ(*(*resend->countArray)[0]->roomId, "run-1");
  EXPECT_EQ(*(*resend->countArray)[1]->roomId, "run-2");
  EXPECT_EQ(resend->reviveArray->size(), 1U);
  // Sending removes nothing: all three messages stay until a confirmation names them, so they can
  // be sent again.
  EXPECT_EQ(queue->Find("u")->size(), 3U);
}

TEST_F(ResendCountManagerTest, ConfirmationRemovesEveryMatchAndReportsEachSettlement) {
  queue->Save("u", Count("u", "run-1"));
  queue->Save("u", Count("u", "run-1"));
  queue->Save("u", Revive("u", "rev-1"));
  // run-1 was saved twice and both copies go, each with its own beacon, while the id "other"
  // matches no revive. Of three messages, 3 - 2 = 1 stays, rev-1.
  queue->OnCountConfirmCallBack(Confirm("u", {std::string("run-1")}, {std::string("other")}));
  ASSERT_EQ(queue->Find("u")->size(), 1U);
  ASSERT_EQ(sender.gets.size(), 2U);
  EXPECT_EQ(sender.gets[0],
            "http://log/_eventclick.gif?channelId=7event=40014&uid=&value1=run-1&value2=2&value3=0&value4=2&value5="
            "UNDONE&value6=0&value7=44&value8=0&value9=0&value10=0&value11=0&value12=&value13=Lillian&value14=5&"
            "value15=150&value16=&value17=&value18=0&value19=0");

  queue->OnCountConfirmCallBack(Confirm("u", {}, {std::string("rev-1")}));
  EXPECT_EQ(queue->Find("u"), nullptr) << "an emptied list leaves the queue";
}

// A revive the server refused (a short balance) is never charged later: it leaves the queue.
TEST_F(ResendCountManagerTest, ARefusedReviveLeavesTheQueue) {
  queue->Save("u", Revive("u", "rev-1"));
  queue->Save("u", Revive("u", "rev-2"));
  net::S2C_CountConfirm refused = Confirm("u", {});
  // The refusal comes inside a 2001 answer, in a list of its own. rev-2 goes; rev-1, which the
  // answer does not name, stays.
  refused.reviveRefusedId = std::vector<net::String>{std::string("rev-2")};
  queue->OnCountConfirmCallBack(refused);
  ASSERT_EQ(queue->Find("u")->size(), 1U);
  EXPECT_EQ(*std::dynamic_pointer_cast<net::C2S_Revive>(queue->Find("u")->front())->id, "rev-1");
}

// Three answers must leave run-1 queued: the right room under code 2005, a room that was never
// saved, and a uid with no entry. Only the last is reported as an error.
TEST_F(ResendCountManagerTest, ConfirmationsThatConfirmNothingChangeNothing) {
  queue->Save("u", Count("u", "run-1"));
  net::S2C_CountConfirm refused = Confirm("u", {std::string("run-1")});
  refused.rtCode = 2005;
  queue->OnCountConfirmCallBack(refused);
  queue->OnCountConfirmCallBack(Confirm("u", {std::string("run-9")}));
  queue->OnCountConfirmCallBack(Confirm("stranger", {std::string("run-1")}));
  EXPECT_EQ(queue->Find("u")->size(), 1U);
  EXPECT_TRUE(sender.gets.empty());
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_NE(errors[0].find("stranger"), std::string::npos);
}

TEST_F(ResendCountManagerTest, DamagedFilesAreSetAsideAndReported) {
  auto frame = net::NetSystemManager::GetProtocolBytes(*Revive("u", "r"));
  Bytes foreign = net::NetSystemManager::GetProtocolBytes(*std::make_shared<net::C2S_TimeCheck>());
  // Wraps a frame as the sole message of uid u, with a length field that matches the bytes it is
  // given.
  auto withFrame = [](const Bytes& f) {
    Bytes b = {0, 0, 0, 1, 0, 1, 'u', 0, 0, 0, 1, 0, 0, 0, static_cast<uint8_t>(f.size())};
    for (uint8_t byte : f) b.push_back(byte);  // push_back, not insert: GCC 12 -O3 -Warray-bounds
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Cut after wrapping, so the length field promises one byte more than the file has.
  Bytes truncatedFrame = withFrame(frame);
  truncatedFrame.pop_back();
  // Cut before wrapping, so the length field and the file agree and the damage shows only when the
  // message itself is decoded.
  Bytes shortFrame = withFrame(Bytes(frame.begin(), frame.end() - 3));
  // Read as signed 32-bit numbers, 7f ff ff ff is 2147483647 entries, ff ff ff fe is -2, and 10 00
  // 00 00 is 268435456 messages, with no bytes behind any of them.
  const Case cases[] = {
      {"too short for the count", {0, 0}},
      {"huge entry count", {0x7f, 0xff, 0xff, 0xff}},
      {"negative entry count", {0xff, 0xff, 0xff, 0xfe}},
      {"huge message count", {0, 0, 0, 1, 0, 1, 'u', 0x10, 0, 0, 0}},
      {"frame longer than the file", truncatedFrame},
      {"a frame that ends inside its message", shortFrame},
      {"a message kind the queue never holds", withFrame(foreign)},
  };
  for (const Case& k : cases) {
    errors.clear();
    save::SaveFile::SaveRaw(ResendCountManager::FileName, k.bytes);
    EXPECT_FALSE(queue->LoadToDic()) << k.what;
    EXPECT_TRUE(queue->resendDic.empty()) << k.what;
    EXPECT_FALSE(save::SaveFile::FileExists(ResendCountManager::FileName)) << k.what << ": set aside";
    ASSERT_GE(errors.size(), 2U) << k.what;
    EXPECT_EQ(errors[1], "LoadToDic") << k.what;
  }
  size_t aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test;
    // the bool adds 0 or 1.
    aside += e.path().filename().string().rfind("Count.data.damaged-", 0) == 0;
  }
  EXPECT_GE(aside, 1U);
  queue->Save("u", Revive("u", "after"));
  EXPECT_EQ(Reloaded()->Find("u")->size(), 1U) << "a fresh file after the damaged one";
}

TEST_F(ResendCountManagerTest, AFailedWriteKeepsTheQueue) {
  queue->Save("u", Revive("u", "r1"));
  // A folder in the file's place makes every write fail.
  std::filesystem::remove(folder.Path() / ResendCountManager::FileName);
  // The file had to be removed first, since a folder cannot be created where a regular file
  // stands. The inner x keeps the folder non-empty, so a plain remove of that name fails as well.
  std::filesystem::create_directories(folder.Path() / ResendCountManager::FileName / "x");
  errors.clear();
  queue->Save("u", Revive("u", "r2"));
  // The message is in memory although its write failed, so it can still be resent in this run.
  EXPECT_EQ(queue->Find("u")->size(), 2U);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "ResendCountManager OnApplicationPause序列化失败");
  queue->OnApplicationPause(false);
  EXPECT_EQ(queue->Find("u")->size(), 2U) << "a failed reload on resume keeps what is in memory";
}

// errors has been collecting since SetUp, so this also covers what Init reported when it ran
// without a file.
TEST_F(ResendCountManagerTest, AMissingFileIsAnEmptyQueueWithoutErrors) {
  EXPECT_TRUE(queue->LoadToDic());
  EXPECT_TRUE(queue->resendDic.empty());
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace session::test
