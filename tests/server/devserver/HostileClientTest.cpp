// Hostile clients against a running devserver while a two-player match goes on: each attack is
// refused or bounded, and the two players keep receiving the same ticks.
#include <gtest/gtest.h>

#include "platform/room/Codes.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/RawClient.h"
#include "server/devserver/RelayRecords.h"
#include "server/devserver/RoomHarness.h"

namespace devserver::test {
namespace {

using room::Hashtable;
using room::Value;

class HostileClient : public RoomHarness {
 protected:
  // Two players start a match in "r1"; the attacker is a third member of the same room.
  void StartMatch() {
    a = &Login("u-a");
    b = &Login("u-b");
    room::RoomOptions options;
    options.PlayerTtl = 10000;
    options.CustomRoomProperties.Set(std::string("stepDeltaTime"), int32_t{40});
    ASSERT_TRUE(Join(*a, "r1", options));
    ASSERT_TRUE(Join(*b, "r1", options));
    room::RaiseEventOptions toAll;
    toAll.Receivers = room::ReceiverGroup::All;
    a->peer.OpRaiseEvent(196, Value(Start(1, "lvl-1")), true, toAll);
    b->peer.OpRaiseEvent(196, Value(Start(2, "lvl-1")), true, toAll);
    ASSERT_TRUE(PumpUntil([&] {
      return a->peer.room()->CustomProperties.Contains(std::string("startTime")) &&
             b->peer.room()->CustomProperties.Contains(std::string("startTime"));
    }));
    startTime = *a->peer.room()->CustomProperties.Find(std::string("startTime"));
    PlayTicks(2);
  }

  // Both players send one input per tick; both must receive the same ticks.
  void PlayTicks(int n) {
    for (int i = 0; i < n; ++i) {
      size_t before = a->recorder.EventsWithCode(199).size();
      a->peer.OpRaiseEvent(199, Value(Record(1, "lvl-1", 100 + tick)), true, room::RaiseEventOptions::Default);
      b->peer.OpRaiseEvent(199, Value(Record(2, "lvl-1", 200 + tick)), true, room::RaiseEventOptions::Default);
      const InputRelay* relay = server->RelayOf("r1", "1.0");
      ASSERT_TRUE(PumpUntil([&] { return relay->QueuedFor(1) >= 1 && relay->QueuedFor(2) >= 1; }));
      clock.Advance(40);
      ASSERT_TRUE(PumpUntil([&] {
        return a->recorder.EventsWithCode(199).size() > before && b->recorder.EventsWithCode(199).size() > before;
      })) << "tick " << tick;
      ++tick;
    }
  }

  void ExpectMatchUnharmed() {
    PlayTicks(3);
    auto ta = a->recorder.EventsWithCode(199);
    auto tb = b->recorder.EventsWithCode(199);
    ASSERT_EQ(ta.size(), tb.size());
    for (size_t i = 0; i < ta.size(); ++i) EXPECT_EQ(ta[i].content, tb[i].content) << "tick " << i;
    EXPECT_EQ(*a->peer.room()->CustomProperties.Find(std::string("startTime")), startTime);
    EXPECT_EQ(*b->peer.room()->CustomProperties.Find(std::string("startTime")), startTime);
    EXPECT_TRUE(a->peer.inRoom());
    EXPECT_TRUE(b->peer.inRoom());
  }

  // A raw connection that finished the key exchange (from `source`, a loopback address, when given).
  std::unique_ptr<RawClient> KeyedRaw(const char* source = nullptr) {
    auto raw = std::make_unique<RawClient>(server->port(), source);
    EXPECT_TRUE(PumpRaw(*raw, [&] { return raw->connected; }));
    raw->SendRaw(room::EncodeKeyExchange(room::FrameType::KeyExchangeRequest, raw->crypto.publicKey()));
    room::Message m;
    EXPECT_TRUE(PumpRaw(*raw, [&] {
      if (!raw->crypto.ready()) raw->NextMessage(m);
      return raw->crypto.ready();
    }));
    return raw;
  }

  bool PumpRaw(RawClient& raw, const std::function<bool()>& done) {
    return PumpUntil([&] {
      raw.Service();
      return done();
    });
  }

  // A third member of "r1" that enters the running match late and so holds a relay slot.
  TestClient& JoinMatchLate(const std::string& uid) {
    TestClient& h = Login(uid);
    EXPECT_TRUE(Join(h, "r1"));
    const int actor = h.peer.player()->ID;
    room::RaiseEventOptions toAll;
    toAll.Receivers = room::ReceiverGroup::All;
    h.peer.OpRaiseEvent(196, Value(Start(actor, "lvl-1")), true, toAll);
    const InputRelay* relay = server->RelayOf("r1", "1.0");
    EXPECT_TRUE(PumpUntil([&] { return relay->TrueIndexOf(actor) != 0; }));
    return h;
  }

  // A record of `actor` with one input entry of counted bytes (type 6), `bytes` long in all.
  static Bytes RecordOfSize(int actor, size_t bytes) {
    Bytes r = Record(actor, "lvl-1", std::nullopt);
    r.back() = 1;  // one entry
    r.push_back(9);
    r.push_back(6);
    const size_t payload = bytes - r.size() - 4;
    PutI32(r, static_cast<int32_t>(payload));
    r.resize(r.size() + payload, 0x22);
    return r;
  }

