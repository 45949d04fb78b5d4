// The waiting-room phase: the room's members gather in the waiting room and walk about in its own
// lockstep session until the master starts the run; a room already past it (a player coming
// back) goes on to the map or the level once the heroes' records are in.
#include "app/ClientSession.h"

#include "app/ClientBot.h"
#include "app/LobbyScreen.h"
#include "app/MatchClient.h"
#include "app/RunBattle.h"
#include "app/WaitingRoom.h"
#include "battle/match/CustomTandemManager.h"
#include "platform/bundle/Asset.h"
#include "platform/engine/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/GoodsItem.h"
#include "ui/hud/UIRoomChange.h"
#include "ui/widgets/SpriteManager.h"
#include "platform/engine/World.h"
#include "sim/roomlink/NuvonTandemCommunicator.h"
#include "sim/roomlink/RoomServerClock.h"
#include "ui/factors/FactorNotification.h"
#include "ui/framework/UINotificationUtil.h"
#include "core/DevBuild.h"
#if GAME_DEV_BUILD
#include "app/DevScreens.h"
#endif

namespace app {

namespace {
// The waiting room's session runs this many ticks before the master starts the battle, and
// prints its lockstep checksum every kRoomPrintEvery ticks.
constexpr int kRoomTicks = 100;
constexpr int kRoomPrintEvery = 25;
constexpr int kFactorWaitTicks = 1500;
}  // namespace

bool ClientSession::FactorToChoose() const {
    if (run_->factorAsked || (view_ && view_->PersonInput()) || !peer_.isMasterClient()) return false;
    if (std::string(WaitingRoom::SceneFor(roomData_.difficulty)) != WaitingRoom::kFactorSceneName) return false;
    const auto chosen = roomData_.playerSelectLightFactorDic.find(peer_.player() ? peer_.player()->ID : 0);
    return chosen == roomData_.playerSelectLightFactorDic.end() || !chosen->second || chosen->second->empty();
}

// As a person would: the first stack of the bag into the first open slot, then the close button.
// The bot's presses at the stand may open the popup again once it chose: it only closes it then.
void ClientSession::ChooseFactorAtStand() {
    if (view_ && view_->PersonInput()) return;  // the person at the window answers it
    engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::FactorNotification);
    auto* panel = popup ? popup->GetGameObject().GetComponent<ui::FactorNotification>() : nullptr;
    if (!panel) {
        Log("waiting room: the factor stand's popup is not there");
        return;
    }
    if (FactorToChoose()) {
        run_->factorAsked = true;
        panel->SelectInventory(0);
        panel->OnInstallBtnClick(true);
        std::string ids;
        for (const int id : panel->InstalledIds()) ids += (ids.empty() ? "" : ",") + std::to_string(id);
        Print("factor stand chose " + (ids.empty() ? std::string("-") : ids));
    }
    panel->OnCloseClick();
    if (popup->IsVisible()) ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::FactorNotification);
}

sim::LockstepServices ClientSession::OverTheRoom() {
    // A lockstep session over the room client.
    sim::LockstepServices services;
    services.room = &roomState_;
    services.makeRoomCommunicator = [this] { return std::make_unique<sim::NuvonTandemCommunicator>(peer_); };
    services.makeServerClock = [this] { return std::make_unique<sim::RoomServerClock>(peer_); };
    return services;
}

void ClientSession::ReportDesync(const DesyncWatch::Report& r) {
    if (desyncPrinted_) return;
    desyncPrinted_ = true;
    result_ = MatchClient::kExitDesync;
    Print("desync " + std::to_string(r.firstTick) + " by " + r.how + " with player " + std::to_string(r.otherPlayer) +
          ": own " + r.ownHash + ", theirs " + r.otherHash + (r.path.empty() ? std::string() : ", report " + r.path));
}

void ClientSession::StartRoomLockstep() {
    // The waiting room's own lockstep session: the members' heroes walk about in it, played by
    // the bot, until the master starts the battle once the session has run kRoomTicks ticks.
    peer_.StopReceiveMessage();
    run_->roomHeld = true;
    sim::LockstepServices services = OverTheRoom();
    RunOptions roomOptions;
    const int actor = peer_.player() ? peer_.player()->ID : 0;
    roomOptions.reportPath = options_.reportDir + "/desync-room-" + std::to_string(actor) + ".txt";
    roomOptions.levels = {WaitingRoom::SceneFor(roomData_.difficulty)};
    roomOptions.content = content_;
    roomOptions.localUserId = [this] { return LocalUserId(); };
    roomOptions.connected = [this] { return peer_.connected(); };
    roomOptions.waitingRoom = true;
    roomOptions.inputDevice = view_ ? view_->PersonInput() : nullptr;
    roomOptions.factorToChoose = [this] { return FactorToChoose(); };
    // A factored room's session runs in the waiting room's own scene: its factor stand is the
    // session's.
    const bool factored = std::string(WaitingRoom::SceneFor(roomData_.difficulty)) == WaitingRoom::kFactorSceneName;
    engine::Scene& scene = run_->waiting && factored ? run_->waiting->Scene() : world_.ActiveScene();
    run_->sceneBeforeRoom = world_.ActiveScene().Name();
    run_->roomBattle = std::make_unique<RunBattle>(world_, scene, std::move(services), roomOptions);
    roomState_.Attach(&run_->roomBattle->Manager());
    run_->roomBattle->wantsStateChecksum = [](int tick) { return tick % kRoomPrintEvery == 0; };
    run_->roomBattle->onStateChecksum = [this](int tick, const std::string& md5) {
        if (tick % kRoomPrintEvery == 0) Print("room " + std::to_string(tick) + " " + md5);
    };
    run_->roomBattle->Watch().onReport = [this](const DesyncWatch::Report& r) { ReportDesync(r); };
    if (!run_->roomShip) MakeRoomShip();
}

