#pragma once
// The developer console's commands acting on one character: spawns land at the character's
// position inside the simulation, money and gold through the match process, cards and weapons
// through the character's equipment, tasks through the level's task counters, takeover through
// its input controller. Each effect runs on every peer on the same tick (the console's rule);
// an id missing from its table throws, which the console catches and logs alike everywhere.

#include <functional>
#include <string>

#include "battle/match/GameConsole.h"

namespace battle {
class PropertyHolder;
}
namespace battle::tasks {
class DailyTaskManager;
}

namespace match {

class HolderConsoleTarget final : public IConsoleTarget {
public:
    // commandIndex: the character's next accepted command number (its input controller's).
    // toast: shows a short text on this peer (may be empty).
    HolderConsoleTarget(battle::PropertyHolder& holder, int& commandIndex, std::function<void(const std::string&)> toast = {})
        : holder_(holder), commandIndex_(commandIndex), toast_(std::move(toast)) {}

    [[nodiscard]] bool IsLocalPlayer() const override;
    [[nodiscard]] int CommandIndex() const override { return commandIndex_; }
    void SetCommandIndex(int index) override { commandIndex_ = index; }

    void SpawnWeapon(const std::string& weaponId) override;
    void SpawnSkillHolder(const std::string& id) override;
    void SpawnCard(const std::string& cardId) override;
    void AddMoney(int amount) override;
    void ThrowCard(int slotIndex) override;
    void SpawnTreasure(const std::string& id) override;
    void SpawnBottle(const std::string& id) override;
    void CreateWarpGate() override;
    void Revive() override;
    void DieImmediately() override;
    void CompleteDailyTask(const std::string& id) override;
    void CompleteAchievementTask(const std::string& id) override;
    void SetHandUpMode(bool on, const std::string& treeName) override;
    void SpawnMaterialFall(const std::string& id) override;
    void ThrowCurrentWeapon() override;

private:
    // The player id the level's task counters know this character by; -1 without an owner.
    [[nodiscard]] int PlayerId() const;
    void CompleteTask(battle::tasks::DailyTaskManager& family, const std::string& id, const char* what, const char* toast);

    battle::PropertyHolder& holder_;
    int& commandIndex_;
    std::function<void(const std::string&)> toast_;
};

}  // namespace match