  TestClient* a = nullptr;
  TestClient* b = nullptr;
  Value startTime;
  int32_t tick = 0;
};

TEST_F(HostileClient, ServerOwnedRoomKeysAreRefusedToMembersAndTheMatchGoesOn) {
  StartMatch();
  TestClient& h = Login("u-h");
  ASSERT_TRUE(Join(h, "r1"));
  struct Case {
    TestClient* writer;
    Value key;
    Value value;
    bool accepted;
  };
  // `a` is the master and the arbitration player; `h` is a plain member.
  const Case cases[] = {
      {&h, std::string("startTime"), int64_t{1} << 40, false},
      {&h, std::string("stepDeltaTime"), int32_t{1000}, false},
      {&h, std::string("isNewServer"), false, false},
      {&h, std::string("DeveloperMode"), true, false},
      {&h, std::string("playTime"), int32_t{-1}, false},  // resets restart every peer: the master's
      {&h, std::string("isReadyAll"), int32_t{0}, false},
      {&h, std::string("randomSeed"), int32_t{7}, false},
      {&h, std::string("sceneName"), std::string("Elsewhere"), false},
      {&h, std::string("isSend"), false, true},
      {&h, std::string("playTime"), int32_t{999999}, false},
      {&h, std::string("isReadyAll"), int32_t{1}, false},
      {&h, std::string("isSend"), true, false},
      {&h, room::GamePropertyKey::IsOpen, false, false},
      {&h, room::GamePropertyKey::MaxPlayers, uint8_t{2}, false},
      {a, std::string("playTime"), int32_t{999999}, false},
      {a, std::string("randomSeed"), int32_t{7}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.writer == a ? "master: " : "member: ") + c.key.ToString() + " = " + c.value.ToString());
    if (c.key.As<uint8_t>()) {
      c.writer->peer.SetRoomCustomProperties(Hashtable{{c.key, c.value}});
      Settle();
      continue;  // the room flags are not custom properties
    }
    // Read by another member: a writer's own client shows its write at once.
    TestClient* observer = c.writer == a ? b : a;
    const Value* held = observer->peer.room()->CustomProperties.Find(c.key);
    const std::optional<Value> before = held ? std::optional<Value>(*held) : std::nullopt;
    c.writer->peer.SetRoomCustomProperties(Hashtable{{c.key, c.value}});
    Settle();
    const Value* seen = observer->peer.room()->CustomProperties.Find(c.key);
    if (c.accepted) {
      EXPECT_TRUE(seen && *seen == c.value);
    } else {
      EXPECT_EQ(seen ? std::optional<Value>(*seen) : std::nullopt, before) << "unchanged";
    }
  }
  // The room is still open to a fourth member: the flags were refused.
  TestClient& late = Login("u-late");
  EXPECT_TRUE(Join(late, "r1"));
  ExpectMatchUnharmed();
}

// The game server pays a settlement for what the relay played of its room: the sessions begun
// and the ticks relayed reach it; what the members write into the room (the master's level
// number and scene name included) does not.
TEST_F(HostileClient, TheGameServerHearsWhatTheRelayPlayedAndNotWhatTheRoomSays) {
  StartMatch();
  ASSERT_EQ(hook.sessions.size(), 1u);
  EXPECT_EQ(hook.sessions[0], std::make_pair(std::string("r1"), std::string("lvl-1")));
  PlayTicks(3);
  EXPECT_EQ(hook.relayed["r1"], std::make_pair(tick, 40)) << "every tick relayed, 40 ms apart";
  a->peer.SetRoomCustomProperties(Hashtable{{std::string("level"), int32_t{INT32_MAX}},
                                            {std::string("sceneName"), std::string("lvl-9")}});
  b->peer.SetRoomCustomProperties(Hashtable{{std::string("sceneName"), std::string("lvl-7")}});
  Settle();
  EXPECT_EQ(hook.sessions.size(), 1u) << "a scene named is no session played";
  // Only as the word of the room's mover that it moves on (a member's refused write is not).
  EXPECT_EQ(hook.scenesWritten, (std::vector<std::pair<std::string, std::string>>{{"r1", "lvl-9"}}));
  // The next level's session, once both announce it.
  room::RaiseEventOptions toAll;
  toAll.Receivers = room::ReceiverGroup::All;
  a->peer.OpRaiseEvent(196, Value(Start(1, "lvl-2")), true, toAll);
  Settle();
  EXPECT_EQ(hook.sessions.size(), 1u) << "one member's announcement starts nothing";
  b->peer.OpRaiseEvent(196, Value(Start(2, "lvl-2")), true, toAll);
  ASSERT_TRUE(PumpUntil([&] { return hook.sessions.size() == 2; }));
  EXPECT_EQ(hook.sessions[1], std::make_pair(std::string("r1"), std::string("lvl-2")));
}

TEST_F(HostileClient, TheMasterMayCloseTheRoom) {
  StartMatch();
  a->peer.SetRoomIsOpen(false);
  Settle();
  TestClient& late = Login("u-late");
  late.peer.JoinOrCreateRoom("r1", {}, nullptr, false);
  EXPECT_TRUE(PumpUntil([&] { return late.recorder.lastJoinFailure != 0; }));
  ExpectMatchUnharmed();
}

// A table as long as a datagram allows: distinct int keys with null values.
Bytes LongTableRequest(size_t keys) {
  Hashtable t;
  t.Reserve(keys);
  for (size_t i = 0; i < keys; ++i) t.AppendNew(static_cast<int32_t>(i), Value());
  room::OperationRequest request;
  request.code = room::OperationCode::JoinLobby;
  request.parameters.Set(room::ParameterCode::Data, Value(std::move(t)));
  return room::EncodeRequest(request);
}

TEST_F(HostileClient, ALongTableIsDecodedInLinearTimeAndTheMatchGoesOn) {
  StartMatch();
  auto raw = KeyedRaw();
  Bytes message = LongTableRequest(170000);
  ASSERT_LT(message.size(), settings.maxPacketBytes);
  raw->SendSealed(message);
  raw->SendSealed(room::EncodePing(7));
  room::Message m;
  // Answered within the pump deadline: the long table did not stall the server.
  ASSERT_TRUE(PumpRaw(*raw, [&] { return raw->NextMessage(m) && m.type == room::MessageType::Pong; }));
  ExpectMatchUnharmed();
}

// Regression: one connection minted guest accounts as fast as it could ask for logins, and past
// the limit it was answered for ever.
TEST_F(HostileClient, OneConnectionLogsInABoundedNumberOfTimesAndIsThenClosed) {
  StartMatch();
  auto raw = KeyedRaw();
  const size_t asked = settings.maxLoginsPerConnection + 3;
  for (size_t i = 0; i < asked; ++i) {
    room::OperationRequest login;
    login.code = room::OperationCode::Authenticate;
    login.parameters.Set(room::ParameterCode::AppId, settings.appId);
    login.parameters.Set(room::ParameterCode::AuthParameters, "uid=u-mint-" + std::to_string(i));
    raw->SendSealed(room::EncodeRequest(login));
  }
  size_t accepted = 0;
  size_t refused = 0;
  room::Message m;
  ASSERT_TRUE(PumpRaw(*raw, [&] {
    while (raw->NextMessage(m)) {
      if (m.type != room::MessageType::OperationResponse || m.response.code != room::OperationCode::Authenticate) continue;
      if (m.response.returnCode == room::ErrorCode::Ok) ++accepted;
      if (m.response.debugMessage == "too many logins on one connection") ++refused;
    }
    return raw->disconnected;
  })) << accepted << " accepted, " << refused << " refused";
  EXPECT_EQ(accepted, settings.maxLoginsPerConnection);
  EXPECT_EQ(refused, 1u);
  ExpectMatchUnharmed();
}

// Regression: login spam was answered for ever on connections past their login bound (logins
// asked while one was with the hook's worker, logins naming another application): the room
// logic answered tens of thousands a second. Every login counts now; past the bound the
// connection is closed and its address's next connections wait for its connection budget.
TEST_F(HostileClient, LoginSpamClosesTheConnectionAndSlowsItsAddress) {
  struct Case {
    const char* name;
    bool holdLogins;        // the hook keeps the first login checking
    const char* appId;      // nullptr: the server's
    size_t mostAnswers;     // Authenticate answers before the close
  };
  const size_t bound = settings.maxLoginsPerConnection;
  const Case cases[] = {
      {"logins while one is checked", true, nullptr, bound},
      {"logins naming another application", false, "another-app", bound + 1},
  };
  StartMatch();
  const char* sources[] = {"127.0.0.2", "127.0.0.3"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(k.name);
    hook.holdLogins = k.holdLogins;
    const size_t heldBefore = hook.held;
    auto spam = KeyedRaw(sources[i]);
    for (int n = 0; n < 200; ++n) {
      room::OperationRequest login;
      login.code = room::OperationCode::Authenticate;
      login.parameters.Set(room::ParameterCode::AppId, std::string(k.appId ? k.appId : settings.appId.c_str()));
      login.parameters.Set(room::ParameterCode::AuthParameters,
                           "uid=u-spam-" + std::to_string(n) + "&loginType=0");
      spam->SendSealed(room::EncodeRequest(login));
    }
    size_t answers = 0;
    room::Message m;
    ASSERT_TRUE(PumpRaw(*spam, [&] {
      while (spam->NextMessage(m)) {
        answers += m.type == room::MessageType::OperationResponse && m.response.code == room::OperationCode::Authenticate;
      }
      return spam->disconnected;
    })) << answers << " answers";
    EXPECT_LE(answers, k.mostAnswers);
    EXPECT_GE(answers, 1u);
    EXPECT_EQ(hook.held - heldBefore, k.holdLogins ? 1u : 0u);  // one login went to the hook
    hook.holdLogins = false;

    // Its address is slowed: the next connection is refused until the budget refills.
    RawClient again(server->port(), sources[i]);
    ASSERT_TRUE(PumpRaw(again, [&] { return again.disconnected; }));
    clock.Advance(static_cast<int64_t>(1000 / settings.addressConnectsPerSecond) + 1);
    RawClient later(server->port(), sources[i]);
    ASSERT_TRUE(PumpRaw(later, [&] { return later.connected; }));
    later.SendRaw(room::EncodeKeyExchange(room::FrameType::KeyExchangeRequest, later.crypto.publicKey()));
    ASSERT_TRUE(PumpRaw(later, [&] {
      if (!later.crypto.ready()) later.NextMessage(m);
      return later.crypto.ready() || later.disconnected;
    }));
    EXPECT_TRUE(later.crypto.ready());
    EXPECT_FALSE(later.disconnected);
  }
  // Another address was never slowed, and the match's players never noticed.
  auto other = KeyedRaw("127.0.0.5");
  EXPECT_TRUE(other->crypto.ready());
  ExpectMatchUnharmed();
}

TEST_F(HostileClient, ALargeClearFrameBeforeTheKeyExchangeIsDroppedUnread) {
  std::vector<std::string> logLines;
  room::LogSink previous = room::SetLogSink([&](room::LogLevel, const std::string& line) { logLines.push_back(line); });
  StartMatch();
  RawClient raw(server->port());
  ASSERT_TRUE(PumpRaw(raw, [&] { return raw.connected; }));
  raw.SendPlain(LongTableRequest(170000));
  ASSERT_TRUE(PumpRaw(raw, [&] {
    for (const auto& l : logLines) {
      if (l.find("before the key exchange dropped unread") != std::string::npos) return true;
    }
    return false;
  }));
  ExpectMatchUnharmed();
  room::SetLogSink(previous);
}

TEST_F(HostileClient, RepeatedEventTargetsAreSentOnceAndLongListsRefused) {
  StartMatch();
  TestClient& h = Login("u-h");
  ASSERT_TRUE(Join(h, "r1"));
  room::RaiseEventOptions repeated;
  repeated.TargetActors.assign(10, 1);
  h.peer.OpRaiseEvent(42, Value(int32_t{1}), true, repeated);
  room::RaiseEventOptions flood;
  flood.TargetActors.assign(60000, 1);
  h.peer.OpRaiseEvent(43, Value(int32_t{2}), true, flood);
  ASSERT_TRUE(PumpUntil([&] { return a->recorder.EventsWithCode(42).size() == 1; }));
  Settle();
  EXPECT_EQ(a->recorder.EventsWithCode(42).size(), 1u);
  EXPECT_TRUE(a->recorder.EventsWithCode(43).empty());
  ExpectMatchUnharmed();
}

TEST_F(HostileClient, OversizedDatagramsAreLoggedAtMostOncePerInterval) {
  std::vector<std::string> logLines;
  room::LogSink previous = room::SetLogSink([&](room::LogLevel, const std::string& line) { logLines.push_back(line); });
  StartMatch();
  auto raw = KeyedRaw();
  auto oversizedLines = [&] {
    size_t n = 0;
    for (const auto& l : logLines) n += l.find("bytes dropped") != std::string::npos;
    return n;
  };
  Bytes big(settings.maxPacketBytes + 100, 0);
  big[0] = room::FrameType::Sealed;
  raw->SendRaw(big);
  raw->SendRaw(big);
  raw->SendSealed(room::EncodePing(9));
  room::Message m;
  ASSERT_TRUE(PumpRaw(*raw, [&] { return raw->NextMessage(m) && m.type == room::MessageType::Pong; }));
  EXPECT_EQ(oversizedLines(), 1u);
  EXPECT_FALSE(raw->disconnected);
  clock.Advance(settings.oversizedLogIntervalMs);
  raw->SendRaw(big);
  ASSERT_TRUE(PumpRaw(*raw, [&] { return oversizedLines() == 2; }));
  ExpectMatchUnharmed();
  room::SetLogSink(previous);
}

TEST_F(HostileClient, RoomPropertyTablesStayWithinTheirBound) {
  StartMatch();
  TestClient& h = Login("u-h");
  ASSERT_TRUE(Join(h, "r1"));
  size_t before = a->peer.room()->CustomProperties.size();
  Hashtable flood;
  for (size_t i = 0; i < settings.maxPropertiesPerTable; ++i) flood.AppendNew("junk" + std::to_string(i), int32_t{1});
  h.peer.SetRoomCustomProperties(flood);
  Hashtable fits{{std::string("junk"), int32_t{1}}};
  h.peer.SetRoomCustomProperties(fits);
  ASSERT_TRUE(PumpUntil([&] { return a->peer.room()->CustomProperties.Contains(std::string("junk")); }));
  EXPECT_EQ(a->peer.room()->CustomProperties.size(), before + 1);
  ExpectMatchUnharmed();
}

// Tight connection settings, so that the slots run out with a handful of clients.
class HostileClientTightSlots : public HostileClient {
 protected:
  void SetUp() override {
    settings.maxConnectionsPerAddress = 5;
    settings.handshakeTimeoutMs = 500;
    settings.idleTimeoutMs = 1000;
    HostileClient::SetUp();
  }
};

TEST_F(HostileClientTightSlots, ConnectionsThatNeverLogInAreClosedAfterTheHandshakeTimeout) {
  StartMatch();
  std::vector<std::unique_ptr<RawClient>> squatters;
  for (int i = 0; i < 3; ++i) squatters.push_back(std::make_unique<RawClient>(server->port()));
  auto serviceAll = [&] {
    for (auto& q : squatters) q->Service();
  };
  ASSERT_TRUE(PumpUntil([&] {
    serviceAll();
    return server->ConnectionCount() == 5;
  }));
  // A sixth connection from the same address is refused outright.
  RawClient sixth(server->port());
  ASSERT_TRUE(PumpRaw(sixth, [&] {
    serviceAll();
    return sixth.disconnected;
  }));
  EXPECT_EQ(server->ConnectionCount(), 5u);

  PlayTicks(13);  // a little over the handshake timeout
  ASSERT_TRUE(PumpUntil([&] {
    serviceAll();
    return server->ConnectionCount() == 2;
  }));
  for (auto& q : squatters) EXPECT_TRUE(q->disconnected);
  // The slots are free again.
  TestClient& late = Login("u-late");
  EXPECT_TRUE(late.peer.CustomIsConnected());
  ExpectMatchUnharmed();
}

TEST_F(HostileClientTightSlots, ASilentConnectionIsClosedAfterTheIdleTimeout) {
  StartMatch();
  Login("u-silent");
  // No longer serviced: it falls silent.
  std::unique_ptr<TestClient> silent = std::move(clients.back());
  clients.pop_back();
  ASSERT_EQ(server->ConnectionCount(), 3u);
  PlayTicks(26);  // a little over the idle timeout, the players talking all along
  EXPECT_EQ(server->ConnectionCount(), 2u);
  EXPECT_FALSE(server->IsOnline("u-silent"));
  ExpectMatchUnharmed();
}

class HostileClientIdleLogins : public HostileClient {
 protected:
  void SetUp() override {
    settings.loginIdleTimeoutMs = 1000;
    HostileClient::SetUp();
  }
};

// Regression: logged-in peers that only pinged held every slot past the idle limit.
TEST_F(HostileClientIdleLogins, ALoginThatOnlyPingsIsClosedAndThePlayersStay) {
  StartMatch();
  Login("u-pinger");  // serviced with the others: it keeps pinging, and asks for nothing
  ASSERT_EQ(server->ConnectionCount(), 3u);
  PlayTicks(30);  // a little over the limit, the players sending their input all along
  EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 2u; }));
  EXPECT_FALSE(server->IsOnline("u-pinger"));
  EXPECT_TRUE(server->IsOnline("u-a"));
  EXPECT_TRUE(server->IsOnline("u-b"));
  ExpectMatchUnharmed();
}

