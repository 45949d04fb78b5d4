#pragma once
// A trap: a scene object that hurts characters by itself (spikes, flame jets, barrels). It does
// no damage itself: it owns up to three skill holders built from its TrapConfig row and uses
// their containers on a simulation-time schedule, with itself as the skill user. Whom the skills
// may hit comes from the trap's layer masks, which it exposes like a character.
//
// Periodic uses: each (container, period) pair fires from the begin time on, every period.
// Phased uses: each entry walks WaitBegin -> Start -> Hold -> End -> DeltaTime -> Start...,
// stepping its next phase time by the phase's duration so that phases never drift, and uses its
// container every 0.1 s while it holds.
//
// Simulation code: everything runs in the synced callbacks and on the simulation timer.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/characters/WallHealth.h"
#include "battle/skills/BaseSkill.h"
#include "battle/skills/SkillHolder.h"
#include "battle/weapons/AttackLayerMask.h"
#include "config/tables/TrapConfig.h"
#include "platform/engine/Fields.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace sim {
class FastPhysicsItem;
}

namespace battle::level {
class SerializeData;
}

namespace battle::traps {

class BaseTrap : public sim::TandemBehaviour, public IAttackLayerMask {
public:
    enum class Target : int { AllCamp = 0, PlayerCamp = 1, EnemyCamp = 2 };
    enum class KeepSkillHolderState : int { WaitBegin = 0, Start = 1, Hold = 2, End = 3, DeltaTime = 4 };
    struct KeepSkillHolderData {
        std::array<sim::FP, 4> deltaTimeArray{};  // Start, Hold, End, DeltaTime
        sim::FP nextStateTime;
        KeepSkillHolderState curState = KeepSkillHolderState::WaitBegin;
        int skillHolderIndex = 0;
        sim::FP nextUseSkillHolderTime;
    };

    static void DescribeFields(engine::FieldList<BaseTrap>& f);

    Target target = Target::AllCamp;
    config::TrapConfig::RowPtr row;
    std::unique_ptr<skills::SkillHolder> skillHolder;
    std::unique_ptr<skills::SkillHolder> onDestroySkillHolder;
    std::unique_ptr<skills::SkillHolder> keepSkillHolder;
    // The body of a destructible trap (a row with StaticSceneObj): its hits and its breaking.
    WallHealth* wallHealth = nullptr;
    sim::TDVector2 size{sim::FP::One, sim::FP::One};
    sim::FP delayTime;
    bool isBegin = true;
    sim::FP beginTime;
    std::vector<int> useIndexArray;
    std::vector<sim::FP> deltaTimeArray;
    std::vector<sim::FP> nextUseSkillTime;
    std::vector<KeepSkillHolderData> keepSkillHolderDataArray;
    sim::FP delayDestroyTime;
    int attackLayerMask = 0;
    int friendAttackLayerMask = 0;
    int friendFindLayerMask = 0;
    int aimLayerMask = 0;
    bool isDestroy = false;
    std::function<void(int, KeepSkillHolderState)> onKeepSkillHolderStateChangeAction;
    std::function<void()> onSyncedStart;
    // Presentation: called on a peer that draws when a trap object is made. Optional: the
    // trap goes undrawn without it (a headless peer).
    static inline std::function<void(BaseTrap&)> onCreatedForView;

    void Awake() override;
    void OnSyncedStart() override;
    void OnSyncedUpdate() override;

    // IAttackLayerMask
    [[nodiscard]] int GetAttackLayerMask() const override { return attackLayerMask; }
    [[nodiscard]] int GetAimLayerMask() const override { return aimLayerMask; }
    [[nodiscard]] int GetFriendAttackLayerMask() const override { return friendAttackLayerMask; }
    [[nodiscard]] int GetFriendFindLayerMask() const override { return friendFindLayerMask; }
    [[nodiscard]] bool IsTarget(int targetKind, const engine::GameObject& go, const PropertyHolder* holder) const override;
    [[nodiscard]] int GetLayerMask(int targetKind) const override;
    void RefreshLayerMask() override;
    [[nodiscard]] engine::GameObject* MaskObject() const override;
    [[nodiscard]] sim::TDCollider2D* MaskCollider() const override;

    bool CanBegin();
    // Knock-back direction per hit item: away from the trap's position.
    [[nodiscard]] virtual std::vector<sim::TDVector2> GetBeatBackDirectionArray(const std::vector<sim::FastPhysicsItem*>& colArray);
    virtual void Destroy();
    void OnHurt(DamageParam& damageParam, int truelyDamageNum);

protected:
    [[nodiscard]] sim::TDVector2 TrapPosition();
    level::SerializeData* serializeData_ = nullptr;
    sim::FastPhysicsItem* fastPhysicsItem_ = nullptr;

private:
    std::unique_ptr<skills::SkillHolder> MakeHolder(const std::string& id, int index, const char* name);
    skills::SkillUser user_;
};

}  // namespace battle::traps
