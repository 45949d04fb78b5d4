// `client --window` on a virtual display (scripts/window.sh: Xvfb, the devserver, a one-player
// match of 100 ticks), and the screenshot the client took of its real window. Skipped where
// Xvfb is not installed. Every case's new accounts start past the beginner guide's stage
// (--guide-finished), playing it took minutes of each, except the one case about it, where the
// person plays it at the window; the person's whole run at the window (scripts/person-run.sh)
// plays it too.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/MatchRecord.h"
#include "battle/characters/InputRecord.h"
#include "platform/window/Png.h"
#include "sim/input/SyncedData.h"
#include "core/DevBuild.h"
#include "server/devserver/gameserver/AccountStore.h"
#include "server/devserver/gameserver/OrderDesk.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/SqlQuery.h"
#include "common/TreePaths.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The checkout the scripts run from.
std::string SourceRoot() {
    const char* source = std::getenv("GAME_SOURCE_DIR");
    return source ? source : ".";
}

// A file of tests/app/data, quoted for the shell.
std::string DataFile(const std::string& name) { return "'" + SourceRoot() + "/tests/app/data/" + name + "'"; }

// Why the scripted window cases cannot run here; empty when they can.
std::string ScriptedWindowSkipReason() {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return "no Xvfb on this machine";
#if !GAME_DEV_BUILD
    return "the scripted window input is a developer-build option";
#else
    return {};
#endif
}

// An empty output folder of the case's own.
fs::path FreshOut(const std::string& name) {
    const fs::path out = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(out);
    return out;
}

// `bash scripts/SCRIPT --bin BUILD --out OUT ARGS`, all it prints in OUT.log.
std::string ScriptCommand(const std::string& script, const fs::path& out, const std::string& args) {
    return "bash '" + SourceRoot() + "/scripts/" + script + "' --bin '" + tree_paths::BuildDir() + "' --out '" + out.string() + "' " + args + " > '" +
           out.string() + ".log' 2>&1";
}

// Two clients over the devserver, past the guide (scripts/match.sh).
std::string MatchCommand(const fs::path& out, const std::string& args) { return ScriptCommand("match.sh", out, "--guide-finished " + args); }

// A person alone at the window, past the guide, pressing what the input script says
// (scripts/window.sh --person); `windowArgs` go to the script, `clientArgs` to the client.
std::string PersonCommand(const fs::path& out, const std::string& windowArgs, int timeout, const std::string& script,
                          const std::string& clientArgs = "") {
    return ScriptCommand("window.sh", out,
                         "--person --virtual-display --guide-finished " + windowArgs + " -- --timeout " + std::to_string(timeout) +
                             " --input-script " + DataFile(script) + clientArgs);
}

// The client's option that writes its screens into the case's folder.
std::string ScreensOption(const fs::path& out) { return " --screens '" + (out / "screens").string() + "'"; }
// Each named picture of the run was taken.
void ExpectShots(const fs::path& out, std::initializer_list<const char*> shots) {
    for (const char* shot : shots) EXPECT_TRUE(fs::exists(out / "screens" / (std::string(shot) + ".png"))) << shot;
}

std::string LogOf(const fs::path& out) { return Read(out.string() + ".log"); }

// The shell command's exit code; -1 when it did not exit.
int ExitCode(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the command; a failure shows the script's log and the case's outputs `shown`.
::testing::AssertionResult Ran(const std::string& command, const fs::path& out, std::initializer_list<const char*> shown) {
    const int code = ExitCode(command);
    if (code == 0) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "exit code " << code << "\n" << LogOf(out);
    for (const char* name : shown) failure << Read(out / name);
    return failure;
}

// The case's folder and log, once it is over.
void Clean(const fs::path& out) {
    fs::remove_all(out);
    fs::remove(out.string() + ".log");
}

// The inputs of the client's own player in its replay, in tick order.
std::vector<sim::InputData> LocalInputs(const MatchRecord& record) {
    std::vector<sim::InputData> inputs;
    for (const auto& session : record.sessions) {
        for (const auto& tick : session.ticks) {
            for (const auto& bytes : tick.records) {
                sim::SyncedData data;
                std::size_t offset = 0;
                if (!data.DecodeStored(bytes, offset)) {
                    ADD_FAILURE() << "a record of tick " << tick.tick << " does not decode";
                    continue;
                }
                if (data.OwnerId() == record.localId) inputs.push_back(data.inputData);
            }
        }
    }
    return inputs;
}

// Nobody pressed the person's screens for it: no bot at the login panel nor at the join popup.
void ExpectThePersonPressedItsScreens(const std::string& person) {
    EXPECT_EQ(person.find("login screen: "), std::string::npos) << person;
    EXPECT_EQ(person.find("typed into the join popup"), std::string::npos) << person;
}

int Count(const engine::Texture& t, std::uint32_t rgba, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += t.Pixel(x, y) == rgba ? 1 : 0;
    }
    return n;
}

// Pixels of a rectangle whose red, green and blue are all at least `floor` (text blended over bars).
int CountBright(const engine::Texture& t, std::uint32_t floor, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = t.Pixel(x, y);
            n += ((p >> 24) & 0xFFu) >= floor && ((p >> 16) & 0xFFu) >= floor && ((p >> 8) & 0xFFu) >= floor ? 1 : 0;
        }
    }
    return n;
}

// The content of the bundles, and `--tables` (the loose assets folder, no bundles: it once
// aborted on a world without an asset store): the same match to its end and the same picture.
// Each run is the login, the lobby and the battle.
TEST(WindowProcess, ClientWindowDrawsTheBattle) {
    const std::string source = SourceRoot();
    const struct {
        const char* name;
        std::string clientArgs;
    } cases[] = {
        {"bundles", ""},
        {"loose tables", " -- --tables '" + fs::absolute(source + "/assets/Config").string() + "'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = FreshOut(std::string("window_test_") + (c.clientArgs.empty() ? "bundles" : "tables"));
        const int code = ExitCode(ScriptCommand("window.sh", out, "--guide-finished" + c.clientArgs));
        if (code == 77) GTEST_SKIP() << "no Xvfb on this machine";
        ASSERT_EQ(code, 0) << LogOf(out) << Read(out / "client.err");
        const std::string printed = Read(out / "client.out");
        EXPECT_NE(printed.find("final 100 "), std::string::npos) << printed;
        EXPECT_NE(printed.find("settlement confirmed"), std::string::npos) << printed;
        EXPECT_EQ(Read(out / "client.err").find("no asset store"), std::string::npos) << Read(out / "client.err");

        const auto shot = engine::LoadPng((out / "window.png").string());
        ASSERT_EQ(shot->Width(), 960);
        ASSERT_EQ(shot->Height(), 540);
        // The scene covers the window (the floor's tiles from the built atlases, which the loose
        // run lays over its folder too, not the arena's dark background) and the white numbers of
        // the HUD's status block stand at the top left (the heroes are pictures of the character
        // atlas, drawn where the camera follows).
        const int black = Count(*shot, 0x000000FFu, 0, 0, 960, 540);
        EXPECT_LT(black, 960 * 540 / 10);
        EXPECT_LT(Count(*shot, 0x171C29FFu, 0, 0, 960, 540), 960 * 540 / 10);
        EXPECT_GT(CountBright(*shot, 0xD0u, 0, 30, 140, 100), 60);
        if (HasFailure()) continue;
        Clean(out);
    }
}

// A person at the window: a scripted SDL event sequence (keys, mouse motion and buttons pushed
// into SDL's queue) plays the first client's hero in a two-player match over the devserver;
// the second client is a headless bot. The peers agree on every hash and checksum (match.sh),
// and the first client's own input records, as its replay keeps them, walk right, walk up and
// press Button1 (the fire button) more than once.
TEST(WindowProcess, ScriptedWindowInputMovesTheHeroAndFiresAndThePeersAgree) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_input_test");
    ASSERT_TRUE(Ran(MatchCommand(out, "--ticks 600 --record --window-input " + DataFile("window-input.txt")), out, {"alice.err"}));
    EXPECT_NE(LogOf(out).find("the peers agree"), std::string::npos);

    std::string error;
    const auto record = MatchRecord::ReadFile((out / "alice.replay").string(), error);
    ASSERT_TRUE(record) << error;
    bool right = false, up = false;
    std::set<int> presses;
    for (const sim::InputData& input : LocalInputs(*record)) {
        if (input.HasTDVector2(battle::InputKey::CharacterMoveKey)) {
            const auto move = input.GetTDVector2(battle::InputKey::CharacterMoveKey);
            right = right || (move.x > sim::FP::Zero && move.y == sim::FP::Zero);
            up = up || (move.y > sim::FP::Zero && move.x == sim::FP::Zero);
        }
        if (input.HasByte(battle::InputKey::ButtonIndex1)) presses.insert(input.GetByte(battle::InputKey::ButtonIndex1));
    }
    EXPECT_TRUE(right) << "the D key walks right";
    EXPECT_TRUE(up) << "the W key walks up";
    presses.erase(battle::kNoPressIndex);
    EXPECT_GE(presses.size(), 2U) << "the mouse button and left Ctrl each press fire";
    Clean(out);
}

