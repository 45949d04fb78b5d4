// Hostile HTTP clients against the devserver's endpoints, on loopback: idle connections past the
// cap, a request trickled a byte at a time, bodies past the limit however they are framed, heads
// past their bound, a record file fed for ever, uploads without the configured token or past the
// quota. Each is refused and the endpoint
// still serves an ordinary request afterwards.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "server/devserver/channel/ChannelEndpoint.h"
#include "server/devserver/channel/ChannelService.h"
#include "server/devserver/channel/PaymentWebApi.h"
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

// A connection from another loopback address (127.0.0.N), as a second machine would make.
int ConnectFrom(int port, int n) {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<uint32_t>(n - 1));
  EXPECT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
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

// Regression: idle sockets of a few addresses held every slot until their deadline, and honest
// requests from anywhere else were closed unread. A newcomer now takes the slot of the crowding
// address's oldest idle socket; one address cannot do that to itself.
TEST_F(HttpLimitsTest, IdleSocketsOfAFewAddressesDoNotKeepOthersOut) {
  StartContent({.maxConnections = 6, .maxConnectionsPerAddress = 4, .requestDeadlineMs = 60000,
                .headDeadlineMs = 60000});
  std::vector<int> idle;
  for (int address : {2, 3}) {
    for (int i = 0; i < 3; ++i) idle.push_back(ConnectFrom(server->Port(), address));
  }
  // The server is full: an address as crowded as the other takes nobody's slot.
  const int crowded = ConnectFrom(server->Port(), 3);
  EXPECT_TRUE(ClosedByServer(crowded));
  ::close(crowded);
  // Honest requests are served at once, each in the slot of a crowding address's oldest idle
  // socket while the server is full (a served request frees its slot once its peer closes, so
  // one to three of them found it full).
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(VersionServed()) << "request " << i;
  std::vector<size_t> closed;
  for (size_t i = 0; i < idle.size(); ++i) {
    pollfd p{idle[i], POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) closed.push_back(i);
  }
  EXPECT_GE(closed.size(), 1u);
  EXPECT_LE(closed.size(), 3u);
  // The oldest of an address goes first.
  for (const size_t i : closed) {
    if (i != 0 && i != 3) {
      EXPECT_NE(std::find(closed.begin(), closed.end(), i - 1), closed.end()) << i;
    }
  }
  for (const int s : idle) ::close(s);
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

// ---- Body framing: the server decodes the body itself, so no framing passes the limit. ----

// Sends `head` (and `body`, as far as the server takes it) on a fresh connection and reads the
// answer's status; -1 when none came.
int RawStatus(int port, const std::string& head, const std::string& body = {}) {
  const int sock = ConnectTo(port);
  ::send(sock, head.data(), head.size(), MSG_NOSIGNAL);
  for (size_t sent = 0; sent < body.size();) {
    pollfd p{sock, POLLOUT | POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0 || (p.revents & POLLIN)) break;  // answered early
    const ssize_t n = ::send(sock, body.data() + sent, std::min<size_t>(body.size() - sent, 1 << 16), MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string answer;
  char buf[4096];
  for (;;) {
    pollfd p{sock, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) break;
    const ssize_t n = ::recv(sock, buf, sizeof buf, 0);
    if (n <= 0) break;
    answer.append(buf, static_cast<size_t>(n));
  }
  ::close(sock);
  if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return -1;
  return std::stoi(answer.substr(9, 3));
}

// `bytes` of body in chunks of `chunk` bytes (the last one shorter), then the end of chunks.
std::string Chunked(size_t bytes, size_t chunk, char fill = 'c') {
  std::string out;
  char size[32];
  for (size_t done = 0; done < bytes; done += chunk) {
    const size_t n = std::min(chunk, bytes - done);
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    out += size;
    out.append(n, fill);
    out += "\r\n";
  }
  return out + "0\r\n\r\n";
}

struct FramingCase {
  const char* name;
  std::string head;  // after the request line
  std::string body;
  int status;
  std::string received;  // the body the handler saw, when it ran
  uint64_t maxBodyBytesRead;
};

class BodyFramingTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(BodyFramingTest, TheBodyReachesTheHandlerOnlyWithinItsLimit) {
  GuardedHttpServer server({.maxBodyBytes = 1024});
  std::string seen;
  bool ran = false;
  server.Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    ran = true;
    seen = req.body;
    res.set_content("ok", "text/plain");
  });
  server.Get("/file.txt", [](const httplib::Request&, httplib::Response& res) { res.set_content("f", "text/plain"); });
  const int port = server.Start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  const FramingCase& c = GetParam();
  EXPECT_EQ(RawStatus(port, c.head + "Host: x\r\n\r\n", c.body), c.status);
  EXPECT_EQ(ran, c.status == 200 && c.head.rfind("POST", 0) == 0);
  if (ran) {
    EXPECT_EQ(seen, c.received);
  }
  EXPECT_LE(server.BodyBytesRead(), c.maxBodyBytesRead);
  server.Stop();
}

const std::string kPost = "POST /echo HTTP/1.1\r\n";
const std::string kChunked = kPost + "Transfer-Encoding: chunked\r\n";

INSTANTIATE_TEST_SUITE_P(
    Framings, BodyFramingTest,
    ::testing::Values(
        FramingCase{"chunksWithinTheLimit", kChunked, Chunked(1000, 7), 200, std::string(1000, 'c'), 1000},
        FramingCase{"chunkExtensionsAndTrailers", kChunked, "3;x=1\r\nabc\r\n2\r\nde\r\n0\r\nX-T: 1\r\n\r\n", 200, "abcde", 5},
        FramingCase{"chunkedCodingNamedInCapitals", kPost + "Transfer-Encoding: CHUNKED\r\n", Chunked(4, 4), 200, "cccc", 4},
        // Small chunks that pass the limit together: read up to the limit, no further.
        FramingCase{"smallChunksPastTheLimit", kChunked, Chunked(1 << 20, 100), 413, "", 1024},
        // One chunk announced past the limit: not a byte of it read.
        FramingCase{"oneChunkAnnouncedPastTheLimit", kChunked, "fffffff\r\n" + std::string(4096, 'c'), 413, "", 0},
        FramingCase{"chunkSizeTooLongToBeANumber", kChunked, "10000000000000000\r\nc\r\n0\r\n\r\n", 400, "", 0},
        FramingCase{"chunkSizeNotHex", kChunked, "zz\r\nc\r\n0\r\n\r\n", 400, "", 0},
        FramingCase{"chunkWithoutItsLineEnd", kChunked, "2\r\nccXX1\r\nc\r\n0\r\n\r\n", 400, "", 2},
        FramingCase{"lengthWithinTheLimit", kPost + "Content-Length: 5\r\n", "hello", 200, "hello", 5},
        // Refused at once: the test sends the body only if no answer came first.
        FramingCase{"lengthPastTheLimit", kPost + "Content-Length: 536870912\r\n", std::string(1 << 20, 'x'), 413, "", 0},
        FramingCase{"lengthNotANumber", kPost + "Content-Length: 5x\r\n", "hello", 400, "", 0},
        FramingCase{"twoLengths", kPost + "Content-Length: 5\r\nContent-Length: 5\r\n", "hello", 400, "", 0},
        FramingCase{"lengthAndChunks", kChunked + "Content-Length: 5\r\n", Chunked(5, 5), 400, "", 0},
        FramingCase{"otherTransferCoding", kPost + "Transfer-Encoding: gzip, chunked\r\n", Chunked(5, 5), 501, "", 0},
        FramingCase{"compressedContent", kPost + "Content-Encoding: gzip\r\nContent-Length: 5\r\n", "hello", 415, "", 0},
        FramingCase{"noFramingIsNoBody", kPost, "hello", 200, "", 0},
        FramingCase{"nulInThePath", "GET /file.txt%00.png HTTP/1.1\r\n", "", 400, "", 0},
        FramingCase{"plainPath", "GET /file.txt HTTP/1.1\r\n", "", 200, "", 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HttpLimitsTest, AHeadPastItsBoundIsRefused) {
  StartContent({.maxHeadBytes = 2048});
  const std::string head = "GET /Version.txt HTTP/1.1\r\n" + std::string(20, 'X') + ": " + std::string(1500, 'a') + "\r\n";
  std::string many = head;
  for (int i = 0; i < 40; ++i) many += "X-" + std::to_string(i) + ": " + std::string(100, 'b') + "\r\n";
  EXPECT_EQ(RawStatus(server->Port(), many + "\r\n"), 400);
  EXPECT_TRUE(VersionServed());
}

TEST_F(HttpLimitsTest, TheContentServerServesNoFileForAPathCutByANul) {
  StartContent({});
  EXPECT_EQ(RawStatus(server->Port(), "GET /Version.txt%00.png HTTP/1.1\r\nHost: x\r\n\r\n"), 400);
  EXPECT_TRUE(VersionServed());
}

// Every endpoint refuses a chunked body past its own limit, and keeps nothing of it.
struct EndpointCase {
  const char* name;
  size_t limit;
};

class ChunkedEndpointTest : public ::testing::TestWithParam<EndpointCase> {};

TEST_P(ChunkedEndpointTest, AChunkedBodyPastTheLimitIsRefusedAndNothingKept) {
  testcommon::TempFolder data{"chunked_endpoint"};
  const std::string name = GetParam().name;
  std::unique_ptr<BeaconRecorder> beacons;
  std::unique_ptr<RecordUploadServer> uploads;
  ChannelService channel;
  std::unique_ptr<ChannelEndpoint> channelEndpoint;
  std::unique_ptr<PaymentWebApi> payments;
  int calls = 0;
  int port = 0;
  std::string head;
  if (name == "beacons") {
    beacons = std::make_unique<BeaconRecorder>(data.Path() / "beacons.log");
    ASSERT_TRUE(beacons->Start("127.0.0.1", 0));
    port = beacons->port();
    head = std::string("POST ") + BeaconRecorder::kPath + "?log=1 HTTP/1.1\r\n";
  } else if (name == "uploads") {
    uploads = std::make_unique<RecordUploadServer>(data.Path() / "records", "A1B2C3D4E5F6G7H8");
    ASSERT_TRUE(uploads->Start("127.0.0.1", 0));
    port = uploads->port();
    head = std::string("POST ") + RecordUploadServer::kPath + " HTTP/1.1\r\nToken: A1B2C3D4E5F6G7H8\r\nFileName: r_1.zip\r\n";
  } else if (name == "channel") {
    channelEndpoint = std::make_unique<ChannelEndpoint>(channel);
    ASSERT_TRUE(channelEndpoint->Start("127.0.0.1", 0));
    port = channelEndpoint->port();
    head = "POST /channel/login HTTP/1.1\r\n";
  } else {
    PaymentWebApiHooks hooks;
    hooks.paid = [&](const std::string&, int64_t) {
      calls++;
      return true;
    };
    payments = std::make_unique<PaymentWebApi>("k", hooks);
    ASSERT_TRUE(payments->Start("127.0.0.1", 0));
    port = payments->port();
    head = std::string("POST ") + PaymentWebApi::kPath + " HTTP/1.1\r\n";
  }
  head += "Host: x\r\nTransfer-Encoding: chunked\r\n\r\n";
  EXPECT_EQ(RawStatus(port, head, Chunked(GetParam().limit + 1, 1 << 16, '{')), 413);
  if (beacons) {
    EXPECT_TRUE(beacons->Recorded().empty());
    std::error_code ec;
    EXPECT_TRUE(!fs::exists(data.Path() / "beacons.log") || fs::file_size(data.Path() / "beacons.log", ec) == 0);
  }
  if (uploads) {
    EXPECT_TRUE(uploads->Stored().empty());
    std::error_code ec;
    EXPECT_TRUE(fs::is_empty(data.Path() / "records", ec));  // no part file left either
  }
  EXPECT_EQ(calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Endpoints, ChunkedEndpointTest,
                         ::testing::Values(EndpointCase{"beacons", BeaconRecorder::kMaxBodyBytes},
                                           EndpointCase{"uploads", RecordUploadServer::kMaxBodyBytes},
                                           EndpointCase{"channel", ChannelEndpoint::kMaxBodyBytes},
                                           EndpointCase{"payments", PaymentWebApi::kMaxBodyBytes}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(UploadConnectionsTest, IdleUploadersDoNotHoldTheEndpointAndALengthPastTheLimitIsRefusedAtOnce) {
  testcommon::TempFolder data{"upload_idle"};
  RecordUploadServer uploads(data.Path(), "A1B2C3D4E5F6G7H8");
  ASSERT_TRUE(uploads.Start("127.0.0.1", 0));
  // Idle connections from one address up to its share: the others still upload.
  std::vector<int> idle;
  for (size_t i = 0; i + 2 < RecordUploadServer::kMaxConnectionsPerAddress; ++i) idle.push_back(ConnectTo(uploads.port()));
  const std::string head = std::string("POST ") + RecordUploadServer::kPath +
                           " HTTP/1.1\r\nHost: x\r\nToken: A1B2C3D4E5F6G7H8\r\nFileName: big_0.zip\r\nContent-Length: " +
                           std::to_string(RecordUploadServer::kMaxBodyBytes + 1) + "\r\n\r\n";
  EXPECT_EQ(RawStatus(uploads.port(), head, std::string(1 << 20, 'z')), 413);
  httplib::Client client("127.0.0.1", uploads.port());
  const auto res = client.Post(RecordUploadServer::kPath, {{"Token", "A1B2C3D4E5F6G7H8"}, {"FileName", "r_2.zip"}},
                               std::string(5000, 'z'), "application/octet-stream");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(fs::file_size(data.Path() / "r_2.zip"), 5000u);
  EXPECT_FALSE(fs::exists(data.Path() / "big_0.zip"));
  for (const int s : idle) ::close(s);
}

TEST(BeaconLineTest, AForwardedLogWithinTheLimitIsOneLineAndNoLineIsLongerThanTheBound) {
  testcommon::TempFolder data{"beacon_line"};
  BeaconRecorder recorder(data.Path() / "beacons.log");
  ASSERT_TRUE(recorder.Start("127.0.0.1", 0));
  const std::string head = std::string("POST ") + BeaconRecorder::kPath + "?log=1 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
  EXPECT_EQ(RawStatus(recorder.port(), head, Chunked(BeaconRecorder::kMaxBodyBytes, 4096, 'a')), 200);
  ASSERT_EQ(recorder.Recorded().size(), 1u);
  EXPECT_LE(recorder.Recorded()[0].size(), BeaconRecorder::kMaxLineBytes);
  EXPECT_NE(recorder.Recorded()[0].find(std::string(BeaconRecorder::kMaxBodyBytes, 'a')), std::string::npos);
}

// Runs sharing a machine serve the payment callback on one fixed port: a second server cannot
// bind a host and port another one holds, and the loopback pick moves on to a free host.
TEST(PaymentCallbackHostTest, ATakenHostIsRefusedAndTheLoopbackPickTakesTheNextFreeOne) {
  PaymentWebApi holder("k", {});
  ASSERT_TRUE(holder.Start("127.0.0.2", 0));
  const uint16_t port = holder.port();
  PaymentWebApi same("k", {});
  EXPECT_FALSE(same.Start("127.0.0.2", port)) << "the port is not shared";
  PaymentWebApi picked("k", {});
  ASSERT_TRUE(picked.StartOnFreeLoopback(port, 0)) << "its first host, 127.0.0.2, is taken";
  EXPECT_EQ(picked.port(), port);
  EXPECT_NE(picked.Address(), "127.0.0.2");
  EXPECT_EQ(picked.Address().rfind("127.0.0.", 0), 0u);
  EXPECT_EQ(picked.CallbackUrl(), "http://" + picked.Address() + ":" + std::to_string(port) + PaymentWebApi::kPath);
}

}  // namespace
}  // namespace devserver
