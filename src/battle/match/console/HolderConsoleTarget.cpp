/*
 * Carries out console commands on the character held in holder_, by calling the drop, trigger,
 * equipment, health, input and task code that the game itself uses. Most commands are a single
 * call placed at the holder's position. Where a manager or component can be absent, the command
 * checks for it and quietly does nothing. The two task commands share one path: LevelTasks finds
 * the counters, then CompleteTask checks the player, parses the id and reports the result.
 */
#include "battle/match/console/HolderConsoleTarget.h"

#include "battle/characters/BaseHealth.h"
#include "battle/characters/BaseInputController.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/level/TriggerManager.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/match/ProcessManager.h"
#include "battle/tasks/RunTasks.h"
#include "platform/log/Logger.h"

namespace match {
namespace {

using battle::level::DropUtils;

constexpr int kWeaponType = 1;

// Null both when no match process exists and when its runTasks is of another type, so callers need
// just one check.
battle::tasks::RunTasks* LevelTasks() {
    ProcessManager* process = ProcessManager::Instance;
    return process ? dynamic_cast<battle::tasks::RunTasks*>(process->runTasks.get()) : nullptr;
}

// stoi stops at the first character that is no digit, so the count of used characters is compared
// with the length: "12" gives 12, while "12a" uses 2 of 3 and throws. Text without a leading
// number, or with one too large for an int, already throws inside stoi.
int ToTaskId(const std::string& id) {
    std::size_t used = 0;
    const int n = std::stoi(id, &used);
    if (used != id.size()) throw std::invalid_argument("task id '" + id + "' is not a number");
    return n;
}

}  // namespace

bool HolderConsoleTarget::IsLocalPlayer() const { return holder_.isLocalPlayer(); }

int HolderConsoleTarget::PlayerId() const { return holder_.owner ? holder_.owner->id : -1; }

void HolderConsoleTarget::SpawnWeapon(const std::string& weaponId) {
    (void)DropUtils::SyncedInstantiate(kWeaponType, weaponId, holder_.pos(), sim::FP::Zero);
}

void HolderConsoleTarget::SpawnSkillHolder(const std::string& id) {
    (void)DropUtils::CreateSkillHolderItem(*config::SkillHolderConfig::Current().Get(id), holder_.pos());
}

void HolderConsoleTarget::SpawnCard(const std::string& cardId) {
    (void)DropUtils::CreateCard(*config::CardConfig::Current().Get(cardId), holder_.pos());
}

// The holder's balance and the match process's gold are two separate records, so both are told the
// same amount. Without a process only the balance changes.
void HolderConsoleTarget::AddMoney(int amount) {
    holder_.SetMoney(holder_.money() + amount);
    if (ProcessManager* process = ProcessManager::Instance) process->GetGold(holder_.index, amount);
}

void HolderConsoleTarget::ThrowCard(int slotIndex) {
    if (auto* equipment = holder_.GetComponent<battle::equipment::EquipmentManager>()) equipment->ThrowPickUpCard(slotIndex, false);
}

void HolderConsoleTarget::SpawnTreasure(const std::string& id) {
    (void)DropUtils::CreateTreasure(*config::TreasureConfig::Current().Get(id), holder_.pos());
}

void HolderConsoleTarget::SpawnBottle(const std::string& id) {
    (void)DropUtils::CreateBottle(*config::BottleConfig::Current().Get(id), holder_.pos());
}

void HolderConsoleTarget::CreateWarpGate() {
    if (battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance()) {
        triggers->CreateWarpGate(holder_.pos(), sim::TDVector2(sim::FP(2), sim::FP(2)), true);
    }
}

// Refused once the match is over; with no match process at all the character is still revived.
void HolderConsoleTarget::Revive() {
    if (ProcessManager::Instance && ProcessManager::Instance->isGameOver) return;
    holder_.Reborn(true, true);
}

// Health and shield are emptied before DestroyProperty, so the character is destroyed with both at
// zero. A health object of another type skips that step, but the destruction still runs.
void HolderConsoleTarget::DieImmediately() {
    if (auto* health = dynamic_cast<battle::BaseHealth*>(holder_.health())) {
        health->SetCurHP(0);
        health->SetCurShield(0);
    }
    holder_.DestroyProperty(true, true);
}

void HolderConsoleTarget::CompleteDailyTask(const std::string& id) {
    if (battle::tasks::RunTasks* tasks = LevelTasks()) CompleteTask(tasks->dailyTaskManager, id, "daily task", "已完成每日任务：");
}

void HolderConsoleTarget::CompleteAchievementTask(const std::string& id) {
    if (battle::tasks::RunTasks* tasks = LevelTasks()) {
        CompleteTask(tasks->achievementTaskManager, id, "achievement task", "已完成成就任务：");
    }
}

// The player check comes before ToTaskId, so for a player without a list even a malformed id is
// ignored and does not throw. A well-formed id that the family refuses is logged as a warning, and
// the toast appears only after success.
void HolderConsoleTarget::CompleteTask(battle::tasks::DailyTaskManager& family, const std::string& id, const char* what,
                                       const char* toast) {
    const int playerId = PlayerId();
    // Without a task list for the player the command does nothing.
    if (!family.dic.contains(playerId)) return;
    if (!family.CompleteTask(playerId, ToTaskId(id))) {
        engine::Logger::Warning("console: player " + std::to_string(playerId) + " has no " + what + " " + id);
        return;
    }
    if (toast_) toast_(toast + id);
}

// Switching off sends an empty tree name, whatever name was given. A character without this kind
// of controller, or whose controller has no connection, is left as it is.
void HolderConsoleTarget::SetHandUpMode(bool on, const std::string& treeName) {
    auto* input = dynamic_cast<battle::BaseInputController*>(holder_.inputController());
    if (input && input->connection) input->connection->SetCommandHandUpMode(on, on ? treeName : std::string());
}

void HolderConsoleTarget::SpawnMaterialFall(const std::string& id) {
    (void)DropUtils::CreateMaterialFall(*config::MaterialFallConfig::Current().Get(id), holder_.pos());
}

void HolderConsoleTarget::ThrowCurrentWeapon() {
    if (auto* equipment = holder_.GetComponent<battle::equipment::EquipmentManager>()) equipment->ThrowCurrentWeapon();
}

}  // namespace match
