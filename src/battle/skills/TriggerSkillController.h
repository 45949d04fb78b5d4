#pragma once
// The skills a buff fires by chance: on a hit (as attacker, critical, as victim, on a kill),
// after each container use of its character, or when the buff's own clock says so. One roll of
// the normal stream picks at most one skill by cumulative odds in thousandths. The skills
// belong to no container and aim through one shared hook record filled before each firing.

#include <memory>
#include <string>
#include <vector>

#include "battle/characters/DamageParam.h"
#include "battle/skills/BaseSkill.h"
#include "config/tables/BuffSkillConfig.h"

namespace battle {
class PropertyHolder;
}

namespace battle::skills {

enum class TriggerSkillKind : int { Hit = 0, AfterUse = 1, AutoUse = 2 };

class TriggerSkillController {
public:
    // Kinds other than Hit and AfterUse build as AutoUse. Throws for an unknown skill id or class.
    TriggerSkillController(SkillWorld& world, const config::BuffSkillConfigRow& row, PropertyHolder& holder,
                           int kind, const void* parent, const std::string& inParentValueName);
    TriggerSkillController(const TriggerSkillController&) = delete;
    TriggerSkillController& operator=(const TriggerSkillController&) = delete;

    // A hit of the matching kind.
    void UseSkill(const DamageParam& damageParam);
    // After a container use of the owner.
    void UseSkill();
    // The owning buff's clock fired.
    void UseSkill2();
    // The controller's after-use entry point as the skill controller calls it.
    void UseTriggerSkill(int) { UseSkill(); }
    void Stop();
    void Destroy();
    [[nodiscard]] std::string ToString() const { return "TriggerSkillController" + std::to_string(index); }

    int index = 0;
    const config::BuffSkillConfigRow* row = nullptr;
    std::vector<int> probabilityArray;
    std::vector<int> triggerTypeArray;  // empty for the after-use kind
    std::vector<std::unique_ptr<BaseSkill>> skillArray;
    PropertyHolder* holder = nullptr;
    sim::FP triggerDeltaTime;
    SkillPosRotHookData hookData;
    sim::FP nextCanTriggerTime;
    const void* parent = nullptr;
    std::string inParentValueName;

private:
    // The chosen skill, or -1; always one draw.
    int Choose() const;
    [[nodiscard]] bool OwnerDead() const;
    SkillWorld* world_;
    SkillUser user_;
};

// Entries that are skills or buff ids, chosen by independent or drawn odds.
class TriggerSkillAndBuffSkillController {
public:
    static constexpr const char* kNoTargetError = "TriggerSkillAndBuffSkillController有误2";

    void Init(SkillWorld& world, PropertyHolder& holder, int surelyNum, const config::ConfigList<int32_t>& probabilityArray,
              const config::ConfigList<int32_t>& triggerTypeArray, const config::ConfigList<int32_t>& configTypeArray,
              const config::ConfigList<std::string>& configArray, const void* parent, std::string inParentValueName);
    void Use(int targetHolderIndex);
    void UseConfig(std::size_t entry, PropertyHolder* target);
    void Stop();
    void Destroy();
    [[nodiscard]] std::string ToString() const { return "TriggerSkillAndBuffSkillController" + std::to_string(index); }

    const void* parent = nullptr;
    std::string inParentValueName;
    int index = 0;
    PropertyHolder* holder = nullptr;
    int surelyNum = 0;
    config::ConfigList<int32_t> probabilityArray;
    std::vector<int> triggerTypeArray;
    std::vector<int> configTypeArray;
    std::vector<std::string> configArray;
    std::vector<std::unique_ptr<BaseSkill>> skillArray;
    std::vector<std::unique_ptr<SkillPosRotHookData>> hookDataList;

private:
    SkillWorld* world_ = nullptr;
    SkillUser user_;
};

// The running number of trigger controllers of one battle.
int NextTriggerControllerIndex(SkillWorld& world);

}  // namespace battle::skills