// The same with the HUD's on-screen controls by mouse: the joystick walks the hero right and the
// attack button fires, through the touch device into the first client's records, and the peers
// (one with the HUD, one headless) agree on every hash and checksum.
TEST(WindowProcess, OnScreenControlsByMouseMoveTheHeroAndFireAndThePeersAgree) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_hud_test");
    ASSERT_TRUE(Ran(MatchCommand(out, "--ticks 600 --record --window-input " + DataFile("window-hud-input.txt")), out, {"alice.err"}));
    EXPECT_NE(LogOf(out).find("the peers agree"), std::string::npos);

    std::string error;
    const auto record = MatchRecord::ReadFile((out / "alice.replay").string(), error);
    ASSERT_TRUE(record) << error;
    bool right = false;
    std::set<int> presses;
    for (const sim::InputData& input : LocalInputs(*record)) {
        if (input.HasTDVector2(battle::InputKey::CharacterMoveKey)) {
            const auto move = input.GetTDVector2(battle::InputKey::CharacterMoveKey);
            // The press lands within a pixel of the joystick's centre: a sliver of vertical.
            right = right || (move.x > sim::FP::Zero && move.x > sim::FP::Abs(move.y) * sim::FP(20));
        }
        if (input.HasByte(battle::InputKey::ButtonIndex1)) presses.insert(input.GetByte(battle::InputKey::ButtonIndex1));
    }
    EXPECT_TRUE(right) << "the joystick walks right";
    presses.erase(battle::kNoPressIndex);
    // Each tap advances the counter by one: the press on the HUD did not also reach the mouse's
    // fire button.
    EXPECT_EQ(presses, (std::set<int>{1, 2})) << "two taps on the attack button";
    Clean(out);
}

// The takeover mind of a player at each printed tick of a client's output ("skills TICK player N
// mind TREE", "-" for none).
std::map<int, std::string> MindOf(const std::string& played, const std::string& player) {
    std::map<int, std::string> out;
    std::istringstream lines(played);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string head, word, id, mind, tree;
        int tick = 0;
        if ((words >> head >> tick >> word >> id >> mind >> tree) && head == "skills" && id == player && mind == "mind") out[tick] = tree;
    }
    return out;
}

// The actor a client joined its room as ("joined ROOM actor N").
std::string ActorOf(const std::string& played) {
    const std::size_t at = played.find("\njoined ");
    if (at == std::string::npos) return {};
    std::istringstream words(played.substr(at + 1));
    std::string joined, room, actor, id;
    return (words >> joined >> room >> actor >> id) && actor == "actor" ? id : std::string();
}

// A person at the second client's window, no bot pressing its screens: the scripted clicks and
// typing (tests/app/data/window-join-input.txt) press the login panel's guest button, the lobby
// HUD's join button, type the first client's room code into the join popup and search; the popup
// moves the person into that room. Then the client is cut off (killed at tick 50) for longer than
// the takeover's five seconds: the room marks it away and the peer that stayed plays its hero by
// the offline tree until the person is back. Started again, the window shows the welcome panel of
// a device that logged in before, whose start the person presses (window-rejoin-input.txt); the
// client goes back into its room as the same actor, catches up and gets its hero back. Both
// peers see the same mind at every printed tick, agree on every state and are settled (match.sh).
TEST(WindowProcess, APersonJoinsTheBotsRoomByTypingItsCodeAndCutOffPastTheTakeoverGetsTheHeroBack) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_person_test");
    ASSERT_TRUE(Ran(MatchCommand(out, "--ticks 2400 --print-every 25 --kill-at 50 --away 16 --room window-join --window-joiner " +
                                          DataFile("window-join-input.txt") + " --window-rejoin " + DataFile("window-rejoin-input.txt")),
                    out, {"bob.err", "bob.2.err"}));
    const std::string person = Read(out / "bob.err") + Read(out / "bob.2.err");
    EXPECT_NE(LogOf(out).find("the peers agree"), std::string::npos);
    // The person pressed the login panel, the welcome panel and the lobby, the client did not, and
    // the join took the person into the first client's match.
    ExpectThePersonPressedItsScreens(person);
    const std::string before = Read(out / "bob.out");
    const std::string again = Read(out / "bob.2.out");
    const std::string stayed = Read(out / "alice.out");
    EXPECT_NE(before.find("joined window-join "), std::string::npos) << before;
    const std::string away = ActorOf(before);
    ASSERT_FALSE(away.empty()) << before;
    EXPECT_EQ(ActorOf(again), away) << "back in its own place: " << again;
    // The away hero's mind as the peer that stayed saw it: the offline tree some seconds after the
    // cut, then the person's again.
    const std::string offlineTree = "Assets.Resources.AITree.PlayerAITree.OfflinePlayerAITree.asset";
    const std::map<int, std::string> minds = MindOf(stayed, away);
    int firstTaken = -1, lastTaken = -1, backAfter = -1;
    for (const auto& [tick, mind] : minds) {
        if (mind == offlineTree) {
            if (firstTaken < 0) firstTaken = tick;
            lastTaken = tick;
        } else if (mind == "-" && lastTaken >= 0 && backAfter < 0) {
            backAfter = tick;
        }
    }
    EXPECT_GT(firstTaken, 50 + 250) << "the room's notice, a second offline, then five seconds: " << stayed;
    EXPECT_GT(lastTaken, firstTaken) << stayed;
    EXPECT_GT(backAfter, lastTaken) << "given back once the person is active again: " << stayed;
    // The client that came back went through the same minds on its own hero.
    int compared = 0;
    for (const auto& [tick, mind] : MindOf(again, away)) {
        const auto it = minds.find(tick);
        if (it == minds.end()) continue;
        EXPECT_EQ(mind, it->second) << "tick " << tick;
        ++compared;
    }
    EXPECT_GT(compared, 0) << again;
    EXPECT_NE(again.find("final 2400 "), std::string::npos) << again;
    Clean(out);
}

// Two persons at two windows, no bot pressing either's screens (scripts/match.sh --person-host):
// the first logs in and opens the game-type choice with the lobby's start; it only looks at it,
// and the adventure map's begin, which no button of the choice offers, opens its room, whose code
// (made as the room was) its join popup shows (tests/app/data/window-host-input.txt). The second
// is told that code and types it into its own join popup (window-join-input.txt's "{room}"): both
// are in the room, are matched into one adventure room, fight there, agree on every state and are
// settled.
TEST(WindowProcess, TwoPersonsMeetInTheRoomTheFirstOpenedFromTheChoiceByTheCodeItsJoinPopupShows) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_person_host");
    ASSERT_TRUE(Ran(MatchCommand(out, "--ticks 600 --adventure --person-host " + DataFile("window-host-input.txt") + " --window-joiner " +
                                          DataFile("window-join-input.txt") + ScreensOption(out)),
                    out, {"alice.err", "bob.err"}));
    EXPECT_NE(LogOf(out).find("the peers agree"), std::string::npos) << LogOf(out);
    const std::string host = Read(out / "alice.err");
    const std::string person = Read(out / "bob.err");
    ExpectThePersonPressedItsScreens(host);
    ExpectThePersonPressedItsScreens(person);
    EXPECT_NE(host.find("lobby: the game-type choice opened; the adventure map's begin taken for the script"), std::string::npos) << host;
    // The room's code is the first person's own (a new GUID), not the run's name.
    const std::string inRoom = "lobby: in the room ";
    const auto at = host.find(inRoom);
    ASSERT_NE(at, std::string::npos) << host;
    const std::string code = host.substr(at + inRoom.size(), host.find('\n', at) - at - inRoom.size());
    EXPECT_EQ(code.size(), 36u) << code;
    EXPECT_EQ(code.find("match-"), std::string::npos) << code;
    EXPECT_NE(Read(out / "bob-input.txt").find("130 text " + code + "\n"), std::string::npos);
    EXPECT_NE(person.find(inRoom + code + "\n"), std::string::npos) << person;
    // Both were matched into the same room, of the adventure map.
    const std::string matched = "lobby: matched into ";
    const auto hostMatched = host.find(matched);
    const auto personMatched = person.find(matched);
    ASSERT_NE(hostMatched, std::string::npos) << host;
    ASSERT_NE(personMatched, std::string::npos) << person;
    EXPECT_EQ(host.substr(hostMatched, host.find('\n', hostMatched) - hostMatched),
              person.substr(personMatched, person.find('\n', personMatched) - personMatched));
    EXPECT_NE(host.find("for game type 0 difficulty 0"), std::string::npos) << host;
    EXPECT_TRUE(fs::exists(out / "screens" / "host" / "room-code.png"));
    EXPECT_TRUE(fs::exists(out / "screens" / "host" / "mode-choice.png"));
    for (const char* stem : {"alice.out", "bob.out"}) {
        const std::string played = Read(out / stem);
        EXPECT_NE(played.find("final 600 "), std::string::npos) << stem << "\n" << played;
        EXPECT_NE(played.find("\nsettled "), std::string::npos) << stem << "\n" << played;
    }
    Clean(out);
}

