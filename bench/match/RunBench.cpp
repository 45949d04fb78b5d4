// The whole run as ./run.sh plays it, measured: the devserver and two headless clients of this
// build, each its own process, from the clients' start (login) to their settlement. Reported:
//   wall_s               the whole run, from the clients' start to the last one's exit
//   run_ticks            the ticks the run took (level after level, to the last level's end)
//   devserver_peak_kb    peak resident memory of the devserver process
//   client_a_peak_kb, client_b_peak_kb
//                        peak resident memory of each client process
//   sim_share_pct        the simulation's share of a client frame's work: the lockstep manager's
//                        updates over the whole frame (the frame loop's waits for the network
//                        left out), the mean of the two clients
//   sim_ms_per_tick      main-thread simulation time per run tick, the mean of the two clients
// The run is paced by the relay's 20 ms tick, so wall_s is about run_ticks x 20 ms: what the run
// costs shows in the memory and the simulation's share. One iteration: a real-time run of about
// twenty seconds, not part of CI.
// WholeRunWithScreens is the same run with the first client taking the pictures of its screens
// (UI, HUD and battle built headless, each screen drawn offscreen once), beside the run without
// them; per screen the run passed (login, lobby, mode-choice, room, battle, card-reward, map,
// end-of-run):
//   SCREEN_frame_ms      the mean frame of the first client while the screen showed (the world's
//                        frame and the view's work)
//   SCREEN_draw_ms       the screen's one offscreen draw at the window's 960 x 540

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "common/TreePaths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts program with args, its stdout and stderr into files.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + program);
    return pid;
}

// Waits for the process; its peak resident memory in KB.
long WaitPeak(pid_t pid, int& status) {
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
    return usage.ru_maxrss;
}

// The value after `key` on the client's line starting with `head`.
double Field(const std::string& text, const std::string& head, const std::string& key) {
    const size_t line = text.find("\n" + head);
    if (line == std::string::npos) throw std::runtime_error("no line " + head);
    const size_t end = text.find('\n', line + 1);
    std::stringstream fields(text.substr(line + 1, end - line - 1));
    for (std::string word; fields >> word;) {
        if (word == key) {
            fields >> word;
            return std::stod(word);
        }
    }
    throw std::runtime_error("no field " + key + " on " + head);
}

// The "screen NAME frames N mean X ms longest Y ms draw Z ms ..." lines of a client's output, as
// counters.
void ScreenCounters(benchmark::State& state, const std::string& text) {
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("screen ", 0) != 0) continue;
        std::stringstream fields(line);
        std::string head, name, word;
        fields >> head >> name;
        while (fields >> word) {
            std::string value;
            if ((word != "mean" && word != "draw") || !(fields >> value)) continue;
            state.counters[name + (word == "mean" ? "_frame_ms" : "_draw_ms")] = std::stod(value);
        }
    }
}

void Run(benchmark::State& state, bool screens) {
    const std::string build = tree_paths::BuildDir();
    const std::string devserver = build + "/server/devserver/devserver";
    const std::string client = build + "/src/app/client";
    for (auto _ : state) {
        const fs::path out = fs::temp_directory_path() / ("run_bench_" + std::to_string(::getpid()));
        fs::remove_all(out);
        fs::create_directories(out);
        const pid_t server = Spawn(devserver, {"--port", "0", "--data", (out / "devserver-data").string()},
                                   out / "devserver.out", out / "devserver.err");
        std::string port;
        for (int i = 0; i < 400 && port.empty(); ++i) {
            const std::string text = Read(out / "devserver.out");
            const size_t at = text.find("listening on ");
            if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
                const std::string line = text.substr(at, text.find('\n', at) - at);
                port = line.substr(line.rfind(':') + 1);
            }
            if (port.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (port.empty()) {
            kill(server, SIGKILL);
            state.SkipWithError("the devserver did not start");
            return;
        }
        const auto start = Clock::now();
        std::vector<pid_t> clients;
        for (const char* name : {"alice", "bob"}) {
            std::vector<std::string> args{"--server", "127.0.0.1:" + port, "--room", "bench", "--ticks", "15000", "--name", name,
                                          "--print-every", "1000", "--report-dir", out.string()};
            // The first opens the run's room in its lobby, the second joins it by its code.
            if (std::string(name) == "bob") args.emplace_back("--join");
            if (screens && std::string(name) == "alice") {
                args.emplace_back("--screens");
                args.push_back((out / "screens").string());
            }
            clients.push_back(Spawn(client, args, out / (std::string(name) + ".out"), out / (std::string(name) + ".err")));
        }
        int status = 0;
        long peaks[2] = {0, 0};
        bool ok = true;
        for (size_t i = 0; i < clients.size(); ++i) {
            peaks[i] = WaitPeak(clients[i], status);
            ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        kill(server, SIGTERM);
        const long serverPeak = WaitPeak(server, status);
        if (!ok) {
            state.SkipWithError(("a client failed; outputs in " + out.string()).c_str());
            return;
        }
        double share = 0, simulation = 0, ticks = 0;
        for (const char* name : {"alice", "bob"}) {
            const std::string text = "\n" + Read(out / (std::string(name) + ".out"));
            share += Field(text, "cost ", "share") / 2;
            ticks = Field(text, "summary ", "ticks");
            simulation += Field(text, "cost ", "simulation") / 2;
        }
        state.counters["wall_s"] = wall;
        state.counters["run_ticks"] = ticks;
        state.counters["devserver_peak_kb"] = static_cast<double>(serverPeak);
        state.counters["client_a_peak_kb"] = static_cast<double>(peaks[0]);
        state.counters["client_b_peak_kb"] = static_cast<double>(peaks[1]);
        state.counters["sim_share_pct"] = share;
        state.counters["sim_ms_per_tick"] = ticks > 0 ? simulation / ticks : 0;
        if (screens) ScreenCounters(state, Read(out / "alice.out"));
        fs::remove_all(out);
    }
}

void WholeRun(benchmark::State& state) { Run(state, false); }
void WholeRunWithScreens(benchmark::State& state) { Run(state, true); }
BENCHMARK(WholeRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(WholeRunWithScreens)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
