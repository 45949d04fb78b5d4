// The relay of lockstep input records: its own tick numbering and the active mask, alone and
// through the server.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/room/RoomLog.h"
#include "server/devserver/InputRelay.h"
#include "server/devserver/RelayRecords.h"
#include "server/devserver/RoomHarness.h"

namespace devserver::test {
namespace {


struct Decoded {
  int tick;
  int owner;
  int mask;
  std::string scene;
  std::optional<int32_t> input;
};

int32_t ReadI32(const Bytes& b, size_t at) {
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | b[at + static_cast<size_t>(i)];
  return static_cast<int32_t>(u);
}

std::vector<Decoded> Decode(const Bytes& content) {
  std::vector<InputRelay::Record> records;
  std::string error;
  EXPECT_TRUE(InputRelay::SplitRecords(content, records, error)) << error;
  std::vector<Decoded> out;
  for (const auto& r : records) {
    Decoded d;
    d.tick = ReadI32(content, r.offset);
    d.owner = r.owner;
    d.mask = ReadI32(content, r.offset + 7);
    d.scene = r.sceneName;
    size_t countAt = r.offset + 15 + r.sceneName.size();
    if (content[countAt] == 1) d.input = ReadI32(content, countAt + 3);
    out.push_back(d);
  }
  return out;
}

TEST(InputRelay, RefusesMalformedRecordsAndRecordsOfOtherPlayers) {
  InputRelay relay;
  Bytes good = Record(1, "s", 5);
  struct Case {
    const char* name;
    Bytes content;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"header cut", Bytes(good.begin(), good.begin() + 6)},
      {"scene longer than the bytes", [] { Bytes b = Record(1, "s", std::nullopt); b[11] = 200; return b; }()},
      {"negative scene length", [] { Bytes b = Record(1, "s", std::nullopt); b[14] = 0x80; return b; }()},
      {"entry cut", Bytes(good.begin(), good.end() - 1)},
      {"owner is someone else", Record(2, "s", 5)},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(relay.Submit(1, c.content, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  // An entry of an unknown type carries no value: still well formed.
  Bytes unknown = Record(1, "s", std::nullopt);
  unknown.back() = 1;
  unknown.push_back(9);
  unknown.push_back(77);
  std::string error;
  EXPECT_TRUE(relay.Submit(1, unknown, error)) << error;
}

TEST(InputRelay, NumbersTicksItselfAndMarksTheActivePlayers) {
  InputRelay relay;
  std::set<int> active{1, 4};
  EXPECT_FALSE(relay.Announce(4, "lvl", active, 1000, 50).started);
  ASSERT_TRUE(relay.Announce(1, "lvl", active, 1000, 50).started);
  EXPECT_EQ(relay.TrueIndexOf(1), 1);
  EXPECT_EQ(relay.TrueIndexOf(4), 2);

  std::string error;
  ASSERT_TRUE(relay.Submit(1, Record(1, "lvl", 11, 999), error));
  Bytes two = Record(4, "lvl", 41);
  Bytes second = Record(4, "lvl", 42);
  two.insert(two.end(), second.begin(), second.end());
  ASSERT_TRUE(relay.Submit(4, two, error));
  ASSERT_TRUE(relay.Submit(4, Record(4, "other scene", 99), error));  // quietly not relayed

  EXPECT_TRUE(relay.Advance(1049, active).empty());
  auto ticks = relay.Advance(1100, active);  // ticks 0 and 1 are due
  ASSERT_EQ(ticks.size(), 2u);
  auto t0 = Decode(ticks[0]);
  ASSERT_EQ(t0.size(), 2u);
  EXPECT_EQ(t0[0].tick, 0);
  EXPECT_EQ(t0[0].owner, 1);
  EXPECT_EQ(t0[0].input, 11);
  EXPECT_EQ(t0[1].owner, 4);
  EXPECT_EQ(t0[1].input, 41);
  EXPECT_EQ(t0[0].mask, 0b11);
  auto t1 = Decode(ticks[1]);
  EXPECT_EQ(t1[0].tick, 1);
  EXPECT_EQ(t1[0].input, std::nullopt) << "no record queued: an empty one";
  EXPECT_EQ(t1[0].scene, "lvl");
  EXPECT_EQ(t1[1].input, 42);

  // Player 1 drops out: its bit clears, its slot stays.
  auto t2 = Decode(relay.Advance(1150, {4}).at(0));
  EXPECT_EQ(t2[0].tick, 2);
  EXPECT_EQ(t2[0].mask, 0b10);
  EXPECT_EQ(t2.size(), 2u);
}

TEST(InputRelay, ALateMemberCatchesUpWithEmptyRecordsForTicksBeforeItsSlot) {
  InputRelay relay;
  ASSERT_TRUE(relay.Announce(2, "lvl", {2}, 0, 10).started);
  std::string error;
  ASSERT_TRUE(relay.Submit(2, Record(2, "lvl", 7), error));
  ASSERT_EQ(relay.Advance(20, {2}).size(), 2u);

  auto result = relay.Announce(5, "lvl", {2, 5}, 25, 10);
  EXPECT_FALSE(result.started);
  ASSERT_EQ(result.catchUp.size(), 2u);
  auto t0 = Decode(result.catchUp[0]);
  ASSERT_EQ(t0.size(), 2u);
  EXPECT_EQ(t0[0].input, 7);
  EXPECT_EQ(t0[1].owner, 5);
  EXPECT_EQ(t0[1].tick, 0);
  EXPECT_EQ(t0[1].mask, 0b01) << "the mask as it was at that tick";
  const auto repeated = relay.Announce(5, "lvl", {2, 5}, 26, 10);
  EXPECT_TRUE(repeated.catchUp.empty()) << "a repeated announcement brings nothing";
  EXPECT_EQ(repeated.repeatedAfterMs, 1) << "receiving since its entry";
  EXPECT_EQ(relay.Announce(2, "lvl", {2, 5}, 26, 10).repeatedAfterMs, 26) << "receiving since the start";
  relay.Detach(5);
  EXPECT_EQ(relay.Announce(5, "lvl", {2, 5}, 27, 10).catchUp.size(), 2u) << "back after being away";
  auto t2 = Decode(relay.Advance(30, {2, 5}).at(0));
  EXPECT_EQ(t2[1].tick, 2);
  EXPECT_EQ(t2[1].mask, 0b11);

  relay.End();
  EXPECT_FALSE(relay.running());
  EXPECT_TRUE(relay.Advance(1000, {2, 5}).empty());
}

// The next level begins while a member is away holding its place: the session starts without
// it, keeps its slot (empty records, its bit clear) where every peer's lockstep counts it, and it
// comes back into that slot.
TEST(InputRelay, AMemberAwayWhenTheNextSceneStartsKeepsItsSlotAndComesBackIntoIt) {
  InputRelay relay;
  const auto started = relay.Announce(3, "next", {3}, 0, 10, {1});
  ASSERT_TRUE(started.started) << "the away member is not waited for";
  EXPECT_EQ(relay.TrueIndexOf(1), 1);
  EXPECT_EQ(relay.TrueIndexOf(3), 2);
  std::string error;
  ASSERT_TRUE(relay.Submit(3, Record(3, "next", 9), error));
  auto t0 = Decode(relay.Advance(10, {3}).at(0));
  ASSERT_EQ(t0.size(), 2u);
  EXPECT_EQ(t0[0].owner, 1);
  EXPECT_EQ(t0[0].input, std::nullopt);
  EXPECT_EQ(t0[0].mask, 0b10);
  EXPECT_EQ(t0[1].input, 9);

  const auto back = relay.Announce(1, "next", {1, 3}, 15, 10);
  EXPECT_FALSE(back.started);
  EXPECT_TRUE(back.entered);
  ASSERT_EQ(back.catchUp.size(), 1u);
  EXPECT_EQ(Decode(back.catchUp[0]).size(), 2u);
  EXPECT_EQ(relay.TrueIndexOf(1), 1) << "its own slot";
  auto t1 = Decode(relay.Advance(20, {1, 3}).at(0));
  EXPECT_EQ(t1[0].mask, 0b11);
}

// A record whose one entry is a move (a two-int64 vector; `x` reads back as the input) or a press
// of button 1.
Bytes MoveRecord(int owner, const std::string& scene, int32_t x) {
  Bytes b = Record(owner, scene, std::nullopt);
  b.back() = 1;
  b.push_back(0);  // key 0, the move
  b.push_back(5);
  PutI32(b, x);
  for (int i = 0; i < 12; ++i) b.push_back(0);
  return b;
}
Bytes PressRecord(int owner, const std::string& scene) {
  Bytes b = Record(owner, scene, std::nullopt);
  b.back() = 1;
  b.push_back(1);  // key 1, button 1
  b.push_back(0);
  b.push_back(2);  // pressed
  return b;
}

TEST(InputRelay, OnlyRecordsThatALaterOneReplacesAreSupersedable) {
  struct Case {
    const char* name;
    Bytes record;
    bool supersedable;
  };
  Bytes unpressed = PressRecord(1, "lvl");
  unpressed.back() = 1;
  const Case cases[] = {
      {"empty", Record(1, "lvl", std::nullopt), true},
      {"move", MoveRecord(1, "lvl", 7), true},
      {"unpressedButton", unpressed, true},
      {"press", PressRecord(1, "lvl"), false},
      {"intValue", Record(1, "lvl", 5), false},
      {"absentInt", Record(1, "lvl", 2147483647), true},
  };
  for (const Case& c : cases) EXPECT_EQ(InputRelay::Supersedable(c.record), c.supersedable) << c.name;
}

// Regression: under packet loss a player's records came late, after their ticks went out empty,
// and then stayed queued for good: every loss added delay until the queue overflowed.
TEST(InputRelay, LateRecordsDoNotAddDelayAndPressesAreKept) {
  InputRelay relay;
  relay.Announce(1, "lvl", {1, 2}, 0, 10);
  ASSERT_TRUE(relay.Announce(2, "lvl", {1, 2}, 0, 10).started);
  std::string error;
  ASSERT_TRUE(relay.Submit(1, MoveRecord(1, "lvl", 1), error));
  EXPECT_EQ(Decode(relay.Advance(10, {1, 2}).at(0))[0].input, 1);
  // Five ticks without its records, then they come at once with one press among them.
  EXPECT_EQ(relay.Advance(60, {1, 2}).size(), 5u);
  Bytes burst;
  for (int x = 2; x <= 6; ++x) {
    Bytes r = x == 3 ? PressRecord(1, "lvl") : MoveRecord(1, "lvl", x);
    burst.insert(burst.end(), r.begin(), r.end());
  }
  ASSERT_TRUE(relay.Submit(1, burst, error)) << error;
  // Moves 2 and 4 are stale (5 and 6 replace them); the press and the newest two stay.
  EXPECT_EQ(relay.QueuedFor(1), 3u);
  EXPECT_EQ(relay.Trimmed(), 2u);
  auto next = relay.Advance(90, {1, 2});
  ASSERT_EQ(next.size(), 3u);
  // The press: one entry, key 1, a byte reading pressed (its slot's record comes first).
  const size_t countAt = 15 + std::string("lvl").size();
  EXPECT_EQ(Bytes(next[0].begin() + countAt, next[0].begin() + countAt + 4), (Bytes{1, 1, 0, 2}));
  EXPECT_EQ(Decode(next[1])[0].input, 5);
  EXPECT_EQ(Decode(next[2])[0].input, 6);
  // A healthy link owes nothing: records keep coming one a tick, none is dropped.
  for (int x = 7; x < 12; ++x) {
    ASSERT_TRUE(relay.Submit(1, MoveRecord(1, "lvl", x), error));
    ASSERT_TRUE(relay.Submit(1, MoveRecord(1, "lvl", x + 100), error));
    relay.Advance(90 + (x - 6) * 10, {1, 2});
  }
  EXPECT_EQ(relay.Trimmed(), 5u) << "the three still owed, then nothing more";
}

TEST(InputRelay, AFullQueueDetachesItsActorWhoCatchesUpOnReturn) {
  RelaySettings tiny;
  tiny.maxQueuedRecords = 2;
  InputRelay relay(tiny);
  relay.Announce(1, "lvl", {1, 2}, 0, 10);
  ASSERT_TRUE(relay.Announce(2, "lvl", {1, 2}, 0, 10).started);
  std::string error;
  bool overflowed = true;
  ASSERT_TRUE(relay.Submit(1, Record(1, "lvl", 1), error, &overflowed));
  EXPECT_FALSE(overflowed);
  Bytes burst = Record(1, "lvl", 2);
  for (int input : {3, 4}) {
    Bytes more = Record(1, "lvl", input);
    burst.insert(burst.end(), more.begin(), more.end());
  }
  ASSERT_TRUE(relay.Submit(1, burst, error, &overflowed)) << "an overflow is no refusal";
  EXPECT_TRUE(overflowed);
  EXPECT_EQ(relay.QueuedFor(1), 0u) << "what it had queued no longer goes out";
  ASSERT_TRUE(relay.Submit(1, Record(1, "lvl", 5), error, &overflowed));
  EXPECT_EQ(relay.QueuedFor(1), 0u) << "nothing is queued while it is away";

  auto ticks = relay.Advance(20, {1, 2});
  ASSERT_EQ(ticks.size(), 2u);
  for (const auto& t : ticks) EXPECT_FALSE(Decode(t)[0].input.has_value());

  // Its next announcement brings every tick so far, the same bytes the others had.
  auto back = relay.Announce(1, "lvl", {1, 2}, 25, 10);
  EXPECT_TRUE(back.entered);
  EXPECT_EQ(back.catchUp, ticks);
  ASSERT_TRUE(relay.Submit(1, Record(1, "lvl", 6), error, &overflowed));
  EXPECT_FALSE(overflowed);
  EXPECT_EQ(Decode(relay.Advance(30, {1, 2}).at(0))[0].input, 6);
}

// The members who announced a scene start its session once the last one who had not leaves:
// they may never announce again. Members who disagree, or who are all in the running session,
// start nothing.
TEST(InputRelay, StartsWhenTheLastMemberWhoHadNotAnnouncedLeaves) {
  InputRelay relay;
  EXPECT_FALSE(relay.StartIfAgreed({1, 2}, 0, 10)) << "nothing announced";
  relay.Announce(1, "x", {1, 2, 3}, 0, 10);
  ASSERT_FALSE(relay.Announce(2, "x", {1, 2, 3}, 0, 10).started);
  EXPECT_FALSE(relay.StartIfAgreed({1, 2, 3}, 5, 10)) << "3 is still there";
  ASSERT_TRUE(relay.StartIfAgreed({1, 2}, 5, 10, {3})) << "3 went away";
  EXPECT_EQ(relay.sceneName(), "x");
  EXPECT_EQ(relay.startMs(), 5);
  EXPECT_EQ(relay.TrueIndexOf(3), 3) << "the member away keeps its slot";
  EXPECT_FALSE(relay.StartIfAgreed({1, 2}, 6, 10, {3})) << "the running session is not started again";
  EXPECT_EQ(relay.startMs(), 5);

  // The next scene: 2 leaves for good before announcing it.
  relay.Announce(1, "y", {1, 2}, 7, 10);
  relay.Forget(2);
  ASSERT_TRUE(relay.StartIfAgreed({1}, 8, 10));
  EXPECT_EQ(relay.sceneName(), "y");
  EXPECT_EQ(relay.TrueIndexOf(2), 0);

  InputRelay disagreeing;
  disagreeing.Announce(1, "x", {1, 2}, 0, 10);
  disagreeing.Announce(2, "z", {1, 2}, 0, 10);
  EXPECT_FALSE(disagreeing.StartIfAgreed({1, 2}, 1, 10));
  EXPECT_FALSE(disagreeing.running());
}

// A member the ticks reach that queues no record of the session for long is named (its
// lockstep never started); one back from being away is counted from its return.
TEST(InputRelay, NamesTheMembersWhoRelayNothingOfTheSession) {
  InputRelay relay;
  relay.Announce(1, "x", {1, 2, 3}, 0, 10);
  relay.Announce(2, "x", {1, 2, 3}, 0, 10);
  ASSERT_TRUE(relay.Announce(3, "x", {1, 2, 3}, 0, 10).started);
  std::string error;
  ASSERT_TRUE(relay.Submit(1, Record(1, "x", 1), error));
  ASSERT_TRUE(relay.Submit(2, Record(2, "other", 1), error)) << "a record of another scene is not relayed";
  EXPECT_TRUE(relay.SilentMembers(99, 100).empty()) << "not before the bound";
  EXPECT_EQ(relay.SilentMembers(100, 100), (std::vector<int>{2, 3}));
  relay.Detach(3);
  EXPECT_EQ(relay.SilentMembers(150, 100), (std::vector<int>{2})) << "away";
  relay.Announce(3, "x", {1, 2, 3}, 150, 10);
  EXPECT_EQ(relay.SilentMembers(200, 100), (std::vector<int>{2})) << "back at 150";
  EXPECT_EQ(relay.SilentMembers(250, 100), (std::vector<int>{2, 3}));
}

// A start that waits says why: every active member's last announcement, the members away and
// the session that runs; nothing waits once every active member is in the running session.
TEST(InputRelay, SaysWhyAnAnnouncedSceneWaitsForItsSession) {
  struct Announcement {
    int actor;
    const char* scene;
  };
  struct Case {
    const char* name;
    std::vector<Announcement> announced;  // in order, each to the members {1, 2, 3}
    std::set<int> active;                 // when the reason is asked
    std::set<int> away;
    std::vector<std::string> said;        // in the reason; none: nothing waits
  };
  const std::vector<Case> cases = {
      {"one member silent", {{1, "x"}}, {1, 2}, {3},
       {"not every active member announced 'x'", "actor 1 announced 'x'", "actor 2 announced nothing", "away: 3",
        "no session runs"}},
      {"two scenes", {{1, "x"}, {2, "y"}}, {1, 2}, {},
       {"announced different scenes", "actor 1 announced 'x'", "actor 2 announced 'y'"}},
      {"the next scene while one stays", {{1, "old"}, {2, "old"}, {3, "old"}, {1, "new"}, {2, "new"}}, {1, 2, 3}, {},
       {"not every active member announced 'new'", "actor 3 announced 'old' (the running scene)",
        "session 'old' runs at tick 0"}},
      {"the silent member left", {{1, "x"}, {2, "x"}}, {1, 2}, {},
       {"every active member announced 'x' but no announcement came since to start it"}},
      {"all in the running session", {{1, "x"}, {2, "x"}, {3, "x"}}, {1, 2, 3}, {}, {}},
      {"nobody announced", {}, {1, 2}, {}, {}},
  };
  for (const Case& c : cases) {
    InputRelay relay;
    for (const Announcement& a : c.announced) relay.Announce(a.actor, a.scene, {1, 2, 3}, 0, 10);
    const std::string why = relay.StartWait(c.active, c.away);
    bool anyWaits = false;
    for (int a : c.active) anyWaits = anyWaits || relay.AnnouncedAnotherScene(a);
    EXPECT_EQ(anyWaits, !c.said.empty()) << c.name;
    if (c.said.empty()) {
      EXPECT_EQ(why, "") << c.name;
      continue;
    }
    for (const std::string& part : c.said) EXPECT_NE(why.find(part), std::string::npos) << c.name << ": " << why;
  }
}

// Run with one transport host and with several sharing the port (each sending on its own thread).
class RelayThroughServer : public RoomHarness, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    settings.transportThreads = GetParam();
    RoomHarness::SetUp();
  }
};
INSTANTIATE_TEST_SUITE_P(Transports, RelayThroughServer, ::testing::Values(1, 3));

// Players logged in and in room "r1" (10 s to come back) with a running session of "lvl".
class RelaySession : public RoomHarness {
 protected:
  std::vector<TestClient*> StartSession(const std::vector<std::string>& uids, int32_t stepMs) {
    std::vector<TestClient*> players;
    room::RoomOptions options;
    options.PlayerTtl = 10000;
    options.CustomRoomProperties.Set(std::string("stepDeltaTime"), stepMs);
    for (const auto& uid : uids) {
      players.push_back(&Login(uid));
      EXPECT_TRUE(Join(*players.back(), "r1", options));
    }
    for (TestClient* p : players) p->peer.OpRaiseEvent(196, room::Value(Start(p->peer.player()->ID, "lvl")), true, toAll);
    EXPECT_TRUE(PumpUntil([&] { return server->RelayOf("r1", "1.0")->running(); }));
    return players;
  }
  // Ticks first..first+ticks-1 (the session's own count of ticks played so far) in which player
  // i sends input 100 k + i and every player receives tick k with every input; returns the
  // datagrams the server sent meanwhile.
  uint64_t PlayRecordTicks(const std::vector<TestClient*>& players, int ticks, int64_t stepMs, int first = 0) {
    const uint64_t before = server->DatagramsSent();
    const InputRelay* relay = server->RelayOf("r1", "1.0");
    for (int k = first; k < first + ticks; ++k) {
      for (size_t i = 0; i < players.size(); ++i) {
        players[i]->peer.OpRaiseEvent(199, room::Value(Record(static_cast<int>(i) + 1, "lvl", InputOf(k, i))), true,
                                      room::RaiseEventOptions::Default);
      }
      EXPECT_TRUE(PumpUntil([&] {
        for (size_t i = 0; i < players.size(); ++i) {
          if (relay->QueuedFor(static_cast<int>(i) + 1) != 1) return false;
        }
        return true;
      }));
      clock.Advance(stepMs);
      EXPECT_TRUE(PumpUntil([&] {
        return std::all_of(players.begin(), players.end(),
                           [&](TestClient* p) { return p->recorder.EventsWithCode(199).size() >= static_cast<size_t>(k + 1); });
      }));
    }
    const uint64_t sent = server->DatagramsSent() - before;
    for (TestClient* p : players) {
      auto got = p->recorder.EventsWithCode(199);
      EXPECT_EQ(got.size(), static_cast<size_t>(first + ticks));
      for (int k = first; k < first + ticks && static_cast<size_t>(k) < got.size(); ++k) {
        auto t = Decode(*got[static_cast<size_t>(k)].content.As<Bytes>());
        EXPECT_EQ(t.size(), players.size());
        for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].input, InputOf(k, i)) << "tick " << k;
      }
    }
    return sent;
  }
  static int32_t InputOf(int tick, size_t player) { return 100 * tick + static_cast<int32_t>(player); }

