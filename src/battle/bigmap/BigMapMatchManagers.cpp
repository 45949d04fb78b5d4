/*
 * Runs the map scene under lockstep through a match manager that loads the HUD canvas and builds a
 * walking figure for a player. The room manager comes first: its AutoAddComponent settles the
 * replay mode, starts a recorder where one is due, and may put the single-player manager in its
 * own place. Both managers share the same helpers for HUD, figure and clean-up, so they differ
 * mainly in their base class. The static IsBigMap flag is raised in Awake and lowered in
 * CleanOnTrueDestroy.
 */
#include "battle/bigmap/BigMapMatchManagers.h"

#include "battle/bigmap/BigMapManagers.h"
#include "battle/bigmap/BigMapSettings.h"
#include "battle/bigmap/BigMapTandem.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SaveRecordManager.h"
#include "battle/match/SceneChanges.h"
#include "platform/engine/World.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Scene.h"
#include "sim/lockstep/TDPlayer.h"

namespace battle::bigmap {

namespace {
void InstantiateMapHud() { match::CustomTandemManager::Services().Instantiate(kBigMapCanvas); }

// A manager that is no longer the shared instance leaves the flag alone, so its clean-up cannot
// lower it under a successor.
void CleanBigMap(match::CustomTandemManager* self) {
    if (match::CustomTandemManager::instance == self) match::CustomTandemManager::IsBigMap = false;
}
}  // namespace

engine::GameObject* InstantiateMapFigure(match::CustomTandemManager& manager, sim::TDPlayer& player) {
    auto& s = match::CustomTandemManager::Services();
    std::string hero;
    const auto& roles = manager.Room().playerRoleDataDic;
    // A player without a role entry, with a null entry or with no role name leaves hero empty,
    // which skips the first Instantiate and goes straight to the fallback.
    if (auto it = roles.find(player.Id()); it != roles.end() && it->second && it->second->role) hero = *it->second->role;
    const std::string path = "Assets.Resources.Prefab.Battle.AutoCreate.BigMap.bricks_" + hero + ".prefab";
    // prefabPath is set before the attempt and overwritten on fallback, so it ends up naming the
    // prefab tried last.
    player.prefabPath = path;
    engine::GameObject* figure = hero.empty() ? nullptr : s.Instantiate(path);
    if (!figure) {
        player.prefabPath = kFallbackFigure;
        figure = s.Instantiate(kFallbackFigure);
    }
    if (!figure) return nullptr;
    auto* character = figure->GetComponent<BigMapCharacterBehaviour>();
    // A prefab that already carries the behaviour keeps it; adding without the test would give the
    // figure two.
    if (!character) character = &figure->AddComponent<BigMapCharacterBehaviour>();
    if (engine::Scene* scene = manager.GetGameObject().GetScene()) {
        // The first root with a walk wins; if no root has one, character->manager stays as it was.
        for (engine::GameObject* root : scene->Roots()) {
            if (auto* walk = root->GetComponentInChildren<BigMapTandemWalk>(true)) {
                character->manager = walk;
                break;
            }
        }
    }
    return figure;
}

void BigMapCustomTandemManager::Awake() {
    if (BaseCreation()) IsBigMap = true;
}

bool BigMapCustomTandemManager::AutoAddComponent() {
    match::BattleSceneServices& s = Services();
    s.AddMatchLog(GetGameObject());
    match::IRoomLink* link = Room().link();
    const bool aloneInRoom = link && link->InRoom() && link->PlayerIds().size() == 1;
    // A loaded replay returns before the recorder and the single-player swap can be reached.
    if (sim::ReplayRecord::replayMode == sim::ReplayMode::LOAD_REPLAY) {
        if (aloneInRoom) Scenes().LeaveRoom();
        return false;
    }
    const net::String companion = GetPlayerName(50);
    // This must precede the recorder test below: a match that turns single-player here then gets
    // no recorder.
    if (ChooseBigMapManager(aloneInRoom ? 1 : 0, IsSingleMode, companion && !companion->empty(), sim::ReplayRecord::replayMode) ==
        BigMapMatchManager::Single) {
        sim::ReplayRecord::replayMode = sim::ReplayMode::SINGLE_PLAYER;
    }
    if (sim::ReplayRecord::IsSaveRecord && sim::ReplayRecord::replayMode != sim::ReplayMode::SINGLE_PLAYER) {
        s.CreateReplayRecorder();
        StartReplayRecorder();
    }
    // Testing the mode instead of the choice above also swaps managers when the mode was
    // single-player on entry.
    if (sim::ReplayRecord::replayMode == sim::ReplayMode::SINGLE_PLAYER) {
        GetGameObject().AddComponent<BigMapSingleCustomTandemManager>();
        GetWorld().Destroy(*this);
        return true;
    }
    return false;
}

void BigMapCustomTandemManager::AutoLoadSyncAndInstantiate() { InstantiateMapHud(); }

engine::GameObject* BigMapCustomTandemManager::InstantiatePlayerObject(sim::TDPlayer& player) {
    return InstantiateMapFigure(*this, player);
}

void BigMapCustomTandemManager::CleanOnTrueDestroy() {
    CustomTandemManager::CleanOnTrueDestroy();
    CleanBigMap(this);
}

void BigMapSingleCustomTandemManager::Awake() {
    SingleCustomTandemManager::Awake();
    // The flag is tested after the base Awake, so it goes up only if this object is the shared
    // instance by then.
    if (instance == this) IsBigMap = true;
}

void BigMapSingleCustomTandemManager::AutoLoadSyncAndInstantiate() { InstantiateMapHud(); }

engine::GameObject* BigMapSingleCustomTandemManager::InstantiatePlayerObject(sim::TDPlayer& player) {
    return InstantiateMapFigure(*this, player);
}

void BigMapSingleCustomTandemManager::CleanOnTrueDestroy() {
    SingleCustomTandemManager::CleanOnTrueDestroy();
    CleanBigMap(this);
}

void RegisterBigMapManagers() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<BigMapCustomTandemManager>();
    registry.Register<BigMapSingleCustomTandemManager>();
    registry.Register<BigMapTandemWalk>();
    registry.Register<BigMapCharacterBehaviour>();
    registry.Register<BigMapProcessBehaviour>();
    RegisterBigMapSettings();
}

}  // namespace battle::bigmap
