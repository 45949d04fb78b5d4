/*
 * Settles the run first, then announces the quit, flushes the client and closes the run by replay
 * mode, so the settlement happens while the match is still whole.
 */
#include "battle/match/MatchQuit.h"

#include "battle/match/ProcessManager.h"
#include "core/events/EventDispatcher.h"
#include "sim/replay/ReplayRecord.h"

namespace match {

std::shared_ptr<net::C2S_Count> QuitRunningMatch(ProcessManager* process, const MatchQuitSteps& steps) {
    const auto run = [](const std::function<void()>& step) {
        if (step) step();
    };
    // Read before any step runs, so a step that changes the mode cannot switch the branch taken
    // below.
    const sim::ReplayMode mode = sim::ReplayRecord::replayMode;
    std::shared_ptr<net::C2S_Count> count = process ? process->SendCountToServer(true) : nullptr;
    core::EventDispatcher::Instance().Dispatcher("GameEventOnForceQuit");
    run(steps.flushOutgoing);
    if (mode == sim::ReplayMode::SINGLE_PLAYER) {
        run(steps.endSinglePlayer);
    } else {
        run(steps.saveReplay);
        run(steps.leaveRoom);
        if (mode == sim::ReplayMode::LOAD_REPLAY) run(steps.returnToLobby);
    }
    sim::ReplayRecord::ClearRecordFlag();
    return count;
}

}  // namespace match