class HostileClientIdleRooms : public HostileClient {
 protected:
  void SetUp() override {
    settings.idleRoomTimeoutMs = 1000;
    HostileClient::SetUp();
  }
};

// Regression: logged-in peers sitting in rooms they never played in held their slots for good.
TEST_F(HostileClientIdleRooms, ARoomNobodyPlaysInIsClosedWithItsPlayersAndTheMatchStays) {
  StartMatch();
  TestClient& first = Login("u-idle1");
  TestClient& second = Login("u-idle2");
  ASSERT_TRUE(Join(first, "idle"));
  ASSERT_TRUE(Join(second, "idle"));
  ASSERT_EQ(server->RoomCount(), 2u);
  ASSERT_EQ(server->ConnectionCount(), 4u);
  PlayTicks(30);  // a little over the limit; the idle pair keeps pinging, the players play
  EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 2u; }));
  EXPECT_EQ(server->RoomCount(), 1u);
  EXPECT_FALSE(server->IsOnline("u-idle1"));
  EXPECT_FALSE(server->IsOnline("u-idle2"));
  EXPECT_TRUE(server->IsOnline("u-a"));
  EXPECT_TRUE(server->IsOnline("u-b"));
  ExpectMatchUnharmed();
}

// ----- memory bounds

TEST_F(HostileClient, AFloodOfCachedEventsIsRelayedButCachedOnlyUpToTheSendersShare) {
  StartMatch();
  TestClient& h = Login("u-h");
  ASSERT_TRUE(Join(h, "r1"));
  room::RaiseEventOptions cached;
  cached.CachingOption = room::EventCaching::AddToRoomCacheGlobal;
  const Bytes junk(1000, 0x5a);
  const int sent = 200;  // 200 kB: three times the sender's share
  for (int i = 0; i < sent; ++i) h.peer.OpRaiseEvent(60, Value(junk), true, cached);
  ASSERT_TRUE(PumpUntil([&] { return a->recorder.EventsWithCode(60).size() == static_cast<size_t>(sent); }))
      << "every event is still relayed";
  const DevServer::Usage usage = server->MemoryUsage();
  EXPECT_LE(usage.largestRoomCache, settings.maxCachedBytesPerRoom);
  EXPECT_LE(usage.cachedBytes, settings.maxCachedBytesPerActor + 4096) << "the players cached little or nothing";
  EXPECT_GE(usage.cachedBytes, settings.maxCachedBytesPerActor - 2 * 1100) << "the share itself is kept";
  // A player joining later receives the cached share only.
  TestClient& late = Login("u-late");
  ASSERT_TRUE(Join(late, "r1"));
  Settle();
  EXPECT_LE(late.recorder.EventsWithCode(60).size() * 1000, settings.maxCachedBytesPerActor);
  EXPECT_FALSE(late.recorder.EventsWithCode(60).empty());
  ExpectMatchUnharmed();
}

