#pragma once
// A player leaving a running match (the settings window's leave, a closed window): the run is
// settled as a forced exit, "GameEventOnForceQuit" tells the scene (the match log sends its quit
// events), the room client's outgoing commands go out, and the run ends: a single-player run
// through its manager, a room run by saving its replay record and leaving the room (back to the
// lobby when a replay was being watched). The replay flags are cleared last.

#include <functional>
#include <memory>

namespace net {
class C2S_Count;
}

namespace match {

class ProcessManager;

// What the leave does outside the match process; an empty step does nothing.
struct MatchQuitSteps {
    std::function<void()> flushOutgoing;   // the room client's outgoing commands
    std::function<void()> endSinglePlayer; // the single-player manager ends the run (its saves go)
    std::function<void()> saveReplay;      // the lockstep's replay record
    std::function<void()> leaveRoom;
    std::function<void()> returnToLobby;   // after a watched replay
};

// The forced-exit settlement (null without a process or in a scene that settles nothing).
std::shared_ptr<net::C2S_Count> QuitRunningMatch(ProcessManager* process, const MatchQuitSteps& steps);

}  // namespace match
