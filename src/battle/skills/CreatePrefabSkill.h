#pragma once
// The spawn skill: places the objects named by its row (bullets, traps, summons) at the user's
// spawn points, at free spots around the user, or through a bullet launcher that fires them in
// its own pattern. Spawned objects belong to the scene's pools and their own logic; the skill
// keeps no list of them, only an optional live-object counter. What it spawns with comes from
// the installed SpawnWorld (LauncherSeam.h).
//
// Warning lines are drawn only where they show; the one part of them that is simulated is the
// spread drawn for each line, which the bullet spawned at that point then flies along.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/characters/BaseDamage.h"
#include "battle/characters/CheckNumLimitHelper.h"
#include "battle/characters/CloneData.h"
#include "battle/skills/BaseSkill.h"
#include "battle/skills/LauncherSeam.h"

namespace battle::skills {

class CreatePrefabSkill : public BaseSkill, public sim::IAddTrackingObj {
public:
    static constexpr const char* kClassName = "CreatePrefabSkill";
    static constexpr const char* kNoSpawnAround = "该物体{0}不具备CreatePrefabSkill功能";

    void Init(SkillWorld& world, const std::string& name, ISkillContainerInfo* container, const void* parent,
              std::string inParentValueName) override;
    void InitUserSkillObj(const SkillUser* user, const SkillPosRotHookData* hookData) override;
    void ChangeStateAttackObj(const void* newParent) override;
    void AddTracking();
    void UseSkill(int holderIndex) override;
    [[nodiscard]] sim::FP GetLastTime() const override;
    void Destroy() override;
    void SetWarningSprite(int holderIndex) override;
    void SetWarningSpriteDisactive(int holderIndex) override;
    void RefreshSkinRow(SkinRowPtr row) { cloneData.skinRow = std::move(row); }
    void RescaleDamageTimes(sim::FP interval) override;

    [[nodiscard]] std::optional<sim::FP> DamageDelayTime() const override {
        return baseDamage.damageParam.damageDelayTime;
    }
    // The template of spawn index i; empty past the total.
    [[nodiscard]] std::string TemplateForIndex(int i) const;
    [[nodiscard]] ISkillLauncher* launcher() const { return launcher_.get(); }

    BaseDamage baseDamage;
    int createTotalNum = 0;
    int spawnPointCount = 0;  // spawn points of the current user
    sim::FP bulletScaleY = sim::FP(1);
    sim::FP warningSpriteSizeY = sim::FP::MaxValue;
    bool hasWarningLines = false;  // the lines exist for the current user
    bool isWarningSpriteParentNull = false;
    std::optional<std::vector<int>> warningSpreadDegreeList;
    std::unique_ptr<CheckNumLimitHelper> checkNumLimitHelper;
    CreatePrefabCloneData cloneData;

private:
    void SpawnStep(int holderIndex);
    void SpawnAtPoints(int holderIndex, ISpawnWorld& spawns);
    void SpawnAround(int holderIndex, ISpawnWorld& spawns);
    void SpawnAtSpots(int holderIndex, const std::vector<sim::TDVector2>& spots);
    // The room rule before one spawn: false skips it.
    [[nodiscard]] bool RoomAllows(ISpawnWorld& spawns) const;
    void AfterSpawn(ISpawnWorld& spawns, int holderIndex, engine::GameObject& spawned, int spawnIndex);
    [[nodiscard]] bool HasDamageType1() const;
    void LayOutWarningLines();

    std::unique_ptr<ISkillLauncher> launcher_;
    sim::FP damageDelayTimeRatio_;
};

// Puts CreatePrefabSkill in the skill registry.
void RegisterCreatePrefabSkill();

}  // namespace battle::skills
