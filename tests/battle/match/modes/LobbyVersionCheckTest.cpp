// The lobby's version check against a version file served over HTTP: another version warns the
// player once, the same version says nothing, and a file that does not start with a version is
// asked for again.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "battle/match/modes/LobbyVersionCheck.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "startup/bundles/AssetBundleManager.h"

namespace match {
namespace {

// Each warning becomes one string, title and text joined by "|", with "|click" or "|stays" added
// for a flag that is set, so a test compares the whole call with one expected value.
class Warnings final : public LobbyServices {
public:
    std::vector<std::string> shown;
    void ShowWarning(const std::string& title, const std::string& text, bool clickToHide, bool cannotHide) override {
        shown.push_back(title + "|" + text + (clickToHide ? "|click" : "") + (cannotHide ? "|stays" : ""));
    }
};

// The server answers on its own thread while the frames run on the test's thread, and nothing
// locks body or the counters. Set body before a check starts, and read the counters only once it
// has ended.
class VersionCheck : public ::testing::Test {
protected:
    void SetUp() override {
        LobbyCustomTandemManager::lobbyServices = &warnings;
        server.Get("/Version.txt", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests;
            if (req.has_param("t")) ++cacheBusted;
            res.set_content(body, "text/plain");
        });
        // Binding before the thread starts makes the port known here. The system picks a free one,
        // so parallel runs don't collide.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        // stop() makes listen_after_bind return, which lets join() finish. The thread has to be
        // joined before the fixture goes, because destroying a joinable std::thread ends the
        // program.
        server.stop();
        thread.join();
        LobbyCustomTandemManager::lobbyServices = nullptr;
    }
    // Runs frames until the check ends or the time is up; whether it ended.
    bool RunCheck(std::chrono::milliseconds limit) {
        engine::GameObject& o = world.World().CreateObject("Lobby", scene);
        LobbyVersionCheck& check = o.AddComponent<LobbyVersionCheck>();
        check.url = "http://127.0.0.1:" + std::to_string(port) + "/Version.txt";
        // The component goes away when its check is done, so an emptied Ref is the sign of the
        // end. The plain reference check must not be used once frames have run.
        const engine::Ref<LobbyVersionCheck> ref(&check);
        const auto until = std::chrono::steady_clock::now() + limit;
        while (ref.Get() && std::chrono::steady_clock::now() < until) {
            world.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !ref.Get();
    }

    Warnings warnings;
    sim::test::TestWorld world;
    // Initialised from world, so it has to stay declared after it.
    engine::Scene& scene = world.AddScene("Lobby");
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string body;
    int requests = 0;
    int cacheBusted = 0;
};

TEST_F(VersionCheck, TheFirstLineIsComparedWithTheBundlesVersion) {
    const std::string local = BundleWorks::AssetBundleManager::version.ToString();
    // The result has three values: false for the same version, true for another one, and nullopt
    // when the text does not start with a version. Both line endings must be cut off before
    // comparing.
    EXPECT_EQ(LobbyVersionCheck::IsOtherVersion(local + "\n123\n"), false);
    EXPECT_EQ(LobbyVersionCheck::IsOtherVersion(local + "\r\n"), false);
    EXPECT_EQ(LobbyVersionCheck::IsOtherVersion("99.0.1\n"), true);
    EXPECT_EQ(LobbyVersionCheck::IsOtherVersion("new\n"), std::nullopt);
    EXPECT_EQ(LobbyVersionCheck::IsOtherVersion(""), std::nullopt);
}

TEST_F(VersionCheck, AnotherVersionWarnsOnceAndTheSameSaysNothing) {
    body = "99.0.1\n";
    ASSERT_TRUE(RunCheck(std::chrono::seconds(5)));
    EXPECT_EQ(warnings.shown, std::vector<std::string>{"公告|发现新版本|stays"});
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(cacheBusted, 1);
    // The second run uses a new component on the same server. The warning count staying at 1 while
    // requests rises to 2 shows that the file was read and found equal, not skipped.
    body = BundleWorks::AssetBundleManager::version.ToString() + "\n";
    ASSERT_TRUE(RunCheck(std::chrono::seconds(5)));
    EXPECT_EQ(warnings.shown.size(), 1u);
    EXPECT_EQ(requests, 2);
}

TEST_F(VersionCheck, AFileWithoutAVersionIsAskedForAgainASecondLater) {
    sim::test::LogRecorder log;
    body = "not a version\n";
    engine::GameObject& o = world.World().CreateObject("Lobby", scene);
    LobbyVersionCheck& check = o.AddComponent<LobbyVersionCheck>();
    check.url = "http://127.0.0.1:" + std::to_string(port) + "/Version.txt";
    // Frames of no time until the first answer has been read.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!log.Contains("not a version") && std::chrono::steady_clock::now() < until) {
        // Real time passes while the answer travels, but game time stands still, so the retry
        // delay can't run out before the attempts are counted.
        world.Frame(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(log.Contains("not a version"));
    EXPECT_EQ(check.Attempts(), 1);
    // 0.9 s is short of the one second delay. The next frame brings it to 1.1 s, and the second
    // attempt starts.
    world.Frame(0.9);
    EXPECT_EQ(check.Attempts(), 1);
    world.Frame(0.2);
    EXPECT_EQ(check.Attempts(), 2);
    EXPECT_TRUE(warnings.shown.empty());
}

}  // namespace
}  // namespace match