// A new guest at the joining window plays its first level, Grass_Level_1 with its star chest
// (tests/app/data/window-star-tour-input.txt): for an account that never had a star the guide
// overlay's star tour speaks its line over the chest, which the script waits for and pictures;
// an account given stars (the devserver's --stars) meets the chest without it, and the script is
// left waiting for the overlay when the run ends. The run is the same either way: the peers agree.
TEST(WindowProcess, ANewGuestsFirstStarChestOpensTheStarTourUnlessTheAccountHoldsStars) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* name;
        const char* args;
        bool tour;
    };
    const Case cases[] = {{"new", "", true}, {"given stars", " --stars 20", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = FreshOut("window_star_tour");
        ASSERT_TRUE(Ran(MatchCommand(out, std::string("--levels Grass_Level_1 --ticks 800 --room star-tour") + c.args + " --window-joiner " +
                                              DataFile("window-star-tour-input.txt")),
                        out, {"bob.err"}));
        const std::string person = Read(out / "bob.err");
        ExpectThePersonPressedItsScreens(person);
        EXPECT_NE(person.find("the heroes arrived in Grass_Level_1"), std::string::npos) << person;
        const std::size_t ended = person.find("client: input script ended at battle");
        if (c.tour) {
            EXPECT_EQ(ended, std::string::npos) << "the star tour's line was pictured" << person;
        } else {
            ASSERT_NE(ended, std::string::npos) << person;
            EXPECT_NE(person.find("GuideNotification", ended), std::string::npos) << person;
        }
        EXPECT_NE(LogOf(out).find("the peers agree"), std::string::npos) << LogOf(out);
        Clean(out);
    }
}

// A person whose e-mail login is refused stays at the login screen: the reason, the game server's
// own, stands on the login panel, the client goes on, and the person's next login (the guest
// button, tests/app/data/window-refused-input.txt) takes it into the run as before.
TEST(WindowProcess, APersonWhoseLoginIsRefusedSeesWhyAndLogsInAgain) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_refused_test");
    ASSERT_TRUE(Ran(MatchCommand(out, "--ticks 300 --room window-join --window-joiner " + DataFile("window-refused-input.txt")), out,
                    {"bob.err"}));
    const std::string person = Read(out / "bob.err");
    const std::string played = Read(out / "bob.out");
    EXPECT_NE(played.find("login refused 邮箱或密码错误"), std::string::npos) << played << person;
    EXPECT_EQ(played.find("token校验失败"), std::string::npos) << played;
    EXPECT_NE(played.find("joined window-join "), std::string::npos) << played;
    EXPECT_NE(played.find("final 300 "), std::string::npos) << played;
    Clean(out);
}

// A new guest alone at the window (scripts/window.sh --person --virtual-display, the devserver
// matching a room of one), no bot pressing its screens: the scripted clicks log in, begin the
// prologue from the game-type choice (the only page a new account has), which the person plays
// (the bot takes none of its card packages; the person walks its hero into the gate), and open a
// room from the choice once back in the lobby. In the waiting room the person, its master,
// either presses the start strip's start and the start panel's enter
// (tests/app/data/window-solo-input.txt: the run starts, plays to its 100th tick and is settled),
// or the battle HUD's settings button and the settings window's leave (window-leave-input.txt:
// the room is left and the lobby shows again, where Escape ends the client).
TEST(WindowProcess, APersonAloneOpensARoomFromTheChoiceAndStartsTheRunOrLeavesTheWaitingRoom) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* name;
        const char* script;
        std::vector<std::string> played;     // lines of its output it holds
        std::vector<std::string> notPlayed;  // and does not
    };
    const Case cases[] = {
        {"starts", "window-solo-input.txt", {"start countdown sent", "final 100 ", "\nsettled "}, {"left the waiting room"}},
        {"leaves", "window-leave-input.txt", {"left the waiting room", "\nback to the lobby"}, {"start countdown sent", "\nfinal "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = FreshOut(std::string("window_solo_") + c.name);
        ASSERT_TRUE(Ran(PersonCommand(out, "--ticks 100", 480, c.script), out, {"client.err"}));
        const std::string person = Read(out / "client.err");
        EXPECT_EQ(person.find("login screen: "), std::string::npos) << person;
        EXPECT_NE(person.find("prologue: passed"), std::string::npos) << person;
        EXPECT_NE(person.find("prologue: the hero's card packages: none"), std::string::npos) << person;
        EXPECT_NE(person.find("lobby: in the room "), std::string::npos) << person;
        EXPECT_EQ(person.find("the start strip's start and the start panel's enter pressed"), std::string::npos) << person;
        EXPECT_EQ(person.find("out of time"), std::string::npos) << person;
        // The login announcement stood over the lobby once (its aid pressed its close button), not
        // again when the lobby came back.
        const std::string closed = "lobby: the warning \"公告\" closed by its button";
        const auto once = person.find(closed);
        EXPECT_NE(once, std::string::npos) << person;
        EXPECT_EQ(person.find(closed, once + 1), std::string::npos) << person;
        const std::string played = Read(out / "client.out");
        for (const std::string& line : c.played) EXPECT_NE(played.find(line), std::string::npos) << line << "\n" << played;
        for (const std::string& line : c.notPlayed) EXPECT_EQ(played.find(line), std::string::npos) << line << "\n" << played;
        Clean(out);
    }
}

// The hall panels the window reported shown and hidden ("client: X shown in the lobby"), in order.
std::vector<std::string> LobbyPanelChanges(const std::string& person) {
    std::vector<std::string> panels;
    std::istringstream lines(person);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("client: ", 0) == 0 && line.size() > 13 && line.compare(line.size() - 13, 13, " in the lobby") == 0) {
            panels.push_back(line.substr(8, line.size() - 8 - 13));
        }
    }
    return panels;
}

// The account the client logged in as: its first line names it ("account UID name ...").
std::string AccountOf(const fs::path& out) {
    std::istringstream said(Read(out / "client.out"));
    std::string word, uid;
    return (said >> word >> uid) && word == "account" ? uid : std::string();
}

// A new guest alone at the window walks the lobby hall's hero to its NPCs
// (tests/app/data/window-hall-input.txt), each walk held until the NPC asks: the smith's first
// answer (Left Alt) opens the forging panel, which its close button closes; walked by the
// on-screen joystick to the alchemist, the pad's first choice button opens the potion refining
// (the window reports each hall panel shown and hidden). The hall's two pets, the wolf and the
// owl, stand dressed by their object-template rows: an undressed one logs its zero size and stays
// out of the broadphase.
TEST(WindowProcess, APersonWalksTheHallToTheSmithAndTheAlchemistAndAnswersOpenTheirPanels) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_hall");
    ASSERT_TRUE(Ran(PersonCommand(out, "", 480, "window-hall-input.txt"), out, {"client.err"}));
    const std::string person = Read(out / "client.err");
    const std::vector<std::string> panels = LobbyPanelChanges(person);
    EXPECT_EQ(panels, (std::vector<std::string>{"NewForgingNotification shown", "NewForgingNotification hidden",
                                                "NewForgingPotionNotification shown"}))
        << person;
    EXPECT_NE(person.find("lobby hall Demo_ClientLobby"), std::string::npos) << person;
    EXPECT_EQ(person.find("FastPhysicsItem.size"), std::string::npos) << person;
    EXPECT_EQ(person.find("out of time"), std::string::npos) << "Escape in the lobby ended it" << person;
    Clean(out);
}

// A new guest at a 4:3 window (tests/app/data/window-hall-4x3-input.txt), where the hall's camera
// shows less of its width and the HUD matches the window's width: the lobby's picture has no
// screen-check finding, so every hall talker stands inside the window and clear of the HUD's
// controls as the hero arrives.
TEST(WindowProcess, AtA4To3WindowEveryHallTalkerStandsInTheWindowClearOfTheHud) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_hall_4x3");
    ASSERT_TRUE(Ran(PersonCommand(out, "", 240, "window-hall-4x3-input.txt", ScreensOption(out) + " --window-size 1024x768"), out,
                    {"client.err"}));
    ExpectShots(out, {"lobby"});
    EXPECT_EQ(Read(out / "screens" / "screen-check.txt"), "");
    Clean(out);
}

// The hall's own hero as the window reported it ("client: the hall's hero is X"), in order.
std::vector<std::string> HallHeroes(const std::string& person) {
    std::vector<std::string> heroes;
    std::istringstream lines(person);
    const std::string said = "client: the hall's hero is ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(said, 0) == 0) heroes.push_back(line.substr(said.size()));
    }
    return heroes;
}

