// The devserver program in its own process, with two room clients in this one: the path two
// game clients on one machine take.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/room/Codes.h"
#include "server/devserver/RoomHarness.h"
#include "common/TreePaths.h"

namespace devserver::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Starts the devserver on a free loopback port and stops it (by its pid) at the end.
class ServerProcess {
 public:
  // The constructor returns only once the child has printed its first line, closed its output or
  // exited, so port() needs no further waiting. Each failure leaves port_ at 0, which the test
  // checks first.
  ServerProcess() {
    char dir[] = "/tmp/devserver-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so the name must be a writable array and not a
    // string literal.
    if (!mkdtemp(dir)) return;
    dataDir_ = dir;
    int out[2];
    if (pipe(out) != 0) return;
    const std::string program = tree_paths::InBuild(DEVSERVER_PATH);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      // After dup2 the child's standard output holds the pipe open, so both original descriptors
      // can go.
      close(out[1]);
      execl(program.c_str(), program.c_str(), "--port", "0", "--address", "127.0.0.1", "--app-id", "roguelike",
            "--step-ms", "20", "--no-game-server", "--data",
            dataDir_.c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit skips the exit handlers and stdio buffers that the
      // child inherited from the test process.
      _exit(127);
    }
    // While this process held a write end, a child that died silently would never give end of
    // file, and fgets would block forever.
    close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    char line[128] = {};
    if (stream && std::fgets(line, sizeof line, stream)) {
      // With "--port 0" the system picks the port, so this line is the only place to learn it.
      unsigned p = 0;
      if (std::sscanf(line, "listening on 127.0.0.1:%u", &p) == 1) port_ = static_cast<uint16_t>(p);
    }
    if (stream) std::fclose(stream);
  }
  ~ServerProcess() {
    // The guard matters: kill with pid -1 would signal every process the user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      // Waiting reaps the child and makes sure it has ended before its data directory is removed.
      waitpid(pid_, &status, 0);
    }
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_);
  }
  uint16_t port() const { return port_; }

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string dataDir_;
};

struct Remote {
  room::NetworkingPeer peer;
  // Built from peer, so it must stay declared after it.
  Recorder recorder{peer};
};

class CrossProcessTest : public ::testing::Test {
 protected:
  // Services both clients in every round, since a condition on one often depends on the other's
  // traffic.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      a.peer.Service();
      b.peer.Service();
      if (done()) return true;
      std::this_thread::yield();
    }
    return done();
  }

  void Login(Remote& r, const std::string& uid) {
    r.peer.settings.HostType = room::HostingOption::SelfHosted;
    r.peer.settings.ServerAddress = "127.0.0.1";
    r.peer.settings.ServerPort = server.port();
    r.peer.settings.AppID = "roguelike";
    r.peer.AuthValues.SetKeyValue("uid", uid);
    r.peer.AuthValues.SetKeyValue("loginType", "0");
    r.peer.AuthValues.RefreshAuthParameter();
    ASSERT_TRUE(r.peer.ConnectUsingSettings("1.0"));
    ASSERT_TRUE(PumpUntil([&] { return r.peer.insideLobby(); }));
    r.peer.SetPlayerName(uid);
  }

  // Declared first: its port is known before a login, and both clients are destroyed before the
  // process is stopped.
  ServerProcess server;
  Remote a;
  Remote b;
};

// Byte by byte: GCC 12 at -O3 reports a false -Warray-bounds on inserting a range after a
// vector built from an initializer list.
void AppendText(Bytes& out, const std::string& text) {
  for (char c : text) out.push_back(static_cast<uint8_t>(c));
}

// One byte of player, the scene's length in four bytes with the lowest first, then the text:
// Start(1, "Room") is 1, 4, 0, 0, 0 and four letters, 9 bytes. Only the low length byte is filled,
// so a scene must stay under 256 bytes.
Bytes Start(int player, const std::string& scene) {
  Bytes out{static_cast<uint8_t>(player), static_cast<uint8_t>(scene.size()), 0, 0, 0};
  AppendText(out, scene);
  return out;
}

