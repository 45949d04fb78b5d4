// Load on the room server's input relay: one devserver (in a process and session of its own,
// serviced as the program does it; MATCH_BENCH_SERVER=thread runs it on a thread of this
// process instead), 50 rooms of 4 room clients each in this process (their connections served by
// a few shared network threads, MATCH_BENCH_CLIENT_THREADS, default 4, as a load driver does it:
// a thread per client starves the clients before the server at a few hundred; their events are
// handled by MATCH_BENCH_SERVICE_THREADS, default 4, during the run, each asleep until one of its
// clients has something, as a game client's main thread waits; their input sent by
// MATCH_BENCH_SENDER_THREADS, default 4, each for its share of the clients; the server's transport
// hosts and their sender threads: MATCH_BENCH_TRANSPORT_THREADS, default 4), every client sending one
// input record per 20 ms tick for 60 seconds, the relay ticking every 20 ms. Reported:
//   records_lost   records a client sent that some member of its room never received (none
//                  expected: the relay keeps what it queued, and the transport is reliable)
//   clients_disconnected
//                  clients the server closed because their input queue overflowed (none
//                  expected; a game client would reconnect and catch up from the history)
//   relay_p50_ms, relay_p99_ms, relay_p999_ms, relay_max_ms
//                  when a relayed tick reached a client, after the moment the tick was due
//                  (start + (k + 1) x 20 ms, on the server's clock): the relay's lateness plus
//                  the transport. Target: p99 under 5 ms on loopback.
//   send_to_receive_p99_ms
//                  from a record's send to its arrival in a tick: includes the wait for the
//                  next tick (up to one step), so it is about the step larger.
//   server_handoff_ticks, server_handoff_p50_ms, server_handoff_p99_ms, server_handoff_max_ms
//                  the server's own part of relay_*: from a tick being due to its datagram
//                  being handed to the transport (the host's flush), over that many tick copies.
//                  A datagram the transport then holds (a peer's reliable window full) waits
//                  uncounted there. The rest is the clients' side (their network and service
//                  threads share this machine's cores with the server). The _ms figures are left
//                  out when no tick was counted or the server's figures could not be read
//                  (server_handoff_ticks = 0); so are relay_* and send_to_receive_p99_ms when no
//                  tick arrived.
//   server_wakes, server_wake_p50_ms, server_wake_p99_ms, server_wake_max_ms
//                  of that, the room logic's wait alone, over that many waits that ended on a
//                  due tick: from the tick being due to the wait's end, before any work. The
//                  rest of server_handoff_* is the work ahead of the tick (the events that came
//                  meanwhile, the other rooms' ticks) and the transport threads' own wake.
//   server_cpu_us_per_record
//                  the server process's processor time (all its threads, user and system) over
//                  the measured span, per record the clients sent in it (each relayed to its
//                  room's four members); not printed with MATCH_BENCH_SERVER=thread.
// The server's room logic nice value, real-time priorities and room-logic flushes are the
// program's unless MATCH_BENCH_ROOM_NICE, MATCH_BENCH_ROOM_REALTIME and
// MATCH_BENCH_TRANSPORT_REALTIME (a priority, 0 for none) or MATCH_BENCH_ROOM_FLUSHES (0 or 1)
// say otherwise, to compare them in one build.
// A bounded, long run: not part of CI. MATCH_BENCH_SECONDS (default 60) and MATCH_BENCH_ROOMS
// (default 50) shorten it for a smoke run.
// The figure is two runs: the machine as it is (load_threads:0), then loaded by
// MATCH_BENCH_LOAD_THREADS (default 8; 0 leaves the loaded run out) threads that only compute,
// in a process and session of their own (as another user's build would be). Target for both.
// BM_RelayFlood is the same run (the machine as it is) under a flood over the measured span, from
// a process of its own and other loopback addresses than the clients': junk datagrams from
// 127.0.0.2 (MATCH_BENCH_JUNK_PER_SECOND, default 20000, random bytes, half of them naming a
// peer slot in their header) and login spam from 127.0.0.3 (MATCH_BENCH_SPAM_CONNECTIONS, default
// 16, each logging in again and again with another application's id, reconnecting once closed).
// Beside the figures above: junk_sent, spam_connects (connections that finished their key
// exchange), spam_answers_per_s (datagrams the server sent the spam connections) and
// spam_closed (spam connections the server closed). Target: nothing lost, nobody disconnected,
// p99 as without the flood.
// BM_BareUdpRelay is the relay's peer: the same rooms, steps and records over bare loopback UDP
// (its own relay process, batched sends), run quiet and loaded as BM_RelayLoad is.
// The 1-minute load average is printed at the start and the end of the measured span
// (load_start, load_end) beside the figures, and the cores busy over it (busy_cores: the whole
// machine's, this run's own included).

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/room/Codes.h"
#include "platform/room/CryptoSession.h"
#include "platform/room/KelBehaviour.h"
#include "platform/room/Message.h"
#include "platform/room/WireWriter.h"
#include "platform/room/NetworkingPeer.h"
#include "server/devserver/Clock.h"
#include "server/devserver/DefaultGameServerHook.h"
#include "server/devserver/DevServer.h"
#include "sim/input/SyncedData.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPlayersPerRoom = 4;
constexpr int kStepMs = 20;
constexpr std::uint8_t kSeqKey = 1;
constexpr std::uint8_t kSentAtKey = 2;  // steady microseconds at the send, as a raw FP
const std::string kScene = "load";

int EnvInt(const char* name, int fallback, int least = 1) {
    const char* v = std::getenv(name);
    return v ? std::max(least, std::atoi(v)) : fallback;
}

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double oneMinute = -1.0;
    in >> oneMinute;
    return oneMinute;
}

// The machine's processor time so far, busy and in all (jiffies, every core together).
struct CpuTimes {
    double busy = 0.0;
    double total = 0.0;
};

CpuTimes ReadCpuTimes() {
    std::ifstream in("/proc/stat");
    std::string cpu;
    in >> cpu;
    CpuTimes t;
    for (int field = 0; field < 8; ++field) {
        double v = 0.0;
        if (!(in >> v)) break;
        t.total += v;
        if (field != 3 && field != 4) t.busy += v;  // not idle, not waiting for input/output
    }
    return t;
}