// A new guest alone at the window walks the hall's hero onto the bowman's statue
// (tests/app/data/window-statue-input.txt): the statue of a hero it does not own opens the hero
// window on him once, whose unlock the game server grants; the hero made again as the window
// closes walks off the statue and back onto it, and the statue swaps in the bowman, who walks
// on. The account owns the bowman on the game server, the client keeps him as its chosen hero,
// and no picture has a screen-check finding.
TEST(WindowProcess, APersonWalksTheHallHeroOntoAStatueItUnlockedAndTheStatueSwapsTheHero) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_statue");
    ASSERT_TRUE(Ran(PersonCommand(out, "", 480, "window-statue-input.txt", ScreensOption(out)), out, {"client.err"}));
    const std::string person = Read(out / "client.err");
    EXPECT_EQ(HallHeroes(person), (std::vector<std::string>{"BloodMage", "Bowman"})) << person;
    EXPECT_EQ(person.find("out of time"), std::string::npos) << "Escape in the lobby ended it" << person;
    ExpectShots(out, {"statue-before", "statue-after", "statue-walked"});
    EXPECT_EQ(Read(out / "screens" / "screen-check.txt"), "");
    const std::string uid = AccountOf(out);
    ASSERT_FALSE(uid.empty()) << Read(out / "client.out");
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    gameserver::PlayerLedger ledger(store);
    EXPECT_EQ(ledger.HeroLevel(uid, 1), 0) << "the bowman unlocked";
    EXPECT_EQ(ledger.Balance(uid, 0), 100) << "for nothing";
    // The chosen hero is the client's own setting, per account: the game server keeps none.
    const std::string prefs = Read(out / "client-player" / "PlayerPrefs.json");
    const std::size_t chosen = prefs.find("\"UserChooseHero" + uid + "\"");
    ASSERT_NE(chosen, std::string::npos) << prefs;
    EXPECT_NE(prefs.substr(chosen, prefs.find('}', chosen) - chosen).find("\"Bowman\""), std::string::npos) << prefs;
    Clean(out);
}

// A new guest holding the training room's unlock walks to the trainer Aragorn and takes his first
// answer (tests/app/data/window-training-input.txt): the lobby's room front-end opens a room of
// game type 0 at difficulty 1, which the game server matches, and the client goes at once into
// the training ground, no waiting room between. There the person arms the HUD's damage test and
// fires at the dummies: the test's clock runs from the first hit counted (the script waits for its
// "running" hint) and the damage is pictured; the settings window's leave settles nothing and
// leads back to the lobby.
TEST(WindowProcess, APersonAsksTheTrainerForTheTrainingGroundHitsItsDummiesAndLeavesToTheLobby) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_training");
    ASSERT_TRUE(Ran(PersonCommand(out, "--training-unlocked", 480, "window-training-input.txt", ScreensOption(out)), out,
                    {"client.err"}));
    const std::string person = Read(out / "client.err");
    EXPECT_NE(person.find("lobby: in the room "), std::string::npos) << person;
    EXPECT_NE(person.find(" for game type 0 difficulty 1\n"), std::string::npos) << person;
    EXPECT_NE(person.find("training ground TrainingRoom1\n"), std::string::npos) << person;
    EXPECT_NE(person.find("the heroes arrived in TrainingRoom1 (scene TrainingRoom1)"), std::string::npos) << person;
    EXPECT_EQ(person.find("waiting room "), std::string::npos) << person;
    EXPECT_EQ(person.find(" waited "), std::string::npos) << "the damage test counted no hit" << person;
    EXPECT_NE(person.find("input script ended at lobby"), std::string::npos) << person;
    const std::string played = Read(out / "client.out");
    EXPECT_NE(played.find(" through the settings window result none\n"), std::string::npos) << played;
    EXPECT_NE(played.find("\nback to the lobby"), std::string::npos) << played;
    EXPECT_EQ(played.find("\nsettled "), std::string::npos) << played;
    EXPECT_EQ(played.find("\nlevel "), std::string::npos) << played;
    ExpectShots(out, {"trainer", "training-ground", "training-damage", "training-leave"});
    Clean(out);
}

// A new guest alone at the window whose devserver ends (killed by its pid) once the lobby shows
// (tests/app/data/window-offline-input.txt): the lost connection's warning stands over the lobby
// in the window's language while the client tries to reconnect, attempt after attempt, and its
// picture is written; Escape ends the client. What the lobby sends meanwhile is logged as dropped.
TEST(WindowProcess, APersonWhoseServerGoesAwayInTheLobbySeesTheReconnectWarning) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_offline");
    const std::string run = PersonCommand(out, "", 480, "window-offline-input.txt", ScreensOption(out));
    // The run in the background; its devserver ended alone, once the lobby's picture was taken.
    const std::string err = "'" + (out / "client.err").string() + "'";
    const std::string pid = "'" + (out / "devserver.pid").string() + "'";
    const std::string command = "( " + run + " ) & run=$!; for i in $(seq 1200); do grep -q '^client: screen lobby$' " + err +
                                " 2>/dev/null && break; kill -0 $run 2>/dev/null || break; sleep 0.25; done; kill -0 $run 2>/dev/null && kill $(cat " +
                                pid + "); wait $run";
    ASSERT_TRUE(Ran(command, out, {"client.err"}));
    const std::string person = Read(out / "client.err");
    EXPECT_NE(person.find("the connection to the server was lost in the lobby; reconnecting"), std::string::npos) << person;
    EXPECT_EQ(person.find("reconnected in the"), std::string::npos) << person;
    EXPECT_TRUE(fs::exists(out / "screens" / "offline.png"));
    EXPECT_EQ(person.find("out of time"), std::string::npos) << "Escape in the lobby ended it" << person;
    EXPECT_NE(LogOf(out).find("window.sh: the devserver ended before the client did"), std::string::npos) << LogOf(out);
    Clean(out);
}

// A new guest wearing the wolf (the devserver's --pet-worn) looks at the hall
// (tests/app/data/window-pet-input.txt): the hero stands with its wolf, walks left and stands
// again with the wolf behind it; the two pictures are written.
TEST(WindowProcess, APersonWearingTheWolfSeesItBesideTheHeroInTheHallAndFollowingItsWalk) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_pet");
    ASSERT_TRUE(Ran(PersonCommand(out, "--pet-worn Wolf", 480, "window-pet-input.txt", ScreensOption(out)), out, {"client.err"}));
    const std::string person = Read(out / "client.err");
    EXPECT_TRUE(fs::exists(out / "screens" / "pet.png"));
    EXPECT_TRUE(fs::exists(out / "screens" / "pet-walked.png"));
    EXPECT_EQ(person.find("out of time"), std::string::npos) << "Escape in the lobby ended it" << person;
    Clean(out);
}

// A new guest with more mails than the mail list's view holds (the devserver's --extra-mails)
// drags the list to its end and presses the last mail (tests/app/data/window-mail-scroll-input.txt);
// the pictures of the list at its top, dragged, at its end and with the last mail open are written.
TEST(WindowProcess, APersonDragsALongMailListToItsLastMailAndOpensIt) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_mail_scroll");
    ASSERT_TRUE(Ran(PersonCommand(out, "--extra-mails 12", 480, "window-mail-scroll-input.txt", ScreensOption(out)), out, {"client.err"}));
    const std::string person = Read(out / "client.err");
    ExpectShots(out, {"mail-list", "mail-dragged", "mail-end", "mail-last"});
    EXPECT_EQ(person.find("out of time"), std::string::npos) << "Escape in the lobby ended it" << person;
    Clean(out);
}

// A new guest whose last two mails are longer than the detail's views (the devserver's
// --extra-mails) drags a long text body and a body with ten rewards to their ends, turns the wheel
// over the reward row and drags it to its last cell (tests/app/data/window-mail-body-input.txt);
// the pictures are written.
TEST(WindowProcess, APersonScrollsALongMailBodyAndItsRewardRow) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_mail_body");
    ASSERT_TRUE(Ran(PersonCommand(out, "--extra-mails 12", 480, "window-mail-body-input.txt", ScreensOption(out)), out, {"client.err"}));
    const std::string person = Read(out / "client.err");
    ExpectShots(out, {"body-top", "body-end", "gifts-top", "gifts-body-end", "gifts-row-wheeled", "gifts-row-end", "body-again"});
    EXPECT_EQ(person.find("out of time"), std::string::npos) << "Escape in the lobby ended it" << person;
    Clean(out);
}

