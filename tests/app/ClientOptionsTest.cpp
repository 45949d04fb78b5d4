// The client's command line: every option read, and every bad value refused with its reason.

#include <gtest/gtest.h>

#include "common/TempFolder.h"

#include "app/ClientOptions.h"
#include "app/MatchClient.h"
#include "core/DevBuild.h"

namespace app {
namespace {

// Each ClientOptions in this test is parsed from its own short argument list, so what a list
// leaves out shows the field's default. The parser takes the words after the program's name, fills
// the options it is handed and answers false with a reason in error when it refuses.
TEST(ClientOptions, ReadsEveryOption) {
    ClientOptions o;
    std::string error;
    // The switches without a value (--window, --join) stand directly before other options here. If
    // one of them took the next word as its value, --screenshot or --window-size would be lost and
    // the checks below would fail.
    ASSERT_TRUE(ParseClientOptions({"--server", "10.0.0.2:6000", "--room", "r-1", "--ticks", "250", "--name", "bob_2",
                                    "--players", "3", "--print-every", "50", "--report-dir", "/tmp/x", "--seed",
                                    "4294967295", "--timeout", "30", "--window", "--screenshot", "/tmp/x/shot.png", "--record",
                                    "/tmp/x/m.replay", "--upload-server", "http://127.0.0.1:9", "--levels", "Demo_Crowd,Demo_Boss", "--leave-at", "300",
                                    "--screens", "/tmp/x/screens", "--join", "--window-size", "2340x1080"},
                                   o, error))
        << error;
    EXPECT_EQ(o.serverHost, "10.0.0.2");
    EXPECT_EQ(o.serverPort, 6000);
    EXPECT_EQ(o.room, "r-1");
    EXPECT_EQ(o.ticks, 250);
    EXPECT_EQ(o.name, "bob_2");
    EXPECT_EQ(o.players, 3);
    EXPECT_EQ(o.printEvery, 50);
    EXPECT_EQ(o.reportDir, "/tmp/x");
    // The largest value an unsigned 32-bit number holds. Reading the seed through a signed int
    // would not carry it, and a negative such as -1 is refused rather than wrapped round to this
    // same value.
    EXPECT_EQ(o.seed, 4294967295U);
    EXPECT_EQ(o.timeoutSeconds, 30);
    EXPECT_TRUE(o.window);
    EXPECT_EQ(o.screenshot, "/tmp/x/shot.png");
    EXPECT_EQ(o.record, "/tmp/x/m.replay");
    EXPECT_EQ(o.uploadServer, "http://127.0.0.1:9");
    // The list is split at its commas and keeps its order. The extra parentheses are for the
    // macro: the preprocessor does not see braces as grouping, so the comma between the two names
    // would otherwise split the argument.
    EXPECT_EQ(o.levels, (std::vector<std::string>{"Demo_Crowd", "Demo_Boss"}));
    EXPECT_EQ(o.leaveTick, 300);
    EXPECT_EQ(o.screensDir, "/tmp/x/screens");
    EXPECT_TRUE(o.joinRoom);
    EXPECT_EQ(std::pair(o.windowWidth, o.windowHeight), std::pair(2340, 1080));
    EXPECT_EQ(o.timeScale, 1) << "game time runs at the wall clock's pace unless told otherwise";
    ClientOptions fast;
    // No --window in this list: a time scale together with a window is refused, as the last case
    // of RefusesBadValues shows.
    ASSERT_TRUE(ParseClientOptions({"--time-scale", "4", "--screens", "/tmp/x/screens"}, fast, error)) << error;
    EXPECT_EQ(fast.timeScale, 4);
    ClientOptions replay;
    ASSERT_TRUE(ParseClientOptions({"--replay", "m.replay"}, replay, error)) << error;
    EXPECT_EQ(replay.replay, "m.replay");
    ClientOptions headless;
    ASSERT_TRUE(ParseClientOptions({"--ticks", "5"}, headless, error));
    EXPECT_FALSE(headless.window);
    EXPECT_FALSE(headless.bot);
    // Tick 0 is a valid value for --leave-at, so the default has to lie outside the accepted
    // range. With -1, "not asked for" and "leave at tick 0" stay apart.
    EXPECT_EQ(headless.leaveTick, -1);
    EXPECT_FALSE(headless.joinRoom) << "a client opens the run's room unless told to join it";
    EXPECT_FALSE(headless.prologue) << "the prologue is played only when asked for";
    ClientOptions newcomer;
    ASSERT_TRUE(ParseClientOptions({"--prologue"}, newcomer, error)) << error;
    EXPECT_TRUE(newcomer.prologue);
    ClientOptions watched;
    ASSERT_TRUE(ParseClientOptions({"--window", "--bot"}, watched, error)) << error;
    // The bot and the guest login are separate switches: this list sets the first without the
    // second, and the next one the other way round.
    EXPECT_TRUE(watched.window && watched.bot);
    EXPECT_FALSE(watched.guestLogin);
    ClientOptions person;
    ASSERT_TRUE(ParseClientOptions({"--window", "--guest-login"}, person, error)) << error;
    EXPECT_TRUE(person.window && person.guestLogin && !person.bot);
    EXPECT_TRUE(headless.screenshot.empty());
    EXPECT_TRUE(headless.screensDir.empty());
}

TEST(ClientOptions, ReadsTheContentServerAndItsKeyFile) {
    testcommon::TempFolder folder("client_options");
    // The file ends in a newline, which must not become part of the key: nine characters are
    // written and eight are expected back.
    const auto key = folder.Write("content.pub", "00ff11ee\n");
    ClientOptions o;
    std::string error;
    // The key is given as a path, but the option keeps the file's text, so the file must exist
    // when the options are parsed. An address for --cdn without a key file is refused.
    ASSERT_TRUE(ParseClientOptions({"--cdn", "http://127.0.0.1:9/cdn.txt", "--content-key", key.string(), "--package", "/tmp/pkg"}, o,
                                   error))
        << error;
    EXPECT_EQ(o.cdnUrl, "http://127.0.0.1:9/cdn.txt");
    EXPECT_EQ(o.contentPublicKey, "00ff11ee");
    EXPECT_EQ(o.packageDir, "/tmp/pkg");
}

TEST(ClientOptions, TheLanguageIsANameOfLetters) {
    ClientOptions o;
    std::string error;
    // Empty means that no language was asked for. It cannot be asked for by passing an empty
    // value, which the loop below expects to be refused.
    EXPECT_TRUE(o.language.empty());
    ASSERT_TRUE(ParseClientOptions({"--language", "English"}, o, error)) << error;
    EXPECT_EQ(o.language, "English");
    for (const char* bad : {"", "../x", "En glish"}) {
        ClientOptions refused;
        EXPECT_FALSE(ParseClientOptions({"--language", bad}, refused, error)) << bad;
        EXPECT_NE(error.find("--language wants a language name"), std::string::npos) << error;
    }
}

// Each reason is only a piece of the expected message, so the wording around it may change.
// Numbers are tried just past their limits (5 players of 4, a name of 33 characters of 32, a time
// scale of 17 of 16), and "12x" must be refused whole, not read as 12. The trailing comma in
// "Demo_Crowd," leaves an empty last name.
TEST(ClientOptions, RefusesBadValues) {
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--ticks"}, "missing value after --ticks"},
        {{"--ticks", "0"}, "--ticks wants a whole number from 1"},
        {{"--ticks", "12x"}, "not '12x'"},
        {{"--players", "5"}, "from 1 to 4"},
        {{"--server", "localhost"}, "HOST:PORT"},
        {{"--server", "h:0"}, "the port must be 1 to 65535"},
        {{"--server", "h:70000"}, "the port must be 1 to 65535"},
        {{"--name", "../etc"}, "--name: 1 to 32"},
        {{"--name", "a b"}, "--name: 1 to 32"},
        {{"--name", std::string(33, 'a')}, "--name: 1 to 32"},
        {{"--room", ""}, "--room: 1 to 64"},
        {{"--seed", "-1"}, "--seed wants"},
        {{"--window-size", "960"}, "--window-size wants WIDTHxHEIGHT"},
        {{"--window-size", "100x540"}, "--window-size wants WIDTHxHEIGHT"},
        {{"--window-size", "960x540x2"}, "--window-size wants WIDTHxHEIGHT"},
        {{"--leave-at", "-1"}, "--leave-at wants a whole number from 0"},
        {{"--frobnicate", "1"}, "unknown option --frobnicate"},
        {{"--levels", "Demo_Crowd,"}, "--levels wants scene names"},
        {{"--levels", "../Demo_Crowd"}, "--levels wants scene names"},
        {{"--window", "--screenshot"}, "missing value after --screenshot"},
        {{"--screenshot", ""}, "--screenshot wants a file name"},
        {{"--screens", ""}, "--screens wants a folder"},
        {{"--record", ""}, "--record wants a file name"},
        {{"--upload-server", "ftp://x"}, "--upload-server wants http://HOST:PORT"},
        {{"--replay", "a", "--record", "b"}, "cannot --record"},
        {{"--cdn", "http://h:1/cdn.txt"}, "--cdn needs --content-key"},
        {{"--cdn", "ftp://h/cdn.txt", "--content-key", "k"}, "--cdn wants http://"},
        {{"--content-key", "/no/such/key.pub"}, "cannot read the key file"},
        {{"--package", ""}, "--package wants a folder"},
        {{"--mode", "theatre"}, "--mode wants adventure, levels, longmap, difficult, abyss, tower, endless, puppet-city or phantom-theater"},
        {{"--time-scale", "0"}, "--time-scale wants a whole number from 1 to 16"},
        {{"--time-scale", "17"}, "--time-scale wants a whole number from 1 to 16"},
        {{"--time-scale", "4", "--window"}, "--time-scale is for headless runs"},
    };
    for (const auto& c : cases) {
        ClientOptions o;
        std::string error;
        EXPECT_FALSE(ParseClientOptions(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// A mode the bot chooses on the game-type choice replaces the adventure map; adventure and levels
// are the map's begin with and without the map.
TEST(ClientOptions, TheModeIsTheChoicesPageOrTheMapsBegin) {
    // A later --mode overrides what came before it. With endless then adventure, the first sets
    // mode to "endless" and the second empties it and turns adventure on. With --adventure then
    // levels, mode stays empty and adventure is turned off again.
    const struct {
        std::vector<std::string> args;
        std::string mode;
        bool adventure;
    } cases[] = {
        {{"--mode", "tower"}, "tower", false},
        {{"--adventure", "--mode", "longmap"}, "longmap", false},
        {{"--mode", "puppet-city"}, "puppet-city", false},
        {{"--adventure", "--mode", "difficult"}, "difficult", false},
        {{"--mode", "abyss"}, "abyss", false},
        {{"--mode", "phantom-theater"}, "phantom-theater", false},
        {{"--mode", "endless", "--mode", "adventure"}, "", true},
        {{"--adventure", "--mode", "levels"}, "", false},
    };
    for (const auto& c : cases) {
        ClientOptions o;
        std::string error;
        ASSERT_TRUE(ParseClientOptions(c.args, o, error)) << error;
        // Each row ends with the value of its last --mode, so the last argument names the failing
        // case.
        EXPECT_EQ(o.mode, c.mode) << c.args.back();
        EXPECT_EQ(o.adventure, c.adventure) << c.args.back();
    }
}

TEST(ClientOptions, PerturbingIsADeveloperAidOnly) {
    ClientOptions o;
    std::string error;
#if GAME_DEV_BUILD
    // The same options object goes through all these parses, so the checks that
    // developerSimpleRoom and statusLine are still false must come before the parses that set
    // them.
    EXPECT_TRUE(ParseClientOptions({"--perturb-tick", "120"}, o, error)) << error;
    EXPECT_EQ(o.perturbTick, 120);
    EXPECT_TRUE(ParseClientOptions({"--reward-wait", "5"}, o, error)) << error;
    EXPECT_EQ(o.rewardWaitSeconds, 5);
    // With 5 accepted and 601 refused, the longest wait allowed lies between the two.
    EXPECT_FALSE(ParseClientOptions({"--reward-wait", "601"}, o, error));
    EXPECT_TRUE(ParseClientOptions({"--developer"}, o, error)) << error;
    EXPECT_TRUE(o.developer);
    EXPECT_FALSE(o.developerSimpleRoom);
    EXPECT_TRUE(ParseClientOptions({"--developer", "--developer-simple-room"}, o, error)) << error;
    EXPECT_TRUE(o.developerSimpleRoom);
    EXPECT_FALSE(o.statusLine);
    EXPECT_TRUE(ParseClientOptions({"--status-line"}, o, error)) << error;
    EXPECT_TRUE(o.statusLine);
#else
    // Only one of the two branches is compiled, so a test run covers one kind of build. Here the
    // very arguments the other branch accepts must be refused.
    EXPECT_FALSE(ParseClientOptions({"--status-line"}, o, error));
    EXPECT_FALSE(ParseClientOptions({"--developer"}, o, error));
    EXPECT_FALSE(ParseClientOptions({"--developer-simple-room"}, o, error));
    EXPECT_FALSE(ParseClientOptions({"--perturb-tick", "120"}, o, error));
    EXPECT_FALSE(ParseClientOptions({"--reward-wait", "5"}, o, error));
#endif
}

TEST(ClientOptions, RoomSeedIsStableAndNeverZero) {
    EXPECT_EQ(SeedOfRoom("demo"), SeedOfRoom("demo"));
    // One added character gives another seed. This is checked for this pair only and does not
    // promise that two room names can never share one.
    EXPECT_NE(SeedOfRoom("demo"), SeedOfRoom("demo2"));
    // The exact number is pinned, so a change to how seeds are worked out can fail here even while
    // the two checks above still pass.
    EXPECT_EQ(SeedOfRoom(""), 2166136261U);
}

}  // namespace
}  // namespace app