// Threads that keep the processors busy, in a child process of their own session. Forked
// before any thread of this process starts; ended with the run.
class MachineLoad {
public:
    explicit MachineLoad(int threads) {
        if (threads <= 0) return;
        child_ = fork();
        if (child_ != 0) return;
        setsid();
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        std::vector<std::thread> busy;
        for (int i = 0; i < threads; ++i) {
            busy.emplace_back([] {
                volatile std::uint64_t x = 1;
                for (;;) x = x * 6364136223846793005ull + 1442695040888963407ull;
            });
        }
        for (auto& t : busy) t.join();
        _exit(0);
    }
    ~MachineLoad() {
        if (child_ <= 0) return;
        kill(child_, SIGKILL);
        int status = 0;
        waitpid(child_, &status, 0);
    }
    MachineLoad(const MachineLoad&) = delete;
    MachineLoad& operator=(const MachineLoad&) = delete;

private:
    pid_t child_ = -1;
};

std::string EnvText(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// The devserver, serviced as the program does it. In its own process and session by default:
// the scheduler shares a busy machine between sessions, and in ours the hundreds of client
// threads would take the server's share (on a real deployment it has a machine of its own).
// Made before any thread of this process starts, so that the fork copies none.
class ServerRun {
public:
    ServerRun(const devserver::ServerSettings& settings, bool ownProcess) {
        if (!ownProcess) {
            server_ = std::make_unique<devserver::DevServer>(settings, hook_, clock_);
            if (!server_->Start()) return;
            port_ = server_->port();
            thread_ = std::thread([this] {
                pthread_setname_np(pthread_self(), "devserver");
                devserver::DevServer::TightenTimerSlack();
                while (!stop_.load()) server_->Service(1);
            });
            return;
        }
        int ports[2];
        if (pipe(ports) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(ports[0]);
            setsid();
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            std::signal(SIGTERM, [](int) { g_childStop = 1; });
            devserver::DevServer server(settings, hook_, clock_);
            const std::uint16_t port = server.Start() ? server.port() : 0;
            [[maybe_unused]] auto n = write(ports[1], &port, sizeof port);
            devserver::DevServer::TightenTimerSlack();
            while (port != 0 && !g_childStop) server.Service(1);
            server.Stop();
            // The server's own figures go back through the same pipe.
            const devserver::DevServer::TickHandoff figures = server.TickHandoffFigures();
            n = write(ports[1], &figures, sizeof figures);
            close(ports[1]);
            _exit(0);
        }
        close(ports[1]);
        std::uint16_t port = 0;
        if (child_ > 0 && read(ports[0], &port, sizeof port) == sizeof port) port_ = port;
        figuresFd_ = ports[0];
    }
    ~ServerRun() { Finish(); }
    // Stops the server; its tick hand-off figures (no ticks when they could not be read).
    devserver::DevServer::TickHandoff Finish() {
        devserver::DevServer::TickHandoff figures;
        if (thread_.joinable()) {
            stop_ = true;
            thread_.join();
            server_->Stop();
            figures = server_->TickHandoffFigures();
        }
        if (child_ > 0) {
            kill(child_, SIGTERM);
            if (!ReadAll(figuresFd_, &figures, sizeof figures)) figures = {};
            int status = 0;
            waitpid(child_, &status, 0);
            child_ = -1;
        }
        if (figuresFd_ >= 0) close(figuresFd_);
        figuresFd_ = -1;
        return figures;
    }
    ServerRun(const ServerRun&) = delete;
    ServerRun& operator=(const ServerRun&) = delete;
    std::uint16_t port() const { return port_; }
    // The server's processor time so far (its process's, user and system, in microseconds); -1
    // when it runs on a thread of this process or cannot be read.
    double CpuUs() const {
        if (child_ <= 0) return -1.0;
        std::ifstream in("/proc/" + std::to_string(child_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');  // the name may hold spaces
        if (close == std::string::npos) return -1.0;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double utime = 0.0;
        double stime = 0.0;
        // Fields 3.. follow the name; utime and stime are fields 14 and 15.
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::atof(field.c_str());
            if (i == 15) stime = std::atof(field.c_str());
        }
        return (utime + stime) * 1e6 / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    // Until `size` bytes came (a signal may cut a read short); false at an error or the end.
    static bool ReadAll(int fd, void* into, std::size_t size) {
        auto* at = static_cast<char*>(into);
        while (size > 0) {
            const ssize_t n = read(fd, at, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            at += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    static inline volatile std::sig_atomic_t g_childStop = 0;
    devserver::SystemClock clock_;
    devserver::DefaultGameServerHook hook_;
    std::unique_ptr<devserver::DevServer> server_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    pid_t child_ = -1;
    int figuresFd_ = -1;
    std::uint16_t port_ = 0;
};

// The flood of BM_RelayFlood, in a process and session of its own (forked before any thread of
// this one starts): it waits for Start(), then floods until Finish(), which returns its counts.
class Flood {
public:
    struct Counts {
        std::uint64_t junkSent = 0;
        std::uint64_t spamConnects = 0;
        std::uint64_t spamAnswers = 0;
        std::uint64_t spamClosed = 0;
        double seconds = 0;
    };

    Flood(std::uint16_t port, const std::string& appId, int junkPerSecond, int spamConnections) {
        int go[2];
        int back[2];
        if (pipe(go) != 0) return;
        if (pipe(back) != 0) {
            close(go[0]);
            close(go[1]);
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            close(go[1]);
            close(back[0]);
            setsid();
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            std::signal(SIGTERM, [](int) { g_stop = 1; });
            char byte = 0;
            Counts counts;
            if (read(go[0], &byte, 1) == 1) counts = Run(port, appId, junkPerSecond, spamConnections);
            [[maybe_unused]] auto n = write(back[1], &counts, sizeof counts);
            _exit(0);
        }
        close(go[0]);
        close(back[1]);
        goFd_ = go[1];
        backFd_ = back[0];
    }
    ~Flood() { Finish(); }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

    void Start() {
        const char byte = 1;
        if (goFd_ >= 0) [[maybe_unused]] auto n = write(goFd_, &byte, 1);
    }
    Counts Finish() {
        Counts counts;
        if (child_ <= 0) return counts;
        kill(child_, SIGTERM);
        if (goFd_ >= 0) close(goFd_);
        goFd_ = -1;
        if (read(backFd_, &counts, sizeof counts) != static_cast<ssize_t>(sizeof counts)) counts = {};
        close(backFd_);
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = -1;
        return counts;
    }

private:
    static Counts Run(std::uint16_t port, const std::string& appId, int junkPerSecond, int spamConnections) {
        Counts counts;
        const auto begin = Clock::now();
        std::atomic<std::uint64_t> junkSent{0};
        std::thread junk([&] {
            const int fd = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in from{};
            from.sin_family = AF_INET;
            inet_pton(AF_INET, "127.0.0.2", &from.sin_addr);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
            if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) return;
            std::mt19937 random(7);
            std::vector<std::uint8_t> bytes(600);
            auto next = Clock::now();
            std::uint64_t n = 0;
            while (!g_stop) {
                // A millisecond's share at a time.
                for (int i = 0; i < std::max(1, junkPerSecond / 1000); ++i) {
                    const std::size_t size = 4 + random() % 300;
                    for (std::size_t b = 0; b < size; ++b) bytes[b] = static_cast<std::uint8_t>(random());
                    if (n % 2 == 0) {
                        // A header naming one of the clients' peer slots, no flags.
                        const auto slot = static_cast<std::uint16_t>(random() % 1024);
                        bytes[0] = static_cast<std::uint8_t>(slot >> 8);
                        bytes[1] = static_cast<std::uint8_t>(slot);
                    }
                    sendto(fd, bytes.data(), size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
                    ++n;
                }
                junkSent.store(n, std::memory_order_relaxed);
                next += std::chrono::milliseconds(1);
                std::this_thread::sleep_until(next);
            }
            close(fd);
        });

        // Login spam: connections that log in again and again naming another application.
        ENetAddress from{};
        enet_address_set_host_ip(&from, "127.0.0.3");
        from.port = 0;
        ENetHost* host = enet_host_create(&from, static_cast<std::size_t>(spamConnections), 1, 0, 0);
        ENetAddress server{};
        enet_address_set_host_ip(&server, "127.0.0.1");
        server.port = port;
        struct Spammer {
            ENetPeer* peer = nullptr;
            std::unique_ptr<room::CryptoSession> crypto;
            bool keyed = false;
        };
        std::vector<Spammer> spam(static_cast<std::size_t>(spamConnections));
        room::OperationRequest login;
        login.code = room::OperationCode::Authenticate;
        login.parameters.Set(room::ParameterCode::AppId, std::string("not-") + appId);
        login.parameters.Set(room::ParameterCode::AuthParameters, std::string("uid=spam&loginType=0"));
        const std::vector<std::uint8_t> request = room::EncodeRequest(login);
        const auto spammerOf = [&](ENetPeer* p) -> Spammer* {
            for (auto& s : spam) {
                if (s.peer == p) return &s;
            }
            return nullptr;
        };
        while (host && !g_stop) {
            for (auto& s : spam) {
                if (!s.peer) {
                    s.peer = enet_host_connect(host, &server, 1, 0);
                    s.crypto = std::make_unique<room::CryptoSession>();
                    s.keyed = false;
                }
                if (s.keyed) {
                    for (int i = 0; i < 16; ++i) {
                        const std::vector<std::uint8_t> frame = s.crypto->Seal(request);
                        enet_peer_send(s.peer, 0, enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE));
                    }
                }
            }
            ENetEvent e;
            int got = enet_host_service(host, &e, 1);
            while (got > 0) {
                Spammer* s = spammerOf(e.peer);
                if (e.type == ENET_EVENT_TYPE_CONNECT && s) {
                    const auto hello = room::EncodeKeyExchange(room::FrameType::KeyExchangeRequest, s->crypto->publicKey());
                    enet_peer_send(s->peer, 0, enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE));
                } else if (e.type == ENET_EVENT_TYPE_DISCONNECT && s) {
                    counts.spamClosed += s->keyed;
                    s->peer = nullptr;  // again at the next round
                    s->keyed = false;
                } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    if (s && e.packet->dataLength > 0 && e.packet->data[0] == room::FrameType::KeyExchangeResponse) {
                        room::CryptoSession::PublicKey key;
                        const std::vector<std::uint8_t> frame(e.packet->data, e.packet->data + e.packet->dataLength);
                        if (room::DecodeKeyExchange(frame, room::FrameType::KeyExchangeResponse, key) && s->crypto->DeriveAsClient(key)) {
                            s->keyed = true;
                            ++counts.spamConnects;
                        }
                    } else {
                        ++counts.spamAnswers;
                    }
                    enet_packet_destroy(e.packet);
                }
                got = enet_host_check_events(host, &e);
            }
        }
        if (host) enet_host_destroy(host);
        junk.join();
        counts.junkSent = junkSent.load();
        counts.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        return counts;
    }

    static inline volatile std::sig_atomic_t g_stop = 0;
    pid_t child_ = -1;
    int goFd_ = -1;
    int backFd_ = -1;
};

std::int64_t SteadyUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

struct Client {
    room::NetworkingPeer peer;
    int room = 0;
    int actor = 0;
    std::atomic<std::int32_t> seqSent{0};  // written by its sender thread only after the start
    // received[slot][seq] for the room's members by slot (actor order)
    std::vector<std::vector<std::uint8_t>> received;
    std::vector<double> relayMs;
    std::vector<double> endToEndMs;
    int handle = 0;
};

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    return v[i];
}

// The machine over the measured span: its 1-minute load at both ends and the cores busy
// (everything on the machine, this run included).
void ReportMachine(benchmark::State& state, double loadStart, double loadEnd, const CpuTimes& cpuStart, const CpuTimes& cpuEnd) {
    state.counters["load_start"] = loadStart;
    state.counters["load_end"] = loadEnd;
    const double span = cpuEnd.total - cpuStart.total;
    state.counters["busy_cores"] = span > 0 ? (cpuEnd.busy - cpuStart.busy) / span * std::thread::hardware_concurrency() : 0.0;
}

// Sent and lost records and the relayed steps' lateness; no lateness figure rather than 0 when
// nothing arrived: 0 would read as a perfect run.
void ReportRelay(benchmark::State& state, long long sent, long long lost, std::vector<double>& relay) {
    state.counters["records_sent"] = static_cast<double>(sent);
    state.counters["records_lost"] = static_cast<double>(lost);
    if (relay.empty()) return;
    state.counters["relay_p50_ms"] = Percentile(relay, 0.50);
    state.counters["relay_p99_ms"] = Percentile(relay, 0.99);
    state.counters["relay_p999_ms"] = Percentile(relay, 0.999);
    state.counters["relay_max_ms"] = *std::max_element(relay.begin(), relay.end());
}

void RelayLoad(benchmark::State& state, bool withFlood) {
    const int rooms = EnvInt("MATCH_BENCH_ROOMS", 50);
    const int seconds = EnvInt("MATCH_BENCH_SECONDS", 60);
    const bool ownProcess = EnvText("MATCH_BENCH_SERVER", "process") != "thread";
    const int clientThreads = EnvInt("MATCH_BENCH_CLIENT_THREADS", 4);
    const int serviceThreads = EnvInt("MATCH_BENCH_SERVICE_THREADS", 4);
    const int senderThreads = EnvInt("MATCH_BENCH_SENDER_THREADS", 4);
    const int transportThreads = EnvInt("MATCH_BENCH_TRANSPORT_THREADS", 4);
    const int loadThreads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        MachineLoad load(loadThreads);
        devserver::ServerSettings settings;
        settings.port = 0;
        settings.defaultStepMs = kStepMs;
        settings.maxConnections = static_cast<std::size_t>(rooms * kPlayersPerRoom + 16);
        // Every client comes from loopback, all at once (the flood from addresses of its own).
        settings.maxConnectionsPerAddress = settings.maxConnections;
        settings.addressConnectBurst = static_cast<double>(settings.maxConnections);
        settings.transportThreads = transportThreads;
        settings.measureTickHandoff = true;
        // As the program has it unless told (to compare settings in one build).
        settings.roomThreadNice = EnvInt("MATCH_BENCH_ROOM_NICE", devserver::kProgramRoomThreadNice, -20);
        settings.roomThreadRealtimePriority = EnvInt("MATCH_BENCH_ROOM_REALTIME", devserver::kProgramRealtimePriority, 0);
        settings.transportThreadRealtimePriority = EnvInt("MATCH_BENCH_TRANSPORT_REALTIME", 0, 0);
        settings.roomLogicFlushes = EnvInt("MATCH_BENCH_ROOM_FLUSHES", settings.roomLogicFlushes ? 1 : 0, 0) != 0;
        ServerRun server(settings, ownProcess);
        if (server.port() == 0) {
            state.SkipWithError("the devserver did not start");
            return;
        }
        const std::uint16_t port = server.port();
        // Forked before this process starts a thread, as the load and the server are.
        std::unique_ptr<Flood> flood;
        if (withFlood) {
            flood = std::make_unique<Flood>(port, settings.appId, EnvInt("MATCH_BENCH_JUNK_PER_SECOND", 20000, 0),
                                            EnvInt("MATCH_BENCH_SPAM_CONNECTIONS", 16, 0));
        }

        room::NetworkThreadPool network(clientThreads);  // after the fork, before the clients
        // Each service thread sleeps until one of its clients has something, as a game client's
        // main thread waits for its link, instead of polling them.
        std::vector<std::unique_ptr<room::IncomingSignal>> arrived;
        for (int t = 0; t < serviceThreads; ++t) arrived.push_back(std::make_unique<room::IncomingSignal>());
        std::vector<std::unique_ptr<Client>> clients;
        for (int r = 0; r < rooms; ++r) {
            for (int i = 0; i < kPlayersPerRoom; ++i) {
                auto c = std::make_unique<Client>();
                c->room = r;
                c->peer.settings.HostType = room::HostingOption::SelfHosted;
                c->peer.settings.ServerAddress = "127.0.0.1";
                c->peer.settings.ServerPort = port;
                c->peer.settings.AppID = settings.appId;
                c->peer.AuthValues.authType = room::CustomAuthenticationType::EditorLogin;
                c->peer.AuthValues.SetKeyValue("uid", "load-" + std::to_string(r) + "-" + std::to_string(i));
                c->peer.AuthValues.SetKeyValue("loginType", "0");
                c->peer.AuthValues.RefreshAuthParameter();
                c->peer.UseNetworkThreads(&network);
                c->peer.NotifyIncomingTo(arrived[clients.size() % arrived.size()].get());
                c->peer.ConnectUsingSettings("1.0");
                clients.push_back(std::move(c));
            }
        }
        const auto serviceAll = [&] {
            for (auto& c : clients) c->peer.Service();
        };
        const auto until = [&](auto done, int limitSeconds) {
            const auto deadline = Clock::now() + std::chrono::seconds(limitSeconds);
            while (!done() && Clock::now() < deadline) {
                serviceAll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return done();
        };
        if (!until([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->peer.insideLobby(); }); }, 30)) {
            state.SkipWithError("not every client logged in");
            return;
        }
        room::RoomOptions options;
        options.MaxPlayers = kPlayersPerRoom;
        options.CustomRoomProperties.Set(std::string("stepDeltaTime"), std::int32_t{kStepMs});
        for (auto& c : clients) c->peer.JoinOrCreateRoom("load-room-" + std::to_string(c->room), options, nullptr, true);
        if (!until([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->peer.inRoom(); }); }, 30)) {
            state.SkipWithError("not every client joined");
            return;
        }
        if (!until([&] {
                return std::all_of(clients.begin(), clients.end(),
                                   [](auto& c) { return c->peer.playerList().size() == kPlayersPerRoom; });
            }, 30)) {
            state.SkipWithError("the rooms did not fill");
            return;
        }

        // Receivers: every relayed tick, every record with an input.
        for (auto& c : clients) {
            c->actor = c->peer.player()->ID;
            c->received.assign(kPlayersPerRoom, std::vector<std::uint8_t>(static_cast<std::size_t>(seconds * 60 + 100), 0));
            Client* self = c.get();
            c->handle = c->peer.AddEventCallback([self](std::uint8_t code, const room::Value& content, int) {
                if (code != room::EventCode::LockstepInput) return;
                const auto* bytes = content.As<std::vector<std::uint8_t>>();
                room::Room* r = self->peer.room();
                const room::Value* start = r ? r->CustomProperties.Find(std::string("startTime")) : nullptr;
                if (!bytes || !start) return;
                const std::int64_t nowUs = SteadyUs();
                const auto wallNowMs = std::chrono::duration_cast<std::chrono::microseconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count() /
                                       1000.0;
                std::size_t offset = 0;
                int slot = 0;
                while (offset < bytes->size()) {
                    sim::SyncedData record;
                    if (!record.Decode(*bytes, offset)) break;
                    if (slot == 0) {
                        const double due = static_cast<double>(start->AsInteger(0)) + (record.tick + 1.0) * kStepMs;
                        self->relayMs.push_back(wallNowMs - due);
                    }
                    if (record.inputData.HasInt(kSeqKey)) {
                        const auto seq = static_cast<std::size_t>(record.inputData.GetInt(kSeqKey));
                        auto& got = self->received[static_cast<std::size_t>(slot)];
                        if (seq < got.size()) got[seq] = 1;
                        const std::int64_t sentAt = record.inputData.GetFP(kSentAtKey).RawValue();
                        self->endToEndMs.push_back(static_cast<double>(nowUs - sentAt) / 1000.0);
                    }
                    ++slot;
                }
            });
        }
        // Start every room's session: each member announces the scene.
        for (auto& c : clients) {
            std::vector<std::uint8_t> start;
            start.push_back(static_cast<std::uint8_t>(c->actor));
            const auto n = static_cast<std::uint32_t>(kScene.size());
            for (int i = 0; i < 4; ++i) start.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
            start.insert(start.end(), kScene.begin(), kScene.end());
            room::RaiseEventOptions all;
            all.Receivers = room::ReceiverGroup::All;
            c->peer.OpRaiseEvent(room::EventCode::LockstepStart, room::Value(std::move(start)), true, all);
        }
        if (!until([&] {
                return std::all_of(clients.begin(), clients.end(), [](auto& c) {
                    return c->peer.room() && c->peer.room()->CustomProperties.Contains(std::string("startTime"));
                });
            }, 30)) {
            state.SkipWithError("the relay sessions did not start");
            return;
        }

        // Senders: one record per client per step, as the lockstep's send task does, from a few
        // threads that each send for their share of the clients: one thread for all 800 falls
        // behind on a busy machine, and once it is more than a relay queue's bound behind, its
        // catching up overflows every queue at once (the load driver's fault, not the relay's).
        std::atomic<bool> stopSending{false};
        std::vector<std::thread> senders;
        for (int t = 0; t < senderThreads; ++t) {
            senders.emplace_back([&, t] {
                std::vector<std::uint8_t> bytes;
                auto next = Clock::now();
                while (!stopSending.load()) {
                    for (auto i = static_cast<std::size_t>(t); i < clients.size(); i += static_cast<std::size_t>(senderThreads)) {
                        Client& c = *clients[i];
                        sim::SyncedData record;
                        record.Init(static_cast<std::uint8_t>(c.actor), 0, kScene);
                        record.inputData.AddInt(kSeqKey, c.seqSent++);
                        record.inputData.AddFP(kSentAtKey, sim::FP::FromRaw(SteadyUs()));
                        bytes.clear();
                        record.Encode(bytes);
                        room::Parameters p;
                        p.Set(room::ParameterCode::Code, room::EventCode::LockstepInput);
                        p.Set(room::ParameterCode::Data, bytes);
                        c.peer.OpCustomInThread(room::OperationCode::RaiseEvent, p, true);
                    }
                    next += std::chrono::milliseconds(kStepMs);
                    std::this_thread::sleep_until(next);
                }
            });
        }
        // The clients' events are handled (and the ticks timed) on a few threads, each serving
        // its own share of the clients: one thread for all 800 is busy all the time at 200
        // rooms, and its backlog would show as lateness of the relay.
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        const double loadStart = LoadAverage();
        const CpuTimes cpuStart = ReadCpuTimes();
        const auto sentSoFar = [&] {
            long long n = 0;
            for (auto& c : clients) n += c->seqSent.load(std::memory_order_relaxed);
            return n;
        };
        const double serverCpuStart = server.CpuUs();
        const long long sentAtStart = sentSoFar();
        if (flood) flood->Start();
        std::vector<std::thread> servicing;
        for (int t = 0; t < serviceThreads; ++t) {
            servicing.emplace_back([&, t] {
                for (;;) {
                    arrived[static_cast<std::size_t>(t)]->WaitUntil(end);
                    if (Clock::now() >= end) break;
                    for (auto i = static_cast<std::size_t>(t); i < clients.size(); i += static_cast<std::size_t>(serviceThreads)) {
                        clients[i]->peer.Service();
                    }
                }
            });
        }
        for (auto& t : servicing) t.join();
        const double serverCpuEnd = server.CpuUs();
        const long long sentInSpan = sentSoFar() - sentAtStart;
        const Flood::Counts flooded = flood ? flood->Finish() : Flood::Counts{};
        const double loadEnd = LoadAverage();
        const CpuTimes cpuEnd = ReadCpuTimes();
        stopSending = true;
        for (auto& t : senders) t.join();
        // What is queued at the relay goes out over the next ticks.
        const auto drain = Clock::now() + std::chrono::milliseconds(500);
        while (Clock::now() < drain) serviceAll();

        // Losses: every record each member sent, at every member of its room.
        long long sent = 0;
        long long lost = 0;
        std::vector<double> relay;
        std::vector<double> endToEnd;
        for (auto& receiver : clients) {
            std::vector<Client*> members;
            for (auto& c : clients) {
                if (c->room == receiver->room) members.push_back(c.get());
            }
            std::sort(members.begin(), members.end(), [](Client* x, Client* y) { return x->actor < y->actor; });
            for (std::size_t slot = 0; slot < members.size(); ++slot) {
                const auto& got = receiver->received[slot];
                for (std::int32_t seq = 0; seq < members[slot]->seqSent && static_cast<std::size_t>(seq) < got.size(); ++seq) {
                    lost += got[static_cast<std::size_t>(seq)] ? 0 : 1;
                }
            }
            relay.insert(relay.end(), receiver->relayMs.begin(), receiver->relayMs.end());
            endToEnd.insert(endToEnd.end(), receiver->endToEndMs.begin(), receiver->endToEndMs.end());
        }
        for (auto& c : clients) sent += c->seqSent.load();
        // Clients the server closed (an input queue past its bound): their records after that
        // count as lost above; a game client would reconnect and catch up.
        const auto told = std::count_if(clients.begin(), clients.end(), [](auto& c) { return !c->peer.connected(); });
        state.counters["clients_disconnected"] = static_cast<double>(told);
        state.counters["rooms"] = rooms;
        state.counters["clients"] = static_cast<double>(clients.size());
        state.counters["client_threads"] = clientThreads;
        state.counters["service_threads"] = serviceThreads;
        state.counters["sender_threads"] = senderThreads;
        state.counters["transport_threads"] = transportThreads;
        state.counters["seconds"] = seconds;
        state.counters["load_threads"] = loadThreads;
        ReportMachine(state, loadStart, loadEnd, cpuStart, cpuEnd);
        if (flood) {
            state.counters["junk_sent"] = static_cast<double>(flooded.junkSent);
            state.counters["spam_connects"] = static_cast<double>(flooded.spamConnects);
            state.counters["spam_closed"] = static_cast<double>(flooded.spamClosed);
            state.counters["spam_answers_per_s"] =
                flooded.seconds > 0 ? static_cast<double>(flooded.spamAnswers) / flooded.seconds : 0.0;
        }
        // The server's processor time (every thread of it) per record the clients sent over the
        // span; each record is relayed to the room's four members in that time.
        if (serverCpuStart >= 0 && serverCpuEnd >= serverCpuStart && sentInSpan > 0) {
            state.counters["server_cpu_us_per_record"] = (serverCpuEnd - serverCpuStart) / static_cast<double>(sentInSpan);
        }
        ReportRelay(state, sent, lost, relay);
        if (!endToEnd.empty()) state.counters["send_to_receive_p99_ms"] = Percentile(endToEnd, 0.99);

        for (auto& c : clients) c->peer.RemoveEventCallback(c->handle);
        for (auto& c : clients) c->peer.DisconnectFromServer();
        const auto closeBy = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < closeBy &&
               std::any_of(clients.begin(), clients.end(), [](auto& c) { return c->peer.connected(); })) {
            serviceAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The server's own part of the lateness, beside the clients' figure: from a tick being
        // due to its datagram handed to the transport (every tick it sent, the drain included).
        const devserver::DevServer::TickHandoff serverPart = server.Finish();
        state.counters["server_handoff_ticks"] = static_cast<double>(serverPart.ticks);
        if (serverPart.ticks > 0) {
            state.counters["server_handoff_p50_ms"] = serverPart.p50Ms;
            state.counters["server_handoff_p99_ms"] = serverPart.p99Ms;
            state.counters["server_handoff_max_ms"] = serverPart.maxMs;
        }
        // Of that, the room logic's wait alone: how late it was running again at a due tick.
        state.counters["server_wakes"] = static_cast<double>(serverPart.wakes);
        if (serverPart.wakes > 0) {
            state.counters["server_wake_p50_ms"] = serverPart.wakeP50Ms;
            state.counters["server_wake_p99_ms"] = serverPart.wakeP99Ms;
            state.counters["server_wake_max_ms"] = serverPart.wakeMaxMs;
        }
        clients.clear();
    }
}
void BM_RelayLoad(benchmark::State& state) { RelayLoad(state, false); }
void BM_RelayFlood(benchmark::State& state) { RelayLoad(state, true); }

