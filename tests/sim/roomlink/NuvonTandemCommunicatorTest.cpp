// The room communicator and the room state over the room client and an in-process devserver:
// sent only while joined, to the listed actors, from any thread, cached for later joiners;
// heard with bytes and sender until closed; the room's seed, start and scene read back.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "server/devserver/RoomHarness.h"
#include "sim/roomlink/NuvonTandemCommunicator.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/roomlink/RoomLockstepState.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Heard {
    std::uint8_t code;
    Bytes bytes;
    int sender;
};

class RoomCommunicator : public devserver::test::RoomHarness {
protected:
    static void Listen(NuvonTandemCommunicator& c, std::vector<Heard>& heard) {
        c.AddEventListener(
            [&heard](std::uint8_t code, std::span<const std::uint8_t> content, int sender) {
                // The span does not own its bytes, so they are copied to be compared after the
                // callback returns. The listener holds heard by reference, so the vector must
                // outlive the last delivery.
                heard.push_back({code, Bytes(content.begin(), content.end()), sender});
            },
            nullptr);
    }
    static room::RoomOptions Options() {
        room::RoomOptions o;
        o.PlayerTtl = 10000;
        // A negative seed shows that the sign survives the trip through the room properties, and
        // the start time below is too large for 32 bits, so it must stay a 64-bit value.
        o.CustomRoomProperties.Set(std::string("randomSeed"), std::int32_t{-7});
        o.CustomRoomProperties.Set(std::string("SyncedDataSceneName"), std::string("scene-9"));
        o.CustomRoomProperties.Set(std::string("startTime"), std::int64_t{1'700'000'123'456});
        return o;
    }
    static Bytes Start(std::uint8_t id) { return {id, 3, 0, 0, 0, 'a', 'b', 'c'}; }
};

TEST_F(RoomCommunicator, SendsOnlyWhileJoinedToTheListedActorsFromAnyThread) {
    devserver::test::TestClient& a = Login("u-a");
    devserver::test::TestClient& b = Login("u-b");
    NuvonTandemCommunicator fromA(a.peer);
    NuvonTandemCommunicator atB(b.peer);
    std::vector<Heard> heardByB;
    EXPECT_FALSE(fromA.IsJoined());
    ASSERT_TRUE(Join(b, "r", Options()));
    Listen(atB, heardByB);

    const Bytes early = Start(1);
    fromA.OpRaiseEvent(196, early, true, {});  // not in the room yet: nothing goes out
    ASSERT_TRUE(Join(a, "r", Options()));
    EXPECT_TRUE(fromA.IsJoined());
    // Silence cannot be waited for with a condition, so Settle gives a stray event time to arrive.
    // Since a has joined by now, this also shows that the early event was dropped, not queued
    // until the join.
    Settle();
    EXPECT_TRUE(heardByB.empty());

    const int actorA = a.peer.player()->ID;
    const int actorB = b.peer.player()->ID;
    const Bytes start = Start(static_cast<std::uint8_t>(actorA));
    const int toB[] = {actorB};
    fromA.OpRaiseEvent(196, start, true, toB);
    const Bytes unsync = {7, 0, 0, 0};
    // The thread is joined before pumping, so the raise has returned and unsync is no longer in
    // use by it. The empty actor list still reaches b, so it does not mean "nobody".
    std::thread sender([&] { fromA.OpRaiseEventInThread(195, unsync, {}); });
    sender.join();
    ASSERT_TRUE(PumpUntil([&] { return heardByB.size() == 2; }));
    EXPECT_EQ(heardByB[0].code, 196);
    EXPECT_EQ(heardByB[0].bytes, start);
    EXPECT_EQ(heardByB[0].sender, actorA);
    EXPECT_EQ(heardByB[1].code, 195);
    EXPECT_EQ(heardByB[1].bytes, unsync);

    // Raised with the global room cache: a player joining later hears the announcement.
    devserver::test::TestClient& c = Login("u-c");
    ASSERT_TRUE(Join(c, "r", Options()));
    // c was not in toB, so the actor list limits only the live delivery, not the cached copy. That
    // copy still carries a's actor number as its sender.
    ASSERT_TRUE(PumpUntil([&] { return !c.recorder.EventsWithCode(196).empty(); }));
    EXPECT_EQ(*c.recorder.EventsWithCode(196)[0].content.As<Bytes>(), start);
    EXPECT_EQ(c.recorder.EventsWithCode(196)[0].sender, actorA);

    a.peer.LeaveRoom(false, false);
    ASSERT_TRUE(PumpUntil([&] { return !fromA.IsJoined(); }));
    fromA.OpRaiseEvent(195, unsync, true, {});
    Settle();
    EXPECT_EQ(heardByB.size(), 2u);
}

