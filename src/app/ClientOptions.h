#pragma once
// The client's command line.
//
//   client [--server HOST:PORT] [--room NAME] [--ticks N] [--name NAME] [--players N]
//          [--print-every N] [--report-dir DIR] [--seed N] [--timeout SECONDS]
//          [--data DIR] [--tables DIR] [--log-server http://HOST:PORT] [--window] [--screenshot FILE]
//          [--screens DIR] [--join] [--window-size WxH] (the window's first size, 960x540 unless
//                                  given; a person may resize the window, the screens follow)
//          [--package DIR] [--cdn URL --content-key FILE]
//          [--upload-server http://HOST:PORT] [--record FILE] [--bot] [--guest-login] [--levels NAME,NAME...]
//          [--channel HOST:PORT] [--payment-host HOST]
//          [--perturb-tick N]   (developer builds only: a test aid that breaks determinism)
//          [--input-script FILE] (developer builds only, with --window: input events played
//                                 into the window as if a person gave them)
//          [--console TICK:TYPE:ARGUMENT]   (developer builds only: the local player types this
//                                            console command at the first level's TICK)
//          [--reward-wait SECONDS]  (developer builds only: the bot keeps the card reward popup
//                                    open that long before it chooses, a test aid)
//          [--bot-revives]  (developer builds only: the bot buys the revive its HUD offers when
//                            its hero falls, as a person would; by default it stays down)
//          [--map-waits-for-party]  (developer builds only: on the adventure map the bot presses
//                                    no button while a player of the room is away, a test aid)
//          [--lobby-purchase buy|cancel|watch]  (developer builds only: the bot stays in the lobby,
//                                         buys the login poster's pack, prints the diamond counter)
//          [--status-line]  (developer builds only: the window's top line shows the tick, the
//                            crates and every hero's health; off, nothing of the client's own
//                            is drawn over the panels)
//   client --replay FILE
//   client --help
//
// The client's first screen is the login screen: with --window the person at it logs in as a
// guest or by e-mail and goes on through every screen of the run with mouse and keyboard (see
// below); headless, or with --bot, the bot presses its guest button (or, once the
// data folder holds a login, the welcome panel's start; --guest-login has it do so and go through
// the lobby as headless with a window too, the hero staying the person's) and logs in as a guest named NAME (its
// guest account and session secret are kept in the data folder, default REPORT-DIR/client-NAME,
// so a restarted client logs in as the same account), starts up from its asset bundles (the shipped ones of --package, default the build's
// content folder; with --cdn the start-up first checks the content server's signed version file
// against --content-key and takes its updates), goes through the lobby screen (the bot opens the room
// named ROOM from the game-type choice, or with --join joins it by that code through the join popup,
// and the room's master asks the game server for the match), joins the matched room (or rejoins the room it
// still holds a place in), waits until it holds N players, plays the run's levels (at most the
// given number of ticks) and prints what it computed. ROOM seeds the battle. Config tables,
// templates, scenes and trees come from the bundles; --tables DIR (a developer aid) reads them
// from that table folder and the assets folder above it instead. The account store is filled
// from the login reply; its account line is printed once the login is in.
// It is headless unless --window opens a window that draws the battle (closing it ends the
// match early) and where the person at it plays the local hero with keyboard, mouse, gamepad or
// touch (--bot leaves the hero to the bot, as headless runs always do); --screenshot writes the last frame to a PNG file (of the window with --window,
// else rendered offscreen). --screens writes a picture of each screen of the run as it passes it
// (rendered offscreen, named after the screen: DIR/login.png, DIR/room.png, ...) and, at the end,
// DIR/contact-sheet.png with them all. --record keeps the match in FILE (app/MatchRecord.h); --replay plays
// such a file again headless, without a server, and checks it (app/ReplayRunner.h). --levels plays
// these scenes as the run's levels instead of the demo run's (the room creator's list is the
// room's: every member must be given the same one); the benchmark records are made with it.
//
// A person at --window (neither --bot nor --guest-login) passes the same screens as the bot, and
// the bot presses nothing of them: the login panel, the lobby HUD and its game-type choice (a room
// opened there gets a code of its own, shown in the join popup; a new account's prologue is the
// person's to play, its prompts the person's to press) or join popup (a room's code typed
// in), the room's start strip (an account the strip's start-match is locked for is matched through
// the lobby front-end once the room holds N players, as the bot is), the waiting room's start
// strip and start panel (the master's), the battle, the card reward popup, the adventure map's
// buttons, the end-of-run screens. After the settlement, won or lost, the trophies' back button
// leads to the lobby again (not with --record, nor after a run cut at --ticks), as does the waiting
// room's leave of the settings window (its battle HUD's settings button); closing the window ends
// the client. ROOM names no room of the
// person's, and its run has no default timeout.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/framework/DesignSize.h"

