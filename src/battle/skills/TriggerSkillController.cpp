/*
 * Turns hits, container uses and buff clock signals into skill firings, and for the second
 * controller also into buffs added to a character. Both controllers build their skills up front
 * and hand them pointers to their own user record and, except for the after-use kind, to a hook
 * record. A firing then only checks its conditions, draws, writes the aim into that hook and calls
 * UseSkillDirectly. The hook must therefore be written before the call, and the controller must
 * outlive its skills' use of those pointers.
 */
#include "battle/skills/TriggerSkillController.h"

#include <algorithm>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/skills/BaseSkillController.h"
#include "core/utils/UtilsRandom.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "sim/math/TDRandom.h"

namespace battle::skills {

using sim::FP;

namespace {

// The record keeps a bare pointer to the holder's game object, so it is valid only while that
// object lives.
SkillUser CharacterUser(PropertyHolder& holder) {
    SkillUser user;
    user.kind = SkillUserKind::Character;
    user.object = &holder.GetGameObject();
    user.name = holder.GetGameObject().Name();
    return user;
}

// True when the hit carries at least one of the wanted types, counting from index from. A missing
// type list, or a from at or past the end of wanted, gives false.
bool HasAny(const RowList<int>& types, const std::vector<int32_t>& wanted, std::size_t from) {
    if (!types) return false;
    for (std::size_t i = from; i < wanted.size(); ++i) {
        if (std::find(types->begin(), types->end(), wanted[i]) != types->end()) return true;
    }
    return false;
}

}  // namespace

// Both controller classes draw from this one sequence. The fallback counter is incremented first,
// so its first number is 1.
int NextTriggerControllerIndex(SkillWorld& world) {
    if (world.nextIndex) return world.nextIndex();
    return ++world.fallbackIndex;
}

TriggerSkillController::TriggerSkillController(SkillWorld& world, const config::BuffSkillConfigRow& newRow,
                                               PropertyHolder& owner, int kind, const void* newParent,
                                               const std::string& name)
    : world_(&world) {
    // Marks position and rotation as not overridden; the code here later writes only the position
    // and the target.
    hookData.Reset();
    index = NextTriggerControllerIndex(world);
    parent = newParent;
    inParentValueName = name + std::to_string(index);
    holder = &owner;
    row = &newRow;
    // Must be filled before the skills are made, since each receives the address of user_. Deleted
    // copying keeps that address and that of hookData from being duplicated.
    user_ = CharacterUser(owner);
    // After-use skills get no hook and no trigger types. Their odds are a plain list, summed as
    // they are read: 200, 300 becomes 200, 500.
    if (kind == static_cast<int>(TriggerSkillKind::AfterUse)) {
        int sum = 0;
        if (newRow.UseSkillAfterUseSkillProbability) {
            for (const int odds : *newRow.UseSkillAfterUseSkillProbability) probabilityArray.push_back(sum += odds);
        }
        if (newRow.UseSkillAfterUseSkill) {
            for (const std::string& id : *newRow.UseSkillAfterUseSkill) {
                skillArray.push_back(BaseSkill::Create(world, id, nullptr, this));
                skillArray.back()->InitUserSkillObj(&user_, nullptr);
            }
        }
        return;
    }
    const bool isHit = kind == static_cast<int>(TriggerSkillKind::Hit);
    const auto& skills = isHit ? newRow.HitTriggerSkill : newRow.AutoUseSkill;
    const auto& pairs = isHit ? newRow.HitTriggerSkillParam2 : newRow.AutoUseSkillParam2;
    if (skills) {
        int sum = 0;
        for (std::size_t i = 0; i < skills->size(); ++i) {
            // The parameter column holds pairs of odds and trigger type: 300, 1, 200, 0 gives
            // cumulative odds 300, 500 and types 1, 0. An entry without a pair gets odds 0, which
            // leaves the sum unchanged, so Choose cannot pick it.
            const int odds = pairs && 2 * i < pairs->size() ? (*pairs)[2 * i] : 0;
            const int type = pairs && 2 * i + 1 < pairs->size() ? (*pairs)[2 * i + 1] : 0;
            probabilityArray.push_back(sum += odds);
            triggerTypeArray.push_back(type);
            skillArray.push_back(BaseSkill::Create(world, (*skills)[i], nullptr, this));
            skillArray.back()->InitUserSkillObj(&user_, &hookData);
        }
    }
    // The second hit parameter is the pause between firings in milliseconds, so 500 becomes half a
    // second. If it is absent the pause stays at its default.
    if (isHit && newRow.HitTriggerSkillParam && newRow.HitTriggerSkillParam->size() > 1) {
        triggerDeltaTime = MsToSeconds((*newRow.HitTriggerSkillParam)[1]);
    }
}

bool TriggerSkillController::OwnerDead() const { return holder == nullptr || holder->isDead(); }

// Takes the first entry whose cumulative odds exceed the roll. With 200, 500 a roll of 350 picks
// entry 1, and a roll of 500 or more picks nothing. The draw advances the shared random stream
// even when nothing is chosen, so adding or skipping a call shifts later draws.
int TriggerSkillController::Choose() const {
    const int a = sim::TDRandom::Range(0, 1000, sim::RandomSeedType::Normal);
    for (std::size_t i = 0; i < probabilityArray.size(); ++i) {
        if (a < probabilityArray[i]) return static_cast<int>(i);
    }
    return -1;
}

void TriggerSkillController::UseSkill(const DamageParam& damageParam) {
    if (OwnerDead() || damageParam.causeDamageType == CauseDamageType::HitSelfBuffSkill) return;
    if (!row->HitTriggerSkillParam) return;
    const std::vector<int32_t>& p = *row->HitTriggerSkillParam;
    // A first parameter of 3 means the owner is the one being hit. The buff conditions below and
    // the aim then concern the attacker instead of the struck character.
    const bool isBeHit = !p.empty() && p[0] == 3;
    PropertyHolder* attacker = PropertyManager::Instance().GetHolder(damageParam.holderIndex);
    PropertyHolder* subject = isBeHit ? attacker : damageParam.beHurtCol.holder;
    if (p.size() < 3) return;
    // With -1 in the third parameter, the subject must have at least one of the buff types listed
    // from the fourth on; damage types are not looked at.
    if (p[2] == -1) {
        if (p.size() < 4 || subject == nullptr) return;
        bool any = false;
        for (std::size_t i = 3; i < p.size() && !any; ++i) any = subject->curBuffTypeDic.ContainsKey(p[i]);
        if (!any) return;
    } else if (p[2] == -2) {
        // With -2, both must hold: the subject has the buff type in the fourth parameter, and the
        // hit carries a damage type from the fifth on. For example 0, 500, -2, 12, 7, 9 asks for
        // buff type 12 and damage type 7 or 9.
        if (p.size() < 5 || subject == nullptr || !subject->curBuffTypeDic.ContainsKey(p[3])) return;
        // Otherwise the damage types start at the third parameter itself, hence the different
        // start index below.
        if (!HasAny(damageParam.damageType, p, 4)) return;
    } else if (!HasAny(damageParam.damageType, p, 2)) {
        return;
    }
    const FP now = world_->now();
    // The comparison includes equality, so a hit at exactly the stored time is still refused. It
    // comes before Choose, so hits within the pause use up no draw.
    if (nextCanTriggerTime >= now) return;

    bool hasAim = false;
    sim::TDVector2 aim;
    if (isBeHit) {
        hookData.targetHolderIndex = attacker != nullptr ? attacker->index : 0;
        if (attacker != nullptr) {
            hasAim = true;
            aim = attacker->pos();
        }
    } else {
        const PropertyHolder* struck = damageParam.beHurtCol.holder;
        // A dead victim is not passed on as target, but its position below still serves as the
        // aim.
        hookData.targetHolderIndex = struck != nullptr && !struck->isDead() ? struck->index : 0;
        hasAim = damageParam.beHurtCol.health != nullptr || struck != nullptr;
        aim = damageParam.beHurtCol.pos;
    }
    const int i = Choose();
    if (i < 0) return;
    if (triggerTypeArray[static_cast<std::size_t>(i)] == 1) {
        // The x marker alone switches the position override off, so y may keep an older value.
        hookData.pos.x = FP::MaxValue;
    } else {
        if (!hasAim) return;
        hookData.pos = aim;
    }
    // The pause starts only here: a roll that picks nothing, or a missing aim, leaves the next hit
    // free to try again.
    nextCanTriggerTime = now + triggerDeltaTime;
    skillArray[static_cast<std::size_t>(i)]->UseSkillDirectly(holder->index);
}

void TriggerSkillController::UseSkill() {
    if (OwnerDead()) return;
    // The odds and skill columns are read separately for this kind and may differ in length, so
    // the index is checked against the skills.
    const int i = Choose();
    if (i >= 0 && static_cast<std::size_t>(i) < skillArray.size()) skillArray[static_cast<std::size_t>(i)]->UseSkillDirectly(holder->index);
}

void TriggerSkillController::UseSkill2() {
    if (OwnerDead()) return;
    const int i = Choose();
    if (i < 0) return;
    const int type = triggerTypeArray[static_cast<std::size_t>(i)];
    PropertyHolder* target = holder->GetTarget();
    // Type 3 requires a current target but leaves the position unhooked, type 1 needs no target,
    // and other types aim at the target's position. The roll has already been spent when a missing
    // target ends the call.
    if (type == 3) {
        if (target == nullptr) return;
        hookData.pos.x = FP::MaxValue;
    } else if (type == 1) {
        hookData.pos.x = FP::MaxValue;
    } else {
        if (target == nullptr) return;
        hookData.pos = target->pos();
    }
    skillArray[static_cast<std::size_t>(i)]->UseSkillDirectly(holder->index);
}

void TriggerSkillController::Stop() {
    const int owner = holder != nullptr ? holder->index : 0;
    for (auto& s : skillArray) s->Stop(owner);
}

void TriggerSkillController::Destroy() {
    for (auto& s : skillArray) s->Destroy();
}

// ---- skills and buffs -------------------------------------------------------------------

void TriggerSkillAndBuffSkillController::Init(SkillWorld& world, PropertyHolder& owner, int newSurelyNum,
                                              const config::ConfigList<int32_t>& probabilities,
                                              const config::ConfigList<int32_t>& triggerTypes,
                                              const config::ConfigList<int32_t>& configTypes,
                                              const config::ConfigList<std::string>& configs, const void* newParent,
                                              std::string name) {
    world_ = &world;
    index = NextTriggerControllerIndex(world);
    holder = &owner;
    user_ = CharacterUser(owner);
    surelyNum = newSurelyNum;
    probabilityArray = probabilities;
    triggerTypeArray = triggerTypes ? *triggerTypes : std::vector<int>{};
    configTypeArray = configTypes ? *configTypes : std::vector<int>{};
    configArray = configs ? *configs : std::vector<std::string>{};
    parent = newParent;
    inParentValueName = std::move(name);
    hookDataList.clear();
    skillArray.clear();
    // skillArray and hookDataList keep one slot per config type, with null where the entry is no
    // skill, so one entry index fits both.
    skillArray.resize(configTypeArray.size());
    for (std::size_t i = 0; i < configTypeArray.size(); ++i) {
        const std::string id = i < configArray.size() ? configArray[i] : std::string();
        if (configTypeArray[i] == 0 && !id.empty()) {
            // Each skill has its own hook, allocated separately so that its address survives the
            // growth of hookDataList.
            auto hook = std::make_unique<SkillPosRotHookData>();
            hook->Reset();
            skillArray[i] = BaseSkill::Create(world, id, nullptr, this);
            skillArray[i]->InitUserSkillObj(&user_, hook.get());
            hookDataList.push_back(std::move(hook));
        } else {
            hookDataList.push_back(nullptr);
        }
    }
}

void TriggerSkillAndBuffSkillController::Use(int targetHolderIndex) {
    if (holder == nullptr || holder->isDead()) return;
    for (auto& hook : hookDataList) {
        // The target goes into every hook before the draw, so whichever entries are chosen already
        // carry it.
        if (hook) hook->targetHolderIndex = targetHolderIndex;
    }
    PropertyHolder* target = PropertyManager::Instance().GetHolder(targetHolderIndex);
    // Without an odds list every entry is used, in order and without a draw here.
    if (!probabilityArray) {
        for (std::size_t i = 0; i < configArray.size(); ++i) UseConfig(i, target);
        return;
    }
    std::vector<int> chosen;
    core::Utils::CalculateProbability(*probabilityArray, surelyNum, chosen, 1000);
    for (const int i : chosen) UseConfig(static_cast<std::size_t>(i), target);
}

void TriggerSkillAndBuffSkillController::UseConfig(std::size_t entry, PropertyHolder* target) {
    if (entry >= configArray.size() || configArray[entry].empty()) return;
    const int type = entry < triggerTypeArray.size() ? triggerTypeArray[entry] : 0;
    // Config type 0 is a skill; other values, or an entry beyond the type list, are treated as a
    // buff id. This check also keeps the entry within skillArray and hookDataList below.
    const bool isSkill = entry < configTypeArray.size() && configTypeArray[entry] == 0;
    if (!isSkill) {
        BaseSkillController* receiver = nullptr;
        if (type == 1) {
            if (target == nullptr) {
                engine::Logger::Error(kNoTargetError);
                return;
            }
            receiver = target->GetGameObject().GetComponent<BaseSkillController>();
        } else {
            // Trigger type 1 gives the buff to the target, other types to the owner. A receiver
            // without a skill controller is skipped silently.
            receiver = holder->GetGameObject().GetComponent<BaseSkillController>();
        }
        if (receiver != nullptr) receiver->AddBuffSkill(configArray[entry], holder->index, 0);
        return;
    }
    SkillPosRotHookData* hook = hookDataList[entry].get();
    if (hook != nullptr) {
        // Without a target the skill fires from the owner, the same on every peer.
        if (type == 1 && target != nullptr) {
            hook->pos = target->pos();
        } else {
            hook->pos.x = FP::MaxValue;
        }
    }
    if (skillArray[entry]) skillArray[entry]->UseSkillDirectly(holder->index);
}

void TriggerSkillAndBuffSkillController::Stop() {
    const int owner = holder != nullptr ? holder->index : 0;
    for (auto& s : skillArray) {
        if (s) s->Stop(owner);
    }
}

void TriggerSkillAndBuffSkillController::Destroy() {
    for (auto& s : skillArray) {
        if (s) s->Destroy();
    }
    // The hooks are freed only after the skills pointing to them were destroyed. Use needs a new
    // Init after this, because the entry lists remain while the hooks are gone.
    hookDataList.clear();
    parent = nullptr;
}

}  // namespace battle::skills
