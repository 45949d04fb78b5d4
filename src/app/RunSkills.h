#pragma once
// The skills and buffs of a run's battle: every character's skill controller (its skill holder
// and its buff container), the one buff world of the match with its characters (skill
// controllers and equipment), the one-shot skills of characters, bottles and buffs, the buffs'
// own skill classes and trigger controllers over the battle's skill world, and the skill floors
// of the property limits. Made once per battle; it puts its factories in on construction and
// takes them out on destruction.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "app/RunFallWorld.h"
#include "battle/buffs/BuffWorld.h"
#include "battle/equipment/EquipmentBuffCharacters.h"
#include "battle/weapons/BaseBulletMatrix.h"
#include "platform/engine/Component.h"

namespace engine {
class GameObject;
}
namespace battle::skills {
struct SkillWorld;
}

namespace app {

// On a character's object: the area bullets' buffs go to its skill controller, and a circle it
// shoots lives longer by its buffs' live-time bonus of kind 5 (by target kind).
class RunAreaBuffs final : public engine::Component,
                           public battle::weapons::IAreaBuffs,
                           public battle::weapons::IAreaLiveTimeBonus {
public:
    static constexpr int kAreaLiveTimeKind = 5;
    int AddBuffSkill(const std::string& buffId, int addHolderIndex, int targetHolderIndex) override;
    void DeleteBuffSkill(int index) override;
    [[nodiscard]] const std::vector<std::pair<int, sim::FP>>* AreaLiveTimeBonus() const override;

    // The area buffs that took, by the holder index of the character in the area and buff row, for the run's summary; the skills
    // of a battle start it again.
    static inline std::map<std::pair<int, std::string>, int> given;

private:
    mutable std::vector<std::pair<int, sim::FP>> bonus_;
};

class RunSkills {
public:
    // buffs: the match's buff world (outlives this); skillWorld: the running lockstep's skill
    // world, null outside one.
    RunSkills(battle::buffs::BuffWorld& buffs, std::function<battle::skills::SkillWorld*()> skillWorld);
    ~RunSkills();
    RunSkills(const RunSkills&) = delete;
    RunSkills& operator=(const RunSkills&) = delete;

    // A character template gets its skill controller (and the hit-buff forwarder beside it) and
    // the forwarder of its hits to its buff triggers before it is copied, so its holder finds
    // them as it wakes.
    static void PrepareCharacter(const engine::GameObject& characterTemplate);
    // The classes of the parts above, for template files that name them.
    static void RegisterClasses();
    // At the lockstep's start: the buffs and the drop skills' match reach this lockstep's skill
    // world.
    void OnSimulationStart();

    // What the heroes carry and did (speed, active buffs, the uses of each skill container
    // of their skill holder, kills and the stats of their own row, a line per player) and how many buffs were added and one-shot
    // skills made in the battle so far, and the pick-ups the drop skills made; a line with the
    // uses of each container of the bosses' weapons once a boss was seen.
    [[nodiscard]] std::vector<std::string> Summary() const;
    // The uses of the containers of a character's own skill holder so far (a pet's bites).
    [[nodiscard]] int OwnSkillUses(const battle::PropertyHolder& holder) const;

    // What the buffs and the cards see of the characters; counts the buffs they add.
    class Characters final : public battle::equipment::EquipmentBuffCharacters {
    public:
        int AddBuffSkill(int holderIndex, const std::string& id, int addHolderIndex, int targetHolderIndex) override;
        int added = 0;
    };
    Characters characters;

private:
    battle::buffs::BuffWorld& buffs_;
    std::function<battle::skills::SkillWorld*()> skillWorld_;
    battle::skills::SkillWorld* linked_ = nullptr;
    RunFallWorld fall_;
    int oneShotSkills_ = 0;
    // Uses of the skill containers, by their use event's name. The names and the map's nodes are
    // kept in a block of the run's own, so a container's first use in a tick takes no new storage
    // (a run meets a few dozen names; past the block they take the heap's).
    using Uses = std::pmr::map<std::pmr::string, int, std::less<>>;
    static constexpr std::size_t kUsesBlock = 16 * 1024;
    std::unique_ptr<std::byte[]> usesBlock_ = std::make_unique<std::byte[]>(kUsesBlock);
    std::pmr::monotonic_buffer_resource usesStorage_{usesBlock_.get(), kUsesBlock};
    Uses uses_{&usesStorage_};
    // The use events of the bosses' weapon containers seen so far, with the containers' rows.
    mutable std::map<std::string, std::string> bossContainers_;
    // The same for the containers of the monsters' (and bosses') own skill holders.
    mutable std::map<std::string, std::string> monsterContainers_;
};

}  // namespace app
