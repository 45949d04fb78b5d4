/*
 * Starts a guide battle scene on an in-process lockstep and answers the scene's per-player
 * queries, mostly with constants that ignore the id passed in. Two answers vary: the spawned hero
 * comes from the account's hero table, and the carried data comes from the static PlayerDataDic,
 * which GuideTriggerManager fills or resets between scenes. Calls that reach beyond the battle
 * scene go through Guide().
 */
#include "battle/match/modes/BeginnerGuideCustomTandemManager.h"

#include "battle/level/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/SimulationServerCommunicator.h"
#include "sim/lockstep/TDPlayer.h"
#include "sim/lockstep/TandemManager.h"

namespace match {

std::string GuideServices::FirstHero() {
    const auto& heroes = player::UserDataManager::characterIndexConfig();
    // front() on an empty table would be undefined behaviour, so bad content ends here with a
    // named error.
    if (heroes.empty()) throw engine::ContentError("the hero index table is empty: the beginner guide has no hero to play");
    return heroes.front();
}

GuideServices& BeginnerGuideCustomTandemManager::Guide() {
    static GuideServices defaults;
    // The pointer is read on each call, so a service installed later takes effect at once.
    return guideServices ? *guideServices : defaults;
}

void BeginnerGuideCustomTandemManager::Awake() {
    Guide().RefreshActors();
    // When the base refuses creation, no communicator is added and no guide opens; the actor list
    // has already been refreshed by then.
    if (!BaseCreation()) return;
    // The lockstep runs locally: every raised event comes back on the next frame.
    if (!GetGameObject().GetComponent<sim::SimulationServerCommunicator>()) {
        GetGameObject().AddComponent<sim::MySimulationServerCommunicator>();
    }
    Guide().OpenGuide({-1});
    battle::level::LevelManager::Instance().IsNeedCalculate = false;
}

// Time in the background must not be caught up on return: the guide is played alone.
void BeginnerGuideCustomTandemManager::OnApplicationPause(bool paused) {
    CustomTandemManager::OnApplicationPause(paused);
    sim::TandemManager* manager = sim::TandemManager::Instance();
    // A pause can arrive while no lockstep manager exists; the base class has handled it by then.
    if (!manager) return;
    if (paused) {
        manager->ForeceStop();
    } else {
        manager->ForceResume();
    }
}

std::vector<int32_t> BeginnerGuideCustomTandemManager::GetRoomCustomDataFactor(int) { return {}; }

bool BeginnerGuideCustomTandemManager::AutoAddComponent() { return false; }

engine::GameObject* BeginnerGuideCustomTandemManager::InstantiatePlayerObject(sim::TDPlayer& player) {
    return InstantiatePlayerPrefab(player, Guide().FirstHero());
}

battle::PropertyRowPtr BeginnerGuideCustomTandemManager::GetPlayerProerptyConfig(int) { return nullptr; }
std::string BeginnerGuideCustomTandemManager::GetPlayerPrefabName(int) { return kHero; }

battle::PropertyRowPtr BeginnerGuideCustomTandemManager::GetTalent(battle::PropertyRowPtr row, int,
                                                                   std::optional<std::vector<battle::AdditionRowPtr>>& additionRowList) {
    // Leaves no list at all, where the lobby's version hands back a list that may be empty. The
    // row passes through without talents.
    additionRowList.reset();
    return row;
}

battle::SkinRowPtr BeginnerGuideCustomTandemManager::GetPlayerSkin(int) { return nullptr; }
CardRowPtr BeginnerGuideCustomTandemManager::GetPlayerWearAchievement(int) { return nullptr; }
std::string BeginnerGuideCustomTandemManager::GetPlayerWeapon(int) { return {}; }
std::string BeginnerGuideCustomTandemManager::GetPlayerForginBottle(int) { return {}; }
std::string BeginnerGuideCustomTandemManager::GetPlayerOutEffect(int) { return "0"; }
net::StringArray BeginnerGuideCustomTandemManager::GetPlayerShipEffect(int) { return {}; }

const battle::PlayerDataMap* BeginnerGuideCustomTandemManager::GetPlayerDataDic(int) {
    // Points into the static record, so the pointer must not be used after PlayerDataDic is reset.
    return PlayerDataDic ? &*PlayerDataDic : nullptr;
}

sim::PlayerConnection BeginnerGuideCustomTandemManager::GetPlayerConnection(int) { return sim::PlayerConnection::Normal; }
std::string BeginnerGuideCustomTandemManager::GetPlayerAIBehaviour(int) { return kPlayerTree; }
net::String BeginnerGuideCustomTandemManager::GetPlayerName(int) { return Guide().LocalPlayerName(); }

}  // namespace match