TEST_F(HostileClient, AnOversizedInputRecordIsRefusedAndTheMatchGoesOn) {
  StartMatch();
  TestClient& h = JoinMatchLate("u-h");
  const int actor = h.peer.player()->ID;
  const InputRelay* relay = server->RelayOf("r1", "1.0");
  h.peer.OpRaiseEvent(199, Value(RecordOfSize(actor, 65536)), true, room::RaiseEventOptions::Default);
  Settle();
  EXPECT_EQ(relay->QueuedFor(actor), 0u);
  // A record of ordinary size is still taken.
  h.peer.OpRaiseEvent(199, Value(Record(actor, "lvl-1", 5)), true, room::RaiseEventOptions::Default);
  ASSERT_TRUE(PumpUntil([&] { return relay->QueuedFor(actor) == 1; }));
  ExpectMatchUnharmed();
}

TEST_F(HostileClient, OneAccountCannotKeepMoreThanItsShareOfRooms) {
  StartMatch();
  TestClient& h = Login("u-h");
  room::RoomOptions lingering;
  lingering.EmptyRoomTtl = INT32_MAX;
  lingering.PlayerTtl = -1;
  size_t created = 0;
  for (int i = 0; i < 12; ++i) {
    h.recorder.lastJoinFailure = 0;
    h.peer.JoinOrCreateRoom("h-" + std::to_string(i), lingering, nullptr, false);
    ASSERT_TRUE(PumpUntil([&] { return h.peer.inRoom() || h.recorder.lastJoinFailure != 0; }));
    if (!h.peer.inRoom()) {
      EXPECT_EQ(h.recorder.lastJoinFailure, kRoomLimitReached);
      continue;
    }
    ++created;
    h.peer.LeaveRoom(false, false);
    ASSERT_TRUE(PumpUntil([&] { return h.peer.insideLobby() && !h.peer.inRoom(); }));
  }
  // r1 was created by one of the players.
  EXPECT_EQ(created, settings.maxRoomsPerClient);
  EXPECT_EQ(server->RoomCount(), settings.maxRoomsPerClient + 1);
  ExpectMatchUnharmed();
}