namespace app {

struct ClientOptions {
    std::string serverHost = "127.0.0.1";
    std::uint16_t serverPort = 5055;
    std::string room = "demo";
    int ticks = 1000;
    std::string name = "player";
    int players = 2;
    int printEvery = 100;
    std::string reportDir = ".";
    // The room's simulation seed when this client creates the room; 0: derived from the room name.
    std::uint32_t seed = 0;
    // 0: long enough for the ticks asked for.
    int timeoutSeconds = 0;
    // Game time runs this many times as fast as the wall clock (headless test runs, against a
    // devserver started with the same factor); the timeout stays in real seconds.
    int timeScale = 1;
    int perturbTick = -1;
    // Developer builds: the bot answers the card reward popup this many seconds after it opened.
    int rewardWaitSeconds = 0;
    int consoleTick = -1;
    int consoleType = 0;
    std::string consoleArgument;
    std::string appId = "roguelike";
    std::string gameVersion = "1.0";
    int playerTtlMs = 60000;
    std::string dataDir;    // empty: reportDir + "/client-" + name
    std::string tablesDir;  // empty: the tables of the bundles
    std::string packageDir;  // the shipped bundles; empty: the running program's build tree's content folder
    std::string cdnUrl;      // the content server's CDN-address file; empty: no start-up check
    std::string contentPublicKey;  // hex, read from --content-key
    // The first scene's "Language" entry: the language the texts are shown in; empty: the
    // sources' first (Chinese).
    std::string language;
    std::string logServer;  // beacons and forwarded errors; empty: none
    std::string uploadServer;  // record uploads go to its "/upload_record"; empty: none
    bool window = false;
    // The bot plays the local hero even with a window open (headless runs always play it).
    bool bot = false;
    // With a window and no --bot: the client's bot presses the login screen's guest button and
    // goes through the lobby and the room as headless (headless and --bot: always).
    bool guestLogin = false;
    // The bot joins the room whose code is `room` through the lobby's join popup (another client
    // opens it); without it the bot opens that room from the lobby's game-type choice.
    bool joinRoom = false;
    // Developer builds: the developer login, hub and room screens in place of the login screen and
    // lobby (the game server must take developer logins).
    bool developer = false;
    // With --developer: the room screen is the simple one (player count, back, enter) in place
    // of the developer room.
    bool developerSimpleRoom = false;
    // Developer builds: the tick and the heroes' health over the top of the window.
    bool statusLine = false;
    // Developer builds: the bot buys the revive its HUD offers once its hero falls.
    bool botRevives = false;
    // Developer builds: on the adventure map the bot presses nothing while a player of the room
    // is away (its map's countdown still runs).
    bool mapWaitsForParty = false;
    bool help = false;  // --help: print the usage and stop
    std::string screenshot;
    std::string screensDir;  // empty: no pictures of the screens
    int windowWidth = ui::kWindowWidth;
    int windowHeight = ui::kWindowHeight;
    std::string record;  // empty: not recorded
    std::string inputScript;  // developer builds: SDL events played into the window (app/view/InputScript.h)
    std::string replay;  // set: play this record instead of a match
    std::vector<std::string> levels;  // the run's scenes; empty: the demo run's
    // The room this client makes names the adventure map: the map is played before each level.
    bool adventure = false;
    // --mode: the mode the bot chooses in the lobby's game-type choice ("longmap", its difficult
    // and abyss pages "difficult" and "abyss", "tower", "endless", "puppet-city", "phantom-theater");
    // empty: the adventure map's begin (--mode adventure and levels set `adventure`).
    std::string mode;
    // The bot plays the prologue from the game-type choice while the account has it to play (a
    // new account; a joiner opens the choice for it), then goes on to the room.
    bool prologue = false;
    // The bot leaves the running match through the settings window once the run passed this
    // tick, as a player giving up would; -1: it plays to the end.
    int leaveTick = -1;
    // --channel HOST:PORT: the client runs as on the channel's mobile platform, its SDK layer's
    // Android side played by the stand-in channel (platform/sdkbridge), which signs in and pays at
    // the devserver's channel endpoint there; its pay page is a popup of the client's own. Empty:
    // the desktop's base SDK manager, whose pay does nothing.
    std::string channelHost;
    std::uint16_t channelPort = 0;
    // --payment-host HOST: the host of the payment callback the orders name (port 8001).
    std::string paymentHost;
    // Developer builds, a test aid: the bot stays in the lobby and prints "lobby diamonds N" at
    // each change of the lobby's diamond counter; "buy" first presses the buy button of the login
    // poster that greets it (and pays on the channel's page), "cancel" cancels the first pay page
    // and buys again, "watch" presses nothing.
    std::string lobbyPurchase;
};

// Parses argv[1..]; on failure gives false and a one-line reason.
bool ParseClientOptions(const std::vector<std::string>& args, ClientOptions& options, std::string& error);
std::string ClientUsage();

}  // namespace app
