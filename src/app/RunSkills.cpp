/*
 * Connects a battle's skills and buffs for the life of one RunSkills object, and counts what they
 * do. Construction installs the factories and hands the buff world its characters; the start of
 * the simulation then links that buff world and the fall world to the running skill world. From
 * there each skill use passes through a hook that counts it by event name before sending it on to
 * the event dispatcher. The summary joins those counts with the skill containers found on players,
 * bosses and monsters.
 */
#include "app/RunSkills.h"

#include "battle/buffs/BuffSkillContainer.h"
#include "battle/buffs/FallSkill.h"
#include "battle/buffs/SkillControllerBuffs.h"
#include "battle/buffs/SkillTriggers.h"
#include "battle/buffs/SmallSkills.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/PropertyLimitManager.h"
#include "battle/skills/BaseSkillController.h"
#include "battle/skills/OneShotSkills.h"
#include "battle/skills/SkillContainer.h"
#include "battle/skills/SkillHolder.h"
#include "battle/skills/SkillServices.h"
#include "battle/weapons/BaseWeapon.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

namespace app {

// The factories and matchWorld are shared by the whole program, so only one RunSkills can be in
// charge at a time. The two factories capture this object and must be taken out before it goes.
RunSkills::RunSkills(battle::buffs::BuffWorld& buffs, std::function<battle::skills::SkillWorld*()> skillWorld)
    : buffs_(buffs), skillWorld_(std::move(skillWorld)) {
    // The counts are static and would otherwise carry over from the battle before.
    RunAreaBuffs::given.clear();
    buffs_.characters = &characters;
    battle::buffs::BuffHitTriggers::matchWorld = &buffs_;
    battle::buffs::RegisterBuffLibrarySkills();
    // One buff world per match: every character's container lives in it.
    battle::buffs::UseControllerBuffSkillContainers([this](battle::PropertyHolder&) { return &buffs_; });
    battle::skills::UseOneShotSkills([this] {
        // Counts each request for the skill world, including those answered with null.
        ++oneShotSkills_;
        return skillWorld_ ? skillWorld_() : nullptr;
    });
}

// The buff world outlives this object, so its pointer to the characters member is cleared here.
// The factories go first, as they would otherwise call into a destroyed object. Without a linked
// world there are no skill-world links to undo.
RunSkills::~RunSkills() {
    battle::skills::UseOneShotSkills(nullptr);
    battle::buffs::UseControllerBuffSkillContainers(nullptr);
    if (linked_) {
        battle::buffs::SetBuffWorld(*linked_, nullptr);
        battle::buffs::FallSkill::SetFallWorld(*linked_, nullptr);
    }
    buffs_.makeTriggerController = nullptr;
    buffs_.makeTriggerSkillAndBuffSkillController = nullptr;
    buffs_.characters = nullptr;
    battle::buffs::BuffHitTriggers::matchWorld = nullptr;
    // The match is over: its row amendments go with it.
    buffs_.EndMatch();
}

void RunSkills::PrepareCharacter(const engine::GameObject& characterTemplate) {
    // The template arrives const but has to be changed before it is copied. Each part is added
    // only if missing, so preparing the same template twice does no harm, and objects without a
    // property holder are left as they are.
    auto& character = const_cast<engine::GameObject&>(characterTemplate);
    if (!character.GetComponent<battle::PropertyHolder>()) return;
    if (!character.GetComponent<battle::skills::BaseSkillController>()) {
        character.AddComponent<battle::skills::BaseSkillController>();
    }
    if (!character.GetComponent<battle::skills::SkillControllerHitBuffs>()) {
        character.AddComponent<battle::skills::SkillControllerHitBuffs>();
    }
    if (!character.GetComponent<battle::buffs::BuffHitTriggers>()) character.AddComponent<battle::buffs::BuffHitTriggers>();
    if (!character.GetComponent<RunAreaBuffs>()) character.AddComponent<RunAreaBuffs>();
}

int RunAreaBuffs::AddBuffSkill(const std::string& buffId, int addHolderIndex, int targetHolderIndex) {
    auto* skills = GetGameObject().GetComponent<battle::skills::BaseSkillController>();
    // -1 stands for a buff that did not take, which includes a character without a skill
    // controller.
    const int index = skills ? skills->AddBuffSkill(buffId, addHolderIndex, targetHolderIndex) : -1;
    // Keyed by the character in the area (the area names no target of its own).
    const auto* holder = GetGameObject().GetComponent<battle::PropertyHolder>();
    // Only buffs that took are counted. The same buff taking twice on holder 3 gives one entry
    // with the count 2.
    if (index != -1 && holder) ++given[{holder->index, buffId}];
    return index;
}

void RunAreaBuffs::DeleteBuffSkill(int index) {
    // The count in given is not lowered, as it tells how many buffs took and not how many are
    // active.
    if (auto* skills = GetGameObject().GetComponent<battle::skills::BaseSkillController>()) skills->DeleteBuffSkill(index);
}

// Null means no bonus. Otherwise the result points into bonus_, which the next call on this
// component refills, so callers should not keep it.
const std::vector<std::pair<int, sim::FP>>* RunAreaBuffs::AreaLiveTimeBonus() const {
    const battle::buffs::BuffWorld* world = battle::buffs::BuffHitTriggers::matchWorld;
    const auto* holder = GetGameObject().GetComponent<battle::PropertyHolder>();
    battle::buffs::BuffSkillContainer* container =
        world && world->characters && holder ? world->characters->Container(holder->index) : nullptr;
    if (!container) return nullptr;
    const auto found = container->state.addTimeDic.find(kAreaLiveTimeKind);
    if (found == container->state.addTimeDic.end()) return nullptr;
    // Copied from the container's map into a flat list; assign replaces what the previous call
    // left.
    bonus_.assign(found->second.begin(), found->second.end());
    return &bonus_;
}

void RunSkills::RegisterClasses() {
    engine::ComponentRegistry& classes = engine::ComponentRegistry::Global();
    classes.TypeOf<battle::skills::BaseSkillController>();
    classes.TypeOf<battle::skills::SkillControllerHitBuffs>();
    classes.TypeOf<battle::buffs::BuffHitTriggers>();
    classes.TypeOf<RunAreaBuffs>();
}

// May be called again for a later lockstep. The limits and the use hook are set on every call, but
// the links to the buff and fall worlds are renewed only when the skill world is a different one.
void RunSkills::OnSimulationStart() {
    battle::skills::SkillWorld* world = skillWorld_ ? skillWorld_() : nullptr;
    if (!world) return;
    world->limits = match::PropertyLimitManager::SkillLimits();
    // The simulated bus hears each use too: a follow bomb leaps when its charged skill goes off.
    world->raiseUseEvent = [this](const std::string& name, bool isAccumlate, int index) {
        // Searching by string_view works through the map's transparent comparison and builds no
        // temporary key. Only the first use of a name creates a node, in the run's own block; a
        // name used three times goes from 1 to 3 in place.
        const auto it = uses_.find(std::string_view(name));
        if (it != uses_.end()) ++it->second;
        else uses_.emplace(std::string_view(name), 1);
        core::EventDispatcher::Instance().Dispatcher(name, isAccumlate, index);
    };
    // Stays after the two assignments above, so a world that is already linked still gets its
    // limits and hook.
    if (world == linked_) return;
    // The previous world is released first, so that it no longer refers to this run's buff and
    // fall worlds.
    if (linked_) {
        battle::buffs::SetBuffWorld(*linked_, nullptr);
        battle::buffs::FallSkill::SetFallWorld(*linked_, nullptr);
    }
    battle::buffs::SetBuffWorld(*world, &buffs_);
    battle::buffs::FallSkill::SetFallWorld(*world, &fall_);
    battle::buffs::UseSkillTriggerControllers(buffs_, *world);
    linked_ = world;
}

int RunSkills::Characters::AddBuffSkill(int holderIndex, const std::string& id, int addHolderIndex, int targetHolderIndex) {
    const int index = EquipmentBuffCharacters::AddBuffSkill(holderIndex, id, addHolderIndex, targetHolderIndex);
    // Additions refused with -1 are not counted, so the summary shows only buffs that took.
    if (index != -1) ++added;
    return index;
}

namespace {

// "row:uses,..." over the containers' use events, summed per container row.
template <class Uses>
std::string UsesByRow(const Uses& uses, const std::map<std::string, std::string>& containers) {
    std::map<std::string, int> byRow;
    for (const auto& [event, id] : containers) {
        const auto used = uses.find(std::string_view(event));
        // Several events may belong to one row and are added together: two events of row A with 2
        // and 3 uses give "A:5". An event never raised adds 0 but still creates the entry, so
        // unused skills are listed too.
        byRow[id] += used == uses.end() ? 0 : used->second;
    }
    std::string text;
    for (const auto& [id, n] : byRow) text += (text.empty() ? "" : ",") + id + ":" + std::to_string(n);
    return text;
}

// Keeps the use event of each of the holder's containers with the container's row.
void RememberContainers(const battle::skills::SkillHolder& holder, std::map<std::string, std::string>& into) {
    for (const auto& c : holder.skillContainerArray) {
        // Entries of other kinds, or without a row or an event name, have nothing to count by and
        // are left out.
        const auto* container = dynamic_cast<const battle::skills::SkillContainer*>(c.get());
        if (container && container->row && !container->skillUseEventName.empty()) {
            // emplace keeps the first row stored for an event, so going over the same holder again
            // changes nothing.
            into.emplace(container->skillUseEventName, container->row->Id);
        }
    }
}

// The stats of a hero's own row (its role's strengthening, worn talents and pet folded in).
std::string RowStats(const battle::PropertyRowPtr& row) {
    if (!row) return " row -";
    return " row attack " + std::to_string(row->Attack) + " strength " + std::to_string(row->Strength) + " shield " +
           std::to_string(row->Shield) + " dodge " + std::to_string(row->DodgeProbability);
}

}  // namespace

// Adds up the counts of the holder's distinct use events: containers used 2 times and 1 time give
// 3. Containers sharing an event name are counted once, since the map is keyed by event. The
// counts belong to the event, so another character raising the same name raises this number too.
int RunSkills::OwnSkillUses(const battle::PropertyHolder& holder) const {
    const auto* controller = holder.GetComponent<battle::skills::BaseSkillController>();
    if (!controller || !controller->skillHolder) return 0;
    std::map<std::string, std::string> containers;
    RememberContainers(*controller->skillHolder, containers);
    int n = 0;
    for (const auto& [event, id] : containers) {
        if (const auto used = uses_.find(std::string_view(event)); used != uses_.end()) n += used->second;
    }
    return n;
}

// Lists the players first, then boss weapons, monster skills, area buffs, totals and limits.
// Though const, each call adds the containers it meets to the two mutable maps, so later calls can
// report on characters that are gone by then.
std::vector<std::string> RunSkills::Summary() const {
    std::vector<std::string> lines;
    const match::ProcessManager* process = match::ProcessManager::Instance;
    for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
        const battle::PropertyHolder* h = ref.Get();
        // The reference may no longer lead to a holder, so it is checked before use.
        if (!h || !h->isPlayer()) continue;
        std::string buffs;
        const auto* controller = h->GetComponent<battle::skills::BaseSkillController>();
        if (controller && controller->buffSkillContainer) {
            for (const std::string& id : controller->buffSkillContainer->BuffSkillIds().value_or(std::vector<std::string>{})) {
                buffs += (buffs.empty() ? "" : ",") + id;
            }
        }
        std::string uses;
        if (controller && controller->skillHolder) {
            for (const auto& c : controller->skillHolder->skillContainerArray) {
                const auto* container = dynamic_cast<const battle::skills::SkillContainer*>(c.get());
                if (!container || !container->row) continue;
                // Listed container by container, unlike the boss and monster lines: two containers
                // with the same row appear as two entries.
                const auto used = uses_.find(std::string_view(container->skillUseEventName));
                uses += (uses.empty() ? "" : ",") + container->row->Id + ":" +
                        std::to_string(used == uses_.end() ? 0 : used->second);
            }
        }
        // Empty lists are written as "-" to keep the line's fields in place, and kills read 0
        // without a process manager.
        lines.push_back("player " + std::to_string(index) + " speed raw " + std::to_string(h->GetSpeed().RawValue()) +
                        " buffs " + (buffs.empty() ? "-" : buffs) + " skills " + (uses.empty() ? "-" : uses) +
                        " kills " + std::to_string(process ? process->KillCount(index) : 0) + " bosses " +
                        std::to_string(process ? process->BossKillCount(index) : 0) + RowStats(h->propertyConfigRow));
    }
    // A boss's weapon: the uses of each of its skill containers, its life long (read while it
    // lives, counted on after it fell).
    for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
        const battle::PropertyHolder* h = ref.Get();
        if (!h || h->isPlayer() || !h->propertyConfigRow || h->propertyConfigRow->CharacterType != 2) continue;
        const auto* equipment = h->GetComponent<battle::equipment::EquipmentManager>();
        const battle::weapons::BaseWeapon* weapon = equipment ? equipment->currentWeapon() : nullptr;
        if (!weapon || !weapon->skillHolder) continue;
        // Only the event names are gathered here. The uses themselves were counted from the start,
        // so those made before the boss was first seen here are included.
        RememberContainers(*weapon->skillHolder, bossContainers_);
    }
    if (!bossContainers_.empty()) lines.push_back("boss weapon skills " + UsesByRow(uses_, bossContainers_));
    // The monsters' own skills (their trees' attacks), counted like the boss's weapon.
    for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
        const battle::PropertyHolder* h = ref.Get();
        // Only players are passed over, so a boss's own skill holder is counted here, apart from
        // its weapon.
        if (!h || h->isPlayer()) continue;
        const auto* controller = h->GetComponent<battle::skills::BaseSkillController>();
        if (!controller || !controller->skillHolder) continue;
        RememberContainers(*controller->skillHolder, monsterContainers_);
    }
    if (!monsterContainers_.empty()) lines.push_back("monster skills " + UsesByRow(uses_, monsterContainers_));
    // "area buffs TARGET:ID:COUNT,..." (target by holder index).
    std::string areas;
    // The map's order sorts the entries by holder index and then by buff id. Buff A taking 3 times
    // on holder 2 reads "2:A:3".
    for (const auto& [key, n] : RunAreaBuffs::given) {
        areas += (areas.empty() ? "" : ",") + std::to_string(key.first) + ":" + key.second + ":" + std::to_string(n);
    }
    lines.push_back("area buffs " + (areas.empty() ? std::string("-") : areas));
    lines.push_back("buffs added " + std::to_string(characters.added) + " one-shot skills " + std::to_string(oneShotSkills_) +
                    " skill drops " + std::to_string(fall_.itemsMade));
    // The caps the settings gave (raw fixed point for the speed, per mille for the dodge).
    lines.push_back("limits speed raw " + std::to_string(match::PropertyLimitManager::MoveSpeedLimit.RawValue()) + " dodge " +
                    std::to_string(match::PropertyLimitManager::DodgeLimit));
    return lines;
}

}  // namespace app