TEST_F(HostileClient, OneAccountKeepsABoundedNumberOfPlacesInRoomsItLeft) {
  StartMatch();
  TestClient& h = Login("u-h");
  room::RoomOptions keeping;
  keeping.PlayerTtl = 60000;
  keeping.EmptyRoomTtl = 60000;
  const int rooms = 5;
  for (int i = 0; i < rooms; ++i) {
    ASSERT_TRUE(Join(h, "keep-" + std::to_string(i), keeping));
    h.peer.LeaveRoom(true, false);  // inactive: the room keeps the place for its return
    ASSERT_TRUE(PumpUntil([&] { return h.peer.insideLobby() && !h.peer.inRoom(); }));
  }
  std::vector<bool> held;
  for (int i = 0; i < rooms; ++i) held.push_back(server->HoldsPlaceIn("u-h", "keep-" + std::to_string(i)));
  const std::vector<bool> newest(static_cast<size_t>(rooms) - settings.maxKeptPlacesPerAccount, false);
  std::vector<bool> expected = newest;
  expected.resize(static_cast<size_t>(rooms), true);
  EXPECT_EQ(held, expected) << "the newest places are kept";
  EXPECT_TRUE(server->HoldsPlaceIn("u-a", "r1"));
  ExpectMatchUnharmed();
}