// The relay's peer: the same rooms and steps over bare loopback UDP, with nothing of the room
// protocol (no sessions, no reliability, no encryption, no queues): a relay process receives
// every client's record (recvmmsg), and at each due step sends each room's batch to its members
// (sendmmsg, every room in a few calls). Its relay_* figures are what the transport and the
// machine alone cost, beside BM_RelayLoad's; records_lost counts what loopback dropped.
namespace bare {

constexpr std::size_t kBatch = 256;

struct Record {
    std::uint32_t room;
    std::uint32_t slot;
    std::int32_t seq;
};

struct Step {
    std::int64_t dueUs;
    std::uint32_t count;
    // Room for a late sender's records of several steps: a step that cannot hold one drops it,
    // and it counts as lost.
    Record records[kPlayersPerRoom * 16];
};

int UdpSocket(int bufferBytes) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::uint16_t PortOf(int fd) {
    sockaddr_in at{};
    socklen_t size = sizeof at;
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
    return ntohs(at.sin_port);
}

// The relay, in a child process of its own session (forked before any thread starts), ticking
// from the moment its parent writes the start time (steady microseconds) into its pipe.
class Relay {
public:
    Relay(int rooms, int sendThreads) {
        int toParent[2];
        int toChild[2];
        if (pipe(toParent) != 0 || pipe(toChild) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            setsid();
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(toParent[0]);
            close(toChild[1]);
            Serve(rooms, sendThreads, toParent[1], toChild[0]);
            _exit(0);
        }
        close(toParent[1]);
        close(toChild[0]);
        goFd_ = toChild[1];
        std::uint16_t reply[2] = {0, 0};
        if (read(toParent[0], reply, sizeof reply) == static_cast<ssize_t>(sizeof reply)) {
            port_ = reply[0];
            realtime_ = reply[1] != 0;
        }
        close(toParent[0]);
    }
    ~Relay() {
        if (child_ <= 0) return;
        kill(child_, SIGKILL);
        int status = 0;
        waitpid(child_, &status, 0);
        if (goFd_ >= 0) close(goFd_);
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    std::uint16_t port() const { return port_; }
    bool realtime() const { return realtime_; }
    void Start(std::int64_t startUs) { [[maybe_unused]] ssize_t n = write(goFd_, &startUs, sizeof startUs); }

private:
    static void Serve(int rooms, int sendThreads, int portFd, int goFd) {
        // The room logic's own priority, as the program asks for its room thread; the sending
        // threads started below inherit it (they do what the room thread's flush does). Whether
        // it was granted goes back with the port.
        sched_param realtime{};
        realtime.sched_priority = devserver::kProgramRealtimePriority;
        const std::uint16_t granted = sched_setscheduler(0, SCHED_RR, &realtime) == 0 ? 1 : 0;
        const int fd = UdpSocket(16 << 20);
        const std::uint16_t reply[2] = {fd >= 0 ? PortOf(fd) : std::uint16_t{0}, granted};
        [[maybe_unused]] ssize_t w = write(portFd, reply, sizeof reply);
        close(portFd);
        if (fd < 0) return;
        const auto slots = static_cast<std::size_t>(rooms * kPlayersPerRoom);
        std::vector<sockaddr_in> members(slots);
        std::vector<std::uint8_t> known(slots, 0);
        std::vector<Step> pending(static_cast<std::size_t>(rooms));
        // Members register (and send their records) before the start; the start time comes last.
        std::vector<Record> in(kBatch);
        std::vector<sockaddr_in> from(kBatch);
        std::vector<iovec> inIov(kBatch);
        std::vector<mmsghdr> inMsgs(kBatch);
        for (std::size_t i = 0; i < kBatch; ++i) {
            inIov[i] = {&in[i], sizeof(Record)};
            inMsgs[i].msg_hdr = {};
            inMsgs[i].msg_hdr.msg_name = &from[i];
            inMsgs[i].msg_hdr.msg_iov = &inIov[i];
            inMsgs[i].msg_hdr.msg_iovlen = 1;
        }
        const auto receive = [&] {
            for (;;) {
                for (std::size_t i = 0; i < kBatch; ++i) inMsgs[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
                const int n = recvmmsg(fd, inMsgs.data(), kBatch, MSG_DONTWAIT, nullptr);
                if (n <= 0) return;
                for (int i = 0; i < n; ++i) {
                    const Record& r = in[static_cast<std::size_t>(i)];
                    if (inMsgs[static_cast<std::size_t>(i)].msg_len != sizeof(Record) || r.room >= static_cast<std::uint32_t>(rooms) ||
                        r.slot >= kPlayersPerRoom) {
                        continue;
                    }
                    const std::size_t member = r.room * kPlayersPerRoom + r.slot;
                    members[member] = from[static_cast<std::size_t>(i)];
                    known[member] = 1;
                    Step& step = pending[r.room];
                    if (r.seq >= 0 && step.count < std::size(step.records)) step.records[step.count++] = r;
                }
            }
        };
        std::int64_t startUs = 0;
        pollfd waits[2] = {{fd, POLLIN, 0}, {goFd, POLLIN, 0}};
        while (startUs == 0) {
            if (poll(waits, 2, 1000) < 0 && errno != EINTR) return;
            receive();
            if (waits[1].revents & POLLIN) {
                if (read(goFd, &startUs, sizeof startUs) != static_cast<ssize_t>(sizeof startUs)) return;
            }
        }
        std::vector<Step> out(static_cast<std::size_t>(rooms));
        std::vector<iovec> outIov(slots);
        std::vector<mmsghdr> outMsgs(slots);
        std::mutex sendMutex;
        std::condition_variable sendWake;
        std::condition_variable sendDone;
        std::size_t sendCount = 0;
        int sendPending = 0;
        long long sendStep = 0;
        for (int t = 0; t < sendThreads; ++t) {
            std::thread([&, t] {
                long long seen = 0;
                for (;;) {
                    std::size_t count = 0;
                    {
                        std::unique_lock lock(sendMutex);
                        sendWake.wait(lock, [&] { return sendStep != seen; });
                        seen = sendStep;
                        count = sendCount;
                    }
                    const std::size_t first = count * static_cast<std::size_t>(t) / static_cast<std::size_t>(sendThreads);
                    const std::size_t last = count * static_cast<std::size_t>(t + 1) / static_cast<std::size_t>(sendThreads);
                    SendSlice(fd, outMsgs.data() + first, last - first);
                    std::lock_guard lock(sendMutex);
                    if (--sendPending == 0) sendDone.notify_one();
                }
            }).detach();  // the process ends with the run
        }
        for (std::int64_t k = 0;; ++k) {
            const std::int64_t dueUs = startUs + (k + 1) * kStepMs * 1000;
            for (;;) {
                const std::int64_t leftUs = dueUs - SteadyUs();
                if (leftUs <= 0) break;
                // To the microsecond: a millisecond's rounding would be most of the figure.
                pollfd wait{fd, POLLIN, 0};
                const timespec left{static_cast<time_t>(leftUs / 1'000'000), static_cast<long>(leftUs % 1'000'000) * 1000};
                ppoll(&wait, 1, &left, nullptr);
                receive();
            }
            receive();
            std::size_t count = 0;
            for (std::size_t r = 0; r < pending.size(); ++r) {
                out[r] = pending[r];
                out[r].dueUs = dueUs;
                pending[r].count = 0;
                const std::size_t bytes = offsetof(Step, records) + out[r].count * sizeof(Record);
                for (std::size_t s = 0; s < kPlayersPerRoom; ++s) {
                    const std::size_t member = r * kPlayersPerRoom + s;
                    if (!known[member]) continue;
                    outIov[count] = {&out[r], bytes};
                    outMsgs[count].msg_hdr = {};
                    outMsgs[count].msg_hdr.msg_name = &members[member];
                    outMsgs[count].msg_hdr.msg_namelen = sizeof(sockaddr_in);
                    outMsgs[count].msg_hdr.msg_iov = &outIov[count];
                    outMsgs[count].msg_hdr.msg_iovlen = 1;
                    ++count;
                }
            }
            // The step's datagrams split between the sending threads, as the server's
            // transport threads share its hosts: one thread alone pays every member's loopback
            // delivery in turn.
            {
                std::lock_guard lock(sendMutex);
                sendCount = count;
                sendPending = sendThreads;
                ++sendStep;
            }
            sendWake.notify_all();
            std::unique_lock lock(sendMutex);
            sendDone.wait(lock, [&] { return sendPending == 0; });
        }
    }

    static void SendSlice(int fd, mmsghdr* msgs, std::size_t count) {
        for (std::size_t sent = 0; sent < count;) {
            const int n = sendmmsg(fd, msgs + sent, static_cast<unsigned>(std::min(count - sent, kBatch)), 0);
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN || errno == ENOBUFS) {
                    pollfd wait{fd, POLLOUT, 0};
                    poll(&wait, 1, 1);
                    continue;
                }
                return;
            }
            sent += static_cast<std::size_t>(n);
        }
    }

