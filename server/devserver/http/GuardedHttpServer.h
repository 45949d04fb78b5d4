#pragma once
// The HTTP server every devserver endpoint runs on: httplib's routing and handlers, with our own
// accept loop and socket stream so that hostile clients cannot hold the endpoint.
//   - at most `maxConnections` connections at once, `maxConnectionsPerAddress` of one address;
//     a connection past the address's share is closed at once, unread; when the server is full,
//     a newcomer from an address holding fewer connections than the most crowding one takes the
//     slot of that address's oldest connection still sending its head (idle sockets of a few
//     addresses cannot keep every other client out), and is closed unread otherwise;
//   - the request line and headers (at most `maxHeadBytes`) must arrive within `headDeadlineMs`
//     of the connection, the whole request within `requestDeadlineMs`, however it trickles; the
//     answer must leave within `writeDeadlineMs` for each chunk the peer is slow to take;
//   - one request per connection (no keep-alive: an idle connection holds nothing);
//   - the body is framed by us, not by the library (whose limit sees only Content-Length): a
//     Content-Length past `maxBodyBytes` is refused (413) before a byte of it is read; a chunked
//     body is decoded as it arrives and refused (413) once its chunks pass the limit; a request
//     with neither has no body; other transfer codings, content codings (a small compressed
//     body may unpack without bound), both framings at once or a malformed length are refused;
//   - a path holding a NUL byte is refused (the file system would read it cut short).
// Each connection is served on a thread of its own; the cap bounds how many there are.

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace devserver {

struct HttpLimits {
  size_t maxConnections = 128;
  size_t maxConnectionsPerAddress = 64;
  int64_t requestDeadlineMs = 5000;
  int64_t writeDeadlineMs = 10000;
  size_t maxBodyBytes = 64 << 10;
  int64_t headDeadlineMs = 5000;
  size_t maxHeadBytes = 16 << 10;
};

class GuardedHttpServer : public httplib::Server {
 public:
  explicit GuardedHttpServer(HttpLimits limits = {});
  ~GuardedHttpServer() override;
  GuardedHttpServer(const GuardedHttpServer&) = delete;
  GuardedHttpServer& operator=(const GuardedHttpServer&) = delete;

  // Binds (port 0 picks a free one) and serves on a thread of its own. The bound port, or -1
  // when it cannot bind.
  int Start(const std::string& address, int port);
  void Stop();
  const HttpLimits& limits() const { return limits_; }
  // Connections being served now.
  size_t ActiveConnections() const;
  // Connections closed unread because a cap was reached, since the start.
  uint64_t RefusedConnections() const { return refused_.load(); }
  // Body bytes handed to the handlers since the start (refused bodies stop at their limit).
  uint64_t BodyBytesRead() const { return bodyBytes_.load(); }

 private:
  struct Served {
    uint32_t host = 0;
    uint64_t order = 0;     // of its acceptance
    bool headDone = false;  // past its head: it is being answered
    bool evicted = false;   // its slot went to a newcomer
  };
  void AcceptLoop();
  void Serve(int sock, uint32_t peerHost, std::string peerIp, int peerPort);
  // Under mutex_: frees a slot for a newcomer of `host` from the most crowding other address.
  bool EvictFor(uint32_t host);

  const HttpLimits limits_;
  std::thread acceptThread_;
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> refused_{0};
  std::atomic<uint64_t> bodyBytes_{0};
  mutable std::mutex mutex_;
  std::condition_variable allDone_;
  size_t active_ = 0;   // connections holding a slot
  size_t running_ = 0;  // serving threads, evicted ones among them
  uint64_t accepted_ = 0;
  std::map<uint32_t, size_t> activeByAddress_;
  std::map<int, Served> served_;  // by socket
};

}  // namespace devserver
