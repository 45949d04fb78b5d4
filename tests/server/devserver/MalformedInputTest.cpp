// What a hostile or broken client can send: the server answers with an error, drops the message
// with a log line or drops the connection, and keeps serving everyone else.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <random>

#include "platform/room/Codes.h"
#include "platform/room/CryptoSession.h"
#include "platform/room/RoomLog.h"
#include "platform/room/WireReader.h"
#include "platform/room/WireWriter.h"
#include "server/devserver/RawClient.h"
#include "server/devserver/RoomHarness.h"

namespace devserver::test {
namespace {

using Bytes = std::vector<uint8_t>;

class MalformedInputTest : public RoomHarness {
 protected:
  void SetUp() override {
    RoomHarness::SetUp();
    previous_ = room::SetLogSink([this](room::LogLevel, const std::string& line) { logLines.push_back(line); });
  }
  void TearDown() override {
    room::SetLogSink(previous_);
    RoomHarness::TearDown();
  }

  bool PumpRaw(RawClient& raw, const std::function<bool()>& done) {
    return PumpUntil([&] {
      raw.Service();
      return done();
    });
  }

  bool Keyed(RawClient& raw) {
    if (!PumpRaw(raw, [&] { return raw.connected; })) return false;
    raw.SendRaw(room::EncodeKeyExchange(room::FrameType::KeyExchangeRequest, raw.crypto.publicKey()));
    room::Message m;
    return PumpRaw(raw, [&] {
      if (!raw.crypto.ready()) raw.NextMessage(m);
      return raw.crypto.ready();
    });
  }

  // The server still serves: a ping is answered.
  bool Answers(RawClient& raw) {
    raw.SendSealed(room::EncodePing(42));
    room::Message m;
    return PumpRaw(raw, [&] { return raw.NextMessage(m) && m.type == room::MessageType::Pong && m.pingToken == 42; });
  }

  void ExpectForgedFramesDropOnlyTheirConnection();
  void ExpectMalformedMessagesRefusedAndTheConnectionLives();

  std::vector<std::string> logLines;

