// `client --developer` against the devserver: the developer login typed and pressed, the hub
// opening the room by name, the developer room's hero skin written into the room and seen by
// the master for both members, and the master's enter starting the match that both peers play alike. Without its
// developer flag the devserver refuses the typed-uid login.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "core/DevBuild.h"
#include "common/TreePaths.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string DevOutput(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

[[maybe_unused]] std::vector<std::string> DevLinesStarting(const std::string& text, const std::string& head) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) {
        if (line.rfind(head, 0) == 0) out.push_back(line);
    }
    return out;
}

class DevScreensProcess : public ::testing::Test {
protected:
    void SetUp() override {
        out = fs::temp_directory_path() / ("dev_screens_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(out);
        fs::create_directories(out);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(out);
    }
    // Starts the devserver with serverFlags, runs each client (name and its own flags) in its own
    // folder at once, waits for them and stops the server; each client's exit code in order.
    std::vector<int> Run(const std::string& serverFlags, const std::vector<std::pair<std::string, std::string>>& clients) {
        const std::string o = "'" + out.string() + "'";
        std::string script = "cd " + o + " || exit 1; '" + tree_paths::BuildDir() + "/server/devserver/devserver' --port 0 --data srv " + serverFlags +
                             " > srv.out 2> srv.err & srv=$!; port=''; for i in $(seq 200); do port=$(sed -n "
                             "'s/^listening on .*:\\([0-9]*\\)$/\\1/p' srv.out); [ -n \"$port\" ] && break; sleep 0.05; done; ";
        for (const auto& [name, flags] : clients) {
            const auto late = lateStart.find(name);
            const std::string delay = late == lateStart.end() ? "" : "sleep " + std::to_string(late->second) + " && ";
            script += "mkdir -p " + name + " && (cd " + name + " && " + delay + "timeout 120 '" + tree_paths::BuildDir() + "/src/app/client' --server 127.0.0.1:$port " +
                      "--name " + name + " " + flags + " > ../" + name + ".out 2> ../" + name + ".err; echo $? > ../" + name + ".rc) & pids=\"$pids $!\"; ";
        }
        script += "wait $pids; kill $srv; wait $srv";
        const int status = std::system(("bash -c \"" + Escaped(script) + "\"").c_str());
        EXPECT_TRUE(WIFEXITED(status));
        std::vector<int> codes;
        for (const auto& c : clients) {
            const std::string rc = DevOutput(out / (c.first + ".rc"));
            codes.push_back(rc.empty() ? -1 : std::stoi(rc));
        }
        return codes;
    }
    static std::string Escaped(const std::string& s) {
        std::string e;
        for (char c : s) {
            if (c == '"' || c == '\\' || c == '$' || c == '`') e += '\\';
            e += c;
        }
        return e;
    }
    fs::path out;
    // Seconds a client waits before it starts, so that the others are in the room before it.
    std::map<std::string, int> lateStart;
};

TEST_F(DevScreensProcess, TwoDevelopersMeetInARoomByNameWriteTheirChoiceAndTheMastersEnterStartsTheMatch) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the developer screens are in developer builds only";
#else
    const std::string room = "--room devhub --players 2 --ticks 60 --print-every 30 --developer";
    // Bob comes late: the master, alone in the room with its choice echoed, waits for him.
    lateStart["bob"] = 4;
    const std::vector<int> codes = Run("--developer-logins --developer-rooms", {{"alice", room}, {"bob", room}});
    const std::string alice = DevOutput(out / "alice.out");
    const std::string bob = DevOutput(out / "bob.out");
    ASSERT_EQ(codes, (std::vector<int>{0, 0})) << alice << DevOutput(out / "alice.err") << bob << DevOutput(out / "bob.err");
    for (const auto& [name, output] : {std::pair{"alice", alice}, std::pair{"bob", bob}}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> steps = DevLinesStarting(output, "dev ");
        const std::vector<std::string> first(steps.begin(), steps.begin() + std::min<std::size_t>(steps.size(), 7));
        ASSERT_EQ(first.size(), 7u) << output;
        EXPECT_EQ(first[0], "dev screen login");
        EXPECT_EQ(first[1], std::string("dev login ") + name);
        EXPECT_EQ(first[2], "dev screen main");
        EXPECT_EQ(first[3], "dev join devhub");
        EXPECT_EQ(first[4], "dev screen room");
        EXPECT_EQ(first[5], "dev room skin 1");
        EXPECT_EQ(first[6].rfind("dev room own ", 0), 0u) << first[6];
        EXPECT_NE(first[6].find(" skin 1"), std::string::npos) << first[6];
        EXPECT_EQ(DevLinesStarting(output, "joined devhub").size(), 1u);
    }
    // One master pressed enter, and the match it started ran alike on both peers.
    const auto entered = [](const std::string& o) { return DevLinesStarting(o, "dev room entered").size(); };
    EXPECT_EQ(entered(alice) + entered(bob), 1u);
    // The master saw both members' choice through the room server before it entered.
    const std::string& master = entered(alice) == 1 ? alice : bob;
    EXPECT_EQ(DevLinesStarting(master, "dev room player "), (std::vector<std::string>{"dev room player 1 skin 1", "dev room player 2 skin 1"}));
    EXPECT_EQ(DevOutput(out / "srv.err").find("does not own"), std::string::npos) << "no choice refused";
    const std::vector<std::string> finalA = DevLinesStarting(alice, "final ");
    ASSERT_EQ(finalA.size(), 1u) << alice;
    EXPECT_EQ(finalA, DevLinesStarting(bob, "final "));
    EXPECT_EQ(DevLinesStarting(alice, "hash "), DevLinesStarting(bob, "hash "));
#endif
}