namespace {
std::string SpriteName(const engine::SpriteRenderer* renderer) {
    return renderer && renderer->sprite ? renderer->sprite->name : std::string("-");
}
std::string SpriteName(const engine::Tile* tile) { return tile && tile->sprite ? tile->sprite->name : std::string("-"); }
}  // namespace

void ClientSession::MakeRoomShip() {
    std::shared_ptr<engine::TemplateAsset> made;
    try {
        made = content_ ? content_->Template(world_, ui::UIRoomChange::kTemplate) : nullptr;
    } catch (const std::exception& e) {
        Log(std::string("waiting room: no ship: ") + e.what());
    }
    if (!made || !made->Root()) return;
    auto hooks = std::make_unique<engine::HookScope>();
    hooks->Install(ui::UIRoomChange::shipEffects, [](int id) {
        std::vector<std::string> effects;
        if (match::CustomTandemManager* manager = match::CustomTandemManager::instance) {
            for (const auto& effect : manager->GetPlayerShipEffect(id).value_or(std::vector<net::String>{})) {
                if (effect && !effect->empty()) effects.push_back(*effect);
            }
        }
        return effects;
    });
    // The ship's controllers are the view's (the looks' stand-ins, playing the Room atlas's
    // frames). A run without a view has none: there a controller stands for the Room picture named
    // after its folder ("...Room.ShipTorch.ShipTorch_Controller.controller" shows "Room/ShipTorch"),
    // one frame looped; a path without such a picture is no controller.
    hooks->Install(ui::UIRoomChange::controllerLoader, [](const std::string& path) -> std::shared_ptr<const engine::AnimatorController> {
        if (ui::UIGoodsItem::controllerLoader) {
            if (auto shown = ui::UIGoodsItem::controllerLoader(path)) return shown;
        }
        const std::size_t file = path.rfind('.', path.rfind('.') - 1);
        const std::size_t folder = file == std::string::npos ? std::string::npos : path.rfind('.', file - 1);
        if (folder == std::string::npos) return nullptr;
        auto sprite = ui::SpriteManager::LoadSpriteForce("Room/" + path.substr(folder + 1, file - folder - 1));
        if (!sprite) return nullptr;
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->name = path;
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = "Idle";
        clip->loop = true;
        engine::AnimatorState idle;
        idle.name = "Idle";
        idle.clip = clip;
        controller->layers.emplace_back();
        controller->layers.back().states.push_back(std::move(idle));
        controller->clipFrames[clip->name] = {std::move(sprite)};
        return controller;
    });
    // Each dressing, at its tick: whose effects, and the ship's body, deck, first hull tile and
    // torches they gave.
    hooks->Install(ui::UIRoomChange::onDressed, [this](const ui::UIRoomChange& ship, int id) {
        const engine::Animator* torch = ship.TorchAnimators().front();
        const std::string torchName = torch && torch->Controller() ? torch->Controller()->name : std::string("-");
        Print("ship " + std::to_string(sim::TandemManager::Ticks()) + " arbiter " + std::to_string(id) + " body " +
              SpriteName(ship.shiprender()) + " deck " + SpriteName(ship.deckTile()) + " hull " + SpriteName(ship.rootTile(0)) +
              " torch " + torchName);
    });
    run_->roomShipHooks = std::move(hooks);
    // Into the waiting room's scene, whose name the panel reads: the ship goes with it.
    engine::GameObject& holder = world_.CreateObject("RoomShip", run_->waiting->Scene());
    run_->roomShip = &world_.Instantiate(*made->Root(), &holder);
}

void ClientSession::EndRoomLockstep() {
    if (!run_->roomBattle) return;
    roomState_.Attach(nullptr);
    run_->roomBattle.reset();
    // The session made the waiting room's scene the active one.
    if (engine::Scene* before = world_.GetScene(run_->sceneBeforeRoom)) world_.SetActiveScene(*before);
    if (run_->roomHeld) peer_.StartReceiveMessage();
    run_->roomHeld = false;
}

