// The services the session installs for its runs: the room data's hooks, the run's panels, the
// room start, the revive offer, the match process's and match log's views of this client, and
// the ways out of a running match and the waiting room.
#include "app/ClientSession.h"

#include <algorithm>

#include "app/MatchClient.h"
#include "app/PrologueStep.h"
#include "app/RunBattle.h"
#include "app/WaitingRoom.h"
#include "battle/bigmap/BigMapManager.h"
#include "battle/match/AIRandomManager.h"
#include "battle/match/SceneChanges.h"
#include "core/events/EventDispatcher.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/utils/AssetLoad.h"
#include "net/messages/AllMessages.h"
#include "net/rules/Guid.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/replay/ReplayRecord.h"
#include "startup/sdk/SDKController.h"
#include "ui/common/Notifications.h"
#include "ui/common/Popups.h"
#include "ui/factors/DarkFactorNotification.h"
#include "ui/framework/Registration.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hero/RegisterHero.h"
#include "ui/hud/UIGame.h"
#include "ui/hud/UIMobileControl.h"
#include "ui/modes/BigMapRoutePanels.h"
#include "ui/modes/ReviveNotification.h"
#include "ui/pass/WarToken.h"
#include "ui/settings/Records.h"
#include "ui/settings/Settings.h"
#include "ui/shop/GiftPack.h"
#include "ui/social/Friends.h"
#include "ui/social/RegisterSocial.h"
#include "ui/store/RegisterStore.h"
#include "ui/run/CardRewardNotification.h"

