/*
 * Runs NetSystemManager against a recording room client, from message object to bytes and back.
 * Outgoing messages are encoded into a frame and handed over as custom operation 180 or, for room
 * messages, as event 192. Incoming events are sorted by the same two numbers: 180 is decoded and
 * dispatched to the typed listeners of its class, 192 goes to the room data subscribers. Failures
 * on the receiving side end up as log lines, while encoding failures are thrown to the sender.
 */
#include "net/NetSystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/LogCapture.h"
#include "net/ApiMessage.h"
#include "net/RecordingRoomTransport.h"
#include "net/core/SampleValues.h"
#include "net/messages/AllMessages.h"

namespace net {
namespace {

using Bytes = std::vector<uint8_t>;

class NetSystemManagerTest : public ::testing::Test {
 public:
  NetSystemManagerTest() {
    // Set before Init, so that any line written from then on lands in log, where tests compare it.
    net.SetLogSink([this](NetLogLevel, const std::string& line) { log.push_back(line); });
    net.Init(room);
  }

  void OnConsole(const S2C_ConsoleRtCode& m) { heard.push_back("console:" + std::to_string(m.rtCode)); }
  void OnMoney(const MoneyData& m) { heard.push_back("money:" + std::to_string(m.diamond)); }
  void Throws(const MoneyData&) { throw std::runtime_error("boom"); }

