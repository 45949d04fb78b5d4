// The battle phase: a level's battle scene built into the running world over the room, what the
// peers compare printed tick by tick, the next level once the room moves on, and the run's end
// and settlement.
#include "app/ClientSession.h"

#include <algorithm>

#include "app/BattleState.h"
#include "app/ClientBot.h"
#include "app/MatchClient.h"
#include "app/RunBattle.h"
#include "app/RunMatchLog.h"
#include "battle/characters/PlayerDataText.h"
#include "battle/level/LevelServices.h"
#include "battle/match/SceneChanges.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "net/messages/AllMessages.h"
#include "session/ReconnectManager.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/factors/DarkFactorNotification.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/GuideIntroduce.h"

namespace app {

namespace {
// A level's heroes have taken up their carried data by this tick (the equipment rebuilds a tick
// after the hero starts).
constexpr int kArrivalTick = 5;
}  // namespace

std::size_t ClientSession::LevelIndexOf(const std::string& scene) const {
    for (std::size_t i = 0; i < run_->levels.size(); ++i) {
        if (run_->levels[i] == scene) return i;
    }
    return 0;
}

void ClientSession::StartBattle() {
    peer_.StopReceiveMessage();
    // A resumed run has no room: its every level runs alone.
    sim::LockstepServices services = run_->resumed ? Alone() : OverTheRoom();
    RunOptions runOptions;
    const int actor = peer_.player() ? peer_.player()->ID : 0;
    runOptions.reportPath = options_.reportDir + "/desync-" + std::to_string(actor) + ".txt";
    runOptions.perturbTick = options_.perturbTick;
    runOptions.onConsoleCommandRun = [this](const std::string& what) {
        Print("console " + std::to_string(run_->tickOffset + sim::TandemManager::Ticks()) + " " + what);
    };
    runOptions.onBotNote = [this](const std::string& what) {
        Print("bot " + std::to_string(run_->tickOffset + sim::TandemManager::Ticks()) + " " + what);
    };
    // The level the room is at (a player coming back joins it there). Ticks are counted over
    // the whole run: the room holds the true ticks of the levels before (their ticks less the
    // warm-up ticks, up to the tick the room was moved on, which is a tick that level still
    // printed); so each level before adds its warm-up ticks and one.
    // A mode with scenes of its own plays them where the others play the demo run's levels.
    if (const std::vector<std::string> own = WaitingRoom::ModeLevels(roomData_.gameType);
        options_.levels.empty() && !own.empty() && !run_->resumed) {
        if (run_->levels != own) {
            run_->levels = own;
            Print("run levels " + std::to_string(run_->levels.size()));
        }
    }
    // The training ground's room plays its own scene alone, a level without an end.
    if (const std::string at = roomData_.curScene.value_or("");
        options_.levels.empty() && at == match::RoomCustomDataManager::kTrainingScene && run_->levels != std::vector<std::string>{at}) {
        run_->levels = {at};
        Print("run levels 1");
    }
    // A long map's levels are the scenes its row's steps drew, in the order the room entered them.
    if (WaitingRoom::WalksLongMap(roomData_) && !run_->resumed) {
        if (std::vector<std::string> walked = WaitingRoom::LongMapLevels(roomData_); !walked.empty() && run_->levels != walked) {
            run_->levels = std::move(walked);
            Print("run levels " + std::to_string(run_->levels.size()));
        }
    }
    if (const std::string at = roomData_.curScene.value_or("");
        run_->resumed && !at.empty() && std::find(run_->levels.begin(), run_->levels.end(), at) == run_->levels.end()) {
        run_->levels.push_back(at);  // a level the resumed run moved on to
    }
    runOptions.levels = run_->levels;
    runOptions.levelIndex = LevelIndexOf(roomData_.curScene.value_or(""));
    if (run_->gameType < 0) run_->gameType = roomData_.gameType;
    processServices_.sceneName = run_->levels[runOptions.levelIndex];
    if (runOptions.levelIndex == 0) {
        runOptions.console.tick = options_.consoleTick;
        runOptions.console.type = options_.consoleType;
        runOptions.console.argument = options_.consoleArgument;
    }
    run_->tickOffset = roomData_.totalGameTicks + static_cast<int>(runOptions.levelIndex) * (sim::TandemManager::RunInFirstTick + 1);
    run_->levelClosed = false;
    run_->arrivalPrinted = false;
    // The heroes' data the room carried into this level (none in the first).
    for (const auto& [id, carried] : roomData_.playerDataDic) {
        if (carried && !carried->empty()) {
            Print("carried " + run_->levels[runOptions.levelIndex] + " player " + std::to_string(id) + " " +
                  battle::SerializePlayerData(*carried));
        }
    }
    runOptions.changeScene = [this](const battle::level::LevelChange& change) {
        match::NextLevel next;
        next.scene = change.nextScene;
        next.specialScene = change.specialScene;
        for (const auto& carried : change.players) {
            match::MovedPlayer moved;
            moved.playerId = carried.playerId;
            moved.carriedData = carried.carriedData;
            next.players.push_back(std::move(moved));
        }
        next.trueTicks = sim::TandemManager::TrueTicks();
        next.lockstepTicks = sim::TandemManager::Ticks();
        // The level's dark factors go on with the run: the next level applies them without the panel.
        next.darkFactorMaterials = ui::Popups::DarkFactorMaterials();
        match::SceneChanges(roomData_).ChangeSceneInGame(next);
    };
    runOptions.content = content_;
    runOptions.nameScene = true;
    runOptions.inputDevice = view_ ? view_->PersonInput() : nullptr;
    runOptions.cardIdWithLevel = [this](const std::string& cardId) {
        const auto& cards = storeSlot_->data().newCardPackageData;
        return cards ? cards->GetCardIdWithLevel(cardId) : cardId;
    };
    runOptions.process = &processServices_;
    if (view_) runOptions.screenShown = [this](const std::string& screen) { view_->OnScreen(world_, screen); };
    processServices_.introShown = [this](const std::string& showType) {
        Print("longmap intro " + showType + " " + processServices_.sceneName);
    };
    processServices_.screenShown = nullptr;
    if (view_) processServices_.screenShown = [this](const std::string& screen) { view_->OnScreen(world_, screen); };
    // The card reward popup's offer, printed each time it opens (also while catching up).
    runOptions.rewardShown = [this](const std::string& offer) {
        Print("reward " + std::to_string(run_->tickOffset + sim::TandemManager::Ticks()) + " " + offer);
    };
    runOptions.cardPackageGiven = [this](int holder, const std::string& card) {
        Print("card " + std::to_string(run_->tickOffset + sim::TandemManager::Ticks()) + " player " + std::to_string(holder) +
              " given " + card);
    };
    runOptions.factorPanelShown = [this](const std::string& panel, const std::vector<int>& light, const std::vector<int>& dark) {
        const auto ids = [](const std::vector<int>& list) {
            std::string text;
            for (const int id : list) text += (text.empty() ? "" : ",") + std::to_string(id);
            return text.empty() ? std::string("-") : text;
        };
        Print("factors " + std::to_string(run_->tickOffset + sim::TandemManager::Ticks()) + " " + panel + " light " + ids(light) +
              " dark " + ids(dark));
    };
    runOptions.shopShown = [this](const std::string& theme) {
        Print("shop " + std::to_string(run_->tickOffset + sim::TandemManager::Ticks()) + " " + theme);
    };
    runOptions.rewardAnswerDelay = options_.rewardWaitSeconds;
    runOptions.botRevives = options_.botRevives;
    // A level trigger's guide tip opens on its popup; the bot closes it again (ClientDriver).
    runOptions.showGuideIntroduce = [this](const std::string& id) {
        Log("guide tip " + id);
        ui::Popups::ShowGuideIntroduceNotification(id);
        if (view_) view_->OnScreen(world_, "guide-tip");
    };
    matchLog_.sceneName = processServices_.sceneName;
    runOptions.matchLog = &matchLog_;
    runOptions.localUserId = [this] { return LocalUserId(); };
    runOptions.connected = [this] { return peer_.connected(); };
    runOptions.roomUserId = [this](int roomPlayerId) -> std::optional<std::string> {
        for (const auto& p : peer_.playerList()) {
            if (p && p->ID == roomPlayerId) return p->UserId;
        }
        return std::nullopt;
    };
    runOptions.assetVersion = [] { return BundleWorks::AssetBundleManager::version.ToString(); };
    recorder_.Prepare(services, runOptions.levels, runOptions.levelIndex, run_->tickOffset, roomData_.Serialize(), roomData_.developerMode);
    run_->battle = std::make_unique<RunBattle>(world_, world_.ActiveScene(), std::move(services), runOptions);
    roomState_.Attach(&run_->battle->Manager());
    // What the peers compare: the hashes up to the tick the level passed (the ticks after it
    // run only until the room moves on, a different number on each peer).
    run_->battle->onTick = [this](const app::BattleState& state, std::uint64_t hash) {
        if (run_->levelClosed) return;
        const int tick = run_->tickOffset + state.tick;
        const int passed = run_->battle->LevelPassedTick();
        // What the heroes hold once they have taken up their carried data (a few ticks in).
        if (!run_->arrivalPrinted && state.tick >= kArrivalTick) {
            run_->arrivalPrinted = true;
            for (const std::string& line : run_->battle->CarriedSummary()) Print("arrived " + run_->battle->SceneName() + " " + line);
            if (view_) view_->OnArrived(world_, run_->battle->SceneName());
        }
        if (passed >= 0 && state.tick >= passed) {
            CloseLevel();
            if (!run_->battle->RunEnded()) return;
        } else if (tick % options_.printEvery == 0 && tick <= options_.ticks) {
            Print("hash " + std::to_string(tick) + " " + app::HashHex(hash));
            for (const std::string& line : run_->battle->SkillsSummary()) Print("skills " + std::to_string(tick) + " " + line);
            if (view_) {
                if (const std::string badges = view_->PartyBadges(); !badges.empty()) Print("party " + std::to_string(tick) + " " + badges);
            }
            const std::chrono::nanoseconds simulationCpu = simulationCpuBefore_ + run_->battle->SimulationCpu();
            Print("cpu " + std::to_string(tick) + " simulation " + std::to_string(simulationCpu.count()) + " main " +
                  std::to_string(ThreadCpuTime().count()) +
                  " wall " + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count()));
        }
        const bool lost = run_->battle->GameOver();
        if (lost) Print("game over " + std::to_string(tick));
        // The run's last tick is one the relay's records drove: a level's warm-up ticks are
        // each peer's own, made before every hero has arrived on it.
        const bool relayed = state.tick >= sim::TandemManager::RunInFirstTick;
        if (relayed && (tick >= options_.ticks || run_->battle->RunEnded() || lost)) {
            // Printed once the settlement is queued (a client killed at this line settles
            // the run it played when it comes back).
            run_->cutAtTicks = !run_->battle->RunEnded() && !lost;
            run_->levelClosed = true;
            run_->finalPrinted = true;
            run_->finalTick = tick;
            run_->finalHash = hash;
            run_->finalSkills = run_->battle->SkillsSummary();
            KeepFinalCounts();
        }
    };
    // The lockstep sends checksums on while the level's end holds the world (a long map's route
    // choice): those ticks lie past the level, where the next level's numbers begin.
    run_->battle->onChecksum = [this](int tick, const std::string& md5) {
        const int passed = run_->battle->LevelPassedTick();
        if (passed >= 0 && tick > passed) return;
        if (!run_->levelClosed && run_->tickOffset + tick <= options_.ticks) {
            Print("checksum " + std::to_string(run_->tickOffset + tick) + " " + md5);
        }
    };
    run_->battle->Watch().onReport = [this](const DesyncWatch::Report& r) { ReportDesync(r); };
    recorder_.Attach(*run_->battle);
    phase_ = ClientPhase::Building;
}