  room::RaiseEventOptions toAll{AllReceivers()};

 private:
  static room::RaiseEventOptions AllReceivers() {
    room::RaiseEventOptions o;
    o.Receivers = room::ReceiverGroup::All;
    return o;
  }
};

class RelayWithATinyQueue : public RelaySession, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    settings.transportThreads = GetParam();
    settings.maxQueuedRecordsPerPlayer = 2;
    RoomHarness::SetUp();
  }
};

class RelayAfterAStall : public RelaySession {
 protected:
  void SetUp() override {
    settings.maxQueuedRecordsPerPlayer = 1000;
    RoomHarness::SetUp();
  }
};

// The server was away (descheduled) while a player kept sending, one datagram at a time, more
// than one transport read takes: the next service queues all of it before the ticks that came
// due, so each of those ticks carries one record and nothing stays queued behind them.
TEST_F(RelayAfterAStall, RecordsSentDuringAStallGoIntoTheTicksThatCameDue) {
  TestClient& a = *StartSession({"u-a"}, 10).at(0);
  Settle();

  constexpr int kRecords = 400;
  for (int i = 0; i < kRecords; ++i) {
    a.peer.OpRaiseEvent(199, room::Value(Record(1, "lvl", i)), true, room::RaiseEventOptions::Default);
    std::this_thread::sleep_for(std::chrono::microseconds(500));  // a datagram each
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  clock.Advance(10 * kRecords);
  server->Service(0);
  const InputRelay* relay = server->RelayOf("r1", "1.0");
  EXPECT_EQ(relay->nextTick(), kRecords);
  EXPECT_EQ(relay->QueuedFor(1), 0u);
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.EventsWithCode(199).size() == kRecords; }));
  std::vector<std::optional<int32_t>> inputs, sent;
  for (int i = 0; i < kRecords; ++i) {
    inputs.push_back(Decode(*a.recorder.EventsWithCode(199)[static_cast<size_t>(i)].content.As<Bytes>())[0].input);
    sent.emplace_back(i);
  }
  EXPECT_EQ(inputs, sent) << "tick k carries record k";
}