// Tight memory settings, so that the bounds are reached in a few ticks.
class HostileClientTightMemory : public HostileClient {
 protected:
  void SetUp() override {
    settings.maxRelayHistoryBytes = 4000;
    settings.maxPlayerTtlMs = 800;
    settings.maxEmptyRoomTtlMs = 800;
    settings.relayStopWithoutPlayersMs = 200;
    settings.departedLoginKeepMs = 400;
    settings.maxDepartedLogins = 3;
    HostileClient::SetUp();
  }
  void Disconnect(TestClient& c) {
    c.peer.DisconnectFromServer();
    ASSERT_TRUE(PumpUntil([&] { return !c.peer.connected(); }));
    Settle();
  }
};

TEST_F(HostileClientTightMemory, RelayHistoryStaysWithinItsBytes) {
  StartMatch();
  TestClient& h = JoinMatchLate("u-h");
  const int actor = h.peer.player()->ID;
  const InputRelay* relay = server->RelayOf("r1", "1.0");
  // Records as large as allowed, one per tick.
  const Bytes large = RecordOfSize(actor, settings.maxRelayRecordBytes);
  for (int i = 0; i < 4; ++i) {
    h.peer.OpRaiseEvent(199, Value(large), true, room::RaiseEventOptions::Default);
    ASSERT_TRUE(PumpUntil([&] { return relay->QueuedFor(actor) == 1; }));
    PlayTicks(1);
  }
  EXPECT_LE(server->MemoryUsage().relayHistoryBytes, settings.maxRelayHistoryBytes);
  EXPECT_GT(server->MemoryUsage().relayHistoryBytes, 0u);
  ExpectMatchUnharmed();
}

TEST_F(HostileClientTightMemory, ExtremeTimeToLiveValuesAreCappedAndRelaysWithoutPlayersStop) {
  StartMatch();
  TestClient& h = Login("u-h");
  room::RoomOptions forever;
  forever.PlayerTtl = -1;
  forever.EmptyRoomTtl = INT32_MAX;
  ASSERT_TRUE(Join(h, "h-room", forever));
  room::RaiseEventOptions toAll;
  toAll.Receivers = room::ReceiverGroup::All;
  h.peer.OpRaiseEvent(196, Value(Start(h.peer.player()->ID, "junk")), true, toAll);
  const InputRelay* relay = server->RelayOf("h-room", "1.0");
  ASSERT_TRUE(PumpUntil([&] { return relay && relay->running(); }));
  Disconnect(h);  // its place is kept, and its relay would run for ever
  ASSERT_EQ(server->RoomCount(), 2u);
  // Regression: the session stopped and dropped its history past the relay's grace while the
  // member's place was still kept, so a member coming back to it waited for ticks for ever.
  PlayTicks(6);  // 240 ms: past the relay's grace, not yet past the times to live
  relay = server->RelayOf("h-room", "1.0");
  ASSERT_NE(relay, nullptr);
  EXPECT_TRUE(relay->running()) << "its member may come back and catch up";
  PlayTicks(20);  // past the capped player and empty-room times to live
  EXPECT_EQ(server->RelayOf("h-room", "1.0"), nullptr);
  EXPECT_EQ(server->RoomCount(), 1u);
  ExpectMatchUnharmed();
}