// A new guest plays the beginner guide's stage with the window's own mouse and keys
// (tests/app/data/window-guide-input.txt): the film skipped, the skip popup entered, every
// lesson's tap, the walks to the guide bottles (one back to a bottle taken up, over at once) and
// the fights; the stage reaches each of its steps and its ending leads to the lobby; the person,
// not the bot, plays it.
TEST(WindowProcess, APersonPlaysTheGuideStageWithTheWindowsInputThroughEveryLessonToTheLobby) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_guide_stage");
    ASSERT_TRUE(Ran(ScriptCommand("window.sh", out,
                                  "--person --virtual-display -- --timeout 600 --input-script " + DataFile("window-guide-input.txt") +
                                      ScreensOption(out)),
                    out, {"client.err"}));
    const std::string person = Read(out / "client.err");
    ExpectShots(out, {"guide-stage", "guide-skip-popup", "guide-move-lesson", "guide-bag-lesson", "guide-health-lesson",
                      "guide-card-lesson", "lobby"});
    // The film's skip, Alice, the card box's line and bottle, the boss, the ending and its fade.
    std::size_t from = 0;
    for (const char* step : {"0", "4", "6", "7", "8", "9", "10"}) {
        const std::size_t at = person.find("guide: BeginnerGuideStage1 step " + std::string(step) + " at", from);
        ASSERT_NE(at, std::string::npos) << "step " << step << " in order\n" << person;
        from = at;
    }
    EXPECT_NE(person.find("guide: BeginnerGuideStage1 -> Lobby"), std::string::npos) << person;
    EXPECT_NE(person.find("guide: BeginnerGuideStage1 begun, the person at the window plays it"), std::string::npos) << person;
    EXPECT_NE(person.find("client: the person fights"), std::string::npos) << person;
    EXPECT_NE(person.find("client: no GuideBagBottle left to walk to: it was taken up before"), std::string::npos) << person;
    // The boss was gone after wherever it waited, not left to come into sight; on a slow machine
    // the person's fight may have felled it before the script's hunt began.
    EXPECT_TRUE(person.find("client: the person hunted every BeginnerGuide_FinalBossUlner_2 down") != std::string::npos ||
                person.find("client: no BeginnerGuide_FinalBossUlner_2 lived to hunt") != std::string::npos)
        << person;
    EXPECT_EQ(person.find("input script line"), std::string::npos) << "every step of the script came" << person;
    EXPECT_EQ(person.find("out of time"), std::string::npos) << "Escape in the lobby ended it" << person;
    Clean(out);
}

// A developer at an English client's window (tests/app/data/window-dev-english-input.txt) reads
// the developer login, hub and room and the room's more settings popup in English, and the
// screens' pictures are written.
TEST(WindowProcess, ADeveloperReadsTheDeveloperScreensInTheLanguageChosen) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_dev_english");
    ASSERT_TRUE(Ran(PersonCommand(out, "--developer", 480, "window-dev-english-input.txt", " --language English" + ScreensOption(out)), out,
                    {"client.err"}));
    const std::string person = Read(out / "client.err");
    for (const char* screen : {"dev-login", "dev-main", "dev-room", "dev-room-more"}) {
        EXPECT_TRUE(fs::exists(out / "screens" / (std::string(screen) + ".png"))) << screen;
    }
    EXPECT_EQ(person.find("out of time"), std::string::npos) << "Escape in the room ended it" << person;
    Clean(out);
}

// A new guest of the demo server makes things in the hall with what a new account holds, each
// confirmed request waiting for the game server's success toast before its panel closes itself:
// at the smith and the alchemist, the pistol and a healing potion, paid with the 20 stars of the
// devserver's --stars (tests/app/data/window-forge-input.txt); or the spear, paged to on the smithy's second page of
// weapon kinds (tests/app/data/window-forge-page-input.txt), its shots both pages, the toast,
// the hall with the spear at the hero's feet and the hero holding it, taken by the interaction
// (the smithy does not open again).
TEST(WindowProcess, APersonForgesInTheHallWithWhatANewAccountHolds) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* script;
        const char* windowArgs;
        std::vector<std::string> panels;
        std::vector<std::string> shots;
    };
    const Case cases[] = {
        {"window-forge-input.txt", "--stars 20",
         {"NewForgingNotification shown", "NewForgingNotification hidden", "NewForgingPotionNotification shown",
          "NewForgingPotionNotification hidden"},
         {"forge", "refine"}},
        {"window-forge-page-input.txt", "",
         {"NewForgingNotification shown", "NewForgingNotification hidden"},
         {"forge-first", "forge-second", "forged-spear", "spear-lying", "spear-worn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const fs::path out = FreshOut("window_forge");
        ASSERT_TRUE(Ran(PersonCommand(out, c.windowArgs, 480, c.script, ScreensOption(out)), out, {"client.err"}));
        const std::string person = Read(out / "client.err");
        EXPECT_EQ(LobbyPanelChanges(person), c.panels) << person;
        for (const std::string& shot : c.shots) EXPECT_TRUE(fs::exists(out / "screens" / (shot + ".png"))) << shot;
        Clean(out);
    }
}

// A new guest at the rank that opens the forging shop buys the shotgun's drawing there and finds
// the shotgun's recipe open at the smith (tests/app/data/window-drawing-input.txt): the reveal
// names the drawing, and the game server holds it with the price taken.
TEST(WindowProcess, APersonBuysTheShotgunsDrawingInTheForgingShopAndTheSmithOpensItsRecipe) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_drawing");
    ASSERT_TRUE(Ran(PersonCommand(out, "--factor-ready", 480, "window-drawing-input.txt", ScreensOption(out)), out, {"client.err"}));
    const std::string person = Read(out / "client.err");
    EXPECT_EQ(LobbyPanelChanges(person), (std::vector<std::string>{"NewStoreNotification shown", "NewStoreNotification hidden",
                                                                   "NewForgingNotification shown"}))
        << person;
    ExpectShots(out, {"forgingshop", "bought", "smithy"});
    const std::string uid = AccountOf(out);
    ASSERT_FALSE(uid.empty()) << Read(out / "client.out");
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    gameserver::PlayerLedger ledger(store);
    EXPECT_EQ(ledger.Balance(uid, 203), 1) << "the drawing is the account's";
    EXPECT_EQ(ledger.Balance(uid, 0), 50) << "its 50 diamonds taken from the starting 100";
    Clean(out);
}

// A new guest past the first rank adds a friend at the window (tests/app/data/window-friend-input.txt):
// the lobby's friend list shows the two friends a new account starts with, its add-friend popup
// takes the nick name of the demo's account that says yes at once, the reply is shown, and the
// list shows the new friend (the script's last wait); the game server holds it both ways.
TEST(WindowProcess, APersonAddsAFriendFromTheLobbysFriendListAndTheListShowsIt) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_friend");
    ASSERT_TRUE(Ran(PersonCommand(out, "--factor-ready", 480, "window-friend-input.txt", ScreensOption(out)), out, {"client.err"}));
    const std::string person = Read(out / "client.err");
    EXPECT_NE(person.find("lobby: the warning \"提示\" closed by its button"), std::string::npos) << "the request's reply shown" << person;
    ExpectShots(out, {"friends", "add-friend", "friend-added"});
    const std::string uid = AccountOf(out);
    ASSERT_FALSE(uid.empty()) << Read(out / "client.out");
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    EXPECT_TRUE(store.AreFriends(uid, "demo_lanlan"));
    EXPECT_TRUE(store.AreFriends("demo_lanlan", uid));
    EXPECT_EQ(store.Friends(uid).size(), 3U) << "the two starting friends and the new one";
    Clean(out);
}

// The lines of a screen's list of pressable controls ("X Y PATH") whose path holds the text.
std::size_t ControlsWith(const fs::path& list, const std::string& text) {
    std::istringstream lines(Read(list));
    std::size_t n = 0;
    for (std::string line; std::getline(lines, line);) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// A new guest with more friends than the lobby's friend list shows at once (the devserver's
// --extra-friends) scrolls it at the window (tests/app/data/window-friend-scroll-input.txt): the
// unfolded list offers the five friends its area holds, the wheel brings the last friend into the
// area, where its head opens its settings, and the list folds again; no picture shows anything out
// of place.
TEST(WindowProcess, APersonScrollsALongFriendListToItsLastFriend) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_friend_scroll");
    ASSERT_TRUE(Ran(PersonCommand(out, "--factor-ready --extra-friends 6", 480, "window-friend-scroll-input.txt", ScreensOption(out)), out,
                    {"client.err"}));
    ExpectShots(out, {"friends", "friends-scrolled", "friend-settings", "friends-folded"});
    const fs::path screens = out / "screens";
    EXPECT_EQ(ControlsWith(screens / "friends.controls.txt", "/FriendItem(Clone)/HeadIcon"), 5U) << Read(screens / "friends.controls.txt");
    EXPECT_EQ(ControlsWith(screens / "friend-settings.controls.txt", "/FriendItem(Clone)/DeleteBtn"), 1U)
        << "the last friend's settings open" << Read(screens / "friend-settings.controls.txt");
    EXPECT_EQ(Read(screens / "screen-check.txt"), "");
    Clean(out);
}

// The channel's pay pages the client opened in the run.
std::size_t PayPages(const std::string& played) {
    std::size_t pages = 0;
    for (std::size_t at = played.find("\nchannel pay page order "); at != std::string::npos;
         at = played.find("\nchannel pay page order ", at + 1)) {
        ++pages;
    }
    return pages;
}