// A player whose records come faster than the ticks take them is told (its connection closes),
// comes back through the reconnection and catches up; nobody is left with a tick the other
// did not see.
INSTANTIATE_TEST_SUITE_P(Transports, RelayWithATinyQueue, ::testing::Values(1, 3));

TEST_P(RelayWithATinyQueue, AnOverflowingPlayerIsDisconnectedRejoinsAndCatchesUp) {
  auto players = StartSession({"u-a", "u-b"}, 40);
  TestClient& a = *players.at(0);
  TestClient& b = *players.at(1);

  a.peer.OpRaiseEvent(199, room::Value(Record(1, "lvl", 100)), true, room::RaiseEventOptions::Default);
  ASSERT_TRUE(PumpUntil([&] { return server->RelayOf("r1", "1.0")->QueuedFor(1) == 1; }));
  clock.Advance(40);
  ASSERT_TRUE(PumpUntil([&] { return b.recorder.EventsWithCode(199).size() == 1; }));

  Bytes burst;
  for (int input : {101, 102, 103}) {
    Bytes one = Record(1, "lvl", input);
    burst.insert(burst.end(), one.begin(), one.end());
  }
  a.peer.OpRaiseEvent(199, room::Value(burst), true, room::RaiseEventOptions::Default);
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.Has("Disconnected"); })) << "the overflow is told";
  ASSERT_TRUE(PumpUntil([&] { return b.recorder.Has("PlayerActivity 1 inactive"); }));
  clock.Advance(80);
  ASSERT_TRUE(PumpUntil([&] { return b.recorder.EventsWithCode(199).size() == 3; }));
  for (size_t i = 1; i < 3; ++i) {
    auto t = Decode(*b.recorder.EventsWithCode(199)[i].content.As<Bytes>());
    EXPECT_EQ(t[0].mask, 0b10) << "a is away at tick " << i;
    EXPECT_FALSE(t[0].input.has_value());
  }

  // What the reconnection does: reconnect, rejoin, announce again.
  const size_t seenBefore = a.recorder.EventsWithCode(199).size();
  ASSERT_TRUE(a.peer.ReconnectAndRejoin());
  ASSERT_TRUE(PumpUntil([&] { return a.peer.inRoom(); }));
  a.peer.OpRaiseEvent(196, room::Value(Start(1, "lvl")), true, toAll);
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.EventsWithCode(199).size() == seenBefore + 3; }));
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(*a.recorder.EventsWithCode(199)[seenBefore + i].content.As<Bytes>(),
              *b.recorder.EventsWithCode(199)[i].content.As<Bytes>())
        << "tick " << i;
  }
  a.peer.OpRaiseEvent(199, room::Value(Record(1, "lvl", 104)), true, room::RaiseEventOptions::Default);
  ASSERT_TRUE(PumpUntil([&] { return server->RelayOf("r1", "1.0")->QueuedFor(1) == 1; }));
  clock.Advance(40);
  ASSERT_TRUE(PumpUntil([&] { return b.recorder.EventsWithCode(199).size() == 4; }));
  auto t3 = Decode(*b.recorder.EventsWithCode(199)[3].content.As<Bytes>());
  EXPECT_EQ(t3[0].mask, 0b11);
  EXPECT_EQ(t3[0].input, 104);
}