// Regression (seen under 10% loss): a player whose connection was lost while its partner finished
// the run and left came back, within its place's time to live, to a session that had stopped and
// dropped its history, and its client waited for ticks for ever. The session goes on for it.
TEST_F(HostileClientTightMemory, AMemberBackWithinItsTimeToLiveFindsItsSessionGoingOn) {
  StartMatch();
  TestClient& h = Login("u-h");
  room::RoomOptions kept;
  kept.PlayerTtl = 600;
  ASSERT_TRUE(Join(h, "h-room", kept));
  room::RaiseEventOptions toAll;
  toAll.Receivers = room::ReceiverGroup::All;
  h.peer.OpRaiseEvent(196, Value(Start(h.peer.player()->ID, "lvl-1")), true, toAll);
  const InputRelay* relay = server->RelayOf("h-room", "1.0");
  ASSERT_TRUE(PumpUntil([&] { return relay && relay->running(); }));
  Disconnect(h);
  PlayTicks(6);  // 240 ms: past the relay's grace, within the place's time to live
  const int reached = server->RelayOf("h-room", "1.0")->nextTick();
  TestClient& back = Login("u-h");
  ASSERT_TRUE(back.peer.ReJoinRoom("h-room"));
  ASSERT_TRUE(PumpUntil([&] { return back.peer.inRoom(); }));
  PlayTicks(6);
  relay = server->RelayOf("h-room", "1.0");
  ASSERT_NE(relay, nullptr);
  EXPECT_TRUE(relay->running());
  EXPECT_GT(relay->nextTick(), reached) << "its ticks go on for the member back";
  ExpectMatchUnharmed();
}

TEST_F(HostileClientTightMemory, ADepartedLoginsStateIsFreed) {
  StartMatch();
  const size_t players = hook.RememberedSecrets();
  for (int i = 0; i < 6; ++i) Disconnect(Login("u-h" + std::to_string(i)));
  // At most the bound of departed logins is remembered meanwhile.
  EXPECT_LE(server->MemoryUsage().departedLogins, settings.maxDepartedLogins);
  EXPECT_LE(hook.RememberedSecrets(), players + settings.maxDepartedLogins);
  PlayTicks(12);  // past the time a departed login is kept
  EXPECT_EQ(server->MemoryUsage().departedLogins, 0u);
  EXPECT_EQ(hook.RememberedSecrets(), players);
  ExpectMatchUnharmed();
}

class HostileClientFullServer : public HostileClient {
 protected:
  void SetUp() override {
    settings.maxConnections = 6;
    HostileClient::SetUp();
  }
};

// Regression: a few addresses held every slot. A newcomer from another address takes the slot
// of the crowding address's connection longest without a request, never a player's in a room.
TEST_F(HostileClientFullServer, ANewcomerFromAnotherAddressTakesTheSlotOfTheCrowdingAddress) {
  StartMatch();
  std::vector<std::unique_ptr<RawClient>> squatters;
  for (int i = 0; i < 4; ++i) squatters.push_back(std::make_unique<RawClient>(server->port()));
  auto serviceAll = [&] {
    for (auto& q : squatters) q->Service();
  };
  ASSERT_TRUE(PumpUntil([&] {
    serviceAll();
    return server->ConnectionCount() == 6;
  }));
  RawClient sameAddress(server->port());
  ASSERT_TRUE(PumpRaw(sameAddress, [&] {
    serviceAll();
    return sameAddress.disconnected;
  }));
  RawClient newcomer(server->port(), "127.0.0.2");
  ASSERT_TRUE(PumpRaw(newcomer, [&] {
    serviceAll();
    return newcomer.connected;
  }));
  int gone = 0;
  ASSERT_TRUE(PumpRaw(newcomer, [&] {
    serviceAll();
    gone = 0;
    for (auto& q : squatters) gone += q->disconnected;
    return gone > 0;
  }));
  Settle();
  serviceAll();
  newcomer.Service();
  EXPECT_FALSE(newcomer.disconnected);
  EXPECT_EQ(server->ConnectionCount(), 6u);
  gone = 0;
  for (auto& q : squatters) gone += q->disconnected;
  EXPECT_EQ(gone, 1);
  ExpectMatchUnharmed();
}

// Regression: newcomers from another address, reaching a server full of one address's room
// players, closed a player each. They are refused instead, and the match goes on.
TEST_F(HostileClientFullServer, NewcomersNeverTakeTheSlotOfARoomPlayer) {
  StartMatch();
  TestClient& c = Login("u-c");
  ASSERT_TRUE(Join(c, "r1"));
  TestClient& d = Login("u-d");
  ASSERT_TRUE(Join(d, "r1"));
  RawClient lobby(server->port());
  ASSERT_TRUE(PumpRaw(lobby, [&] { return lobby.connected && server->ConnectionCount() == 5; }));
  RawClient squatter(server->port(), "127.0.0.3");
  ASSERT_TRUE(PumpRaw(squatter, [&] { return server->ConnectionCount() == 6; }));
  // The first newcomer takes the one slot held outside a room; the rest are refused.
  std::vector<std::unique_ptr<RawClient>> newcomers;
  for (int i = 0; i < 3; ++i) {
    newcomers.push_back(std::make_unique<RawClient>(server->port(), "127.0.0.2"));
    RawClient& n = *newcomers.back();
    ASSERT_TRUE(PumpRaw(n, [&] {
      lobby.Service();
      return n.connected || n.disconnected;
    }));
    Settle();
    n.Service();
  }
  EXPECT_TRUE(PumpRaw(lobby, [&] { return lobby.disconnected; }));
  EXPECT_EQ(server->ConnectionCount(), 6u);
  EXPECT_TRUE(c.peer.inRoom());
  EXPECT_TRUE(d.peer.inRoom());
  ExpectMatchUnharmed();
}

