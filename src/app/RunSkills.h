#pragma once
// The skills and buffs of a run's battle: every character's skill controller (its skill holder
// and its buff container), the one buff world of the match with its characters (skill
// controllers and equipment), the one-shot skills of characters, bottles and buffs, the buffs'
// own skill classes and trigger controllers over the battle's skill world, and the skill floors
// of the property limits. Made once per battle; it puts its factories in on construction and
// takes them out on destruction.

#include <functional>

#include "battle/buffs/BuffWorld.h"
#include "battle/equipment/EquipmentBuffCharacters.h"

namespace engine {
class GameObject;
}
namespace battle::skills {
struct SkillWorld;
}

namespace app {

class RunSkills {
public:
    // buffs: the match's buff world (outlives this); skillWorld: the running lockstep's skill
    // world, null outside one.
    RunSkills(battle::buffs::BuffWorld& buffs, std::function<battle::skills::SkillWorld*()> skillWorld);
    ~RunSkills();
    RunSkills(const RunSkills&) = delete;
    RunSkills& operator=(const RunSkills&) = delete;

    // A character template gets its skill controller (and the hit-buff forwarder beside it)
    // before it is copied, so its holder finds them as it wakes.
    static void PrepareCharacter(const engine::GameObject& characterTemplate);
    // The classes of the parts above, for template files that name them.
    static void RegisterClasses();
    // At the lockstep's start: the buffs reach this lockstep's skill world.
    void OnSimulationStart();

    // What the buffs and the cards see of the characters.
    battle::equipment::EquipmentBuffCharacters characters;

private:
    battle::buffs::BuffWorld& buffs_;
    std::function<battle::skills::SkillWorld*()> skillWorld_;
    battle::skills::SkillWorld* linked_ = nullptr;
};

}  // namespace app