// Acknowledgements of what a room's players send wait for the room's next tick and leave in its
// datagram: one datagram per player and tick instead of two. `holdMs` 0 acknowledges at once.
// Parameters: the hold, the transport hosts.
class RelayAcknowledgements : public RelaySession, public ::testing::WithParamInterface<std::tuple<int64_t, int>> {
 protected:
  void SetUp() override {
    settings.acknowledgementHoldMs = std::get<0>(GetParam());
    settings.transportThreads = std::get<1>(GetParam());
    RoomHarness::SetUp();
  }
};

TEST_P(RelayAcknowledgements, LeaveWithTheNextTickUnlessTurnedOff) {
  const bool holding = std::get<0>(GetParam()) > 0;
  auto players = StartSession({"u-a", "u-b"}, 40);
  Settle();
  constexpr int kTicks = 4;
  const uint64_t sent = PlayRecordTicks(players, kTicks, 40);
  // The transport's pings add a datagram now and then.
  if (holding) {
    EXPECT_LE(sent, 2u * kTicks + 2) << "a tick and its acknowledgement in one datagram";
  } else {
    // Each acknowledgement leaves at once, but one still waiting for its transport's flush when
    // the tick falls due rides in the tick's datagram (seen on a loaded machine): count it
    // against the holding bound, which only a held acknowledgement can meet.
    EXPECT_GT(sent, 2u * kTicks + 2) << "acknowledgements leave without waiting for the next tick";
  }
}

INSTANTIATE_TEST_SUITE_P(HoldMsAndTransports, RelayAcknowledgements,
                         ::testing::Combine(::testing::Values(int64_t{60000}, int64_t{0}), ::testing::Values(1, 3)));

