// Hostile HTTP clients against the devserver's endpoints, on loopback: idle connections past the
// cap, a request trickled a byte at a time, bodies past the limit, a record file fed for ever,
// uploads without the configured token or past the quota. Each is refused and the endpoint
// still serves an ordinary request afterwards.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "server/devserver/content/ContentServer.h"
#include "server/devserver/http/BeaconRecorder.h"
#include "server/devserver/http/GuardedHttpServer.h"
#include "server/devserver/http/RecordUploadServer.h"

namespace devserver {
namespace {

namespace fs = std::filesystem;

int ConnectTo(int port) {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  return sock;
}

// True when the server closed the connection within a generous bound (it never sent a reply).
bool ClosedByServer(int sock) {
  pollfd p{sock, POLLIN, 0};
  if (::poll(&p, 1, 10000) <= 0) return false;
  char byte = 0;
  return ::recv(sock, &byte, 1, 0) <= 0;
}

class HttpLimitsTest : public ::testing::Test {
 protected:
  void StartContent(HttpLimits limits) {
    std::ofstream(content.Path() / "Version.txt") << "3.16.0\n";
    server = std::make_unique<ContentServer>(limits);
    ASSERT_TRUE(server->Start(content.Path()));
  }
  bool VersionServed() const {
    httplib::Client client("127.0.0.1", server->Port());
    client.set_read_timeout(10);
    const auto res = client.Get("/Version.txt");
    return res && res->status == 200 && res->body == "3.16.0\n";
  }

  testcommon::TempFolder content{"http_limits"};
  std::unique_ptr<ContentServer> server;
};

TEST_F(HttpLimitsTest, IdleConnectionsPastTheCapAreClosedAtOnceAndTheRestAtTheDeadline) {
  StartContent({.maxConnections = 4, .maxConnectionsPerAddress = 4, .requestDeadlineMs = 300});
  std::vector<int> socks;
  for (int i = 0; i < 10; ++i) socks.push_back(ConnectTo(server->Port()));
  // Every one of them ends without a byte sent: the six past the cap at once, the four served
  // when their request does not arrive by the deadline.
  for (const int s : socks) {
    EXPECT_TRUE(ClosedByServer(s));
    ::close(s);
  }
  EXPECT_TRUE(VersionServed());
}

TEST_F(HttpLimitsTest, ARequestTrickledAByteAtATimeIsCutAtTheDeadline) {
  StartContent({.requestDeadlineMs = 300});
  const std::string request = "GET /Version.txt HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(400, 'a') + "\r\n\r\n";
  const int sock = ConnectTo(server->Port());
  size_t sent = 0;
  bool closed = false;
  for (; sent < request.size() && !closed; ++sent) {
    if (::send(sock, &request[sent], 1, MSG_NOSIGNAL) != 1) break;
    pollfd p{sock, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) closed = true;  // the server answered or closed
  }
  EXPECT_TRUE(closed || sent < request.size());
  EXPECT_LT(sent, request.size());
  ::close(sock);
  EXPECT_TRUE(VersionServed());
}

TEST_F(HttpLimitsTest, ABodyPastTheLimitIsRefusedUnread) {
  StartContent({.maxBodyBytes = 1024});
  httplib::Client client("127.0.0.1", server->Port());
  const auto res = client.Post("/Version.txt", std::string(1025, 'x'), "text/plain");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  EXPECT_TRUE(VersionServed());
}

TEST(BeaconRecordFileTest, TheRecordFileIsBoundedByRotatingOnce) {
  testcommon::TempFolder data{"beacon_bound"};
  const fs::path file = data.Path() / "beacons.log";
  BeaconRecorder recorder(file, 10, 400);
  ASSERT_TRUE(recorder.Start("127.0.0.1", 0));
  httplib::Client client("127.0.0.1", recorder.port());
  for (int i = 0; i < 60; ++i) {
    const auto res = client.Get(std::string(BeaconRecorder::kPath) + "?n=" + std::to_string(i) + "&pad=" + std::string(40, 'p'));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
  }
  recorder.Stop();
  ASSERT_TRUE(fs::exists(file));
  ASSERT_TRUE(fs::exists(data.Path() / "beacons.log.1"));
  EXPECT_LE(fs::file_size(file), 400u);
  EXPECT_LE(fs::file_size(data.Path() / "beacons.log.1"), 400u);
  std::ifstream in(file);
  std::string last, line;
  while (std::getline(in, line)) last = line;
  EXPECT_NE(last.find("?n=59&"), std::string::npos);  // the newest line is kept
}

struct UploadCase {
  const char* name;
  std::string serverToken;
  std::string sentToken;
  int status;
};

class UploadRefusalTest : public ::testing::TestWithParam<UploadCase> {};

TEST_P(UploadRefusalTest, OnlyTheConfiguredTokenStores) {
  testcommon::TempFolder data{"upload_token"};
  RecordUploadServer uploads(data.Path(), GetParam().serverToken);
  ASSERT_TRUE(uploads.Start("127.0.0.1", 0));
  httplib::Client client("127.0.0.1", uploads.port());
  const auto res = client.Post(RecordUploadServer::kPath, {{"Token", GetParam().sentToken}, {"FileName", "r_0.zip"}}, "zip",
                               "application/octet-stream");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, GetParam().status);
  EXPECT_EQ(fs::exists(data.Path() / "r_0.zip"), GetParam().status == 200);
}

INSTANTIATE_TEST_SUITE_P(Tokens, UploadRefusalTest,
                         ::testing::Values(UploadCase{"configured", "A1B2C3D4E5F6G7H8", "A1B2C3D4E5F6G7H8", 200},
                                           UploadCase{"wrong", "A1B2C3D4E5F6G7H8", "K7Q2M9XW4TB8R1PZ", 403},
                                           UploadCase{"noneConfiguredEmptySent", "", "", 403},
                                           UploadCase{"noneConfigured", "", "K7Q2M9XW4TB8R1PZ", 403}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(UploadQuotaTest, UploadsPastTheQuotaAreRefusedAndNothingIsStored) {
  testcommon::TempFolder data{"upload_quota"};
  std::ofstream(data.Path() / "old_0.zip") << std::string(100, 'o');  // counts against the quota
  RecordUploadServer uploads(data.Path(), "A1B2C3D4E5F6G7H8", {.maxFiles = 3, .maxBytes = 300});
  ASSERT_TRUE(uploads.Start("127.0.0.1", 0));
  httplib::Client client("127.0.0.1", uploads.port());
  auto post = [&](const std::string& name, size_t bytes) {
    const auto res = client.Post(RecordUploadServer::kPath, {{"Token", "A1B2C3D4E5F6G7H8"}, {"FileName", name}},
                                 std::string(bytes, 'z'), "application/octet-stream");
    return res ? res->status : -1;
  };
  EXPECT_EQ(post("a_0.zip", 150), 200);
  EXPECT_EQ(post("b_0.zip", 100), 507);  // 350 bytes
  EXPECT_EQ(post("a_0.zip", 50), 200);   // replacing one frees its bytes
  EXPECT_EQ(post("c_0.zip", 10), 200);
  EXPECT_EQ(post("d_0.zip", 10), 507);   // a fourth file
  EXPECT_FALSE(fs::exists(data.Path() / "b_0.zip"));
  EXPECT_FALSE(fs::exists(data.Path() / "d_0.zip"));
  EXPECT_EQ(uploads.Stored(), (std::vector<std::string>{"a_0.zip", "a_0.zip", "c_0.zip"}));
}

}  // namespace
}  // namespace devserver
