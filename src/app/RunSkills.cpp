#include "app/RunSkills.h"

#include "battle/buffs/SkillControllerBuffs.h"
#include "battle/buffs/SkillTriggers.h"
#include "battle/buffs/SmallSkills.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/match/PropertyLimitManager.h"
#include "battle/skills/BaseSkillController.h"
#include "battle/skills/OneShotSkills.h"
#include "battle/skills/SkillServices.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

namespace app {

RunSkills::RunSkills(battle::buffs::BuffWorld& buffs, std::function<battle::skills::SkillWorld*()> skillWorld)
    : buffs_(buffs), skillWorld_(std::move(skillWorld)) {
    buffs_.characters = &characters;
    battle::buffs::RegisterBuffLibrarySkills();
    // One buff world per match: every character's container lives in it.
    battle::buffs::UseControllerBuffSkillContainers([this](battle::PropertyHolder&) { return &buffs_; });
    battle::skills::UseOneShotSkills(skillWorld_);
}

RunSkills::~RunSkills() {
    battle::skills::UseOneShotSkills(nullptr);
    battle::buffs::UseControllerBuffSkillContainers(nullptr);
    if (linked_) battle::buffs::SetBuffWorld(*linked_, nullptr);
    buffs_.makeTriggerController = nullptr;
    buffs_.makeTriggerSkillAndBuffSkillController = nullptr;
    buffs_.characters = nullptr;
    // The match is over: its row amendments go with it.
    buffs_.EndMatch();
}

void RunSkills::PrepareCharacter(const engine::GameObject& characterTemplate) {
    auto& character = const_cast<engine::GameObject&>(characterTemplate);
    if (!character.GetComponent<battle::PropertyHolder>()) return;
    if (!character.GetComponent<battle::skills::BaseSkillController>()) {
        character.AddComponent<battle::skills::BaseSkillController>();
    }
    if (!character.GetComponent<battle::skills::SkillControllerHitBuffs>()) {
        character.AddComponent<battle::skills::SkillControllerHitBuffs>();
    }
}

void RunSkills::RegisterClasses() {
    engine::ComponentRegistry& classes = engine::ComponentRegistry::Global();
    classes.TypeOf<battle::skills::BaseSkillController>();
    classes.TypeOf<battle::skills::SkillControllerHitBuffs>();
}

void RunSkills::OnSimulationStart() {
    battle::skills::SkillWorld* world = skillWorld_ ? skillWorld_() : nullptr;
    if (!world) return;
    world->limits = match::PropertyLimitManager::SkillLimits();
    if (world == linked_) return;
    if (linked_) battle::buffs::SetBuffWorld(*linked_, nullptr);
    battle::buffs::SetBuffWorld(*world, &buffs_);
    battle::buffs::UseSkillTriggerControllers(buffs_, *world);
    linked_ = world;
}

}  // namespace app