// The client's side: while it sends a record a tick, its acknowledgement of each tick waits for
// its next record and leaves in that datagram, so the client too sends one datagram a tick.
// Parameter: the clients' hold (0 acknowledges at once).
class ClientAcknowledgements : public RelaySession, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    clientAcknowledgementHoldMs = GetParam();
    RoomHarness::SetUp();
  }
  uint64_t SentByClients(const std::vector<TestClient*>& players) const {
    uint64_t sent = 0;
    for (const TestClient* p : players) sent += p->peer.DatagramsSent();
    return sent;
  }
};

TEST_P(ClientAcknowledgements, RideWithTheNextRecordUnlessTurnedOff) {
  auto players = StartSession({"u-a", "u-b"}, 40);
  Settle();
  constexpr uint64_t kTicks = 6;
  const uint64_t before = SentByClients(players);
  PlayRecordTicks(players, static_cast<int>(kTicks), 40);  // checks every record of every tick
  Settle();
  const uint64_t sent = SentByClients(players) - before;
  // The transport's and the client's pings add a datagram now and then.
  if (GetParam() > 0) {
    EXPECT_LE(sent, 2 * kTicks + 4) << "a record and the acknowledgement of the last tick in one datagram";
  } else {
    EXPECT_GE(sent, 2 * (2 * kTicks - 1));
  }
}

INSTANTIATE_TEST_SUITE_P(HoldMs, ClientAcknowledgements, ::testing::Values(60000, 0));

class ClientAcknowledgementBound : public RelaySession {
 protected:
  void SetUp() override {
    clientAcknowledgementHoldMs = 300;
    RoomHarness::SetUp();
  }
};

// A tick whose record does not follow (the client stopped sending) is acknowledged alone once
// the hold has passed (not held for good), and the server's next tick still comes.
TEST_F(ClientAcknowledgementBound, AHeldAcknowledgementLeavesAloneWhenNoRecordFollows) {
  auto players = StartSession({"u-a"}, 40);
  Settle();
  TestClient& a = *players[0];
  PlayRecordTicks(players, 1, 40);
  // Held (the test above counts that), then alone: nothing else is sent meanwhile.
  const uint64_t held = a.peer.DatagramsSent();
  EXPECT_TRUE(PumpUntil([&] { return a.peer.DatagramsSent() > held; }));
  // The next tick, counted on from the first (a check for "one tick received" could pass on the
  // first tick, or miss when the second arrives within the same pump).
  a.peer.OpRaiseEvent(199, room::Value(Record(1, "lvl", InputOf(1, 0))), true, room::RaiseEventOptions::Default);
  ASSERT_TRUE(PumpUntil([&] { return server->RelayOf("r1", "1.0")->QueuedFor(1) == 1; }));
  clock.Advance(40);
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.EventsWithCode(199).size() == 2; }));
  EXPECT_EQ(Decode(*a.recorder.EventsWithCode(199)[1].content.As<Bytes>())[0].input, InputOf(1, 0));
}

class RelayOnSeveralTransports : public RelaySession {
 protected:
  void SetUp() override {
    settings.transportThreads = 3;
    settings.acknowledgementHoldMs = 60000;
    RoomHarness::SetUp();
  }
};

// The kernel spreads the clients over the hosts; a room's tick still reaches every member with
// every member's record, and leaves with the acknowledgements in one datagram per member.
TEST_F(RelayOnSeveralTransports, MembersOnDifferentHostsShareEveryTick) {
  ASSERT_EQ(server->TransportCount(), 3u);
  std::vector<std::string> uids;
  for (int i = 0; i < 10; ++i) uids.push_back("u-" + std::to_string(i));
  auto players = StartSession(uids, 40);
  auto spread = server->ConnectionsByTransport();
  EXPECT_GE(std::count_if(spread.begin(), spread.end(), [](size_t n) { return n > 0; }), 2) << "ten clients on one host";
  Settle();
  constexpr int kTicks = 3;
  EXPECT_LE(PlayRecordTicks(players, kTicks, 40), 10u * kTicks + 4) << "a tick and its acknowledgement in one datagram";
}

// Each host has room for the whole bound; the bound holds for all of them together (a client
// that reaches a host with no free slot is ignored by the transport, as at one host).
class ConnectionBoundOnSeveralTransports : public RoomHarness {
 protected:
  void SetUp() override {
    settings.transportThreads = 3;
    settings.maxConnections = 2;
    RoomHarness::SetUp();
  }
};

TEST_F(ConnectionBoundOnSeveralTransports, RefusesConnectionsPastTheBound) {
  Login("u-a");
  Login("u-b");
  TestClient& c = NewClient("u-c");
  ASSERT_TRUE(c.peer.ConnectUsingSettings("1.0"));
  PumpUntil([&] { return c.recorder.Has("Disconnected") || c.peer.insideLobby(); }, std::chrono::seconds(1));
  EXPECT_FALSE(c.peer.insideLobby());
  EXPECT_EQ(server->ConnectionCount(), 2u);
}

class RelayAcknowledgementsAfterAStall : public RelaySession {
 protected:
  void SetUp() override {
    settings.acknowledgementHoldMs = 60000;
    settings.maxQueuedRecordsPerPlayer = 1000;
    RoomHarness::SetUp();
  }
};

// More datagrams wait than one transport read takes (it sends when it stops at its bound):
// only the last datagram's acknowledgement can leave before the tick, not one per player.
TEST_F(RelayAcknowledgementsAfterAStall, AReadEndingAtTheTransportsBoundHoldsThemToo) {
  auto players = StartSession({"u-a", "u-b", "u-c"}, 40);
  Settle();
  constexpr int kRecords = 300;
  for (int i = 0; i < kRecords; ++i) {
    const int who = i % 3;
    players[static_cast<size_t>(who)]->peer.OpRaiseEvent(199, room::Value(Record(who + 1, "lvl", i)), true,
                                                         room::RaiseEventOptions::Default);
    std::this_thread::sleep_for(std::chrono::microseconds(500));  // a datagram each
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const uint64_t before = server->DatagramsSent();
  server->Service(0);
  const InputRelay* relay = server->RelayOf("r1", "1.0");
  for (int actor = 1; actor <= 3; ++actor) EXPECT_EQ(relay->QueuedFor(actor), static_cast<size_t>(kRecords / 3));
  EXPECT_LE(server->DatagramsSent() - before, 1u);
}

// A tick that does not come (the server's clock stands still here) holds an acknowledgement
// for the hold time of real time at most.
// Parameter: the transport hosts (a transport thread sleeps until the oldest hold ends).
class RelayAcknowledgementBound : public RelaySession, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    settings.acknowledgementHoldMs = 25;
    settings.transportThreads = GetParam();
    RoomHarness::SetUp();
  }
};
INSTANTIATE_TEST_SUITE_P(Transports, RelayAcknowledgementBound, ::testing::Values(1, 3));

TEST_P(RelayAcknowledgementBound, LeavesAfterTheHoldTimeWithoutATick) {
  TestClient& a = *StartSession({"u-a"}, 20).at(0);
  Settle();
  a.peer.OpRaiseEvent(199, room::Value(Record(1, "lvl", 7)), true, room::RaiseEventOptions::Default);
  ASSERT_TRUE(PumpUntil([&] { return server->RelayOf("r1", "1.0")->QueuedFor(1) == 1; }));
  const uint64_t before = server->DatagramsSent();
  // Well before the transport would ping (half a second of silence).
  EXPECT_TRUE(PumpUntil([&] { return server->DatagramsSent() > before; }, std::chrono::milliseconds(300)));
  EXPECT_EQ(a.recorder.EventsWithCode(199).size(), 0u) << "no tick went out";
}