void ClientSession::CloseLevel() {
    run_->levelClosed = true;
    ++run_->levelsPassed;
    for (const std::string& line : run_->battle->CarriedSummary()) Print("leaving " + run_->battle->SceneName() + " " + line);
    Print("level " + run_->battle->SceneName() + " passed " + std::to_string(run_->tickOffset + run_->battle->LevelPassedTick()) +
          " kills " + std::to_string(run_->battle->Kills()));
    // How long the route choice held the level's end (each peer's own count: the room's move
    // reaches each at its own time).
    if (const int held = run_->battle->RouteHeldTicks(); held >= 0) {
        Print("route " + run_->battle->SceneName() + " held " + std::to_string(held) + " ticks");
    }
}

void ClientSession::KeepFinalCounts() {
    run_->finalKills = run_->killsBefore + run_->battle->Kills();
    run_->finalFamilies = run_->familiesBefore;
    run_->finalFamilies += run_->battle->Families();
}

void ClientSession::StepRunning() {
    if (run_->finalPrinted) {
        Settle();
        if (run_->settlement) driver_->OnRunSettled([this](const std::string& l) { Print(l); });
        Print("final " + std::to_string(run_->finalTick) + " " + app::HashHex(run_->finalHash));
        for (const std::string& line : run_->finalSkills) Print("skills " + std::to_string(run_->finalTick) + " " + line);
    } else if (!run_->resumed && peer_.insideLobby() && !reconnect_->isReconnect()) {
        // Reconnected, but the room did not come back (a restarted server): nothing
        // more of this run can be played, so it is settled as far as it went.
        std::fprintf(stderr, "client %s: the room is gone after the reconnection; settling the run as played\n",
                     options_.name.c_str());
        run_->levelClosed = true;
        run_->finalPrinted = true;
        run_->finalTick = run_->tickOffset + run_->battle->LastState().tick;
        run_->finalHash = run_->battle->LastHash();
        run_->finalSkills = run_->battle->SkillsSummary();
        KeepFinalCounts();
    } else if (!run_->nextScene.empty() && run_->nextScene != run_->battle->SceneName() &&
               (run_->levelClosed || (run_->battle->LevelPassedTick() >= 0 && run_->battle->WorldHeld()))) {
        // A level whose end holds the world (a long map's route choice) plays no tick after it
        // passed: once the room moved on it closes here, not on the tick that would come only
        // when the route panel's time ran out.
        if (!run_->levelClosed) CloseLevel();
        // The room moved on: the next level is a scene of its own, with its own
        // lockstep session.
        run_->killsBefore += run_->battle->Kills();
        run_->familiesBefore += run_->battle->Families();
        simulationBefore_ += run_->battle->SimulationTime();
        simulationCpuBefore_ += run_->battle->SimulationCpu();
        const std::string to = run_->nextScene;
        run_->nextScene.clear();
        recorder_.EndSession();
        roomState_.Attach(nullptr);
        run_->battle.reset();
        // The level's popups go with it (the card reward panel cannot be hidden):
        // left up, they would cover the map's buttons.
        ui::UINotificationUtil::LeaveSceneInPlace();
        run_->rejoining = false;
        if (to == kAdventureMapName) {
            // Back to the adventure map, which enters the next level.
            StartMap();
        } else {
            StartBattle();
        }
    }
}

