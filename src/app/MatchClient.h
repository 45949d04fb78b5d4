#pragma once
// One headless client of the run: the engine World on the wall clock, the room client, and the
// run's battle scenes (RunBattle) over the room communicator.
//
// Its course: log in as a guest (named by the name on its first login; the account is kept in
// the data folder); when the game server says this account still holds a place in its last
// room, rejoin it; otherwise wait in a room of its own and ask the game server for a match, then
// join the matched room (whoever creates it writes the seed, step and lockstep scene name, all
// derived from --room and --seed) and write its hero's record into the room; gather in the
// waiting room (WaitingRoom) until the room holds the players asked for and every one's hero
// record, then play the waiting room's own lockstep session until the master has moved the room
// on to the first level (a room already past the
// waiting room: once the players and records are in; a match already running, a player coming
// back: at once), then build the battle scene of the level the room is at; when the
// room moves on to the next level, build that one; after the last level (or once the ticks
// asked for have run) settle the run through the scene's match process (its settlement goes to
// the game server and waits in the resend queue until the server confirms it, at most 10 s);
// leave.
//
// While a battle is being built the room client's message queue is held, so that nothing the
// room sends (the cached start announcements a returning player is owed among them) reaches the
// lockstep before its communicator listens.
//
// What it prints on stdout, one line each, for scripts to compare across clients (ticks are
// counted over the whole run):
//   joined <room> actor <n>
//   run levels <n>                     the number of levels the run has
//   hash <tick> <16 hex digits>        the battle's state hash at the start of the tick
//   room <tick> <32 hex digits>        the waiting room's lockstep checksum at the start of the tick
//                                      (every 25th tick of its own session)
//   checksum <tick> <32 hex digits>    each lockstep checksum this client sends (every 500th tick)
//   desync <tick> ...                  the first disagreeing tick, when one is found
//   level <scene> passed <tick> kills <n>
//   revive <tick> <seconds>            everybody is down: the revive count-down began
//   game over <tick>                   the match was lost (the first tick after it): the run ends
//                                      and is settled as lost
//   final <tick> <16 hex digits>       the state hash at the end of the run (once its settlement
//                                      is queued)
//   settled <room> <uid>               the game server confirmed this account's settlement
//   summary levels <n> kills <n> ticks <n> time <s>s wall <s>s settlement confirmed|unconfirmed
//   cost frames <ms>ms simulation <ms>ms share <pct>% peak <kb>KB
//                                      the frames' work while a battle ran, the lockstep's part of
//                                      it, and this process's peak resident memory
// Exit code: 0 done (or stopped by the view), 1 desync found, 3 no server, refused, or out of time.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ClientOptions.h"
#include "app/MatchView.h"
#include "platform/room/Value.h"

namespace app {

class MatchClient {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitDesync = 1;
    static constexpr int kExitFailed = 3;

    // view: optional, not owned; it must outlive Run.
    MatchClient(ClientOptions options, std::FILE* out, MatchView* view = nullptr);
    // The session of phases (ClientSession) from the start-up to the end.
    int Run();

private:
    ClientOptions options_;
    std::FILE* out_;
    MatchView* view_;
};

// The run (the --room it was asked as) this account last settled, kept in its data folder: a
// client stopped after settling comes back to deliver the settlement, never to play the run's
// last level again. SettledRun gives the room it was played in, empty when not this run.
void WriteSettledRun(const std::filesystem::path& dataDir, const std::string& run, const std::string& room);
std::string SettledRun(const std::filesystem::path& dataDir, const std::string& run);

// The room's seed when none is given: FNV-1a of its name, never 0.
std::uint32_t SeedOfRoom(const std::string& room);

// A new room's seeds: the first one, which the adventure map, its decorations, rewards and fog
// grow from, and the simulation's, both the same at the start.
void SetRoomSeeds(room::Hashtable& properties, std::uint32_t seed);

// The config tables of the folder (empty: the checkout's table folder, found from the running
// program's build tree), loaded once per process; false when they did not load, with the reason
// in error when given. tablesDir becomes the folder used.
bool LoadClientTables(std::string& tablesDir, std::string* error = nullptr);

}  // namespace app
