#pragma once
// The spawn skill's world, filled from here: launchers from their rows and templates, spawn
// points from the user's "BornPos" children, synced spawns through WeaponServices, and the
// mask providers of holders, traps and bullets. Install() puts it behind skills::SpawnWorld.

#include <functional>

#include "battle/skills/LauncherSeam.h"
#include "battle/weapons/AttackLayerMask.h"

namespace battle::weapons {

class WeaponSpawnWorld final : public skills::ISpawnWorld {
public:
    static WeaponSpawnWorld& Instance();
    // Installs the instance for the spawn skills (and registers the spawn skill class).
    static void Install();

    std::unique_ptr<skills::ISkillLauncher> CreateLauncher(const std::string& launcherId) override;
    std::vector<skills::SpawnPoint> SpawnPoints(const skills::SkillUser& user) override;
    IAttackLayerMask* AttackLayerMask(int holderIndex, const skills::SkillUser& user,
                                      engine::Ref<PropertyHolder>& holder) override;
    sim::FP BulletScale(int holderIndex, const skills::SkillUser& user) override;
    sim::FP TemplateTriggerHeight(const std::string& templateName) override;
    engine::GameObject* Spawn(const std::string& templateName, const sim::TDVector2& position, sim::FP rotation,
                              sim::FP delay, CheckNumLimitHelper* cap, const BaseCloneData& record) override;
    bool FindSpawnSpots(int holderIndex, const skills::SkillUser& user, const skills::SkillPosRotHookData* hookData,
                        const std::string& templateName, int count,
                        std::function<void(const std::vector<sim::TDVector2>&)> done) override;
    void HandleAttackerSide(BaseDamage& damage, int holderIndex) override;
    int NextIndex() override;
    void ShowCircleWarning(const sim::TDVector2& position, engine::GameObject* spawned, sim::FP time) override;

    // A held-back spawn's circle warning: the size of its first bullet's trigger, none when the
    // spawn has no bullet.
    static void ShowSpawnWarning(const sim::TDVector2& position, const engine::GameObject& spawned, sim::FP time);

private:
    HolderAttackLayerMask holderMask_;
};

}  // namespace battle::weapons