  // Looks for a fragment in any line, so a test need not fix the full wording.
  bool Logged(const std::string& part) const {
    for (const auto& line : log) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  // Declared before net, so it is destroyed after it: the destructor of net removes its callback
  // from the room, which must still exist then.
  testing::RecordingRoomTransport room;
  NetSystemManager net;
  std::vector<std::string> log;
  std::vector<std::string> heard;
};

TEST_F(NetSystemManagerTest, SendFramesTheMessageAsCustomOperation180) {
  S2C_ConsoleRtCode m;
  m.rtCode = 2001;
  EXPECT_EQ(net.SendMessage(m, false), SendResult::Sent);
  ASSERT_EQ(room.operations.size(), 1u);
  const auto& op = room.operations[0];
  EXPECT_EQ(op.code, 180);
  EXPECT_TRUE(op.reliable);
  EXPECT_EQ(op.channel, 0);
  EXPECT_FALSE(op.encrypt);
  ASSERT_EQ(op.parameters.size(), 1u);
  // Parameter 245 holds the whole frame: the message code 0xC0 in four bytes, high byte first,
  // then rtCode in two bytes, 0x07D1 = 7 * 256 + 209 = 2001. The class code 0xC0 is 192 as well,
  // but it has nothing to do with room event 192.
  EXPECT_EQ(op.parameters.at(245), (Bytes{0, 0, 0, 0xC0, 0x07, 0xD1}));
}

TEST_F(NetSystemManagerTest, EncryptedSendWaitsForTheKeyExchange) {
  C2S_Con_isMaintance m;
  // Without a key the message is not sent in plain form instead: the room client sees no call, and
  // the caller learns of it from the result and one log line.
  EXPECT_EQ(net.SendMessage(m, true), SendResult::EncryptionUnavailable);
  EXPECT_TRUE(room.operations.empty());
  EXPECT_EQ(log, (std::vector<std::string>{"SendMessage IsEncryptionAvailable false"}));

  room.encryptionAvailable = true;
  EXPECT_EQ(net.SendMessage(m, true), SendResult::Sent);
  ASSERT_EQ(room.operations.size(), 1u);
  EXPECT_TRUE(room.operations[0].encrypt);

  room.accept = false;  // e.g. not connected
  EXPECT_EQ(net.SendMessage(m, false), SendResult::NotAccepted);
}

// Once the link is gone the room client takes nothing: each message it refuses is lost, and the
// log says so once, naming it; what it takes is not logged.
TEST_F(NetSystemManagerTest, AMessageTheRoomClientRefusesIsLoggedOnceAsDropped) {
  C2S_Con_isMaintance request;
  Room_ForMend roomMessage;
  struct Case {
    const char* name;
    std::function<SendResult()> send;
    std::string line;
  };
  // Both send paths must behave alike, but each names its own method, message class and code in
  // the log line.
  const Case cases[] = {
      {"to the game server", [&] { return net.SendMessage(request, false); },
       "SendMessage C2S_Con_isMaintance (code " + std::to_string(request.code()) +
           ") dropped: the room client is not connected"},
      {"to the room", [&] { return net.SendRoomMessage(roomMessage); },
       "SendRoomMessage Room_ForMend (code " + std::to_string(roomMessage.code()) +
           ") dropped: the room client is not connected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    room.accept = true;
    EXPECT_EQ(c.send(), SendResult::Sent);
    EXPECT_TRUE(log.empty());
    // The same message is sent again, now refused, so the one log line can come from the refusal
    // alone.
    room.accept = false;
    EXPECT_EQ(c.send(), SendResult::NotAccepted);
    EXPECT_EQ(log, std::vector<std::string>{c.line});
  }
  // The recorder stores refused calls too, so 2 means one accepted and one refused per path. A
  // retry would make it 3.
  EXPECT_EQ(room.operations.size(), 2u) << "each one handed over once, never retried";
  EXPECT_EQ(room.raised.size(), 2u);
}

TEST_F(NetSystemManagerTest, EncodeFailureSendsNothing) {
  // A message that cannot be encoded raises an exception instead of returning a SendResult.
  // Encoding comes before the hand-over, so no partial frame reaches the room client.
  S2C_ForMend missingRecord;
  EXPECT_THROW(net.SendMessage(missingRecord, false), std::logic_error);
  C2S_Con_RefreshShopList tooLong;
  tooLong.uid = std::string(40000, 'u');
  EXPECT_THROW(net.SendMessage(tooLong, false), NotSupportedError);
  EXPECT_TRUE(room.operations.empty());
}

TEST_F(NetSystemManagerTest, RoomMessagesTravelAsEvent192) {
  Room_ForMend m;
  m.type = 3;
  EXPECT_EQ(net.SendRoomMessage(m), SendResult::Sent);
  ASSERT_EQ(room.raised.size(), 1u);
  EXPECT_EQ(room.raised[0].code, 192);
  EXPECT_TRUE(room.raised[0].reliable);
  EXPECT_EQ(room.raised[0].content, NetSystemManager::GetProtocolBytes(m));

  std::vector<std::string> received;
  const int32_t handle = net.AddOnRoomCustomDataReceive([&](const BaseProtocol& p) {
    // The subscriber gets the base class for any message, so it has to find out the class itself.
    // For anything but Room_ForMend the cast gives null and 0 is recorded, hence "MoneyData:0"
    // below.
    const auto* forMend = dynamic_cast<const Room_ForMend*>(&p);
    received.push_back(std::string(p.ClassName()) + ":" + std::to_string(forMend ? forMend->type : 0));
  });
  // Registered to show that it stays silent when a MoneyData arrives as room data.
  net.AddListener<MoneyData>(this, &NetSystemManagerTest::OnMoney);
  room.Receive(192, room.raised[0].content, 2);
  MoneyData money;
  room.Receive(192, NetSystemManager::GetProtocolBytes(money), 2);  // room data never reaches typed listeners
  EXPECT_EQ(received, (std::vector<std::string>{"Room_ForMend:3", "MoneyData:0"}));
  EXPECT_TRUE(heard.empty());

  net.RemoveOnRoomCustomDataReceive(handle);
  room.Receive(192, room.raised[0].content, 2);  // no subscriber: dropped
  EXPECT_EQ(received.size(), 2u);

  std::vector<int32_t> senders;
  // This form also passes the sender: 4 as given, then 0, the default of Receive. Its handle goes
  // to the same remove method as the plain form, after which sender 5 is not heard.
  const int32_t from = net.AddOnRoomCustomDataReceiveFrom([&](const BaseProtocol&, int32_t sender) { senders.push_back(sender); });
  room.Receive(192, room.raised[0].content, 4);
  room.Receive(192, room.raised[0].content);
  net.RemoveOnRoomCustomDataReceive(from);
  room.Receive(192, room.raised[0].content, 5);
  EXPECT_EQ(senders, (std::vector<int32_t>{4, 0}));
}

TEST_F(NetSystemManagerTest, ServerEventsReachTheExactClassListeners) {
  net.AddListener<S2C_ConsoleRtCode>(this, &NetSystemManagerTest::OnConsole);
  net.AddListener<MoneyData>(this, &NetSystemManagerTest::OnMoney);
  room.Receive(180, Bytes{0, 0, 0, 0xC0, 0x07, 0xD1});
  MoneyData money;
  money.diamond = 9;
  // Local delivery takes the path of a received message.
  net.OnEvent(180, EventContent::Bytes(NetSystemManager::GetProtocolBytes(money)), 0);
  // The frame itself is valid, so the event code alone decides that it is dropped, and without a
  // log line.
  room.Receive(7, Bytes{0, 0, 0, 0xC0, 0x07, 0xD1});  // other event codes are ignored
  EXPECT_EQ(heard, (std::vector<std::string>{"console:2001", "money:9"}));
  EXPECT_TRUE(log.empty());
}

TEST_F(NetSystemManagerTest, BadFramesAreLoggedAndNeverThrow) {
  net.AddListener<S2C_ConsoleRtCode>(this, &NetSystemManagerTest::OnConsole);
  struct Case {
    const char* what;
    EventContent content;
    const char* logged;
  };
  const Bytes unknown{0, 0, 0, 158, 1, 2};
  const Bytes shortFrame{0, 0, 0};
  // After the code 0xE9 come two bytes for 2001 and the count 0x7FFF = 32767. A string takes at
  // least 2 bytes, so 65534 would be needed; the count is refused against the data left, before
  // any strings are read.
  const Bytes hugeCount{0, 0, 0, 0xE9, 0x07, 0xD1, 0x7F, 0xFF};  // S2C_Con_Tranfer with 32767 strings in 0 bytes
  const Case cases[] = {
      {"unknown code", EventContent::Bytes(unknown), "No message class is registered for code 158"},
      {"not a byte array", EventContent::NotByteArray("string"), "the content is string, not a byte array"},
      {"short frame", EventContent::Bytes(shortFrame), "cannot hold the 4-byte message code"},
      {"count beyond the data", EventContent::Bytes(hugeCount), "string[] count 32767 needs at least 65534 bytes"},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_NO_THROW(net.OnEvent(180, c.content, 0)) << c.what;
    EXPECT_NO_THROW(net.OnEvent(192, c.content, 0)) << c.what;
    EXPECT_TRUE(Logged(c.logged)) << c.what << ": " << (log.empty() ? "" : log[0]);
    // One line for event 180 and one for event 192: both paths report the same frame on their own.
    EXPECT_EQ(log.size(), 2u) << c.what;
  }
  EXPECT_TRUE(heard.empty());
}

TEST_F(NetSystemManagerTest, TruncatedFramesAreDeliveredAndLogged) {
  net.AddListener<MoneyData>(this, &NetSystemManagerTest::OnMoney);
  // The frame is 8 bytes long: four for code 74 and four for the first int, 5. The message is
  // still delivered with what could be read, unlike the malformed frames of the previous test.
  room.Receive(180, Bytes{0, 0, 0, 74, 0, 0, 0, 5});  // four of five ints missing
  EXPECT_EQ(heard, (std::vector<std::string>{"money:5"}));
  EXPECT_TRUE(Logged("frame of 8 bytes for MoneyData ends before its last field"));

  // Starts as true so that the check proves the call writes false. The inner call decodes a frame
  // with no fields at all; encoding that message again gives a full-length frame.
  bool truncated = true;
  auto whole = net.GetProtocol(NetSystemManager::GetProtocolBytes(*net.GetProtocol(Bytes{0, 0, 0, 74})), truncated);
  EXPECT_FALSE(truncated);
  EXPECT_EQ(whole->code(), 74);
}

// Each delivery of a class decodes into the message the last one used: a listener hears only
// the new frame (as a new message would hold it), and a record it kept is left as it was.
// Arrays shrink, then grow again.
TEST_F(NetSystemManagerTest, ARepeatedClassIsHeardWithNothingOfTheLastFrame) {
  struct Listener {
    std::vector<std::string> texts;
    // Keeps the record itself, not a copy of its text, so a later decode that wrote into the same
    // record would show up here.
    std::vector<Record<S2C_AnnouncementData>> kept;
    void On(const S2C_Login& m) {
      texts.push_back(m.ToString());
      kept.push_back(m.announcementData);
    }
  } listener;
  net.AddListener<S2C_Login>(&listener, &Listener::On);

  S2C_Login first;
  FillSample(first, SampleOptions{3, 18, false, 1});
  S2C_Login second;
  FillSample(second, SampleOptions{1, 2, false, 90});
  // An absent nickname in the middle frame must not be filled with the one left over from the
  // first.
  second.nickname.reset();
  const Bytes firstFrame = NetSystemManager::GetProtocolBytes(first);
  const Bytes frames[] = {firstFrame, NetSystemManager::GetProtocolBytes(second), firstFrame};
  for (const Bytes& frame : frames) room.Receive(180, frame);
  ASSERT_EQ(listener.texts.size(), 3u);
  // The reference is decoded separately through GetProtocol, so any field left from an earlier
  // frame makes the texts differ.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(listener.texts[i], net.GetProtocol(frames[i])->ToString()) << i;
  EXPECT_NE(listener.kept[0], listener.kept[1]);
  EXPECT_EQ(listener.kept[0]->ToString(), first.announcementData->ToString());
}

TEST_F(NetSystemManagerTest, ListenerExceptionsAreLoggedAndTheOthersStillRun) {
  // The throwing listener is registered first, so OnMoney can only run if the dispatch goes on
  // after the exception.
  net.AddListener<MoneyData>(this, &NetSystemManagerTest::Throws);
  net.AddListener<MoneyData>(this, &NetSystemManagerTest::OnMoney);
  MoneyData money;
  EXPECT_NO_THROW(room.Receive(180, NetSystemManager::GetProtocolBytes(money)));
  EXPECT_EQ(heard, (std::vector<std::string>{"money:0"}));
  EXPECT_TRUE(Logged("a listener of MoneyData failed: boom"));
}

TEST_F(NetSystemManagerTest, GetProtocolIgnoresTrailingBytes) {
  Bytes frame{0, 0, 0, 0xC0, 0x07, 0xD1, 0xAA, 0xBB};
  auto m = net.GetProtocol(frame);
  EXPECT_EQ(static_cast<S2C_ConsoleRtCode&>(*m).rtCode, 2001);
  // Called directly, GetProtocol throws for an unknown code; the same frame arriving through
  // OnEvent is only logged.
  EXPECT_THROW(net.GetProtocol(Bytes{0, 0, 0, 158}), KeyNotFoundError);
}

TEST_F(NetSystemManagerTest, InitTwiceMovesTheHookInsteadOfDoubling) {
  testing::RecordingRoomTransport other;
  // The first call moves the callback from room to other, the second replaces it there. A second
  // callback would deliver the message below twice.
  net.Init(other);
  net.Init(other);
  EXPECT_EQ(room.CallbackCount(), 0u);
  EXPECT_EQ(other.CallbackCount(), 1u);
  net.AddListener<MoneyData>(this, &NetSystemManagerTest::OnMoney);
  MoneyData money;
  other.Receive(180, NetSystemManager::GetProtocolBytes(money));
  EXPECT_EQ(heard.size(), 1u);
  {
    NetSystemManager scoped;
    scoped.Init(room);
    EXPECT_EQ(room.CallbackCount(), 1u);
  }
  EXPECT_EQ(room.CallbackCount(), 0u) << "the destructor unhooks";
  // Unhooks net from other, a local that is destroyed at the end of this test while net lives on
  // in the fixture. Without this, the destructor of net would reach into a destroyed object.
  net.Init(room);  // other goes out of scope first
}

TEST_F(NetSystemManagerTest, WithoutInitNothingIsSent) {
  // Both send methods report the absent room client through their result, with no exception.
  NetSystemManager lone;
  lone.SetLogSink([this](NetLogLevel, const std::string& line) { log.push_back(line); });
  MoneyData money;
  EXPECT_EQ(lone.SendMessage(money, false), SendResult::NoRoomClient);
  EXPECT_EQ(lone.SendRoomMessage(money), SendResult::NoRoomClient);
  EXPECT_TRUE(Logged("Init has not run"));
}

TEST_F(NetSystemManagerTest, WithoutASinkLinesGoToTheEngineLog) {
  const testcommon::LogCapture engineLog;
  NetSystemManager lone;
  MoneyData money;
  EXPECT_EQ(lone.SendMessage(money, false), SendResult::NoRoomClient);
  // A null sink brings back the engine log, so net now behaves like lone, which never had one.
  net.SetLogSink(nullptr);
  room.encryptionAvailable = false;
  EXPECT_EQ(net.SendMessage(money, true), SendResult::EncryptionUnavailable);
  const auto logged = engineLog.Entries();
  // Exactly two entries: a send without a room client counts as an error, a send without
  // encryption as a warning.
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].first, engine::LogType::Error);
  EXPECT_NE(logged[0].second.find("Init has not run"), std::string::npos);
  EXPECT_EQ(logged[1], std::make_pair(engine::LogType::Warning, std::string("SendMessage IsEncryptionAvailable false")));
}

TEST_F(NetSystemManagerTest, ProtocolToStringAppendsTheResultText) {
  S2C_ConsoleRtCode reply;
  // The text for the code is looked up in the result table and appended. MoneyData has no such
  // text added, and rtCode 0 is not in the table, so the lookup throws instead of leaving the text
  // out.
  reply.rtCode = 4010;
  EXPECT_EQ(NetSystemManager::ProtocolToString(reply), reply.ToString() + "返回码(rtCode)表示：钻石不足\n");
  MoneyData money;
  EXPECT_EQ(NetSystemManager::ProtocolToString(money), money.ToString());
  reply.rtCode = 0;
  EXPECT_THROW(NetSystemManager::ProtocolToString(reply), KeyNotFoundError);
}

}  // namespace
}  // namespace net