WaitingRoom::Options ClientSession::WaitingOptions() {
    WaitingRoom::Options o;
    o.content = content_;
    o.players = options_.players;
    o.connected = [this] { return peer_.connected(); };
    o.localUserId = [this] { return LocalUserId(); };
    o.ownManager = false;  // the room's lockstep carries the room mode manager
    // The master's bot chooses the light factors at the stand first (a stand it cannot reach does
    // not hold the room for long).
    o.readyToStart = [this] {
        if (!run_->roomBattle) return false;
        const int tick = run_->roomBattle->LastState().tick;
        return tick >= kRoomTicks && (!FactorToChoose() || tick >= kFactorWaitTicks);
    };
    o.factorShown = [this] { ChooseFactorAtStand(); };
    o.enteredScene = [this] { return run_->startStrip ? run_->startStrip->EnteredScene() : std::string(); };
    o.startCountdown = [this](std::function<void()> start) {
        // A countdown already running begins none.
        if (!driver_->MayStartCountdown()) return false;
        if (!run_->startStrip) {
            run_->startStrip = std::make_unique<StartStrip>(
                world_, options_.windowWidth, options_.windowHeight, [this] { return peer_.CustomIsConnected(); },
                [this] { return peer_.isMasterClient(); });
            run_->startStrip->screenShown = [this](const std::string& screen) {
                if (view_) view_->OnScreen(world_, screen);
            };
            driver_->OnStartStrip();
        }
        const bool counting = driver_->PressStart(*run_->startStrip, std::move(start));
        if (counting) {
            Print("start countdown sent");
            if (view_) view_->OnScreen(world_, "room");
        }
        return counting;
    };
    return o;
}

void ClientSession::StepWaiting() {
    // A room still before its first level gathers in the waiting room until the
    // master starts the battle; a room already past it (a player coming back between
    // levels) builds the level once every player's hero record is in; a player back
    // in a running match, once the records of the players there (its own among them)
    // are, whoever else is still away.
    const std::string at = roomData_.curScene.value_or("");
#if GAME_DEV_BUILD
    // The developer room: its master's enter starts the room; the others wait in it.
    if (dev_ && !dev_->Entered()) {
        DriveDevScreens();
        if (peer_.isMasterClient() && !run_->rejoining) return;
    } else if (dev_) {
        dev_->CloseAll();
    }
#endif
    if (run_->rejoining) {
        if (HeroRecordsIn(peer_, roomData_)) RejoinRunning();
        return;
    }
    if (!run_->waiting && at == match::RoomCustomDataManager::kTrainingScene) {
        // The training ground has no waiting room: its room opened in its scene, the run's one
        // level, entered once this player's hero record is in.
        if (ActiveMembers(peer_) < 1 || !HeroRecordsIn(peer_, roomData_)) return;
        Log(std::string("training ground ") + at);
        run_->nextScene.clear();
        StartBattle();
        return;
    }
    if (!run_->waiting && (at.empty() || WaitingRoom::IsWaitingScene(at))) {
        try {
            run_->waiting = std::make_unique<WaitingRoom>(world_, peer_, roomData_, WaitingOptions());
            Log(std::string("waiting room ") + WaitingRoom::SceneFor(roomData_.difficulty));
        } catch (const std::exception& e) {
            Fail(std::string("no waiting room: ") + e.what());
            return;
        }
    }
    if (run_->waiting) {
        if (run_->waiting->ReloadAsked()) {
            // The room and its lockstep drifted apart: a new session with the room's
            // players as they are now (not once the start is out: the room is leaving).
            if (!run_->waiting->StartSent()) EndRoomLockstep();
            run_->waiting->ReloadDone();
        }
        if (!run_->roomBattle && !run_->waiting->StartSent() && run_->waiting->Gathered()) StartRoomLockstep();
        run_->waiting->Update();
        if (!run_->waiting->Started()) return;
#if GAME_DEV_BUILD
        if (dev_) dev_->CloseAll();
#endif
        EndRoomLockstep();
        run_->startStrip.reset();
        run_->waiting.reset();
        run_->roomShipHooks.reset();
        // The map or the battle is built into the running world, not loaded: no loading
        // screen covers the change (none at all before the map), so the waiting room's scene
        // popups go at once. The start countdown, left to fade, showed its "0" over the map.
        ui::UINotificationUtil::LeaveSceneInPlace();
        run_->nextScene.clear();
        if (roomData_.bigMapName.value_or("") == kAdventureMapName && !WaitingRoom::WalksLongMap(roomData_)) {
            StartMap();
        } else {
            StartBattle();
        }
    } else if (ActiveMembers(peer_) >= options_.players && HeroRecordsIn(peer_, roomData_)) {
        // The map's walk runs between levels: a player back during it catches up with it.
        if (OnRunningMap()) run_->rejoining = true;
        RejoinRunning();
    }
}

}  // namespace app
