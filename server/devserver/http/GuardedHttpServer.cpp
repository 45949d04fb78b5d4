#include "server/devserver/http/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace devserver {
namespace {

using SteadyClock = std::chrono::steady_clock;

int64_t MsUntil(SteadyClock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
}

// Waits until the socket is ready for `events` or the deadline passes.
bool WaitFor(int sock, short events, SteadyClock::time_point deadline) {
  for (;;) {
    const int64_t left = MsUntil(deadline);
    if (left <= 0) return false;
    pollfd p{sock, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

// A connection's socket whose reads all share one deadline (the whole request) and whose writes
// each get their own.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(int sock, std::string ip, int port, const HttpLimits& limits)
      : sock_(sock), ip_(std::move(ip)), port_(port),
        readDeadline_(SteadyClock::now() + std::chrono::milliseconds(limits.requestDeadlineMs)),
        writeMs_(limits.writeDeadlineMs) {}

  bool is_readable() const override {
    pollfd p{sock_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }
  bool is_writable() const override {
    return WaitFor(sock_, POLLOUT, SteadyClock::now() + std::chrono::milliseconds(writeMs_));
  }
  ssize_t read(char* ptr, size_t size) override {
    if (!WaitFor(sock_, POLLIN, readDeadline_)) return -1;
    return ::recv(sock_, ptr, size, 0);
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return ::send(sock_, ptr, size, MSG_NOSIGNAL);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = ip_;
    port = port_;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ip.clear();
    port = 0;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.ss_family != AF_INET) return;
    const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(in->sin_port);
  }
  socket_t socket() const override { return sock_; }

 private:
  int sock_;
  std::string ip_;
  int port_;
  SteadyClock::time_point readDeadline_;
  int64_t writeMs_;
};

}  // namespace

GuardedHttpServer::GuardedHttpServer(HttpLimits limits) : limits_(limits) {
  set_payload_max_length(limits_.maxBodyBytes);
  set_keep_alive_max_count(1);
}

GuardedHttpServer::~GuardedHttpServer() { Stop(); }

int GuardedHttpServer::Start(const std::string& address, int port) {
  const int bound = port == 0 ? bind_to_any_port(address) : (bind_to_port(address, port) ? port : -1);
  if (bound <= 0) return -1;
  stopping_ = false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return bound;
}

void GuardedHttpServer::Stop() {
  if (!acceptThread_.joinable()) return;
  stopping_ = true;
  acceptThread_.join();
  const socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
  if (sock != INVALID_SOCKET) ::close(sock);
  // Connections in flight end at their deadlines at the latest.
  std::unique_lock lock(mutex_);
  allDone_.wait(lock, [this] { return active_ == 0; });
}

size_t GuardedHttpServer::ActiveConnections() const {
  std::lock_guard lock(mutex_);
  return active_;
}

void GuardedHttpServer::AcceptLoop() {
  const int listener = svr_sock_.load();
  while (!stopping_) {
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    const int sock = ::accept4(listener, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC);
    if (sock < 0) continue;
    const uint32_t host = addr.sin_family == AF_INET ? addr.sin_addr.s_addr : 0;
    {
      std::lock_guard lock(mutex_);
      if (active_ >= limits_.maxConnections || activeByAddress_[host] >= limits_.maxConnectionsPerAddress) {
        refused_++;
        ::close(sock);
        continue;
      }
      active_++;
      activeByAddress_[host]++;
    }
    char text[INET_ADDRSTRLEN] = {};
    if (addr.sin_family == AF_INET) ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    std::thread([this, sock, host, ip = std::string(text), peerPort = static_cast<int>(ntohs(addr.sin_port))] {
      Serve(sock, host, ip, peerPort);
    }).detach();
  }
}

void GuardedHttpServer::Serve(int sock, uint32_t peerHost, std::string peerIp, int peerPort) {
  {
    DeadlineStream stream(sock, peerIp, peerPort, limits_);
    bool closed = false;
    process_request(stream, true, closed, [&](httplib::Request& req) {
      req.remote_addr = peerIp;
      req.remote_port = peerPort;
    });
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
  }
  std::lock_guard lock(mutex_);
  if (--activeByAddress_[peerHost] == 0) activeByAddress_.erase(peerHost);
  // The last one notifies under the lock: Stop() may destroy the server as soon as it wakes.
  if (--active_ == 0) allDone_.notify_all();
}

}  // namespace devserver
