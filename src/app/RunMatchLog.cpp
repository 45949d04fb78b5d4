/*
 * Answers what the match log asks about the run: the settlement, the number of players and a
 * snapshot of facts for its events. The snapshot is built in three steps, first from the room's
 * shared data, then from the local player's role, weapon and cards, and last from the callbacks
 * the owner has set. A source that is absent is passed over, so its fields keep their defaults and
 * the snapshot still comes back. The two free functions put the log on the manager object and
 * raise the event that ends the run.
 */
#include "app/RunMatchLog.h"

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/events/EventDispatcher.h"
#include "config/tables/CardConfig.h"
#include "config/tables/WeaponConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "player/rules/RoleRecords.h"
#include "sim/lockstep/TandemManager.h"

namespace app {

// Shares ownership of the settlement with the process manager; null when there is no manager, so
// callers must check it.
std::shared_ptr<net::C2S_Count> RunMatchLog::Settlement() {
    return match::ProcessManager::Instance ? match::ProcessManager::Instance->countProtocol : nullptr;
}

// A missing or empty player list counts as one player, so the result is never below 1.
int RunMatchLog::PlayerCount() {
    const auto* players = sim::TandemManager::Players();
    return players && !players->empty() ? static_cast<int>(players->size()) : 1;
}

namespace {

// A list that is absent and one that is empty both give no ids. Cards that are null or have no row
// are skipped, so the result can be shorter than the list and positions need not match.
template <class List>
std::vector<std::string> CardIds(const std::optional<List>& cards) {
    std::vector<std::string> ids;
    if (!cards) return ids;
    for (const auto& card : *cards) {
        if (card && card->row) ids.push_back(card->row->ID);
    }
    return ids;
}

}  // namespace

match::MatchLogFacts RunMatchLog::Facts(bool forcedQuit) {
    const match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
    match::CustomTandemManager* scene = match::CustomTandemManager::instance;
    match::MatchLogFacts f;
    f.roomName = room.roomName.value_or("");
    f.gameType = room.gameType;
    if (room.lightFactor) f.lightFactorIds.assign(room.lightFactor->begin(), room.lightFactor->end());
    if (room.darkFactor) f.darkFactorIds.assign(room.darkFactor->begin(), room.darkFactor->end());
    f.playerCount = PlayerCount();
    // Without a local player the role, weapon and card fields stay at their defaults, while the
    // user ids and periods further down are still filled in.
    if (const auto local = sim::TandemManager::LocalPlayer()) {
        f.localPlayerIndex = local->TrueIndex();
        // Room data is keyed by the player's id, while holders are looked up by TrueIndex; the two
        // must not be swapped.
        const auto role = room.playerRoleDataDic.find(local->id);
        if (role != room.playerRoleDataDic.end() && role->second) {
            f.roleName = role->second->role.value_or("");
            f.roleLevel = role->second->roleLevel;
            f.talentLevel = role->second->talentLevel;
        }
        battle::PropertyHolder* holder = battle::PropertyManager::Instance().localPlayer.Get();
        if (!holder) holder = battle::PropertyManager::Instance().GetHolder(local->TrueIndex());
        const battle::equipment::EquipmentManager* equipment =
            holder ? holder->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
        // A forced quit on the big map takes the weapon from the room's player data and the role's
        // property row, not from the equipment. If that gives no weapon the fields stay empty; the
        // equipment is not tried instead.
        if (forcedQuit && match::CustomTandemManager::IsBigMap) {
            const auto data = room.playerDataDic.find(local->id);
            const std::string weapon = match::SaveLogDataManager::AdventureMapWeapon(
                data != room.playerDataDic.end() ? data->second.get() : nullptr,
                f.roleName.empty() ? nullptr : match::CustomTandemManager::Services().GetPropertyConfig(f.roleName, f.roleLevel));
            if (!weapon.empty()) {
                // An id the weapon table does not know still goes out as the name, with the rarity
                // left at its default.
                if (const auto row = config::WeaponConfig::Current().TryGet(weapon)) f.weaponRarity = row->Rarity;
                f.weaponName = weapon;
            }
        } else if (equipment) {
            // The local character's current weapon (none: empty texts).
            if (const auto row = equipment->weaponRow()) {
                f.weaponRarity = row->Rarity;
                f.weaponName = row->WeaponName;
            }
        }
        if (scene) {
            if (const auto positions = scene->GetNewCardPackage(local->id)) {
                const auto& rows = config::CardConfig::Current().rowList();
                for (const int32_t at : *positions) {
                    // The package holds positions in the card table, not ids. With 3 rows,
                    // position 2 gives the last card, while -1 and 3 are dropped.
                    if (at >= 0 && static_cast<std::size_t>(at) < rows.size() && rows[static_cast<std::size_t>(at)]) {
                        f.newCardPackageCards.push_back(rows[static_cast<std::size_t>(at)]->ID);
                    }
                }
            }
        }
        if (equipment) {
            f.heldCardPackageCards = CardIds(equipment->cardPackageList);
            f.pickedUpCards = CardIds(equipment->pickUpCardList);
        }
    }
    // A run with one player reports no selecting user.
    if (f.playerCount > 1 && userIdOf) {
        if (const auto selector = match::SaveLogDataManager::SelectionReporter(room)) f.selectionUserId = userIdOf(*selector);
    }
    if (localUserId) f.ownUserId = localUserId();
    if (masterUserId) f.masterUserId = masterUserId();
    if (roomUserIds) f.roomUserIds = roomUserIds();
    // An unset callback leaves the period's text as it was, which keeps an unknown period apart
    // from a period of 0.
    if (towerPeriod) f.towerPeriod = std::to_string(towerPeriod());
    if (deepDarkPeriod) f.deepDarkPeriod = std::to_string(deepDarkPeriod());
    f.sceneName = sceneName;
    f.appId = appId;
    return f;
}

void AddMatchLog(engine::GameObject& managerObject, match::MatchLogServices* services, engine::HookScope& scope) {
    // The services go in before the component is added, so they are in place by the time it
    // exists.
    scope.Layer(match::SaveLogDataManager::services, services);
    managerObject.AddComponent<match::SaveLogDataManager>();
}

void RaiseRunFinished() {
    // Only a game over holds the event back; with no process manager it is still raised.
    if (match::ProcessManager::Instance && match::ProcessManager::Instance->isGameOver) return;
    core::EventDispatcher::Instance().Dispatcher("GameEventOnFinish", true);
}

}  // namespace app
