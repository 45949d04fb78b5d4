#include "server/devserver/http/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

namespace devserver {
namespace {

using SteadyClock = std::chrono::steady_clock;

int64_t MsUntil(SteadyClock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
}

bool EqualsNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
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

// A connection's socket. The head (request line and headers) shares one deadline and one byte
// budget; the body shares the request's deadline and is framed here: a known length, chunks
// decoded as they come (so the limit holds whatever the peer announces), or nothing. Writes each
// get their own deadline.
class DeadlineStream final : public httplib::Stream {
 public:
  enum class Body { Head, Length, Chunked, None };

  DeadlineStream(int sock, std::string ip, int port, const HttpLimits& limits, std::atomic<uint64_t>& bodyBytes)
      : sock_(sock), ip_(std::move(ip)), port_(port), limits_(limits), bodyBytes_(bodyBytes),
        requestDeadline_(SteadyClock::now() + std::chrono::milliseconds(limits.requestDeadlineMs)),
        headDeadline_(std::min(requestDeadline_,
                               SteadyClock::now() + std::chrono::milliseconds(limits.headDeadlineMs))) {}

  // Called once the head is parsed: how the body that follows is framed.
  void BeginBody(Body body, uint64_t length) {
    body_ = body;
    left_ = length;
  }
  // A chunked body went past the limit (the answer becomes 413).
  bool overflowed() const { return overflowed_; }
  // The status a request is refused with before its body is read; 0 when it is not.
  int refusal = 0;