namespace app {

namespace {
constexpr const char* kLoadSceneEvent = "LoadSceneAsync_Name_LoadInNuvon";
// The scene load of a resumed single-player save: no room client in between.
constexpr const char* kResumeSceneEvent = "LoadSceneAsync_Name_";
}  // namespace

void ClientSession::InstallRunServices() {
    // Fresh seeds and lockstep session names as the room moves on: the milliseconds of the
    // system clock (whoever writes the room draws it; every peer reads the room).
    // The adventure map's shared data and per-room file follow the room's data.
    battle::bigmap::BigMapManager::InstallRoomHooks(roomData_);
    // An AI player plays only a tree of the AI list file, on every peer alike.
    roomData_.hooks.isOfferedAiTree = [](const std::string& tree) {
        static const std::vector<std::string> offered =
            match::AIRandomManager::ParseAiList(core::AssetLoad::LoadTextSync(match::AIRandomManager::kAiListPath).value_or(""));
        return std::find(offered.begin(), offered.end(), tree) != offered.end();
    };
    roomData_.hooks.clockSeed = [] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms.count()));
    };
    // The trophies' way out: the run leaves its room and clears the replay flags where it ends
    // anyway, once its settlement is confirmed and its record written.
    ui::TrophyServices trophies;
    trophies.leaveRoom = [this] { run_->trophiesClosed = true; };
    trophies.clearRecordFlag = [this] { run_->trophiesClosed = true; };
    runHooks_.Install(ui::TrophyNotification::services, std::move(trophies));
    // The friend list reads and invites through the session's own room client: the static
    // front's client is another one, never connected, whose friend list stays empty.
    ui::FriendListSubPanel::Services friendList;
    friendList.friends = [this] {
        const std::vector<room::FriendInfo>* live = peer_.Friends();
        return live ? *live : std::vector<room::FriendInfo>{};
    };
    friendList.roomName = [this] { return peer_.inRoom() && peer_.room() ? peer_.room()->Name : std::string(); };
    friendList.invite = [this](const std::string& userId, int totalGameType) { peer_.InviteUser(userId, totalGameType); };
    runHooks_.Install(ui::FriendListSubPanel::services, std::move(friendList));
    // The room's play clock reaches the running level's lockstep through the room data, after
    // the other keys of the same change; the lockstep's own room state leaves the key to it.
    runHooks_.Install(roomState_.hearsPlayTime, false);
    runHooks_.Install(roomData_.hooks.setPlayTime, [this](int playTime) { roomState_.SetPlayTime(playTime); });
    // The room's own events (another player's light factors, the matching clock) reach the
    // panels that listen for them.
    runHooks_.Install(roomData_.hooks.raiseEvent, [](const std::string& name) { core::EventDispatcher::Instance().Dispatcher(name); });
    // The master's room start message shows the start countdown on the other clients.
    // Installed for the session's life, as every hook that reaches it: a room data left with a
    // gone session's hook would call into it.
    runHooks_.Install(roomData_.hooks.showRoomStartCountdown, [this] {
        const bool counting = ui::UINotificationUtil::IsRoomStartCountPending();
        ui::UINotificationUtil::ShowRoomStartCountNotification(nullptr, false);
        if (!counting && ui::UINotificationUtil::IsRoomStartCountPending()) {
            Print("start countdown heard");
            if (view_) view_->OnScreen(world_, "room");
        }
    });
    // The master's countdown closes this client's room and tells the others through its own
    // room client and front-end.
    ui::RoomStartServices roomStart;
    roomStart.isConnected = [this] { return peer_.CustomIsConnected(); };
    roomStart.closeRoom = [this] {
        if (peer_.inRoom()) peer_.SetRoomIsOpen(false);
    };
    roomStart.sendRoomStart = [this] {
        net::Room_RoomStart message;
        message.syncedDataSceneName = roomData_.syncedDataSceneName;
        net_.SendRoomMessage(message);
    };
    // A start that failed opens the room again and says why in the toast.
    roomStart.openRoom = [this] {
        if (peer_.inRoom()) peer_.SetRoomIsOpen(true);
    };
    roomStart.showToast = [](const std::string& text) { ui::Popups::ShowToast(text); };
    ui::UINotificationUtil::SetRoomStartServices(std::move(roomStart));
    runHooks_.Installed([] { ui::UINotificationUtil::SetRoomStartServices({}); });
    // Holding a skill button shows its tips beside it; the adventure map's live commit moves the
    // room to the chosen scene.
    runHooks_.Install(ui::UIMobileControl::tipsOpener, [](engine::GameObject& button, const std::string& name, const std::string& text) {
        ui::Popups::ShowTips(button, name, text, ui::TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp,
                             ui::TipsInit::Align::TipsRightAndTargetLeft, ui::TipsCloseType::CustomClose);
    });
    runHooks_.Install(ui::BigMapRouteServices::changeSceneInGame,
                      [this](const std::string& scene) {
                          match::NextLevel next;
                          next.scene = scene;
                          next.trueTicks = sim::TandemManager::TrueTicks();
                          next.lockstepTicks = sim::TandemManager::Ticks();
                          next.darkFactorMaterials = ui::Popups::DarkFactorMaterials();
                          match::SceneChanges(roomData_).ChangeSceneInGame(next);
                      });
    // The revive offer buys from the game server through this client's front-end and queue.
    ui::ReviveServices revive;
    revive.isConnected = [this] { return peer_.CustomIsConnected(); };
    revive.send = [this](net::C2S_Revive& m) { net_.SendMessage(m, false); };
    revive.queue = [this](const std::string& uid, std::shared_ptr<net::C2S_Revive> m) { resend_->Save(uid, std::move(m)); };
    revive.localUid = [this] { return LocalUserId(); };
    revive.newId = [] { return net::NewGuid(); };
    revive.logEvent = [this](int event, const std::vector<std::string>& values) { beacons_.LogEventToServer(event, nullptr, values); };
    revive.purchase = [this](int count, int diamonds) {
        beacons_.PurchaseItem(count, diamonds, session::LogManager::PurchaseAndUseItem::Revive, "");
    };
    runHooks_.Install(ui::ReviveNotification::services, std::move(revive));
    // The developer tools' material grant (developer builds) goes the same way.
    runHooks_.Install(ui::UIGame::sendAddMaterial, [this](net::C2S_AddMaterial& m) { net_.SendMessage(m, false); });
    runHooks_.Install(ui::UIGame::localUserId, [this] { return LocalUserId(); });
    runHooks_.Install(roomData_.hooks.raiseLoadScene, [this](const std::string& event) {
        if (event.rfind(kLoadSceneEvent, 0) == 0) {
            run_->nextScene = event.substr(std::string_view(kLoadSceneEvent).size());
        } else if (event.rfind(kResumeSceneEvent, 0) == 0 && phase_ == ClientPhase::Lobby &&
                   sim::ReplayRecord::replayMode == sim::ReplayMode::SINGLE_PLAYER) {
            // A suspended single-player run loaded into the room data: the lobby goes on to its
            // scene at its next step (the load comes from inside a popup's click).
            run_->resumeScene = event.substr(std::string_view(kResumeSceneEvent).size());
        } else {
            Log("scene load " + event + " heard in the " + PhaseName(phase_) + "; nothing loads it");
        }
    });
    processServices_.sceneName = run_->levels.front();
    processServices_.localEnd = [this] {
        match::LocalRunEnd end;
        end.userId = LocalUserId();
        // The actor this client played as, also once it is out of the room.
        end.roomPlayerId = peer_.inRoom() && peer_.player() ? peer_.player()->ID : run_->actor;
        if (const auto local = sim::TandemManager::LocalPlayer()) end.holderIndex = local->TrueIndex();
        for (const auto& p : peer_.playerList()) {
            if (p) end.roomUserIds.push_back(p->UserId);
        }
        end.connected = peer_.connected();
        return end;
    };
    processServices_.account = [this]() -> player::UserData& { return storeSlot_->mutableData(); };
    processServices_.deliver = [this](const std::shared_ptr<net::C2S_Count>& count, bool connected) {
        if (connected) net_.SendMessage(*count, true);
        resend_->Save(count->uid.value_or(""), count);
    };
    matchLog_.appId = options_.appId;
    matchLog_.localUserId = [this] { return LocalUserId(); };
    matchLog_.masterUserId = [this] { return peer_.masterClient() ? peer_.masterClient()->UserId : std::string(); };
    matchLog_.userIdOf = [this](int playerId) {
        for (const auto& p : peer_.playerList()) {
            if (p && p->ID == playerId) return p->UserId;
        }
        return std::string();
    };
    matchLog_.towerPeriod = [this] { return storeSlot_->data().numOfPeriods; };
    matchLog_.deepDarkPeriod = [this] { return storeSlot_->data().darkNumOfPeriods; };
    matchLog_.roomUserIds = [this] {
        std::vector<std::string> ids;
        for (const auto& p : peer_.playerList()) {
            if (p) ids.push_back(p->UserId);
        }
        return ids;
    };
    // The end of the battle: the match process builds the run's settlement from the room and the
    // lockstep, and it goes to the game server.
}