// Fifteen header bytes with the owner at index 4 and the scene length at 11, then the text and a
// closing zero: 20 bytes for "Room".
Bytes EmptyRecordOf(int owner, const std::string& scene) {
  Bytes out{0, 0, 0, 0, static_cast<uint8_t>(owner), 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(scene.size()), 0, 0, 0};
  AppendText(out, scene);
  out.push_back(0);
  return out;
}

TEST_F(CrossProcessTest, TwoClientsShareARoomThroughTheDevserverProgram) {
  ASSERT_NE(server.port(), 0) << "the devserver did not start";
  Login(a, "p-1");
  Login(b, "p-2");
  // The default game server pushes a minimal login reply: code 4, rtCode 2001, uid.
  auto reply = *a.recorder.EventsWithCode(180).at(0).content.As<Bytes>();
  // The code is read with the high byte first: 0x07D1 is 7 * 256 + 209 = 2001.
  EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 6), (Bytes{0, 0, 0, 4, 0x07, 0xD1}));

  room::RoomOptions options;
  options.CustomRoomProperties.Set(std::string("stepDeltaTime"), int32_t{20});
  a.peer.JoinOrCreateRoom("cross", options, nullptr, false);
  // The first client must be in before the second joins, as the checks below rely on their being
  // players 1 and 2.
  ASSERT_TRUE(PumpUntil([&] { return a.peer.inRoom(); }));
  b.peer.JoinOrCreateRoom("cross", options, nullptr, false);
  ASSERT_TRUE(PumpUntil([&] { return b.peer.inRoom() && a.recorder.Has("PlayerConnected 2"); }));

  // A null expected value means the key must still be absent for the write to be taken.
  room::Hashtable expected{{std::string("sceneName"), room::Value()}};
  // The master sets the scene (another member may not).
  a.peer.SetRoomCustomProperties(room::Hashtable{{std::string("sceneName"), "Room"}}, &expected);
  ASSERT_TRUE(PumpUntil([&] {
    const room::Value* v = a.peer.room()->CustomProperties.Find(std::string("sceneName"));
    return v && *v == room::Value("Room");
  }));

  room::RaiseEventOptions toAll;
  toAll.Receivers = room::ReceiverGroup::All;
  a.peer.OpRaiseEvent(196, room::Value(Start(1, "Room")), true, toAll);
  b.peer.OpRaiseEvent(196, room::Value(Start(2, "Room")), true, toAll);
  // Nothing in this test writes startTime, so its arrival shows the server side has started the
  // match.
  ASSERT_TRUE(PumpUntil([&] { return b.peer.room()->CustomProperties.Contains(std::string("startTime")); }));
  a.peer.OpRaiseEvent(199, room::Value(EmptyRecordOf(1, "Room")), true, room::RaiseEventOptions::Default);
  b.peer.OpRaiseEvent(199, room::Value(EmptyRecordOf(2, "Room")), true, room::RaiseEventOptions::Default);
  // Each client sends a single record, so five events at each show that the server keeps ticking
  // by itself.
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.EventsWithCode(199).size() >= 5 && b.recorder.EventsWithCode(199).size() >= 5; }));
  auto ticks = b.recorder.EventsWithCode(199);
  for (size_t i = 0; i < 5; ++i) {
    const Bytes& content = *ticks[i].content.As<Bytes>();
    // One record from each player: 2 * 20 = 40 bytes.
    ASSERT_EQ(content.size(), 2 * EmptyRecordOf(1, "Room").size());
    EXPECT_EQ(content[0], i) << "ticks are numbered from 0 without gaps";
    EXPECT_EQ(content[4], 1);
    EXPECT_EQ(content[7], 0b11) << "both players active";
  }
}

}  // namespace
}  // namespace devserver::test