 private:
  room::LogSink previous_;
};

TEST_F(MalformedInputTest, NothingIsDoneInTheClear) {
  RawClient raw(server->port());
  ASSERT_TRUE(PumpRaw(raw, [&] { return raw.connected; }));
  room::OperationRequest join;
  join.code = room::OperationCode::JoinGame;
  join.parameters.Set(room::ParameterCode::RoomName, "r");
  raw.SendPlain(room::EncodeRequest(join));
  room::Message m;
  ASSERT_TRUE(PumpRaw(raw, [&] { return raw.NextMessage(m); }));
  EXPECT_EQ(m.type, room::MessageType::OperationResponse);
  EXPECT_EQ(m.response.returnCode, room::ErrorCode::EncryptionRequired);
  EXPECT_EQ(server->RoomCount(), 0u);
}

// Every malformed message gets a log line and the connection lives on.
void MalformedInputTest::ExpectMalformedMessagesRefusedAndTheConnectionLives() {
  RawClient raw(server->port());
  ASSERT_TRUE(Keyed(raw));
  room::OperationRequest valid;
  valid.code = room::OperationCode::JoinLobby;
  valid.parameters.Set(room::ParameterCode::Data, room::Value(room::Hashtable{{std::string("k"), std::vector<int32_t>{1, 2}}}));
  Bytes message = room::EncodeRequest(valid);

  // Every truncation of a valid message, counts beyond the bytes, trailing bytes, unknown tags.
  std::vector<Bytes> bad;
  for (size_t n = 0; n < message.size(); ++n) bad.emplace_back(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(n));
  bad.push_back({room::MessageType::OperationRequest, 226, 0xFF, 0xFF});
  bad.push_back({room::MessageType::OperationRequest, 226, 0, 1, 1, 8, 0x7F, 0xFF, 0xFF, 0xFF});
  bad.push_back({room::MessageType::OperationRequest, 226, 0, 1, 1, 99});
  bad.push_back({room::MessageType::OperationRequest, 226, 0, 1, 1, 1, 7});
  Bytes trailing = message;
  trailing.push_back(0);
  bad.push_back(trailing);
  bad.push_back({0x77});
  std::mt19937 random(12345);
  for (int i = 0; i < 50; ++i) {
    Bytes noise(1 + random() % 40);
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    noise[0] = room::MessageType::OperationRequest;
    bad.push_back(noise);
  }
  for (const Bytes& b : bad) raw.SendSealed(b);
  ASSERT_TRUE(Answers(raw));
  EXPECT_FALSE(raw.disconnected);
  EXPECT_FALSE(logLines.empty());

  // An unknown operation gets an error reply (before authentication: authenticate first).
  room::OperationRequest unknown;
  unknown.code = 99;
  raw.SendSealed(room::EncodeRequest(unknown));
  room::Message m;
  ASSERT_TRUE(PumpRaw(raw, [&] { return raw.NextMessage(m) && m.type == room::MessageType::OperationResponse; }));
  EXPECT_EQ(m.response.returnCode, room::ErrorCode::NotAllowedInState);
  // A line for each of them.
  size_t malformed = 0;
  for (const std::string& line : logLines) malformed += line.find("malformed message") != std::string::npos ? 1 : 0;
  EXPECT_EQ(malformed, bad.size());
}

TEST_F(MalformedInputTest, MalformedMessagesAreRefusedAndTheConnectionLives) {
  ExpectMalformedMessagesRefusedAndTheConnectionLives();
}

// Forged, replayed or broken sealed frames close the sender's connection and nobody else's.
void MalformedInputTest::ExpectForgedFramesDropOnlyTheirConnection() {
  TestClient& bystander = Login("u-ok");
  struct Case {
    const char* name;
    std::function<void(RawClient&)> send;
  };
  const Case cases[] = {
      {"flipped ciphertext byte",
       [](RawClient& raw) {
         Bytes f = raw.crypto.Seal(room::EncodePing(1));
         f.back() ^= 1;
         raw.SendRaw(f);
       }},
      {"replayed frame",
       [](RawClient& raw) {
         Bytes f = raw.crypto.Seal(room::EncodePing(1));
         raw.SendRaw(f);
         raw.SendRaw(f);
       }},
      {"second key exchange",
       [](RawClient& raw) { raw.SendRaw(room::EncodeKeyExchange(room::FrameType::KeyExchangeRequest, raw.crypto.publicKey())); }},
      {"short sealed frame", [](RawClient& raw) { raw.SendRaw({room::FrameType::Sealed, 0, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient raw(server->port());
    ASSERT_TRUE(Keyed(raw));
    c.send(raw);
    ASSERT_TRUE(PumpRaw(raw, [&] { return raw.disconnected; }));
  }
  // A key exchange of the wrong size, and garbage frames before it.
  RawClient raw(server->port());
  ASSERT_TRUE(PumpRaw(raw, [&] { return raw.connected; }));
  raw.SendRaw({});
  raw.SendRaw({0x55, 1, 2});
  raw.SendRaw({room::FrameType::KeyExchangeRequest, 1, 2, 3});
  ASSERT_TRUE(PumpRaw(raw, [&] { return raw.disconnected; }));

  EXPECT_TRUE(bystander.peer.CustomIsConnected());
  ASSERT_TRUE(Join(bystander, "still-serving"));
}

TEST_F(MalformedInputTest, ForgedOrReplayedSealedFramesDropTheConnectionOnly) { ExpectForgedFramesDropOnlyTheirConnection(); }

// With transport threads, which open sealed frames as they read them.
class MalformedInputAtTransports : public MalformedInputTest {
 protected:
  void SetUp() override {
    settings.transportThreads = 3;
    MalformedInputTest::SetUp();
  }
};

TEST_F(MalformedInputAtTransports, MalformedMessagesAreRefusedAndTheConnectionLives) {
  ExpectMalformedMessagesRefusedAndTheConnectionLives();
  EXPECT_GT(server->FramesOpenedByTransports(), 0u) << "opened and decoded where they were read";
}

TEST_F(MalformedInputAtTransports, ForgedOrReplayedSealedFramesDropTheConnectionOnly) {
  ExpectForgedFramesDropOnlyTheirConnection();
  EXPECT_GT(server->FramesOpenedByTransports(), 0u);
}

}  // namespace
}  // namespace devserver::test