TEST_F(RoomCommunicator, ListenerIsReplacedAndClosed) {
    devserver::test::TestClient& a = Login("u-a");
    devserver::test::TestClient& b = Login("u-b");
    ASSERT_TRUE(Join(a, "r", Options()));
    ASSERT_TRUE(Join(b, "r", Options()));
    NuvonTandemCommunicator atB(b.peer);
    std::vector<Heard> first;
    std::vector<Heard> second;
    Listen(atB, first);
    Listen(atB, second);
    room::RaiseEventOptions others;
    // Raised on a's peer directly, without a communicator, because the next event needs content
    // that is not bytes.
    a.peer.OpRaiseEvent(195, room::Value(Bytes{1, 0, 0, 0}), true, others);
    a.peer.OpRaiseEvent(192, room::Value(std::string("not bytes")), true, others);
    ASSERT_TRUE(PumpUntil([&] { return second.size() == 2; }));
    EXPECT_TRUE(first.empty()) << "the first listener was replaced";
    EXPECT_EQ(second[1].code, 192);
    EXPECT_TRUE(second[1].bytes.empty()) << "content that is not bytes arrives empty";

    atB.Close();
    a.peer.OpRaiseEvent(195, room::Value(Bytes{2, 0, 0, 0}), true, others);
    Settle();
    EXPECT_EQ(second.size(), 2u);
    // Events reach this communicator through its room client; handing one in by this call is
    // refused with an exception instead of being passed on.
    EXPECT_THROW(atB.EventReceivedInThread(199, {}), std::logic_error);
    EXPECT_TRUE(atB.IsRoomCommunicator());
}

TEST_F(RoomCommunicator, RoomStateReadsTheRoom) {
    devserver::test::TestClient& a = Login("u-a", "阿");
    // Built before the join and kept until after the leave: the same object must follow the client
    // in and out of the room, not keep a snapshot.
    RoomLockstepState state(a.peer);
    EXPECT_FALSE(state.InRoom());
    // A process-wide flag that an earlier test may have left true; clearing it makes the check
    // after the join meaningful, and the reset at the end keeps it from later tests.
    TandemManager::IsNewServer = false;
    ASSERT_TRUE(Join(a, "r", Options()));
    EXPECT_TRUE(state.InRoom());
    EXPECT_TRUE(TandemManager::IsNewServer) << "the devserver paces its rooms";
    EXPECT_EQ(state.RandomSeed(), -7);
    EXPECT_EQ(state.StartTime(), 1'700'000'123'456);
    EXPECT_EQ(state.SyncedDataSceneName(), "scene-9");
    ASSERT_EQ(state.PlayerList().size(), 1u);
    EXPECT_EQ(state.PlayerList()[0].nickName, "阿");
    EXPECT_TRUE(state.PlayerList()[0].isLocal);
    a.peer.LeaveRoom(false, false);
    ASSERT_TRUE(PumpUntil([&] { return !state.InRoom(); }));
    TandemManager::IsNewServer = false;
}

// A client killed mid-match and started again logs in while its old connection still looks
// alive: the old one leaves its room at once, keeping its place, and the new one rejoins.
TEST_F(RoomCommunicator, LoginTakesOverTheOldConnectionsPlace) {
    devserver::test::TestClient& a = Login("u-a");
    devserver::test::TestClient& old = Login("u-b");
    ASSERT_TRUE(Join(a, "r", Options()));
    ASSERT_TRUE(Join(old, "r", Options()));
    // Read before the second login, which makes the old connection leave its room.
    const int place = old.peer.player()->ID;
    devserver::test::TestClient& again = Login("u-b");
    // a acts as the witness: the new client joins only after a has seen the old place go inactive.
    // For place 2 the awaited entry is "PlayerActivity 2 inactive".
    ASSERT_TRUE(PumpUntil([&] { return a.recorder.Has("PlayerActivity " + std::to_string(place) + " inactive"); }));
    again.peer.JoinOrCreateRoom("r", Options(), nullptr, true);
    ASSERT_TRUE(PumpUntil([&] { return again.peer.inRoom(); }));
    EXPECT_EQ(again.peer.player()->ID, place) << "the same place";
    // Being in the room is not enough: this also shows that no join attempt was refused on the
    // way.
    EXPECT_EQ(again.recorder.lastJoinFailure, 0);
}

}  // namespace
}  // namespace sim