TEST_F(DevScreensProcess, TheSimpleRoomScreenCountsThePlayersAndTheMastersEnterStartsTheMatch) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the developer screens are in developer builds only";
#else
    const std::string room = "--room devsimple --players 2 --ticks 60 --print-every 30 --developer --developer-simple-room";
    const std::vector<int> codes = Run("--developer-logins --developer-rooms", {{"alice", room}, {"bob", room}});
    const std::string alice = DevOutput(out / "alice.out");
    const std::string bob = DevOutput(out / "bob.out");
    ASSERT_EQ(codes, (std::vector<int>{0, 0})) << alice << DevOutput(out / "alice.err") << bob << DevOutput(out / "bob.err");
    for (const std::string* output : {&alice, &bob}) {
        const std::vector<std::string> steps = DevLinesStarting(*output, "dev screen ");
        EXPECT_EQ(steps, (std::vector<std::string>{"dev screen login", "dev screen main", "dev screen simple room"})) << *output;
    }
    const auto entered = [](const std::string& o) { return DevLinesStarting(o, "dev room entered").size(); };
    ASSERT_EQ(entered(alice) + entered(bob), 1u);
    const std::string& master = entered(alice) == 1 ? alice : bob;
    EXPECT_EQ(DevLinesStarting(master, "dev room 玩家人数"), (std::vector<std::string>{"dev room 玩家人数：2"}));
    const std::vector<std::string> finalA = DevLinesStarting(alice, "final ");
    ASSERT_EQ(finalA.size(), 1u) << alice;
    EXPECT_EQ(finalA, DevLinesStarting(bob, "final "));
#endif
}

TEST_F(DevScreensProcess, TheDevserverWithoutItsDeveloperFlagRefusesTheTypedUidLogin) {
#if !GAME_DEV_BUILD
    GTEST_SKIP() << "the developer screens are in developer builds only";
#else
    const std::vector<int> codes = Run("", {{"carol", "--room devhub2 --players 1 --ticks 30 --developer"}});
    const std::string carol = DevOutput(out / "carol.out");
    EXPECT_NE(codes.front(), 0) << carol;
    EXPECT_EQ(DevLinesStarting(carol, "dev login carol").size(), 1u) << carol;
    EXPECT_TRUE(DevLinesStarting(carol, "dev screen main").empty()) << carol;
    EXPECT_NE(DevOutput(out / "carol.err").find("login refused"), std::string::npos) << DevOutput(out / "carol.err");
#endif
}

}  // namespace
}  // namespace app
