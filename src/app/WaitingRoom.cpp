#include "app/WaitingRoom.h"

#include <algorithm>
#include <filesystem>

#include "app/RunBattle.h"
#include "app/RunRoleRows.h"
#include "battle/level/SerializeData.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/RoomCustomTandemManager.h"
#include "battle/match/SceneChanges.h"
#include "config/tables/LongBigMapConfig.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "platform/log/HookInstall.h"
#include "platform/room/NetworkingPeer.h"
#include "player/store/UserDataManager.h"
#include "ui/cards/DeckOrderEditor.h"
#include "ui/factors/FactorNotification.h"
#include "sim/lockstep/FPFields.h"
#include "sim/lockstep/TDTransform2D.h"
#include "platform/engine/Transform.h"
#include "ui/modes/GameRoomSubPanel.h"
#include "ui/modes/StartPanels.h"
#include "ui/modes/TowerPanels.h"

namespace app {

namespace {
// The room moves on to a scene with the account's tower and abyss seasons, whose rows the
// floors of those two modes read; the other modes' rooms read none and keep writing none.
void SetSceneOfSeason(match::RoomCustomDataManager& room, const std::string& scene, bool keepRoomMode = false) {
    int tower = 0, abyss = 0;
    if (room.gameType == 1 || room.gameType == 5) {
        const auto& account = player::UserDataManager::Instance().data();
        tower = account.numOfPeriods;
        abyss = account.darkNumOfPeriods;
    }
    match::SceneChanges changes(room);
    changes.keepRoomMode = keepRoomMode;
    changes.SetScene(scene, tower, abyss);
}
}  // namespace

int ActiveMembers(room::NetworkingPeer& peer) {
    int n = 0;
    for (const auto& p : peer.playerList()) n += p && !p->IsInactive ? 1 : 0;
    return n;
}

bool HeroRecordsIn(room::NetworkingPeer& peer, const match::RoomCustomDataManager& roomData) {
    for (const auto& p : peer.playerList()) {
        if (!p || p->IsInactive) continue;
        const auto role = roomData.playerRoleDataDic.find(p->ID);
        if (role == roomData.playerRoleDataDic.end() || !role->second) return false;
    }
    return true;
}

// What the room mode manager reaches of this client while the waiting room stands.
class WaitingRoom::Services final : public RunSceneRows, public match::WaitingRoomServices {
public:
    explicit Services(WaitingRoom& owner) : owner_(owner) {}
    std::string ActiveSceneName() override { return owner_.sceneName_; }
    bool CustomIsConnected() override { return owner_.options_.connected && owner_.options_.connected(); }
    std::string LocalUserId() override { return owner_.options_.localUserId ? owner_.options_.localUserId() : std::string(); }
    void SetRoomOpen(bool open) override { owner_.peer_.SetRoomIsOpen(open); }
    void ReloadScene(const std::string&) override { owner_.reloadAsked_ = true; }
    // The factor stand opens the light factor popup; a run without its template goes on.
    void ShowFactorNotification() override {
        try {
            ui::Popups::ShowFactorNotification(false);
            if (owner_.options_.factorShown) owner_.options_.factorShown();
        } catch (const std::exception& e) {
            engine::Logger::Error(std::string("waiting room: the factor popup did not open: ") + e.what());
        }
    }

    // The start strip opens the start panel of the room's game type; the tower and endless panels
    // start through this room. The hooks reach the newest waiting room through `current`, so a
    // hook kept past its room does nothing. Rooms that stand at once share one install, which
    // ends with the last of them, whatever order they go in.
    static inline Services* current = nullptr;
    static inline std::weak_ptr<engine::HookScope> shared;
    void UsePanels() {
        current = this;
        panels_ = shared.lock();
        if (panels_) return;
        panels_ = std::make_shared<engine::HookScope>();
        shared = panels_;
        engine::HookScope& h = *panels_;
        h.Install(ui::GameRoomSubPanel::services.isMasterClient, [] { return current && current->owner_.peer_.isMasterClient(); });
        h.Install(ui::TowerRankTab::openCardList, ui::cards::ShowNewCardPackageEditorSortNotification);
        h.Install(ui::GameRoomSubPanel::services.openStartPanel, [](const std::string& opener, int difficulty) {
            try {
                if (!ui::OpenStartPanel(opener, difficulty)) engine::Logger::Warning("waiting room: no start panel " + opener);
            } catch (const std::exception& e) {
                engine::Logger::Error("waiting room: the start panel " + opener + " did not open: " + e.what());
            }
        });
        ui::TowerStartServices& tower = ui::TowerNotification::services;
        h.Install(tower.isConnected, [] { return current && current->CustomIsConnected(); });
        h.Install(tower.enterGameInRoom, [](const std::string& scene) {
            if (!current || !current->owner_.peer_.isMasterClient()) return;
            current->owner_.roomData_.ResetServerProperty(false);
            SetSceneOfSeason(current->owner_.roomData_, scene);
        });
        h.Install(tower.tandemPlayerCount, [] { return current ? ActiveMembers(current->owner_.peer_) : 0; });
        h.Install(tower.roomPlayers, [] {
            std::vector<ui::TowerStartServices::RoomPlayer> out;
            if (!current) return out;
            for (const auto& p : current->owner_.peer_.playerList()) {
                if (p) out.push_back({p->ID, p->UserId});
            }
            return out;
        });
    }
    void RestorePanels() {
        if (current == this) current = nullptr;
        panels_.reset();
    }