// ----- the game server's budget

class HostileClientBudget : public HostileClient {
 protected:
  void SetUp() override {
    settings.requestsPerSecond = 100;  // one every 10 ms of the manual clock
    settings.requestBurst = 5;
    settings.addressRequestsPerSecond = 200;
    settings.addressRequestBurst = 8;
    settings.maxWaitingRequests = 20;
    HostileClient::SetUp();
  }
  // A raw connection logged in as `uid`.
  std::unique_ptr<RawClient> LoggedInRaw(const std::string& uid) {
    auto raw = KeyedRaw();
    room::OperationRequest login;
    login.code = room::OperationCode::Authenticate;
    login.parameters.Set(room::ParameterCode::AppId, settings.appId);
    login.parameters.Set(room::ParameterCode::AuthParameters, "uid=" + uid);
    raw->SendSealed(room::EncodeRequest(login));
    room::Message m;
    EXPECT_TRUE(PumpRaw(*raw, [&] {
      while (raw->NextMessage(m)) {
        if (m.type == room::MessageType::OperationResponse && m.response.code == room::OperationCode::Authenticate) return true;
      }
      return false;
    }));
    return raw;
  }
  static Bytes GameRequest(uint8_t n) {
    room::OperationRequest request;
    request.code = room::OperationCode::GameProtocol;
    request.parameters.Set(room::ParameterCode::Data, std::vector<uint8_t>{n});
    return room::EncodeRequest(request);
  }
  // The game-protocol replies (the scripted server echoes the frame) `raw` has received.
  static void TakeReplies(RawClient& raw, std::vector<uint8_t>& replies) {
    room::Message m;
    while (raw.NextMessage(m)) {
      if (m.type != room::MessageType::Event || m.event.code != room::EventCode::GameProtocol) continue;
      const auto* data = m.event.parameters.Get<std::vector<uint8_t>>(room::ParameterCode::Data);
      if (data && data->size() == 1) replies.push_back((*data)[0]);
    }
  }
};

// Requests past a connection's budget wait and are answered in order as it refills; the other
// players are served meanwhile.
TEST_F(HostileClientBudget, RequestsPastTheBudgetWaitAndAreAnsweredInOrder) {
  StartMatch();
  auto flood = LoggedInRaw("u-flood");
  for (uint8_t i = 0; i < 15; ++i) flood->SendSealed(GameRequest(i));
  std::vector<uint8_t> replies;
  ASSERT_TRUE(PumpRaw(*flood, [&] {
    TakeReplies(*flood, replies);
    return replies.size() >= settings.requestBurst;
  }));
  Settle();
  flood->Service();
  TakeReplies(*flood, replies);
  EXPECT_EQ(replies.size(), 5u);  // the burst; the rest wait for the clock
  EXPECT_EQ(server->RequestsDeferred(), 10u);
  PlayTicks(3);  // 120 ms: the budget refills
  ASSERT_TRUE(PumpRaw(*flood, [&] {
    TakeReplies(*flood, replies);
    return replies.size() == 15;
  }));
  for (uint8_t i = 0; i < 15; ++i) EXPECT_EQ(replies[i], i);
  EXPECT_FALSE(flood->disconnected);
  ExpectMatchUnharmed();
}

// The connections of one address share a budget: a second connection of the flooding address
// waits too, a connection from elsewhere does not.
TEST_F(HostileClientBudget, ConnectionsOfOneAddressShareABudget) {
  StartMatch();
  auto first = LoggedInRaw("u-flood1");
  auto second = LoggedInRaw("u-flood2");
  for (uint8_t i = 0; i < 5; ++i) first->SendSealed(GameRequest(i));
  std::vector<uint8_t> firstReplies, secondReplies;
  ASSERT_TRUE(PumpRaw(*first, [&] {
    TakeReplies(*first, firstReplies);
    return firstReplies.size() == 5;
  }));
  for (uint8_t i = 0; i < 5; ++i) second->SendSealed(GameRequest(i));
  ASSERT_TRUE(PumpRaw(*second, [&] {
    TakeReplies(*second, secondReplies);
    return secondReplies.size() == 3;  // what the address had left
  }));
  Settle();
  second->Service();
  TakeReplies(*second, secondReplies);
  EXPECT_EQ(secondReplies.size(), 3u);
  EXPECT_EQ(server->RequestsDeferred(), 2u);
}

// A connection that keeps asking past its budget is closed; the players stay.
TEST_F(HostileClientBudget, AConnectionWithTooManyRequestsWaitingIsClosed) {
  StartMatch();
  auto flood = LoggedInRaw("u-flood");
  for (uint8_t i = 0; i < 40; ++i) flood->SendSealed(GameRequest(i));
  ASSERT_TRUE(PumpRaw(*flood, [&] { return flood->disconnected; }));
  EXPECT_FALSE(server->IsOnline("u-flood"));
  ExpectMatchUnharmed();
}

}  // namespace
}  // namespace devserver::test