// Sealed records are opened by the transport thread that reads them (with transport threads),
// while the room logic keeps their order: a burst from every player, each record a datagram of
// its own, comes back tick by tick in the order each player sent it.
// Parameter: the transport hosts, and whether the room logic sends through a waiting
// transport thread's host itself.
using TransportsAndRoomFlushes = std::tuple<int, bool>;
const auto kTransportsAndRoomFlushes = ::testing::Values(TransportsAndRoomFlushes{1, true}, TransportsAndRoomFlushes{3, true},
                                                         TransportsAndRoomFlushes{3, false});
class RelayRecordsOpenedAtTransports : public RelaySession, public ::testing::WithParamInterface<TransportsAndRoomFlushes> {
 protected:
  void SetUp() override {
    settings.transportThreads = std::get<0>(GetParam());
    settings.roomLogicFlushes = std::get<1>(GetParam());
    settings.maxQueuedRecordsPerPlayer = 1000;
    RoomHarness::SetUp();
  }
};
INSTANTIATE_TEST_SUITE_P(Transports, RelayRecordsOpenedAtTransports, kTransportsAndRoomFlushes);

TEST_P(RelayRecordsOpenedAtTransports, KeepEachPlayersOrderInTheTicks) {
  auto players = StartSession({"u-a", "u-b", "u-c"}, 10);
  Settle();
  const uint64_t openedBefore = server->FramesOpenedByTransports();
  constexpr int kRecords = 120;
  const InputRelay* relay = server->RelayOf("r1", "1.0");
  for (int k = 0; k < kRecords; ++k) {
    for (size_t i = 0; i < players.size(); ++i) {
      players[i]->peer.OpRaiseEvent(199, room::Value(Record(static_cast<int>(i) + 1, "lvl", InputOf(k, i))), true,
                                    room::RaiseEventOptions::Default);
    }
    if (k % 8 == 7) {
      for (TestClient* p : players) p->peer.Service();  // out in a few datagrams at a time
    }
  }
  ASSERT_TRUE(PumpUntil([&] {
    for (size_t i = 0; i < players.size(); ++i) {
      if (relay->QueuedFor(static_cast<int>(i) + 1) != static_cast<size_t>(kRecords)) return false;
    }
    return true;
  }));
  const uint64_t opened = server->FramesOpenedByTransports() - openedBefore;
  if (std::get<0>(GetParam()) > 1) {
    EXPECT_GE(opened, static_cast<uint64_t>(kRecords * players.size())) << "opened where they were read";
  } else {
    EXPECT_EQ(opened, 0u) << "one host: the room logic reads and opens";
  }
  clock.Advance(10 * kRecords);
  ASSERT_TRUE(PumpUntil([&] {
    return std::all_of(players.begin(), players.end(),
                       [&](TestClient* p) { return p->recorder.EventsWithCode(199).size() == static_cast<size_t>(kRecords); });
  }));
  for (TestClient* p : players) {
    const auto got = p->recorder.EventsWithCode(199);
    for (int k = 0; k < kRecords; ++k) {
      const auto t = Decode(*got[static_cast<size_t>(k)].content.As<Bytes>());
      ASSERT_EQ(t.size(), players.size());
      for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].input, InputOf(k, i)) << "tick " << k;
    }
  }
  // Everyone still answers: nothing was refused out of sequence.
  for (TestClient* p : players) EXPECT_TRUE(p->peer.CustomIsConnected());
}

class RelayTickHandoff : public RelaySession, public ::testing::WithParamInterface<TransportsAndRoomFlushes> {
 protected:
  void SetUp() override {
    settings.measureTickHandoff = true;
    settings.transportThreads = std::get<0>(GetParam());
    settings.roomLogicFlushes = std::get<1>(GetParam());
    RoomHarness::SetUp();
  }
};
INSTANTIATE_TEST_SUITE_P(Transports, RelayTickHandoff, kTransportsAndRoomFlushes);

// Every member's copy of every tick counts, from when the tick was due (the clock stands still
// while it goes out); a server started again counts its new run alone.
TEST_P(RelayTickHandoff, CountsEveryMembersCopyFromWhenTheTickWasDue) {
  auto players = StartSession({"u-a", "u-b"}, 40);
  Settle();
  const InputRelay* relay = server->RelayOf("r1", "1.0");
  const int64_t firstDue = relay->NextDueMs();
  clock.Set(firstDue + 7);
  // Both copies must be counted before the clock moves on, or the later one counts as 122 ms
  // late: a copy counts after the flush that sent it, which may be after its peer has it.
  ASSERT_TRUE(PumpUntil([&] {
    return players[0]->recorder.EventsWithCode(199).size() == 1 && players[1]->recorder.EventsWithCode(199).size() == 1 &&
           server->TickCopiesHandedOff() == 2;
  }));
  clock.Set(firstDue + 122);  // three ticks at once: 82, 42 and 2 ms late
  ASSERT_TRUE(PumpUntil([&] {
    return players[0]->recorder.EventsWithCode(199).size() == 4 && players[1]->recorder.EventsWithCode(199).size() == 4 &&
           server->TickCopiesHandedOff() == 8;
  }));
  Settle();
  server->Stop();
  const DevServer::TickHandoff f = server->TickHandoffFigures();
  EXPECT_EQ(f.ticks, 8u);
  EXPECT_EQ(f.p50Ms, 7.0);   // of 2, 2, 7, 7, 42, 42, 82, 82
  EXPECT_EQ(f.p99Ms, 82.0);
  EXPECT_EQ(f.maxMs, 82.0);
  // The room logic's wait: once per wait that ended on a due tick, from the earliest due
  // (the first tick at 7 ms; the three at once from the second, 82 ms), whatever else came.
  EXPECT_EQ(f.wakes, 2u);
  EXPECT_EQ(f.wakeP50Ms, 7.0);
  EXPECT_EQ(f.wakeMaxMs, 82.0);

  ASSERT_TRUE(server->Start());
  server->Stop();
  const DevServer::TickHandoff again = server->TickHandoffFigures();
  EXPECT_EQ(again.ticks, 0u);
  EXPECT_EQ(again.maxMs, 0.0);
  EXPECT_EQ(again.wakes, 0u);
}

