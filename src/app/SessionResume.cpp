// The resume of a suspended single-player run: the lobby's load read the save into the room data
// and asked for its scene; the run goes on there without a room, its lockstep local from the
// first tick (the single-player manager the level's scene manager switches to adds the
// in-process communicator), its level changes and its settlement as a room run's.
#include "app/ClientSession.h"

#include <algorithm>

#include "app/LobbyHall.h"
#include "app/LobbyScreen.h"
#include "battle/match/SinglePlayerRecord.h"
#include "sim/replay/ReplayRecord.h"
#include "ui/framework/UINotificationUtil.h"

namespace app {

bool SingleRunRoom::IsLoadSingleRecord() const { return match::SinglePlayerRecord::IsLoadSingleRecord; }

sim::LockstepServices ClientSession::Alone() {
    sim::LockstepServices services;
    singleRoom_.nickName = peer_.playerName();
    services.room = &singleRoom_;
    return services;
}

void ClientSession::StepResuming() {
    // The load left the mode set; anything else (the save given up since) goes back to the lobby.
    const std::string scene = run_->resumeScene;
    if (sim::ReplayRecord::replayMode != sim::ReplayMode::SINGLE_PLAYER || scene.empty() || roomData_.curScene.value_or("") != scene) {
        Log("resume of " + scene + " given up: the save is no longer loaded");
        run_ = std::make_unique<RunState>(firstLevels_);
        OpenLobby();
        return;
    }
    // The lobby's scene goes with its popups (the load popup does not close itself), and its
    // lockstep before the level's: one battle at a time.
    lobbyHall_.reset();
    lobby_.reset();
    ui::UINotificationUtil::LeaveSceneInPlace();
    run_->resumed = true;
    run_->resumeScene.clear();
    run_->actor = 1;  // the player tables of a run played alone are keyed to 1
    // The save's mode plays its own levels; a scene of it they do not hold is played alone.
    const std::vector<std::string> own = WaitingRoom::ModeLevels(roomData_.gameType);
    run_->levels = std::find(own.begin(), own.end(), scene) != own.end() ? own : std::vector<std::string>{scene};
    Print("resumed " + scene + " level " + std::to_string(roomData_.level) + " room " + roomData_.roomName.value_or(""));
    StartBattle();
}

}  // namespace app