    // What was installed before the waiting room, put back when the last room goes.
    std::shared_ptr<engine::HookScope> panels_;
    match::BattleSceneServices* previousScene = nullptr;
    match::WaitingRoomServices* previousRoom = nullptr;
    match::RoomCustomDataManager* previousData = nullptr;

private:
    WaitingRoom& owner_;
};

WaitingRoom::WaitingRoom(engine::World& world, room::NetworkingPeer& peer, match::RoomCustomDataManager& roomData,
                         Options options)
    : world_(world), peer_(peer), roomData_(roomData), options_(std::move(options)),
      sceneName_(SceneFor(roomData.difficulty)), services_(std::make_unique<Services>(*this)) {
    // The scene's objects are level objects (the factor stand is a trigger with its box).
    RunBattle::RegisterLevelClasses();
    engine::ComponentRegistry& classes = engine::ComponentRegistry::Global();
    classes.TypeOf<battle::level::SceneSerializeData>();
    classes.TypeOf<match::RoomCustomTandemManager>();
    classes.TypeOf<match::RoomInputController>();

    if (!options_.content) throw engine::ContentError(sceneName_ + ": no content to read the scene from");
    const std::string text = options_.content->SceneText(sceneName_);

    // The scene comes from its file through the world's load, additively: the active scene, the
    // one the battle is built in, stays. The world's own scene source is put back afterwards.
    const engine::World::SceneSource previous = world_.GetSceneSource();
    world_.SetSceneSource([this, &text, &previous](std::string_view name) -> std::optional<std::string> {
        if (name == sceneName_) return text;
        return previous ? previous(name) : std::nullopt;
    });
    try {
        scene_ = &world_.LoadScene(sceneName_, engine::LoadMode::Additive);
    } catch (...) {
        world_.SetSceneSource(previous);
        throw;
    }
    world_.SetSceneSource(previous);

    // The room's objects stand where the scene file puts them, in the simulation too.
    for (sim::TDTransform2D* t : scene_->GetComponents<sim::TDTransform2D>(true)) {
        const engine::Vector3 p = t->GetTransform().Position();
        t->SetPosition(sim::TDVector2(sim::FPFromFileNumber(p.x), sim::FPFromFileNumber(p.y)));
    }

    battleScene_ = kDefaultBattleScene;
    for (battle::level::SceneSerializeData* data : scene_->GetComponents<battle::level::SceneSerializeData>(true)) {
        if (auto next = data->FindValue(kNextSceneKey); next && !next->empty()) {
            battleScene_ = *next;
            break;
        }
    }

    services_->previousScene = match::CustomTandemManager::services;
    services_->previousRoom = match::RoomCustomTandemManager::roomServices;
    services_->previousData = match::CustomTandemManager::roomData;
    match::CustomTandemManager::services = services_.get();
    match::RoomCustomTandemManager::roomServices = services_.get();
    match::CustomTandemManager::roomData = &roomData_;
    services_->UsePanels();
    if (!options_.ownManager) return;
    managerObject_ = &world_.CreateObject("RoomTandemManager", *scene_);
    managerObject_->AddComponent<match::RoomInputController>();
    managerObject_->AddComponent<match::RoomCustomTandemManager>();
}

WaitingRoom::~WaitingRoom() {
    if (scene_ && world_.GetScene(sceneName_) == scene_) {
        world_.UnloadScene(sceneName_);
    } else if (scene_) {
        // Another scene of the same name was loaded first: only this one's objects go.
        for (engine::GameObject* root : scene_->Roots()) world_.DestroyImmediate(*root);
    }
    if (match::CustomTandemManager::services == services_.get()) match::CustomTandemManager::services = services_->previousScene;
    if (match::RoomCustomTandemManager::roomServices == services_.get()) {
        match::RoomCustomTandemManager::roomServices = services_->previousRoom;
    }
    if (match::CustomTandemManager::roomData == &roomData_) match::CustomTandemManager::roomData = services_->previousData;
    services_->RestorePanels();
}

match::RoomCustomTandemManager* WaitingRoom::Manager() const {
    if (managerObject_) return managerObject_->GetComponent<match::RoomCustomTandemManager>();
    return dynamic_cast<match::RoomCustomTandemManager*>(match::CustomTandemManager::instance);
}

const char* WaitingRoom::SceneFor(int difficulty) { return difficulty == 1 || difficulty == 2 ? kFactorSceneName : kSceneName; }

bool WaitingRoom::IsWaitingScene(const std::string& scene) { return scene == kSceneName || scene == kFactorSceneName; }

bool WaitingRoom::Gathered() const { return ActiveMembers(peer_) >= options_.players && HeroRecordsIn(peer_, roomData_); }

std::vector<std::string> WaitingRoom::ModeLevels(int gameType) {
    switch (gameType) {
        case 1: return {"TowerSnow_001", "TowerSnow_002"};
        case 2: return {};  // the long map's row draws them
        case 3: return {kPuppetCityScene, "SkyBattleMap_002"};
        case 4: return {"DreamDramaMap"};  // the wave defence: one scene
        case 5: return {"DeepDark_Town001", "DeepDark_Level_2"};
        default: return {};
    }
}

bool WaitingRoom::WalksLongMap(const match::RoomCustomDataManager& room) {
    const auto& rows = config::LongBigMapConfig::Instance();
    return room.gameType == 2 && rows && room.specialMapRow && rows->TryGet(*room.specialMapRow) != nullptr;
}

std::vector<std::string> WaitingRoom::LongMapLevels(const match::RoomCustomDataManager& room) {
    std::vector<std::string> levels;
    const auto add = [&levels](const std::string& scene) {
        if (!scene.empty() && !IsWaitingScene(scene) && std::find(levels.begin(), levels.end(), scene) == levels.end()) {
            levels.push_back(scene);
        }
    };
    if (room.bigMapEnterSceneNameInfo) {
        for (const auto& entered : *room.bigMapEnterSceneNameInfo) add(entered.value_or(""));
    }
    add(room.curScene.value_or(""));
    return levels;
}

std::string WaitingRoom::LongMapRowToEnter(const std::string& entered, int difficulty) {
    const auto& rows = config::LongBigMapConfig::Instance();
    if (!rows) return {};
    if (!entered.empty() && rows->TryGet(entered)) return entered;
    const std::string own = difficulty == 2 ? "LongMapDifficultyDP" : difficulty == 1 ? "LongMapDifficulty" : "LongMap";
    return rows->TryGet(own) ? own : std::string();
}

std::string WaitingRoom::BattleScene() const {
    const std::vector<std::string> own = ModeLevels(roomData_.gameType);
    return own.empty() ? battleScene_ : own.front();
}

bool WaitingRoom::Started() const {
    const std::string at = roomData_.curScene.value_or("");
    // A long map's first scene is drawn by the client that starts it: any scene past the room.
    if (WalksLongMap(roomData_)) return !at.empty() && !IsWaitingScene(at);
    return at == BattleScene();
}

void WaitingRoom::Update() {
    if (startSent_ || Started() || !peer_.inRoom() || !peer_.isMasterClient() || !Gathered()) return;
    if (options_.readyToStart && !options_.readyToStart()) return;
    startSent_ = true;
    if (!options_.startCountdown) {
        StartBattle();
        return;
    }
    std::weak_ptr<WaitingRoom*> self = self_;
    const bool counting = options_.startCountdown([self] {
        if (const auto room = self.lock()) (*room)->StartBattle();
    });
    if (!counting) startSent_ = false;
}

void WaitingRoom::StartBattle() {
    // The waiting room's session is over: the start keys go back to before a session, and the
    // relay's cached announcements of it go, before the room names the battle's scene.
    roomData_.ResetServerProperty(false);
    // A long map's room walks its row from the row's first step.
    if (roomData_.gameType == 2) {
        const std::string row = LongMapRowToEnter(options_.enteredScene ? options_.enteredScene() : std::string(), roomData_.difficulty);
        if (!row.empty()) {
            SetSceneOfSeason(roomData_, row);
            return;
        }
    }
    // The run's levels stand in for the scenes of the room's mode where the demo content lacks
    // them: the room stays of its mode.
    SetSceneOfSeason(roomData_, BattleScene(), true);
}

}  // namespace app
