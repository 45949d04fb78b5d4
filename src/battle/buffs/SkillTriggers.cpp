/*
 * Wraps the skill library's trigger controllers in the interfaces that buffs use, and passes hits
 * on a character to its buff container. UseSkillTriggerControllers puts two factories into the
 * buff world, so buffs can make triggers without knowing the skill world. On the other side,
 * BuffHitTriggers looks the container up anew for each event, so it keeps no pointer to one, and
 * an event without a container is dropped.
 */
#include "battle/buffs/SkillTriggers.h"

#include <memory>

#include "battle/buffs/BuffSkillContainer.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/skills/TriggerSkillController.h"
#include "platform/engine/GameObject.h"

namespace battle::buffs {

namespace {

class SkillTriggerController final : public ITriggerSkillController {
public:
    SkillTriggerController(skills::SkillWorld& world, BuffRowPtr row, PropertyHolder& holder, int kind,
                           const std::string& memberName)
        : row_(std::move(row)), controller_(world, *row_, holder, kind, &holder, memberName) {}

    void UseSkill(const DamageParam& damageParam) override { controller_.UseSkill(damageParam); }
    void UseSkill() override { controller_.UseSkill(); }
    void UseSkill2(int) override { controller_.UseSkill2(); }
    void StopAllSkills(int) override { controller_.Stop(); }
    void DestroyAllSkills() override { controller_.Destroy(); }

private:
    // Must stay declared before controller_: members are built in this order and destroyed in
    // reverse, so the row is there when the controller is built from it and is released after it.
    BuffRowPtr row_;
    skills::TriggerSkillController controller_;
};

class SkillAndBuffTrigger final : public ITriggerSkillAndBuffSkillController {
public:
    SkillAndBuffTrigger(skills::SkillWorld& world, BuffRowPtr row, PropertyHolder& holder, std::string memberName)
        : row_(std::move(row)) {
        const BuffRow& r = *row_;
        controller_.Init(world, holder, r.SurelyNum, r.TriggerNewProbability, r.TriggerNewPos, r.TriggerNewType,
                         r.TriggerNewConfig, &holder, std::move(memberName));
    }
    void Use(int targetHolderIndex) override { controller_.Use(targetHolderIndex); }
    void Stop() override { controller_.Stop(); }
    void Destroy() override { controller_.Destroy(); }

private:
    // Declared first so that it is destroyed last, after the controller that was set up from it.
    BuffRowPtr row_;
    skills::TriggerSkillAndBuffSkillController controller_;
};

}  // namespace

void UseSkillTriggerControllers(BuffWorld& buffs, skills::SkillWorld& skillWorld) {
    // The factories keep this pointer, so the skill world has to outlive their use.
    skills::SkillWorld* world = &skillWorld;
    buffs.makeTriggerController = [world](const BuffRowPtr& row, PropertyHolder& holder, int kind,
                                          const std::string& memberName) -> std::unique_ptr<ITriggerSkillController> {
        return std::make_unique<SkillTriggerController>(*world, row, holder, kind, memberName);
    };
    buffs.makeTriggerSkillAndBuffSkillController =
        [world](const BuffRowPtr& row, PropertyHolder& holder,
                const std::string& memberName) -> std::unique_ptr<ITriggerSkillAndBuffSkillController> {
        return std::make_unique<SkillAndBuffTrigger>(*world, row, holder, memberName);
    };
}

BuffSkillContainer* BuffHitTriggers::Container() const {
    // A world set through Init goes before matchWorld; with neither, or with no holder on the
    // object, the result is null.
    BuffWorld* world = world_ != nullptr ? world_ : matchWorld;
    if (world == nullptr || world->characters == nullptr) return nullptr;
    const PropertyHolder* holder = GetGameObject().GetComponent<PropertyHolder>();
    return holder != nullptr ? world->characters->Container(holder->index) : nullptr;
}

void BuffHitTriggers::OnAttackHit(DamageParam& param, bool isCritical) {
    if (BuffSkillContainer* c = Container()) c->OnAttackHit(param, isCritical);
}

void BuffHitTriggers::OnBeHit(DamageParam& param) {
    if (BuffSkillContainer* c = Container()) c->OnBeHit(param);
}

void BuffHitTriggers::OnAddBulletNum(DamageParam& param) {
    if (BuffSkillContainer* c = Container()) c->OnAddBulletNum(param);
}

void BuffHitTriggers::OnKill(DamageParam& param) {
    if (BuffSkillContainer* c = Container()) c->OnKill(param);
}

void BuffHitTriggers::CheckTarget(PropertyHolder& checked) {
    BuffSkillContainer* c = Container();
    if (c == nullptr) return;
    // Iterates over a copy, since a Check may change buffs and with them the list in the
    // container's state, which would invalidate the iterators.
    const std::vector<ICheckBuffTypeNum*> checks = c->state.checkTargetBuffTypeNumList;
    for (ICheckBuffTypeNum* check : checks) check->Check(checked, checked.index);
}

}  // namespace battle::buffs
