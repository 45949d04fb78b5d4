/*
 * Counts attacks through the attack interval condition's onUse hook and adds the step listed for
 * the count just reached. Add installs the hook; each use then raises the count and restarts one
 * timer, which keeps the streak alive. When that timer runs out, or Remove is called, the steps up
 * to the count reached leave the container and counting starts again from zero.
 */
#include "battle/skills/AddWeaponSpeedAtTickSkillBuff.h"

#include <stdexcept>

namespace battle::skills {

using sim::FP;

AddWeaponSpeedAtTickSkillBuff::~AddWeaponSpeedAtTickSkillBuff() {
    // The hook captures this, so it must not outlive the buff.
    if (skillCondition != nullptr) skillCondition->onUse = nullptr;
}

void AddWeaponSpeedAtTickSkillBuff::Init(const std::vector<int>& tickList, const std::vector<int>& addSpeedList) {
    skillBuffDic.clear();
    for (std::size_t i = 0; i < addSpeedList.size(); ++i) {
        if (i >= tickList.size()) throw std::invalid_argument("AddWeaponSpeedAtTickSkillBuff: fewer counts than speeds");
        auto step = std::make_unique<AttackIntervalSkillBuff>();
        step->Init(MsToSeconds(addSpeedList[i]));
        if (!skillBuffDic.emplace(tickList[i], std::move(step)).second) {
            throw std::invalid_argument("AddWeaponSpeedAtTickSkillBuff: count " + std::to_string(tickList[i]) + " given twice");
        }
    }
}

void AddWeaponSpeedAtTickSkillBuff::Add(SkillContainer& container) {
    skillContainer = &container;
    skillCondition = container.attackIntervalSkillCondition;
    if (skillCondition != nullptr) skillCondition->onUse = [this] { OnUse(); };
}

void AddWeaponSpeedAtTickSkillBuff::OnUse() {
    curAttackTick += 1;
    if (const auto it = skillBuffDic.find(curAttackTick); it != skillBuffDic.end()) skillContainer->AddSkillBuff(*it->second);
    const int count = curAttackTick;
    SkillWorld& world = skillContainer->World();
    // The old timer goes first, so the pause is measured from the latest attack: with an interval
    // of 0.8 s and a tick of 0.05 s, the streak ends 0.85 s after it.
    world.timer->RemoveTimer(checkAttackTimerIndex);
    checkAttackTimerIndex = world.timer->SetTimer(
        [this, count](int) {
            checkAttackTimerIndex = -1;
            if (curAttackTick != count) return;
            RemoveSteps(count);
            curAttackTick = 0;
        },
        skillCondition->limitAttackDeltaTime + world.lockedTimeStep);
}

void AddWeaponSpeedAtTickSkillBuff::RemoveSteps(int upTo) {
    for (auto& [count, step] : skillBuffDic) {
        // The first attack counts as 1, so a step listed under 0 or less is never added and needs
        // no removal.
        if (count >= 1 && count <= upTo) skillContainer->RemoveSkillBuff(*step);
    }
}

void AddWeaponSpeedAtTickSkillBuff::Remove(SkillContainer& container) {
    // Without a condition no hook was set; a second Remove also ends here.
    if (skillCondition == nullptr) return;
    skillContainer = &container;
    RemoveSteps(curAttackTick);
    curAttackTick = 0;
    container.World().timer->RemoveTimer(checkAttackTimerIndex);
    checkAttackTimerIndex = -1;
    skillCondition->onUse = nullptr;
    skillCondition = nullptr;
}

void AddWeaponSpeedAtTickSkillBuff::Destroy() { skillBuffDic.clear(); }

}  // namespace battle::skills
