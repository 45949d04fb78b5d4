#include "app/RunMatchLog.h"

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/events/EventDispatcher.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "player/rules/RoleRecords.h"
#include "sim/lockstep/TandemManager.h"

namespace app {

std::shared_ptr<net::C2S_Count> RunMatchLog::Settlement() {
    return match::ProcessManager::Instance ? match::ProcessManager::Instance->countProtocol : nullptr;
}

int RunMatchLog::PlayerCount() {
    const auto* players = sim::TandemManager::Players();
    return players && !players->empty() ? static_cast<int>(players->size()) : 1;
}

match::MatchLogFacts RunMatchLog::Facts(bool) {
    const match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
    match::MatchLogFacts f;
    f.roomName = room.roomName.value_or("");
    f.gameType = room.gameType;
    if (room.lightFactor) f.lightFactorIds.assign(room.lightFactor->begin(), room.lightFactor->end());
    if (room.darkFactor) f.darkFactorIds.assign(room.darkFactor->begin(), room.darkFactor->end());
    f.playerCount = PlayerCount();
    if (const auto local = sim::TandemManager::LocalPlayer()) {
        f.localPlayerIndex = local->TrueIndex();
        const auto role = room.playerRoleDataDic.find(local->id);
        if (role != room.playerRoleDataDic.end() && role->second) {
            f.roleName = role->second->role.value_or("");
            f.roleLevel = role->second->roleLevel;
            f.talentLevel = role->second->talentLevel;
        }
        // The local character's current weapon (none: empty texts).
        if (battle::PropertyHolder* holder = battle::PropertyManager::Instance().GetHolder(local->id)) {
            if (const auto* equipment = holder->GetGameObject().GetComponent<battle::equipment::EquipmentManager>()) {
                if (const auto row = equipment->weaponRow()) {
                    f.weaponRarity = row->Rarity;
                    f.weaponName = row->WeaponName;
                }
            }
        }
    }
    if (localUserId) f.ownUserId = localUserId();
    if (masterUserId) f.masterUserId = masterUserId();
    if (roomUserIds) f.roomUserIds = roomUserIds();
    f.sceneName = sceneName;
    f.appId = appId;
    return f;
}

void AddMatchLog(engine::GameObject& managerObject, match::MatchLogServices* services) {
    match::SaveLogDataManager::services = services;
    managerObject.AddComponent<match::SaveLogDataManager>();
}

void ClearMatchLog() { match::SaveLogDataManager::services = nullptr; }

void RaiseRunFinished() {
    if (match::ProcessManager::Instance && match::ProcessManager::Instance->isGameOver) return;
    core::EventDispatcher::Instance().Dispatcher("GameEventOnFinish", true);
}

}  // namespace app