// A new guest past the first rank buys the login poster's gift pack at the window
// (tests/app/data/window-buy-input.txt): the channel's pay page cancelled once gives the poster's
// buy button back, and paid the second time the reveal shows the pack's goods and the lobby its
// diamonds; the game server holds the cancelled order unpaid and the paid one granted, once. The
// lobby menu's rebate panel then opens, and its first row's claim is the account's.
TEST(WindowProcess, APersonPaysThePostersPackOnTheChannelsPageAfterCancellingItOnce) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_buy");
    ASSERT_TRUE(Ran(PersonCommand(out, "--factor-ready", 480, "window-buy-input.txt", ScreensOption(out)), out, {"client.err"}));
    const std::string played = Read(out / "client.out");
    EXPECT_EQ(PayPages(played), 2U) << played;
    ExpectShots(out, {"pay-page", "paid", "rebate", "rebate-claimed"});
    const std::string uid = AccountOf(out);
    ASSERT_FALSE(uid.empty()) << played;
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    constexpr int32_t kPosterPack = 1000000;
    EXPECT_EQ(gameserver::OrderDesk::Bought(store, uid, kPosterPack), 1) << "the cancelled order stays unpaid";
    EXPECT_EQ(gameserver::OrderDesk::Granted(store, uid, kPosterPack), 1);
    gameserver::PlayerLedger ledger(store);
    EXPECT_EQ(ledger.Balance(uid, 0), 180) << "the pack's 60 diamonds and its box's 20 over the starting 100, once";
    EXPECT_EQ(ledger.Balance(uid, 4), 50) << "its box's crystals";
    EXPECT_EQ(ledger.Balance(uid, 30), 0) << "the box is opened, not kept";
    EXPECT_EQ(ledger.Balance(uid, 1), 10) << "the rebate's first row";
    Clean(out);
}

// A new guest past the first rank buys a crystal pack in the gift-pack window at the window
// (tests/app/data/window-giftpack-input.txt): the lobby menu's gift button opens the window on
// its benefit page, whose packs draw every picture, its crystal tab the crystal page, and the first pack, paid on the channel's pay page, is revealed
// and counted on the page; the game server holds the one order, paid and granted once.
TEST(WindowProcess, APersonBuysACrystalPackInTheGiftPackWindow) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_giftpack");
    ASSERT_TRUE(Ran(PersonCommand(out, "--factor-ready", 480, "window-giftpack-input.txt", ScreensOption(out)), out, {"client.err"}));
    const std::string played = Read(out / "client.out");
    EXPECT_NE(played.find("\nchannel pay page order "), std::string::npos) << played;
    ExpectShots(out, {"benefit-page", "crystal-page", "crystal-pay-page", "crystal-paid", "crystal-bought"});
    // The benefit page it opens on draws its packs' goods and buy buttons: no blank picture.
    const std::string findings = Read(out / "screens" / "screen-check.txt");
    EXPECT_EQ(findings.find("NewGiftPackNotification(Clone)/Background/ViewArray/View2/"), std::string::npos) << findings;
    const std::string uid = AccountOf(out);
    ASSERT_FALSE(uid.empty()) << played;
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    constexpr int32_t kFirstCrystalPack = 1000003;
    EXPECT_EQ(gameserver::OrderDesk::Bought(store, uid, kFirstCrystalPack), 1);
    EXPECT_EQ(gameserver::OrderDesk::Granted(store, uid, kFirstCrystalPack), 1);
    EXPECT_EQ(gameserver::PlayerLedger(store).Balance(uid, 4), 198) << "the pack's 180 crystals and its bonus, once";
    Clean(out);
}

// The account's row of a table of the game server's store: the named columns, 0 where it has none.
std::vector<int64_t> StoredRow(gameserver::AccountStore& store, const std::string& sql, const std::string& uid, std::size_t columns) {
    gameserver::SqlQuery q(store.Handle(), sql);
    q.Bind(1, uid);
    std::vector<int64_t> row(columns, 0);
    if (!q.Row()) return row;
    for (std::size_t i = 0; i < columns; ++i) row[i] = q.Int(static_cast<int>(i));
    return row;
}

// A new guest past the first rank buys the month card at the window
// (tests/app/data/window-monthcard-input.txt): the lobby menu's month-card button opens the
// gift-pack window on its month-card page, the card paid on the channel's pay page is revealed,
// and the page shows its thirty days and the renewal's price, and its claim button today's chest;
// the game server holds the one order, granted once, the card's thirty days from today and
// today's chest taken. No picture has a screen-check finding.
TEST(WindowProcess, APersonBuysTheMonthCardAndItsPageShowsTheCardsDays) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_monthcard");
    ASSERT_TRUE(Ran(PersonCommand(out, "--factor-ready", 480, "window-monthcard-input.txt", ScreensOption(out)), out, {"client.err"}));
    const std::string played = Read(out / "client.out");
    EXPECT_NE(played.find("\nchannel pay page order "), std::string::npos) << played;
    ExpectShots(out, {"month-page", "month-pay-page", "month-paid", "month-days", "month-bought", "chest-claimed"});
    EXPECT_EQ(Read(out / "screens" / "screen-check.txt"), "");
    const std::string uid = AccountOf(out);
    ASSERT_FALSE(uid.empty()) << played;
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    constexpr int32_t kMonthCard = 1000015;
    EXPECT_EQ(gameserver::OrderDesk::Bought(store, uid, kMonthCard), 1);
    EXPECT_EQ(gameserver::OrderDesk::Granted(store, uid, kMonthCard), 1);
    const std::vector<int64_t> cards = StoredRow(
        store, "SELECT month_until, month_buys, week_until, week_buys, claimed_day FROM month_cards WHERE uid = ?1;", uid, 5);
    // The run's day (a run over midnight took its chest yesterday).
    const int64_t runDay = cards[4];
    EXPECT_TRUE(runDay == gameserver::PlayerDay() || runDay == gameserver::PlayerDay() - 1) << runDay << " the day's chest taken";
    EXPECT_EQ(cards[0] - runDay, 30) << "the month card runs thirty days from the day it was bought";
    EXPECT_EQ(cards[1], 1);
    EXPECT_EQ(cards[2], 0) << "no week card";
    EXPECT_EQ(cards[3], 0);
    EXPECT_EQ(gameserver::PlayerLedger(store).Balance(uid, 0), 430) << "the card's 300 diamonds and its chest's 30 over the starting 100, once";
    Clean(out);
}

// A new guest past the first rank buys the battle pass's advance at the window
// (tests/app/data/window-pass-input.txt): the lobby menu's pass button opens the pass, its advance
// button the advance purchase, and the normal advance paid on the channel's pay page is revealed
// with its box's goods; the purchase closes itself and the pass shows its paid track open. The game
// server holds the one order, granted once, and the account's pass advanced. No picture has a
// screen-check finding.
TEST(WindowProcess, APersonBuysThePassAdvanceAndThePassOpensItsPaidTrack) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_pass");
    ASSERT_TRUE(Ran(PersonCommand(out, "--factor-ready", 480, "window-pass-input.txt", ScreensOption(out)), out, {"client.err"}));
    const std::string played = Read(out / "client.out");
    EXPECT_NE(played.find("\nchannel pay page order "), std::string::npos) << played;
    ExpectShots(out, {"pass", "advance", "pass-pay-page", "pass-paid", "pass-bought"});
    EXPECT_EQ(Read(out / "screens" / "screen-check.txt"), "");
    const std::string uid = AccountOf(out);
    ASSERT_FALSE(uid.empty()) << played;
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    constexpr int32_t kAdvance = 1000009;
    EXPECT_EQ(gameserver::OrderDesk::Bought(store, uid, kAdvance), 1);
    EXPECT_EQ(gameserver::OrderDesk::Granted(store, uid, kAdvance), 1);
    EXPECT_EQ(StoredRow(store, "SELECT special FROM war_tokens WHERE uid = ?1;", uid, 1), (std::vector<int64_t>{1})) << "the pass advanced";
    gameserver::PlayerLedger ledger(store);
    EXPECT_EQ(ledger.Balance(uid, 0), 180) << "the pack's 60 diamonds and its box's 20 over the starting 100, once";
    EXPECT_EQ(ledger.Balance(uid, 4), 50) << "its box's crystals";
    Clean(out);
}

// A new guest past the first rank buys two levels of the battle pass at the window
// (tests/app/data/window-pass-levels-input.txt): the pass's buy-levels button opens the level
// purchase at one level, its plus button chooses two with both levels' rewards and the price of
// two, paid on the channel's pay page and revealed with the packs' goods; the purchase closes
// itself, the pass shows the new level, and opened again the purchase starts one level above it.
// The game server holds the one order of two packs, granted once, and the account two whole
// levels up. No picture has a screen-check finding.
TEST(WindowProcess, APersonBuysTwoPassLevelsAndThePassStandsTwoLevelsUp) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_pass_levels");
    ASSERT_TRUE(Ran(PersonCommand(out, "--factor-ready", 480, "window-pass-levels-input.txt", ScreensOption(out)), out, {"client.err"}));
    const std::string played = Read(out / "client.out");
    EXPECT_EQ(PayPages(played), 1U) << played;
    ExpectShots(out, {"levels", "levels-two", "levels-pay-page", "levels-paid", "levels-bought", "levels-again"});
    EXPECT_EQ(Read(out / "screens" / "screen-check.txt"), "");
    const std::string uid = AccountOf(out);
    ASSERT_FALSE(uid.empty()) << played;
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    constexpr int32_t kLevels = 1000012;
    EXPECT_EQ(gameserver::OrderDesk::Bought(store, uid, kLevels), 2) << "one order of two packs";
    EXPECT_EQ(gameserver::OrderDesk::Granted(store, uid, kLevels), 2);
    EXPECT_EQ(StoredRow(store, "SELECT exp, special FROM war_tokens WHERE uid = ?1;", uid, 2), (std::vector<int64_t>{2000, 0}))
        << "two whole levels of 1000 points, the paid track still closed";
    gameserver::PlayerLedger ledger(store);
    EXPECT_EQ(ledger.Balance(uid, 0), 260) << "the packs' 120 diamonds and their boxes' 40 over the starting 100, once";
    EXPECT_EQ(ledger.Balance(uid, 4), 100) << "their boxes' crystals";
    EXPECT_EQ(ledger.Balance(uid, 30), 0) << "the boxes are opened, not kept";
    Clean(out);
}