void ClientSession::Settle() {
    // The room the run was played in, also when the client is no longer in it.
    // A resumed run keeps the room its save names.
    if (!run_->resumed || roomData_.roomName.value_or("").empty()) {
        roomData_.roomName = peer_.room() ? peer_.room()->Name : !run_->targetRoom.empty() ? run_->targetRoom : options_.room;
    }
    if (roomData_.firstRandomSeed == 0) roomData_.firstRandomSeed = static_cast<std::int32_t>(seed_);  // the room's, else this run's
    match::ProcessManager* process = run_->battle ? run_->battle->Process() : nullptr;
    if (process && process->isGameOver) {
        // A lost match: the game over sent and queued its settlement already.
        run_->settlement = process->countProtocol;
    } else {
        run_->settlement = process ? process->SendCountToServer(false) : nullptr;
    }
    if (process) RaiseRunFinished();
    if (run_->settlement) {
        // The run is over and its settlement queued on disk: not a room to go back to, and
        // a restarted client delivers the queue instead of playing again.
        core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::LastJoinRoomName, "");
        // (A resumed run is not the run of --room: its settlement says nothing of that room.)
        if (!run_->resumed) WriteSettledRun(dataDir_, options_.room, run_->settlement->roomId.value_or(""));
    }
    if (!process) Log("no match process to settle the run");
    run_->settleBy = Clock::now() + std::chrono::seconds(10);
    phase_ = ClientPhase::Settling;
}

}  // namespace app
