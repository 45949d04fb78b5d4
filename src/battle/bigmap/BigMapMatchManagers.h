#pragma once
// The map scene's match managers: the room's, and the single-player one it becomes when the
// player is alone without an AI companion. While one lives the shared map data survive the
// map scene's clearing (`CustomTandemManager::IsBigMap`). They make the map HUD and one figure
// per player, which carries the player's map character for the scene's walk.

#include <string>

#include "battle/match/CustomTandemManager.h"
#include "battle/match/SingleCustomTandemManager.h"

namespace battle::bigmap {

class BigMapTandemWalk;

class BigMapCustomTandemManager : public match::CustomTandemManager {
public:
    bool AutoAddComponent() override;
    void AutoLoadSyncAndInstantiate() override;
    engine::GameObject* InstantiatePlayerObject(sim::TDPlayer& player) override;
    void CleanOnTrueDestroy() override;

protected:
    void Awake() override;
};

class BigMapSingleCustomTandemManager : public match::SingleCustomTandemManager {
public:
    void AutoLoadSyncAndInstantiate() override;
    engine::GameObject* InstantiatePlayerObject(sim::TDPlayer& player) override;
    void CleanOnTrueDestroy() override;

protected:
    void Awake() override;
};

// The figure of a player: the hero's map figure, or the fallback when the hero has none; its
// map character joins the scene's walk.
engine::GameObject* InstantiateMapFigure(match::CustomTandemManager& manager, sim::TDPlayer& player);

void RegisterBigMapManagers();

}  // namespace battle::bigmap