// A new guest past the first rank cancels the month card's payment once, then buys it at the
// window (tests/app/data/window-monthcard-cancel-input.txt): the pay page's cancel gives the
// card's buy button back with its price, and the second buy opens the pay page again, paid and
// revealed; the page shows the card's thirty days. The game server holds the cancelled order
// unpaid and the paid one granted once: one card bought, thirty days, its diamonds once. No
// picture has a screen-check finding.
TEST(WindowProcess, APersonCancelsTheMonthCardsPaymentOnceThenBuysIt) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_monthcard_cancel");
    ASSERT_TRUE(Ran(PersonCommand(out, "--factor-ready", 480, "window-monthcard-cancel-input.txt", ScreensOption(out)), out, {"client.err"}));
    const std::string played = Read(out / "client.out");
    EXPECT_EQ(PayPages(played), 2U) << played;
    ExpectShots(out, {"month-pay-page", "month-cancelled", "month-pay-again", "month-paid", "month-bought"});
    EXPECT_EQ(Read(out / "screens" / "screen-check.txt"), "");
    const std::string uid = AccountOf(out);
    ASSERT_FALSE(uid.empty()) << played;
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    constexpr int32_t kMonthCard = 1000015;
    EXPECT_EQ(gameserver::OrderDesk::Bought(store, uid, kMonthCard), 1) << "the cancelled order stays unpaid";
    EXPECT_EQ(gameserver::OrderDesk::Granted(store, uid, kMonthCard), 1);
    const std::vector<int64_t> cards =
        StoredRow(store, "SELECT month_until, month_buys, week_until, week_buys FROM month_cards WHERE uid = ?1;", uid, 4);
    // The run's day: a run over midnight bought the card yesterday.
    const int64_t days = cards[0] - gameserver::PlayerDay();
    EXPECT_TRUE(days == 30 || days == 29) << cards[0] << " the card runs thirty days from the day it was bought";
    EXPECT_EQ(cards[1], 1) << "bought once";
    EXPECT_EQ(cards[2], 0) << "no week card";
    EXPECT_EQ(cards[3], 0);
    EXPECT_EQ(gameserver::PlayerLedger(store).Balance(uid, 0), 400) << "the card's 300 diamonds over the starting 100, once";
    Clean(out);
}

// A new guest holding the ark window's unlock walks to the ark keeper and dresses the ship
// (tests/app/data/window-ark-input.txt): the window opens on the installed maiden ship, the golden
// ark's blue torch is previewed and installed (the script waits for the game server's success
// toast), and its second page shows. The screen check finds no undrawn part of the ship, its
// state line or its cells on any of the shots.
TEST(WindowProcess, APersonInstallsTheGoldenArksTorchOnTheMaidenShipAndEveryPartIsDrawn) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_ark");
    ASSERT_TRUE(Ran(PersonCommand(out, "--ark-unlocked", 480, "window-ark-input.txt", ScreensOption(out)), out, {"client.err"}));
    const std::string person = Read(out / "client.err");
    ExpectShots(out, {"ark", "ark-preview", "ark-installed", "ark-page2"});
    const std::string findings = Read(out / "screens" / "screen-check.txt");
    EXPECT_EQ(findings.find("NewArkEffectNotification"), std::string::npos) << findings;
    Clean(out);
}

// A person alone in a battle opens the card activation popup (C) and the card backpack (B) and
// closes each by its close button and by its key again (tests/app/data/window-cards-input.txt):
// every showing is followed by its hiding, the activation popup holds the one-player run while it
// shows, and the run goes on to its last tick.
TEST(WindowProcess, APersonOpensAndClosesTheCardPopupsInABattleByKeyAndMouseAndTheRunGoesOn) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_cards");
    // The run lasts well past the script's last click: a loaded machine draws fewer frames a tick.
    ASSERT_TRUE(Ran(PersonCommand(out, "--ticks 2400", 600, "window-cards-input.txt"), out, {"client.err"}));
    const std::string person = Read(out / "client.err");
    struct Change {
        std::string panel;
        bool shown;
        int tick;
    };
    std::vector<Change> changes;
    std::istringstream lines(person);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string head, panel, state, at, tickWord;
        int tick = 0;
        if (!(words >> head >> panel >> state >> at >> tickWord >> tick) || head != "client:" || at != "at") continue;
        if (panel != "NewCardActivationNotification" && panel != "NewBackPackNotification") continue;
        changes.push_back({panel, state == "shown", tick});
    }
    const std::vector<std::pair<std::string, bool>> expected = {
        {"NewCardActivationNotification", true}, {"NewCardActivationNotification", false},  // C, its close button
        {"NewBackPackNotification", true},       {"NewBackPackNotification", false},        // B, B
        {"NewCardActivationNotification", true}, {"NewCardActivationNotification", false},  // C, C
        {"NewBackPackNotification", true},       {"NewBackPackNotification", false},        // B, its close button
    };
    ASSERT_EQ(changes.size(), expected.size()) << person;
    // Both popups found every picture they asked for (a missing one draws as a white box).
    {
        std::istringstream err(person);
        for (std::string line; std::getline(err, line);) {
            if (line.find("不存在全局图集") != std::string::npos ||
                (line.find("Assets.Resources.Prefab.Atlas.") != std::string::npos && line.find("找不到") != std::string::npos)) {
                ADD_FAILURE() << line;
            }
        }
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].panel, expected[i].first) << i << "\n" << person;
        EXPECT_EQ(changes[i].shown, expected[i].second) << i << "\n" << person;
    }
    // The activation popup holds the run for a second or more each time (50 ticks and up), but for
    // the ticks already due when it opened: a loaded client runs behind its clock and still plays
    // them. The backpack does not hold it.
    EXPECT_LE(changes[1].tick - changes[0].tick, 10) << person;
    EXPECT_LE(changes[5].tick - changes[4].tick, 10) << person;
    EXPECT_GT(changes[3].tick - changes[2].tick, 20) << person;
    const std::string played = Read(out / "client.out");
    EXPECT_NE(played.find("final 2400 "), std::string::npos) << played;
    Clean(out);
}

// A person alone at the window plays a while and then stands still, while a busy process shares
// the client's two cores (the devserver and the display too). Regression: the party list marked
// the person offline a few seconds into the battle and the offline takeover tree played the hero.
// The hero's mind stays the person's at every printed tick, thousands of them.
TEST(WindowProcess, APersonAloneAtTheWindowKeepsTheHeroThroughTheRunWhileABusyProcessSharesTheCores) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    if (std::system("command -v taskset >/dev/null 2>&1") != 0) GTEST_SKIP() << "no taskset on this machine";
    const fs::path out = FreshOut("window_solo_busy");
    const std::string cores = "taskset -c 0,1 ";
    // A spinning shell on the same two cores, ended by its process id once the run is over.
    const std::string command = cores + "sh -c 'while :; do :; done' & busy=$!; " + cores +
                                PersonCommand(out, "--ticks 5000", 800, "window-solo-play-input.txt", " --print-every 100") +
                                "; code=$?; kill $busy; wait $busy 2>/dev/null; exit $code";
    ASSERT_TRUE(Ran(command, out, {"client.err"}));
    const std::string played = Read(out / "client.out");
    const std::string person = Read(out / "client.err");
    int printed = 0, parties = 0, final = -1;
    std::istringstream lines(played);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string head;
        int tick = 0;
        if (!(words >> head >> tick)) continue;
        if (head == "final") final = tick;
        if (head == "party") {
            // "party TICK SLOT:SPRITE ...": no offline or takeover badge before the person's name.
            ++parties;
            for (std::string slot; words >> slot;) EXPECT_EQ(slot.substr(slot.find(':') + 1), "-") << line;
        }
        std::string player, id, mind, tree;
        if (head != "skills" || !(words >> player >> id >> mind >> tree) || mind != "mind") continue;
        EXPECT_EQ(tree, "-") << line;
        ++printed;
    }
    // Played to the 5,000th tick, or to the run's end before it (the last level passed, or lost).
    ASSERT_GE(final, 0) << played;
    const bool ended = played.find("\ngame over ") != std::string::npos || played.find(" passed " + std::to_string(final) + " ") != std::string::npos;
    EXPECT_TRUE(final >= 5000 || ended) << played;
    EXPECT_EQ(person.find("the room is gone"), std::string::npos) << person;
    EXPECT_GE(printed, 30) << played;
    EXPECT_GE(parties, 30) << played;
    EXPECT_EQ(played.find("OfflinePlayerAITree"), std::string::npos) << played;
    Clean(out);
}