TEST_P(RelayThroughServer, StartsWhenEveryoneAnnouncedAndRelaysNumberedTicks) {
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  room::RoomOptions options;
  options.PlayerTtl = 10000;
  options.CustomRoomProperties.Set(std::string("stepDeltaTime"), int32_t{40});
  ASSERT_TRUE(Join(a, "r1", options));
  ASSERT_TRUE(Join(b, "r1", options));
  room::RaiseEventOptions toAll;
  toAll.Receivers = room::ReceiverGroup::All;

  a.peer.OpRaiseEvent(196, room::Value(Start(1, "lvl-1")), true, toAll);
  ASSERT_TRUE(PumpUntil([&] { return b.recorder.EventsWithCode(196).size() == 1; }));
  EXPECT_FALSE(a.peer.room()->CustomProperties.Contains(std::string("startTime")));
  int64_t startedAt = clock.NowMs();
  b.peer.OpRaiseEvent(196, room::Value(Start(2, "lvl-1")), true, toAll);
  ASSERT_TRUE(PumpUntil([&] { return a.peer.room()->CustomProperties.Contains(std::string("startTime")); }));
  const room::Hashtable& props = a.peer.room()->CustomProperties;
  EXPECT_EQ(*props.Find(std::string("startTime")), room::Value(startedAt));
  EXPECT_EQ(*props.Find(std::string("playTime")), room::Value(int32_t{0}));

  // A start announcement for someone else is refused.
  b.peer.OpRaiseEvent(196, room::Value(Start(1, "lvl-1")), true, toAll);

  a.peer.OpRaiseEvent(199, room::Value(Record(1, "lvl-1", 100)), true, room::RaiseEventOptions::Default);
  b.peer.OpRaiseEvent(199, room::Value(Record(2, "lvl-1", 200)), true, room::RaiseEventOptions::Default);
  ASSERT_TRUE(PumpUntil([&] { return server->RelayOf("r1", "1.0")->QueuedFor(1) == 1 && server->RelayOf("r1", "1.0")->QueuedFor(2) == 1; }));
  clock.Advance(40);
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.EventsWithCode(199).size() == 1 && b.recorder.EventsWithCode(199).size() == 1; }));
  auto t0 = Decode(*a.recorder.EventsWithCode(199)[0].content.As<Bytes>());
  ASSERT_EQ(t0.size(), 2u);
  EXPECT_EQ(t0[0].tick, 0);
  EXPECT_EQ(t0[0].input, 100);
  EXPECT_EQ(t0[1].input, 200);
  EXPECT_EQ(t0[0].mask, 0b11);
  EXPECT_EQ(a.recorder.EventsWithCode(199)[0].sender, 0);

  // b drops out for now: the next ticks carry only a's bit; b comes back and catches up.
  b.peer.LeaveRoom(true, false);
  ASSERT_TRUE(PumpUntil([&] { return b.peer.insideLobby(); }));
  clock.Advance(80);
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.EventsWithCode(199).size() == 3; }));
  auto t2 = Decode(*a.recorder.EventsWithCode(199)[2].content.As<Bytes>());
  EXPECT_EQ(t2[0].tick, 2);
  EXPECT_EQ(t2[0].mask, 0b01);

  size_t before = b.recorder.EventsWithCode(199).size();
  ASSERT_TRUE(b.peer.ReJoinRoom("r1"));
  ASSERT_TRUE(PumpUntil([&] { return b.peer.inRoom(); }));
  b.peer.OpRaiseEvent(196, room::Value(Start(2, "lvl-1")), true, toAll);
  ASSERT_TRUE(PumpUntil([&] { return b.recorder.EventsWithCode(199).size() == before + 3; }));
  auto caughtUp = b.recorder.EventsWithCode(199);
  EXPECT_EQ(Decode(*caughtUp[before].content.As<Bytes>())[0].tick, 0);
  EXPECT_EQ(Decode(*caughtUp[before + 2].content.As<Bytes>())[1].tick, 2);

  // Coming back told b's lockstep to catch up: "playTime" = the ms since the start.
  ASSERT_TRUE(PumpUntil([&] {
    const room::Value* v = b.peer.room()->CustomProperties.Find(std::string("playTime"));
    return v && *v == room::Value(static_cast<int32_t>(clock.NowMs() - startedAt));
  }));
  // a played along all the time: it is not told to catch up.
  Settle();
  EXPECT_EQ(*a.peer.room()->CustomProperties.Find(std::string("playTime")), room::Value(int32_t{0}));

  // A reset ("playTime" -1, as a joining client writes it) leaves the running session alone.
  a.peer.SetRoomCustomProperties(room::Hashtable{{std::string("playTime"), int32_t{-1}}});
  Settle();
  EXPECT_TRUE(server->RelayOf("r1", "1.0")->running());
  EXPECT_EQ(server->RelayOf("r1", "1.0")->sceneName(), "lvl-1");

  // The next level: once everyone announced it, its session replaces the old one.
  a.peer.OpRaiseEvent(196, room::Value(Start(1, "lvl-2")), true, toAll);
  Settle();
  EXPECT_EQ(server->RelayOf("r1", "1.0")->sceneName(), "lvl-1") << "b is still in the old level";
  clock.Advance(40);
  int64_t nextStart = clock.NowMs();
  b.peer.OpRaiseEvent(196, room::Value(Start(2, "lvl-2")), true, toAll);
  ASSERT_TRUE(PumpUntil([&] { return server->RelayOf("r1", "1.0")->sceneName() == "lvl-2"; }));
  EXPECT_EQ(server->RelayOf("r1", "1.0")->nextTick(), 0);
  ASSERT_TRUE(PumpUntil([&] {
    const room::Value* v = a.peer.room()->CustomProperties.Find(std::string("startTime"));
    return v && *v == room::Value(nextStart);
  }));
}

// Two of three members announce the next level and wait, done announcing; the third goes away
// before it announces: the session starts then, with the third's slot kept.
TEST_P(RelayThroughServer, StartsWhenTheLastMemberWhoHadNotAnnouncedGoesAway) {
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  TestClient& c = Login("u-c");
  room::RoomOptions options;
  options.PlayerTtl = 10000;
  for (TestClient* p : {&a, &b, &c}) ASSERT_TRUE(Join(*p, "r1", options));
  room::RaiseEventOptions toAll;
  toAll.Receivers = room::ReceiverGroup::All;
  a.peer.OpRaiseEvent(196, room::Value(Start(1, "lvl")), true, toAll);
  b.peer.OpRaiseEvent(196, room::Value(Start(2, "lvl")), true, toAll);
  ASSERT_TRUE(PumpUntil([&] { return c.recorder.EventsWithCode(196).size() == 2; }));
  clock.Advance(100);
  Settle();
  const InputRelay* relay = server->RelayOf("r1", "1.0");
  ASSERT_FALSE(relay->running()) << "c has not announced";

  c.peer.LeaveRoom(true, false);
  ASSERT_TRUE(PumpUntil([&] { return relay->running(); }));
  EXPECT_EQ(relay->sceneName(), "lvl");
  EXPECT_EQ(relay->TrueIndexOf(3), 3) << "c's place is kept";
  ASSERT_TRUE(PumpUntil([&] {
    const room::Value* v = a.peer.room()->CustomProperties.Find(std::string("playTime"));
    return v && *v == room::Value(int32_t{0});
  }));
  clock.Advance(settings.defaultStepMs);
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.EventsWithCode(199).size() == 1 && b.recorder.EventsWithCode(199).size() == 1; }));
}