    pid_t child_ = -1;
    int goFd_ = -1;
    std::uint16_t port_ = 0;
    bool realtime_ = false;
};

struct Member {
    int fd = -1;
    std::uint32_t room = 0;
    std::uint32_t slot = 0;
    std::atomic<std::int32_t> seqSent{0};
    std::vector<std::vector<std::uint8_t>> received;  // [slot][seq]
    std::vector<double> relayMs;
};

}  // namespace bare

void BM_BareUdpRelay(benchmark::State& state) {
    const int rooms = EnvInt("MATCH_BENCH_ROOMS", 50);
    const int seconds = EnvInt("MATCH_BENCH_SECONDS", 60);
    const int serviceThreads = EnvInt("MATCH_BENCH_SERVICE_THREADS", 4);
    const int senderThreads = EnvInt("MATCH_BENCH_SENDER_THREADS", 4);
    const int loadThreads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        MachineLoad load(loadThreads);
        bare::Relay relay(rooms, EnvInt("MATCH_BENCH_TRANSPORT_THREADS", 4));
        if (relay.port() == 0) {
            state.SkipWithError("the bare relay did not start");
            return;
        }
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server.sin_port = htons(relay.port());
        std::vector<std::unique_ptr<bare::Member>> members;
        for (int r = 0; r < rooms; ++r) {
            for (int s = 0; s < kPlayersPerRoom; ++s) {
                auto m = std::make_unique<bare::Member>();
                m->fd = bare::UdpSocket(1 << 20);
                if (m->fd < 0 || connect(m->fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
                    state.SkipWithError("a member's socket did not open");
                    return;
                }
                m->room = static_cast<std::uint32_t>(r);
                m->slot = static_cast<std::uint32_t>(s);
                m->received.assign(kPlayersPerRoom, std::vector<std::uint8_t>(static_cast<std::size_t>(seconds * 60 + 100), 0));
                m->relayMs.reserve(static_cast<std::size_t>(seconds * (1000 / kStepMs) + 100));
                members.push_back(std::move(m));
            }
        }
        // Each member makes itself known before the start (a few times: loopback may drop one).
        for (int round = 0; round < 3; ++round) {
            for (auto& m : members) {
                const bare::Record hello{m->room, m->slot, -1};
                [[maybe_unused]] ssize_t n = send(m->fd, &hello, sizeof hello, 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::int64_t startUs = SteadyUs() + 50'000;
        relay.Start(startUs);
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        const double loadStart = LoadAverage();
        const CpuTimes cpuStart = ReadCpuTimes();
        std::atomic<bool> stopSending{false};
        std::vector<std::thread> senders;
        for (int t = 0; t < senderThreads; ++t) {
            senders.emplace_back([&, t] {
                auto next = Clock::now();
                while (!stopSending.load() && Clock::now() < end) {
                    for (auto i = static_cast<std::size_t>(t); i < members.size(); i += static_cast<std::size_t>(senderThreads)) {
                        bare::Member& m = *members[i];
                        const bare::Record record{m.room, m.slot, m.seqSent.load(std::memory_order_relaxed)};
                        if (send(m.fd, &record, sizeof record, 0) == static_cast<ssize_t>(sizeof record)) {
                            m.seqSent.fetch_add(1, std::memory_order_relaxed);
                        }
                    }
                    next += std::chrono::milliseconds(kStepMs);
                    std::this_thread::sleep_until(next);
                }
            });
        }
        // Receivers: a few threads, each asleep in epoll until one of its members has a step.
        std::vector<std::thread> receivers;
        for (int t = 0; t < serviceThreads; ++t) {
            receivers.emplace_back([&, t] {
                const int ep = epoll_create1(EPOLL_CLOEXEC);
                for (auto i = static_cast<std::size_t>(t); i < members.size(); i += static_cast<std::size_t>(serviceThreads)) {
                    epoll_event e{};
                    e.events = EPOLLIN;
                    e.data.ptr = members[i].get();
                    epoll_ctl(ep, EPOLL_CTL_ADD, members[i]->fd, &e);
                }
                epoll_event ready[64];
                bare::Step step{};
                // A few steps past the end: what was sent last is relayed, or lost, by then.
                const auto drained = end + std::chrono::milliseconds(10 * kStepMs);
                while (Clock::now() < drained) {
                    const int n = epoll_wait(ep, ready, 64, 10);
                    for (int k = 0; k < n; ++k) {
                        auto& m = *static_cast<bare::Member*>(ready[k].data.ptr);
                        for (;;) {
                            const ssize_t got = recv(m.fd, &step, sizeof step, MSG_DONTWAIT);
                            if (got < static_cast<ssize_t>(offsetof(bare::Step, records))) break;
                            const std::int64_t nowUs = SteadyUs();
                            m.relayMs.push_back(static_cast<double>(nowUs - step.dueUs) / 1000.0);
                            // No more records than the datagram holds, no slot past the room's.
                            const auto held = static_cast<std::size_t>(got - static_cast<ssize_t>(offsetof(bare::Step, records))) / sizeof(bare::Record);
                            const std::size_t count = std::min<std::size_t>(step.count, held);
                            for (std::size_t r = 0; r < count; ++r) {
                                const bare::Record& rec = step.records[r];
                                if (rec.slot >= kPlayersPerRoom) continue;
                                auto& seen = m.received[rec.slot];
                                if (rec.seq >= 0 && static_cast<std::size_t>(rec.seq) < seen.size()) seen[static_cast<std::size_t>(rec.seq)] = 1;
                            }
                        }
                    }
                }
                close(ep);
            });
        }
        for (auto& t : receivers) t.join();
        const double loadEnd = LoadAverage();
        const CpuTimes cpuEnd = ReadCpuTimes();
        stopSending = true;
        for (auto& t : senders) t.join();

        long long sent = 0;
        long long lost = 0;
        std::vector<double> relayAll;
        for (auto& receiver : members) {
            for (auto& sender : members) {
                if (sender->room != receiver->room) continue;
                const auto& got = receiver->received[sender->slot];
                const std::int32_t counted = sender->seqSent.load();
                for (std::int32_t seq = 0; seq < counted && static_cast<std::size_t>(seq) < got.size(); ++seq) {
                    lost += got[static_cast<std::size_t>(seq)] ? 0 : 1;
                }
            }
            relayAll.insert(relayAll.end(), receiver->relayMs.begin(), receiver->relayMs.end());
        }
        for (auto& m : members) {
            sent += m->seqSent.load();
            close(m->fd);
        }
        state.counters["relay_realtime"] = relay.realtime() ? 1 : 0;
        state.counters["rooms"] = rooms;
        state.counters["clients"] = static_cast<double>(members.size());
        state.counters["seconds"] = seconds;
        state.counters["load_threads"] = loadThreads;
        ReportMachine(state, loadStart, loadEnd, cpuStart, cpuEnd);
        ReportRelay(state, sent, lost, relayAll);
    }
}

void RelayLoadRuns(benchmark::internal::Benchmark* b) {
    b->ArgName("load_threads")->Arg(0);
    const int loaded = EnvInt("MATCH_BENCH_LOAD_THREADS", 8, 0);
    if (loaded > 0) b->Arg(loaded);
}
BENCHMARK(BM_RelayLoad)->Apply(RelayLoadRuns)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_RelayFlood)->ArgName("load_threads")->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_BareUdpRelay)->Apply(RelayLoadRuns)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