  bool is_readable() const override {
    if (pos_ < len_) return true;
    pollfd p{sock_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }
  bool is_writable() const override {
    return WaitFor(sock_, POLLOUT, SteadyClock::now() + std::chrono::milliseconds(limits_.writeDeadlineMs));
  }
  ssize_t read(char* ptr, size_t size) override {
    switch (body_) {
      case Body::Head: {
        if (headRead_ >= limits_.maxHeadBytes) return -1;
        const ssize_t n = Raw(ptr, std::min(size, limits_.maxHeadBytes - headRead_), headDeadline_);
        if (n > 0) headRead_ += static_cast<size_t>(n);
        return n;
      }
      case Body::None:
        return 0;
      case Body::Length: {
        if (left_ == 0) return 0;
        return Counted(Raw(ptr, static_cast<size_t>(std::min<uint64_t>(size, left_)), requestDeadline_));
      }
      case Body::Chunked:
        return ReadChunked(ptr, size);
    }
    return -1;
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
  static constexpr size_t kMaxChunkLine = 1024;
  static constexpr int kMaxTrailerLines = 32;

  // Buffered bytes first, then the socket, until the deadline.
  ssize_t Raw(char* ptr, size_t size, SteadyClock::time_point deadline) {
    if (size == 0) return 0;
    if (pos_ == len_) {
      if (!WaitFor(sock_, POLLIN, deadline)) return -1;
      const ssize_t n = ::recv(sock_, buf_, sizeof buf_, 0);
      if (n <= 0) return n;
      pos_ = 0;
      len_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, len_ - pos_);
    std::memcpy(ptr, buf_ + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t Counted(ssize_t n) {
    if (n > 0) {
      left_ -= static_cast<uint64_t>(n);
      bodyBytes_ += static_cast<uint64_t>(n);
    }
    return n;
  }
  // One CRLF-ended line of the chunk framing, without its end; false past kMaxChunkLine.
  bool Line(std::string& line) {
    line.clear();
    for (;;) {
      char c = 0;
      if (Raw(&c, 1, requestDeadline_) != 1) return false;
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      if (line.size() >= kMaxChunkLine) return false;
      line.push_back(c);
    }
  }
  ssize_t ReadChunked(char* ptr, size_t size) {
    std::string line;
    while (left_ == 0) {
      if (chunksDone_) return 0;
      if (afterChunk_ && (!Line(line) || !line.empty())) return -1;
      afterChunk_ = false;
      if (!Line(line)) return -1;
      uint64_t chunk = 0;
      size_t digits = 0;
      for (; digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[digits])); ++digits) {
        if (digits == 15) return -1;
        const int c = std::tolower(static_cast<unsigned char>(line[digits]));
        chunk = chunk * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
      }
      if (digits == 0 || (digits < line.size() && line[digits] != ';' && line[digits] != ' ' && line[digits] != '\t')) {
        return -1;
      }
      if (chunk == 0) {
        for (int i = 0;; ++i) {  // trailers, up to the blank line
          if (i == kMaxTrailerLines || !Line(line)) return -1;
          if (line.empty()) break;
        }
        chunksDone_ = true;
        return 0;
      }
      if (decoded_ + chunk > limits_.maxBodyBytes) {
        overflowed_ = true;
        return -1;
      }
      decoded_ += chunk;
      left_ = chunk;
      afterChunk_ = true;
    }
    return Counted(Raw(ptr, static_cast<size_t>(std::min<uint64_t>(size, left_)), requestDeadline_));
  }

  int sock_;
  std::string ip_;
  int port_;
  const HttpLimits& limits_;
  std::atomic<uint64_t>& bodyBytes_;
  SteadyClock::time_point requestDeadline_;
  SteadyClock::time_point headDeadline_;
  char buf_[16384];
  size_t pos_ = 0, len_ = 0;
  size_t headRead_ = 0;
  Body body_ = Body::Head;
  uint64_t left_ = 0;     // of the known length, or of the chunk being read
  uint64_t decoded_ = 0;  // chunk bytes announced so far
  bool afterChunk_ = false, chunksDone_ = false, overflowed_ = false;
};

// The connection this thread serves (each connection has a thread of its own), for the routing
// hooks, which the library hands only the request.
thread_local DeadlineStream* tServing = nullptr;

// Decides how the body of a parsed head is framed, or refuses the request.
void FrameBody(DeadlineStream& stream, httplib::Request& req, const HttpLimits& limits) {
  if (req.path.find('\0') != std::string::npos) {
    stream.refusal = 400;
    return;
  }
  const auto coding = req.headers.find("Content-Encoding");
  if (coding != req.headers.end() && !EqualsNoCase(coding->second, "identity")) {
    stream.refusal = 415;
    return;
  }
  const size_t lengths = req.headers.count("Content-Length");
  const size_t codings = req.headers.count("Transfer-Encoding");
  if (codings > 0) {
    if (codings > 1 || lengths > 0) {
      stream.refusal = 400;
      return;
    }
    if (!EqualsNoCase(req.get_header_value("Transfer-Encoding"), "chunked")) {
      stream.refusal = 501;
      return;
    }
    // The library must not frame it again: without the header it reads to our end of chunks.
    req.headers.erase("Transfer-Encoding");
    stream.BeginBody(DeadlineStream::Body::Chunked, 0);
    return;
  }
  if (lengths == 0) {
    stream.BeginBody(DeadlineStream::Body::None, 0);
    return;
  }
  const std::string text = req.get_header_value("Content-Length");
  uint64_t length = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (lengths > 1 || text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    stream.refusal = 400;
    return;
  }
  if (length > limits.maxBodyBytes) {
    stream.refusal = 413;
    return;
  }
  stream.BeginBody(DeadlineStream::Body::Length, length);
}

}  // namespace

GuardedHttpServer::GuardedHttpServer(HttpLimits limits) : limits_(limits) {
  set_payload_max_length(limits_.maxBodyBytes);
  set_keep_alive_max_count(1);
  // The library's default shares the port (SO_REUSEPORT): a second server on a taken address would
  // bind too and take half its connections. A bind must fail there instead.
  set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  set_pre_routing_handler([](const httplib::Request&, httplib::Response& res) {
    if (tServing == nullptr || tServing->refusal == 0) return HandlerResponse::Unhandled;
    res.status = tServing->refusal;
    return HandlerResponse::Handled;
  });
  set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    if (tServing == nullptr || !tServing->overflowed()) return;
    res.status = 413;
    res.body.clear();
  });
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
  allDone_.wait(lock, [this] { return running_ == 0; });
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
      const bool ownShareFull = activeByAddress_[host] >= limits_.maxConnectionsPerAddress;
      if (ownShareFull || (active_ >= limits_.maxConnections && !EvictFor(host))) {
        if (activeByAddress_[host] == 0) activeByAddress_.erase(host);
        refused_++;
        ::close(sock);
        continue;
      }
      active_++;
      running_++;
      activeByAddress_[host]++;
      served_[sock] = Served{host, ++accepted_, false, false};
    }
    char text[INET_ADDRSTRLEN] = {};
    if (addr.sin_family == AF_INET) ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    std::thread([this, sock, host, ip = std::string(text), peerPort = static_cast<int>(ntohs(addr.sin_port))] {
      Serve(sock, host, ip, peerPort);
    }).detach();
  }
}