// Two members announce different scenes: the server logs once, after the wait bound, why no
// session starts; once they agree the session starts and a later wait is logged again.
TEST_P(RelayThroughServer, LogsOnceWhyAnAnnouncedSceneDoesNotStart) {
  std::vector<std::string> lines, repeats, silent;
  room::LogSink previous = room::SetLogSink([&](room::LogLevel, const std::string& line) {
    if (line.find("no session started") != std::string::npos) lines.push_back(line);
    if (line.find("announced the running scene") != std::string::npos) repeats.push_back(line);
    if (line.find("relayed no record") != std::string::npos) silent.push_back(line);
  });
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  room::RoomOptions options;
  options.PlayerTtl = 10000;
  ASSERT_TRUE(Join(a, "r1", options));
  ASSERT_TRUE(Join(b, "r1", options));
  room::RaiseEventOptions toAll;
  toAll.Receivers = room::ReceiverGroup::All;
  a.peer.OpRaiseEvent(196, room::Value(Start(1, "lvl-a")), true, toAll);
  b.peer.OpRaiseEvent(196, room::Value(Start(2, "lvl-b")), true, toAll);
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.EventsWithCode(196).size() == 2; }));
  clock.Advance(settings.relayStartWaitLogMs - 100);
  Settle();
  EXPECT_TRUE(lines.empty()) << "not before the bound";
  clock.Advance(200);
  ASSERT_TRUE(PumpUntil([&] { return !lines.empty(); }));
  clock.Advance(settings.relayStartWaitLogMs * 3);
  Settle();
  ASSERT_EQ(lines.size(), 1u) << "once for the wait";
  for (const char* part : {"room 'r1'", "announced different scenes", "actor 1 announced 'lvl-a'", "actor 2 announced 'lvl-b'"}) {
    EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
  }

  b.peer.OpRaiseEvent(196, room::Value(Start(2, "lvl-a")), true, toAll);
  ASSERT_TRUE(PumpUntil([&] { return server->RelayOf("r1", "1.0")->running(); }));
  a.peer.OpRaiseEvent(196, room::Value(Start(1, "lvl-next")), true, toAll);
  Settle();
  clock.Advance(settings.relayStartWaitLogMs + 100);
  ASSERT_TRUE(PumpUntil([&] { return lines.size() == 2; }));
  EXPECT_NE(lines[1].find("actor 2 announced 'lvl-a' (the running scene)"), std::string::npos) << lines[1];

  // A member received the running session for long and announces it again: a lockstep made
  // anew in that scene, which the relay sends nothing.
  EXPECT_TRUE(repeats.empty());
  b.peer.OpRaiseEvent(196, room::Value(Start(2, "lvl-a")), true, toAll);
  b.peer.OpRaiseEvent(196, room::Value(Start(2, "lvl-a")), true, toAll);
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.EventsWithCode(196).size() == 6; }));
  Settle();
  ASSERT_EQ(repeats.size(), 1u);
  EXPECT_NE(repeats[0].find("actor 2 announced the running scene 'lvl-a' again"), std::string::npos) << repeats[0];
  // Neither sent a record of the running session: told once.
  ASSERT_EQ(silent.size(), 1u);
  EXPECT_NE(silent[0].find("session 'lvl-a'"), std::string::npos) << silent[0];
  EXPECT_NE(silent[0].find("actor 1, 2 relayed no record"), std::string::npos) << silent[0];
  room::SetLogSink(previous);
}

// The client's main thread serving its own link: while it waits in WaitForIncoming, what arrives
// is read there and its network thread sleeps; a main thread that never waits there, or has
// gone away, gets the same through its network thread. Every record of every tick arrives, in
// order. The server runs on a thread of its own, as a real one would.
class ServerOnItsOwnThread : public RelaySession {
 protected:
  void StartServerThread() {
    const InputRelay* relay = server->RelayOf("r1", "1.0");
    serverThread_ = std::thread([this, relay] {
      while (!stop_.load()) {
        server->Service(1);
        queued_ = static_cast<int>(relay->QueuedFor(1));
        ++rounds_;
      }
    });
  }
  void TearDown() override {
    stop_ = true;
    if (serverThread_.joinable()) serverThread_.join();
    RelaySession::TearDown();
  }
  // Runs the client's main loop until done() holds (5 s at most): waiting in WaitForIncoming,
  // or sleeping beside it and only delivering.
  static bool ServeUntil(TestClient& c, bool waits, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      if (waits) {
        c.peer.WaitForIncoming(std::chrono::milliseconds(2));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      c.peer.Service();
    }
    return done();
  }
  // Tick k of player 1 alone: its record reaches the server's queue, the server's clock moves
  // on, and the tick comes back.
  void PlayTick(TestClient& c, int k, bool waits) {
    c.peer.OpRaiseEvent(199, room::Value(Record(1, "lvl", InputOf(k, 0))), true, room::RaiseEventOptions::Default);
    // Two whole server rounds begun after the send, so the count read is not from before it.
    const uint64_t sentAt = rounds_.load();
    EXPECT_TRUE(ServeUntil(c, waits, [&] { return rounds_.load() >= sentAt + 2 && queued_.load() == 1; })) << "tick " << k;
    clock.Advance(40);
    EXPECT_TRUE(ServeUntil(c, waits, [&] { return c.recorder.EventsWithCode(199).size() == static_cast<size_t>(k + 1); }))
        << "tick " << k;
  }
  static void ExpectEveryTickInOrder(const TestClient& c, int ticks) {
    const auto got = c.recorder.EventsWithCode(199);
    ASSERT_EQ(got.size(), static_cast<size_t>(ticks));
    int lastTick = -1;
    for (int k = 0; k < ticks; ++k) {
      const auto t = Decode(*got[static_cast<size_t>(k)].content.As<Bytes>());
      ASSERT_EQ(t.size(), 1u) << "tick " << k;
      EXPECT_EQ(t[0].input, InputOf(k, 0)) << "tick " << k;
      EXPECT_GT(t[0].tick, lastTick);
      lastTick = t[0].tick;
    }
  }

 private:
  std::thread serverThread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> queued_{0};
  std::atomic<uint64_t> rounds_{0};
};

// Parameter: the client's main thread waits in WaitForIncoming.
class ClientMainThreadServing : public ServerOnItsOwnThread, public ::testing::WithParamInterface<bool> {};

TEST_P(ClientMainThreadServing, ReadsWhatArrivesWhileItWaitsAndTheNetworkThreadSleeps) {
  TestClient& a = *StartSession({"u-a"}, 40).at(0);
  Settle();
  StartServerThread();
  const bool waits = GetParam();
  constexpr int kTicks = 20;
  const uint64_t wakesBefore = a.peer.NetworkThreadWakes();
  for (int k = 0; k < kTicks; ++k) PlayTick(a, k, waits);
  const uint64_t wakes = a.peer.NetworkThreadWakes() - wakesBefore;
  ExpectEveryTickInOrder(a, kTicks);
  if (waits) {
    // Only a datagram that came while the test's loop was between two waits or descheduled
    // (usually none); without the wait each tick wakes it about twice.
    EXPECT_LE(wakes, static_cast<uint64_t>(kTicks));
  } else {
    EXPECT_GE(wakes, static_cast<uint64_t>(kTicks) + 1) << "each tick woke the network thread";
  }
}

class ClientMainThreadAway : public ServerOnItsOwnThread {
 protected:
  void SetUp() override {
    clientAcknowledgementHoldMs = 300;
    RoomHarness::SetUp();
  }
};

// The main thread read a tick while it waited, so its acknowledgement is held; then it goes away
// (a long frame). The network thread takes the link's timers over: the acknowledgement still
// leaves alone once held that long, and the next tick arrives through that thread.
TEST_F(ClientMainThreadAway, TheNetworkThreadTakesOverTheTimersAndWhatArrives) {
  TestClient& a = *StartSession({"u-a"}, 40).at(0);
  Settle();
  StartServerThread();
  PlayTick(a, 0, true);
  const uint64_t sent = a.peer.DatagramsSent();
  const uint64_t wakes = a.peer.NetworkThreadWakes();
  EXPECT_TRUE(testcommon::PumpUntil([] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); },
                                    [&] { return a.peer.DatagramsSent() > sent; }, std::chrono::seconds(3)))
      << "the held acknowledgement left";
  EXPECT_GT(a.peer.NetworkThreadWakes(), wakes);
  PlayTick(a, 1, false);
  ExpectEveryTickInOrder(a, 2);
}

INSTANTIATE_TEST_SUITE_P(MainThreadWaits, ClientMainThreadServing, ::testing::Bool());

}  // namespace
}  // namespace devserver::test