void ClientSession::InstallExits() {
    // The ways out of a running match: the window's close and the settings window's leave.
    quitSteps_.flushOutgoing = [this] { peer_.SendOutgoingCommands(); };
    quitSteps_.saveReplay = [this] {
        if (run_->battle) (void)run_->battle->Manager().SaveRecord();  // a failure is logged
    };
    quitSteps_.leaveRoom = [this] {
        core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::LastJoinRoomName, "");
        peer_.LeaveRoom(false, true);
    };
    // The settings window's leave runs its steps from inside its button's click, in the middle of
    // a frame: the forced-exit settlement, the quit event, the outgoing commands, the record and
    // the room go at once; after the frame the run waits for the settlement's confirmation and
    // ends. The replay flags are cleared when the client is done with its record. The
    // single-player, replay and training-room steps have no run in this client.
    {
        ui::SettingsServices& exits = ui::NewSettingNotification::services;
        engine::HookScope& h = runHooks_;
        h.Install(exits.replayMode, [] { return static_cast<int>(sim::ReplayRecord::replayMode); });
        h.Install(exits.sendForcedSettlement, [this] {
            match::ProcessManager* process = run_->battle ? run_->battle->Process() : nullptr;
            if (!process || phase_ != ClientPhase::Running || run_->finalPrinted) return;
            roomData_.roomName = peer_.room() ? peer_.room()->Name : options_.room;
            if (roomData_.firstRandomSeed == 0) roomData_.firstRandomSeed = static_cast<std::int32_t>(seed_);  // the room's, else this run's
            run_->settlement = process->SendCountToServer(true);
            if (run_->settlement) {
                // Given up: not a room to go back to; a restarted client delivers the queue.
                core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::LastJoinRoomName, "");
                WriteSettledRun(dataDir_, options_.room, run_->settlement->roomId.value_or(""));
            }
            run_->leftThroughSettings = true;
        });
        h.Install(exits.raiseForceQuit, [] { core::EventDispatcher::Instance().Dispatcher("GameEventOnForceQuit"); });
        h.Install(exits.sendOutgoingCommands, quitSteps_.flushOutgoing);
        h.Install(exits.saveRecord, quitSteps_.saveReplay);
        // The training ground keeps no record: the HUD's damage test stops instead.
        h.Install(exits.stopHudTimer, [] {
            if (ui::UIGame* hud = ui::UIPanelManager::GetPanel<ui::UIGame>()) hud->StopTimer();
        });
        h.Install(exits.leaveMatchRoom, quitSteps_.leaveRoom);
        h.Install(exits.clearRecordFlag, [this] { run_->recordFlagsToClear = true; });
        h.Install(exits.leaveWaitingRoom, [this] {
            quitSteps_.leaveRoom();
            run_->leftWaitingRoom = true;
        });
        // Change account: this client logs in once, so it disconnects and ends; the channel's
        // account switch follows.
        h.Install(exits.disconnect, [this] { accountChanged_ = true; });
        h.Install(exits.changeAccount, [] {
            if (const auto& channel = sdk::SDKController::SDKManager()) channel->ChangeAccount();
        });
    }

    // Everybody down with a revive offered: the count-down the HUD shows, at the tick it began.
    core::EventDispatcher& eventBus = core::EventDispatcher::Instance();
    reviveCountdown_ = eventBus.AddListener<int>("GameEventOnReviveCount", [this](int seconds) {
        if (run_->battle && !run_->levelClosed) {
            Print("revive " + std::to_string(run_->tickOffset + sim::TandemManager::Ticks()) + " " + std::to_string(seconds));
        }
    });
    reviveCountdownRemoval_ = [this] {
        core::EventDispatcher::Instance().RemoveListener("GameEventOnReviveCount", reviveCountdown_);
    };
    // The settings window tells the lobby and the waiting room by their scenes' names, which the
    // hall's is not (it plays "Demo_ClientLobby"): in the lobby the window hears "Lobby" and shows
    // its lobby form (change account, no leave); while the waiting room stands (its scene "Room"
    // or "RoomFactor") it hears "Room" and its leave leaves the waiting room, not a match; a
    // battle's scene (the prologue's too) carries its level's name.
    runHooks_.Install(ui::NewSettingNotification::services.sceneName, [this] {
        if (phase_ == ClientPhase::Lobby && !(prologue_ && prologue_->Busy())) return std::string("Lobby");
        return run_->waiting ? std::string("Room") : world_.ActiveScene().Name();
    });
}

}  // namespace app