// The kills of a player at the last printed tick of a client's output ("skills TICK player N
// speed ... kills K ..."); -1 when none is printed.
int KillsOf(const std::string& played, const std::string& player) {
    int kills = -1;
    std::istringstream lines(played);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string head, word, id, what;
        int tick = 0;
        if (!(words >> head >> tick >> word >> id >> what) || head != "skills" || word != "player" || id != player || what != "speed") continue;
        for (std::string w; words >> w;) {
            if (w == "kills" && (words >> kills)) break;
        }
    }
    return kills;
}

// A number of a client's output line that begins with `head` ("family spawns made N": "family
// spawns made"); -1 when there is none.
int NumberAfter(const std::string& played, const std::string& head) {
    const std::size_t at = played.find("\n" + head + " ");
    if (at == std::string::npos) return -1;
    std::istringstream words(played.substr(at + head.size() + 2));
    int n = -1;
    return (words >> n) ? n : -1;
}

// A new guest alone at the window (tests/app/data/window-solo-fight-input.txt) opens a room of its
// own from the choice, starts it and, in the level, holds fire and fights (the script's "fight":
// the pointer on the nearest enemy the window draws, W A S D towards it): with no team-mate to
// carry it, its hero kills every monster the level spawned.
TEST(WindowProcess, APersonAloneFightsTheLevelAndKillsEveryMonsterItSpawned) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_solo_fight");
    ASSERT_TRUE(Ran(PersonCommand(out, "--ticks 1500", 600, "window-solo-fight-input.txt", " --print-every 100"), out, {"client.err"}));
    const std::string played = Read(out / "client.out");
    const std::string person = Read(out / "client.err");
    EXPECT_NE(person.find("client: the person fights\n"), std::string::npos) << person;
    const int spawned = NumberAfter(played, "family spawns made");
    ASSERT_GE(spawned, 1) << played;
    // The summary's kills ("summary levels N kills K ...") are the hero's own: no other player.
    std::istringstream summary(played.substr(std::min(played.size(), played.find("\nsummary levels ") + 1)));
    std::string head, levels, word;
    int n = 0, kills = -1;
    ASSERT_TRUE((summary >> head >> levels >> n >> word >> kills) && word == "kills") << played;
    EXPECT_EQ(kills, spawned) << played;
    EXPECT_EQ(KillsOf(played, ActorOf(played)), spawned) << played;
    Clean(out);
}

// A person at the second client's window through a whole run, no bot pressing its screens: the
// scripted clicks log in and join the first client's room by its code; in the won run the person
// fights beside the bot's team-mate (fire held, the pointer on the nearest enemy shown, walking at
// it), in the lost one it stands; at the run's end, won or lost, they press the finish banner's end button, the
// end-of-run screen's continue and the trophies' back button, which leads to the lobby again, where
// Escape ends the client. Each part of a script waits for its screen, so the lobby's second showing
// is the trophies' way back. The won run is the two short levels (Demo_Short1, whose end offers the
// card reward the person presses, then Demo_Short2, whose gate ends the run); in the lost one both
// heroes fall at once (the console's die-at-once) and the revive count-down runs out. The peers
// agree and both runs are settled (match.sh).
TEST(WindowProcess, APersonJoinsTheBotsRoomAndFromTheRunsEndScreensWonOrLostGoesBackToTheLobby) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* name;
        const char* args;
        const char* script;
        std::vector<std::string> inOrder;  // the person's output lines, from the join on
        bool fights;  // its script's "fight"
    };
    const Case cases[] = {
        {"won", "--levels Demo_Short1,Demo_Short2 --room window-run", "window-run-input.txt",
         {"\nreward ", "\nlevel Demo_Short1 passed ", "\narrived Demo_Short2 player 2 ", "\nlevel Demo_Short2 passed ", "\nfinal ",
          "\nsettled ", "\nback to the lobby"},
         true},
        {"lost", "--ticks 1500 --print-every 100 --developer-rooms --console-both 100:9:0 --room window-lost", "window-lost-input.txt",
         {"\nrevive ", "\ngame over ", "\nfinal ", "\nsettled ", "\nback to the lobby"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = FreshOut(std::string("window_run_") + c.name);
        ASSERT_TRUE(Ran(MatchCommand(out, std::string(c.args) + " --window-joiner " + DataFile(c.script)), out, {"bob.err"}));
        const std::string person = Read(out / "bob.err");
        EXPECT_NE(LogOf(out).find("the peers agree"), std::string::npos);
        const std::string played = Read(out / "bob.out");
        std::size_t next = played.find("\njoined ");
        EXPECT_NE(next, std::string::npos) << played;
        for (const std::string& line : c.inOrder) {
            const std::size_t found = played.find(line, next == std::string::npos ? 0 : next);
            EXPECT_NE(found, std::string::npos) << line << "\n" << played;
            if (found != std::string::npos) next = found;
        }
        // Nobody pressed the person's screens for it, no peer refused what the person chose there,
        // and the lobby it came back to was made again.
        ExpectThePersonPressedItsScreens(person);
        EXPECT_EQ(person.find("input: ignored"), std::string::npos) << person;
        EXPECT_EQ(Read(out / "alice.err").find("input: ignored"), std::string::npos);
        EXPECT_EQ(played.find("\nearn "), std::string::npos) << "the bot's reading of the end screens";
        EXPECT_NE(person.find("lobby hall ", person.find("lobby hall ") + 1), std::string::npos) << person;
        // ... and its hall began again, with the person's hero (the run's settlement had held it).
        const std::size_t back = person.find("lobby hall ", person.find("lobby hall ") + 1);
        EXPECT_NE(person.find("the hall's hero is ", back == std::string::npos ? person.size() : back), std::string::npos) << person;
        // Back from the run, the lobby waited for no greetings: the login's came to its first one.
        EXPECT_EQ(person.find("lobby: shown without the login's greetings"), std::string::npos) << person;
        EXPECT_EQ(person.find("out of time"), std::string::npos) << "Escape in the lobby ended it" << person;
        // The won run's script fights (and goes on after the banner and the reward); the lost one's stands.
        EXPECT_EQ(person.find("client: the person fights\n") != std::string::npos, c.fights) << person;
        Clean(out);
    }
}

// A person at the second client's window (tests/app/data/window-revive-input.txt) joins the bot's
// room; in the level its hero falls (the console's die-at-once) while the bot's fights on. The
// script's "revive" clicks the HUD's revive button and then the offer's confirm where the window
// draws them, no UI driver nor bot pressing them: the game server counts the run's first revive
// free, the hero stands again on both peers and the run goes on to its tick limit, settled with
// the one revive.
TEST(WindowProcess, APersonWhoseHeroFallsBuysTheReviveItsHudOffersAtTheWindowAndPlaysOn) {
    if (const std::string why = ScriptedWindowSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const fs::path out = FreshOut("window_revive");
    ASSERT_TRUE(Ran(MatchCommand(out, "--ticks 1500 --print-every 100 --developer-rooms --console-second 100:9:0 --room window-revive "
                                      "--window-joiner " +
                                          DataFile("window-revive-input.txt")),
                    out, {"bob.err"}));
    EXPECT_NE(LogOf(out).find("the peers agree"), std::string::npos);
    const std::string person = Read(out / "bob.err");
    ExpectThePersonPressedItsScreens(person);
    EXPECT_EQ(person.find("input: ignored"), std::string::npos) << person;
    std::size_t next = 0;
    for (const char* line : {"client: the person presses the revive button\n", "client: the person confirms the revive\n",
                             "client: the person sees its hero stand again\n"}) {
        const std::size_t found = person.find(line, next);
        EXPECT_NE(found, std::string::npos) << line << "\n" << person;
        if (found != std::string::npos) next = found;
    }
    EXPECT_EQ(person.find("client: the person cannot revive"), std::string::npos) << person;
    // Its fallen hero was taken back, once, and nothing ended the run before its tick limit.
    const std::string played = Read(out / "bob.out");
    EXPECT_NE(played.find("\nfamily characters markers 1 returned 1 "), std::string::npos) << played;
    EXPECT_EQ(played.find("\ngame over "), std::string::npos) << played;
    EXPECT_NE(played.find("\nfinal 1500 "), std::string::npos) << played;
    EXPECT_NE(Read(out / "alice.out").find("\nfamily characters markers 1 returned 1 "), std::string::npos) << "on both peers";
    // The game server holds the revive the person bought in the run it settled.
    std::istringstream settled(played.substr(std::min(played.size(), played.find("\nsettled ") + 1)));
    std::string head, room, uid;
    ASSERT_TRUE((settled >> head >> room >> uid) && head == "settled") << played;
    gameserver::AccountStore store((out / "devserver-data" / "accounts.db").string());
    EXPECT_EQ(store.RevivesIn(uid, room), 1) << uid << " in " << room;
    Clean(out);
}

}  // namespace
}  // namespace app
