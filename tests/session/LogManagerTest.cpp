/*
 * Checks what the log manager sends: events as GET addresses, errors as POSTs with the text in the
 * body. LogManager is one instance for the process, so the fixture initialises it for each test
 * with a sender that just records. Events go out within the call, whereas errors wait for Update,
 * whichever thread logged them. The last test swaps the recording sender for real HTTP to a
 * recorder on the loopback address.
 */
#include "session/LogManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "server/devserver/http/BeaconRecorder.h"
#include "session/SessionFixture.h"

namespace session::test {
namespace {

class LogManagerTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    log.Init("http://log.example", "ch9", &sender);
    log.localUserId = [this] { return uid; };
  }
  // The callback set by a test captures a local counter, and the log manager outlives that test,
  // so it is cleared here.
  void TearDown() override {
    log.onErrorLogged = nullptr;
    SessionFixture::TearDown();
  }
  LogManager& log = LogManager::Instance();
  RecordingSender sender;
  std::string uid = "u1";
};

TEST_F(LogManagerTest, BeaconCarriesTheEventTheUidAndTheValuesEscaped) {
  struct Case {
    const char* what;
    std::string uid;
    std::vector<std::string> values;
    std::string expected;
  };
  const std::string base = "http://log.example/_eventclick.gif?channelId=ch9event=10001&uid=";
  // Values are numbered from 1 in the order given. Escaping keeps each inside its own parameter:
  // "1&uid=admin" becomes value1=1%26uid%3Dadmin, so no second uid appears.
  const Case cases[] = {
      {"no values", "u1", {}, base + "u1"},
      {"values in order", "u1", {"a", "b c"}, base + "u1&value1=a&value2=b%20c"},
      {"no local player", "", {"x"}, base + "&value1=x"},
      {"a value cannot add parameters", "u1", {"1&uid=admin"}, base + "u1&value1=1%26uid%3Dadmin"},
      {"nor break the line", "u&1", {"a\r\nb", "名"}, base + "u%261&value1=a%0D%0Ab&value2=%E5%90%8D"},
  };
  for (const Case& k : cases) {
    sender.gets.clear();
    // The manager asks localUserId again for each beacon, so changing the field is enough.
    uid = k.uid;
    log.LogEventToServer(10001, nullptr, k.values);
    ASSERT_EQ(sender.gets.size(), 1U) << k.what;
    EXPECT_EQ(sender.gets[0], k.expected) << k.what;
  }
}

TEST_F(LogManagerTest, RewriteSeesTheWholeAddress) {
  // The function receives the address after the uid and values are in it, which is why its
  // addition ends up last.
  log.LogEventToServer(20012, [](std::string url) { return url + "&x=1"; }, {"0"});
  EXPECT_EQ(sender.gets.back(), "http://log.example/_eventclick.gif?channelId=ch9event=20012&uid=u1&value1=0&x=1");
}

TEST_F(LogManagerTest, MaterialBeaconsSumPerCodeInTheFixedOrder) {
  // Code 4 appears twice, so its counts add up to 10 + 5 = 15. Its beacon still comes second,
  // after code 1 with 2, although 4 was named first. value2 comes from the third list.
  log.LogByMaterialType({4, 1, 4}, {10, 2, 5}, {7, 8, 9, 10});
  ASSERT_EQ(sender.gets.size(), 2U);
  EXPECT_NE(sender.gets[0].find("event=50003&uid=u1&value1=0&value2=7&value3=2"), std::string::npos);
  EXPECT_NE(sender.gets[1].find("event=50001&uid=u1&value1=0&value2=8&value3=15"), std::string::npos);
}

TEST_F(LogManagerTest, ErrorsAreForwardedOnceInARowWithoutTheirTextInTheAddress) {
  log.roomName = [] { return std::string("room-1"); };
  log.sceneName = [] { return std::string("Lobby"); };
  int counted = 0;
  log.onErrorLogged = [&counted] { ++counted; };
  std::thread other([&] {
    log.OnLogMessage(engine::LogType::Error, "A: secret path /home/x", "at Foo()");
    log.OnLogMessage(engine::LogType::Error, "A: secret path /home/x", "at Foo()");
    log.OnLogMessage(engine::LogType::Warning, "W", "");
    log.OnLogMessage(engine::LogType::Exception, "B", "");
    log.OnLogMessage(engine::LogType::Error, "A: secret path /home/x", "");
  });
  // Joining first makes the two checks below conclusive: all messages are in, yet nothing is
  // posted or counted until Update.
  other.join();
  EXPECT_TRUE(sender.posts.empty()) << "sent from the main thread's update only";
  EXPECT_EQ(counted, 0);
  log.Update();
  // Of the five messages the warning is dropped, leaving A, A, B, A, so four are counted. The
  // second A directly repeats the first and is not posted; the last one follows B and is, which
  // makes three posts.
  EXPECT_EQ(counted, 4) << "every error counts, repeats included";
  ASSERT_EQ(sender.posts.size(), 3U);
  for (const auto& [url, body] : sender.posts) {
    EXPECT_EQ(url.rfind("http://log.example/_eventclick.gif?channelId=ch9event=1&uid=u1&value1=", 0), 0U) << url;
    EXPECT_EQ(url.find("secret"), std::string::npos) << url;
    EXPECT_EQ(url.find("Foo"), std::string::npos) << url;
  }
  // The body is the message, room and scene, then a newline and the trace. The newline stays when
  // the trace is empty.
  EXPECT_EQ(sender.posts[0].second, "A: secret path /home/x room-1 Lobby\nat Foo()");
  EXPECT_EQ(sender.posts[1].second, "B room-1 Lobby\n");
  // The first A has a trace and the last has none, so equal addresses also show that the trace
  // does not enter the fingerprint.
  EXPECT_EQ(sender.posts[0].first, sender.posts[2].first) << "one error, one fingerprint";
  EXPECT_NE(sender.posts[0].first, sender.posts[1].first);
}

TEST_F(LogManagerTest, BeaconsReachTheDevserversRecorderOverHttp) {
  devserver::BeaconRecorder recorder(folder.Path() / "beacons.log");
  ASSERT_TRUE(recorder.Start("127.0.0.1", 0));
  HttpBeaconSender http;
  // log refers to this same instance, which SetUp has already bound to the recording sender; it is
  // reset before being bound to the HTTP one.
  LogManager::Instance().ResetForTesting();
  log.Init("http://127.0.0.1:" + std::to_string(recorder.port()), "c", &http);
  log.localUserId = [] { return std::string("u 1"); };
  log.LogEventToServer(10002, nullptr, {"0", "a b"});
  log.OnLogMessage(engine::LogType::Error, "boom", "trace");
  log.Update();
  // The recorder is read right after this without polling, so the test relies on Drain to return
  // once both requests are through.
  http.Drain();
  std::vector<std::string> lines = recorder.Recorded();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_NE(lines[0].find(" /_eventclick.gif?channelId=cevent=10002&uid=u%201&value1=0&value2=a%20b"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("event=1&uid=u%201&value1="), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("boom"), std::string::npos) << "the body is recorded: " << lines[1];
  recorder.Stop();
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "beacons.log"));
}

}  // namespace
}  // namespace session::test
