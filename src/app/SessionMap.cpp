// The map phase: the adventure map before a level, its own lockstep session over the room, its
// HUD's buttons pressed by the driver; the deciding client enters the level it chose, and every
// client goes on to that level's battle once the room moves on to it.
#include "app/ClientSession.h"

#include <algorithm>

#include "app/BigMapPhase.h"
#include "app/ClientBot.h"
#include "app/MatchClient.h"
#include "app/WaitingRoom.h"
#include "sim/lockstep/MyTandemManager.h"

namespace app {

void ClientSession::StartMap() {
    phase_ = ClientPhase::Map;
    peer_.StopReceiveMessage();
    RunState& run = *run_;
    run.mapHeld = true;
    BigMapPhaseOptions mapOptions;
    mapOptions.sceneName = kAdventureMapName;
    mapOptions.drawn = view_ != nullptr;
    run.mapStarted = GameNow();
    run.mapEntered = false;
    run.mapFromScene = roomData_.curScene.value_or("");
    sim::LockstepServices services = OverTheRoom();
    recorder_.PrepareMap(services, run.levels, roomData_.totalGameTicks, roomData_.Serialize(), roomData_.developerMode);
    try {
        run.map = std::make_unique<BigMapPhase>(world_, world_.ActiveScene(), content_, std::move(services), roomData_,
                                                std::move(mapOptions));
        recorder_.AttachMap(*run.map);
    } catch (const std::exception& e) {
        // A map that cannot be built ends the run with the reason.
        std::fprintf(stderr, "client %s: no adventure map: %s\n", options_.name.c_str(), e.what());
        peer_.StartReceiveMessage();
        run.mapHeld = false;
        result_ = MatchClient::kExitFailed;
        phase_ = ClientPhase::Done;
        return;
    }
    roomState_.Attach(&run.map->Manager());
    Print("map " + std::string(kAdventureMapName));
}

void ClientSession::EndMap() {
    RunState& run = *run_;
    if (!run.map) return;
    recorder_.EndSession();
    roomState_.Attach(nullptr);
    run.map.reset();
    if (run.mapHeld) peer_.StartReceiveMessage();
    run.mapHeld = false;
}

bool ClientSession::OnRunningMap() {
    // A player back in a running match: the map when the room is on its walk (its scene, or a
    // level the map has not entered yet, as before the first choice), else the level.
    // A long map crosses its big maps by their routes, never on the walk.
    return !WaitingRoom::WalksLongMap(roomData_) && RoomOnMapWalk(roomData_, kAdventureMapName);
}

void ClientSession::RejoinRunning() {
    // The levels the map entered while this client was away are the run's, as they are the
    // others': the level the room is at is one of them.
    if (!WaitingRoom::WalksLongMap(roomData_)) AddLevelsTheMapEntered(run_->levels, roomData_, kAdventureMapName);
    if (OnRunningMap()) {
        Log("back on the adventure map");
        // The scene the room named as it was joined is the one the map left from, not its choice.
        run_->nextScene.clear();
        StartMap();
    } else {
        StartBattle();
    }
}

void ClientSession::StepMap() {
    RunState& run = *run_;
    for (const auto& [tick, sum] : run.map->TakeChecksums(options_.printEvery)) {
        Print("map " + std::to_string(tick) + " " + sum);
    }
    // A party member away (killed, reconnecting) keeps a bot asked to wait from choosing the way.
    const auto away = [this] {
        const auto& members = peer_.playerList();
        return std::any_of(members.begin(), members.end(), [](const auto& p) { return p && p->IsInactive; });
    };
    if (!options_.mapWaitsForParty || !away()) driver_->OnMap(*run.map);
    run.map->UpdateView(std::chrono::duration<double>(GameNow() - run.mapStarted).count());
    if (run.map->Entered() && !run.mapEntered) {
        // The room writes happen between ticks, on the deciding client.
        run.mapEntered = true;
        try {
            run.map->EnterThroughRoom(roomData_, *run.map->Entered());
        } catch (const std::exception& e) {
            Log(std::string("the map's level entry failed: ") + e.what());
        }
    }
    if (run.nextScene == run.mapFromScene) run.nextScene.clear();
    if (run.nextScene.empty()) return;
    // The room moved on to the level the map chose.
    Print("map entered " + run.nextScene);
    EndMap();
    run.rejoining = false;  // the level after the map starts anew
    if (std::find(run.levels.begin(), run.levels.end(), run.nextScene) == run.levels.end()) run.levels.push_back(run.nextScene);
    run.nextScene.clear();
    StartBattle();
}

}  // namespace app