bool GuardedHttpServer::EvictFor(uint32_t host) {
  const size_t own = activeByAddress_.count(host) ? activeByAddress_[host] : 0;
  uint32_t crowding = 0;
  size_t most = 0;
  for (const auto& [address, n] : activeByAddress_) {
    if (address != host && n > most) most = n, crowding = address;
  }
  if (most <= own + 1) return false;
  // Its oldest connection still idle in its head; one being answered keeps its slot.
  auto victim = served_.end();
  for (auto it = served_.begin(); it != served_.end(); ++it) {
    const Served& s = it->second;
    if (s.host != crowding || s.headDone || s.evicted) continue;
    if (victim == served_.end() || s.order < victim->second.order) victim = it;
  }
  if (victim == served_.end()) return false;
  victim->second.evicted = true;
  // Its thread wakes from its read and ends; the slot is the newcomer's at once.
  ::shutdown(victim->first, SHUT_RDWR);
  --active_;
  if (--activeByAddress_[crowding] == 0) activeByAddress_.erase(crowding);
  return true;
}

void GuardedHttpServer::Serve(int sock, uint32_t peerHost, std::string peerIp, int peerPort) {
  {
    DeadlineStream stream(sock, peerIp, peerPort, limits_, bodyBytes_);
    tServing = &stream;
    bool closed = false;
    process_request(stream, true, closed, [&](httplib::Request& req) {
      req.remote_addr = peerIp;
      req.remote_port = peerPort;
      {
        std::lock_guard lock(mutex_);
        served_[sock].headDone = true;
      }
      FrameBody(stream, req, limits_);
    });
    tServing = nullptr;
    // A refused body may still be arriving: closing on unread bytes would reset the connection
    // before the peer reads the answer, so drain a little of it first.
    ::shutdown(sock, SHUT_WR);
    const auto lingerEnd = SteadyClock::now() + std::chrono::milliseconds(500);
    char sink[16384];
    for (size_t drained = 0; drained < (1u << 20) && WaitFor(sock, POLLIN, lingerEnd);) {
      const ssize_t n = ::recv(sock, sink, sizeof sink, 0);
      if (n <= 0) break;
      drained += static_cast<size_t>(n);
    }
    // Closed under the lock: the socket number must not be reused while its entry stands.
    std::lock_guard lock(mutex_);
    ::close(sock);
    const auto it = served_.find(sock);
    const bool evicted = it != served_.end() && it->second.evicted;
    if (it != served_.end()) served_.erase(it);
    if (!evicted) {
      if (--activeByAddress_[peerHost] == 0) activeByAddress_.erase(peerHost);
      --active_;
    }
  }
  std::lock_guard lock(mutex_);
  // The last one notifies under the lock: Stop() may destroy the server as soon as it wakes.
  if (--running_ == 0) allDone_.notify_all();
}

}  // namespace devserver
