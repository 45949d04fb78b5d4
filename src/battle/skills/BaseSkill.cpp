/*
 * Builds a skill and its tree of extra skills from config rows, then runs each use through
 * warning, timers and target choice. UseSkillDirectly is the entry that waits out a warning before
 * it calls UseSkill; UseSkill schedules the extras, which enter through UseSkillDirectly in turn
 * and so can warn on their own. Pending timers are kept in syncTimerIndex: a callback takes its
 * own id out when it fires, and Stop cancels what is left. User, parent, Stop and Destroy calls
 * are passed down to the extras.
 */
#include "battle/skills/BaseSkill.h"

#include <algorithm>

#include "battle/skills/SkillRowChecks.h"
#include "platform/engine/ScratchList.h"
#include "platform/engine/SpareNames.h"
#include "platform/log/Logger.h"

namespace battle::skills {

using sim::FP;

// The user's name goes back to the thread's spares, for the next skill's copy.
BaseSkill::~BaseSkill() {
    engine::SpareNames::Give(std::move(user.name));
    engine::SpareNames::Give(std::move(inParentValueName));
    // The timer list's storage serves the next skill's first timers.
    if (syncTimerIndex) engine::ReturnRoom(*syncTimerIndex);
}

// The function-local static is built on the first call, so registrations running during static
// initialisation find it ready whatever the order of the source files.
ClassRegistry<BaseSkill>& BaseSkill::Registry() {
    static ClassRegistry<BaseSkill> registry = [] {
        ClassRegistry<BaseSkill> r("BaseSkill");
        RegisterSkillClasses(r);
        return r;
    }();
    return registry;
}

// The class name in the row picks the concrete type, and the virtual Init then fills it in.
std::unique_ptr<BaseSkill> BaseSkill::Create(SkillWorld& world, const std::string& id,
                                             ISkillContainerInfo* container, const void* parent) {
    const config::SkillConfigRow& row = *config::SkillConfig::Current().Get(id);
    auto skill = Registry().Create(row.ClassName);
    // The row's id, most of them past a string's own buffer, named in a kept string's storage.
    std::string name;
    engine::SpareNames::Copy(row.Id, name);
    skill->Init(world, row.Id, container, parent, std::move(name));
    return skill;
}

// Extra skills are made here through Create, which calls Init again, so a chain of ExtraSkill ids
// must come to an end: a row leading back to itself would recurse without limit.
void BaseSkill::Init(SkillWorld& world, const std::string& name, ISkillContainerInfo* container,
                     const void* newParent, std::string newInParentValueName) {
    world_ = &world;
    const config::SkillConfigRow& row = *config::SkillConfig::Current().Get(name);
    skillRow = &row;
    skillContainer = container;
    warningTime = MsToSeconds(row.WarningTime);

    // Zero stands for "no interval" further down, where it leaves the extra skills' ratio list
    // empty.
    FP interval = FP::Zero;
    if (container != nullptr) {
        if (const auto configured = container->AttackDeltaTime()) {
            interval = *configured;
            // The attack-speed ratios read these entries whenever the lists are present.
            if (row.Damage) RequireEntries(row, "Damage", row.Damage->size(), 1);
            if (row.MoveParam) RequireEntries(row, "MoveParam", row.MoveParam->size(), 4);
            if (row.SpecialTime) RequireEntries(row, "SpecialTime", row.SpecialTime->size(), 2);
            if (row.Damage && (*row.Damage)[0] != 0) {
                // Each ratio is the configured time over the interval, so a time can be rebuilt
                // for another interval: a 300 ms delay at 1.2 s gives 0.25, which at 0.8 s becomes
                // 200 ms.
                damageDelayTimeAndAttackDeltaTimeRatio = MsToSeconds((*row.Damage)[0]) / interval;
            }
            if (row.MoveParam && row.MoveParam->size() >= 4) {
                if ((*row.MoveParam)[0] != 0) {
                    moveDelayTimeAndAttackDeltaTimeRatio = MsToSeconds((*row.MoveParam)[0]) / interval;
                }
                if ((*row.MoveParam)[3] != 0) {
                    moveTimeAndAttackDeltaTimeRatio = MsToSeconds((*row.MoveParam)[3]) / interval;
                }
            }
            if (row.SpecialTime && row.SpecialTime->size() >= 2) {
                specialTimeAndAttackDeltaTimeRatio = MsToSeconds((*row.SpecialTime)[1]) / interval;
            }
            hitCannotRotateTimeAndAttackDeltaTimeRatio = MsToSeconds(row.HitCannotRotateTime) / interval;
            hitCannotUseTimeAndAttackDeltaTimeRatio = MsToSeconds(row.HitCannotUseTime) / interval;
            if (row.WarningTime != 0 && row.WarningType == 0) warningTimeRatio = warningTime / interval;
        }
    }

    parent = newParent;
    inParentValueName = std::move(newInParentValueName);

    if (row.ExtraSkill) {
        const auto& ids = *row.ExtraSkill;
        // Checked before the loop, which reads one delay for each extra skill id.
        RequireEntries(row, "ExtraSkillDelayTime", EntryCount(row.ExtraSkillDelayTime), ids.size());
        extraSkillArray.clear();
        extraSkillDelayTimeArray.clear();
        extraSkillDelayTimeAndAttackDeltaTimeRatio.clear();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // An extra skill shares this skill's container but has this skill as its parent.
            extraSkillArray.push_back(Create(world, ids[i], container, this));
            extraSkillDelayTimeArray.push_back(MsToSeconds((*row.ExtraSkillDelayTime)[i]));
        }
        if (interval != FP::Zero) {
            for (const FP delay : extraSkillDelayTimeArray) {
                extraSkillDelayTimeAndAttackDeltaTimeRatio.push_back(delay / interval);
            }
        }
    }

    warningState = config::SkillWarningState(row);
}

// A null user only clears isWeapon; the user, the hook data and the extras keep what they had.
void BaseSkill::InitUserSkillObj(const SkillUser* newUser, const SkillPosRotHookData* newHookData) {
    if (newUser == nullptr) {
        isWeapon = false;
        return;
    }
    // The user's name copied into a kept string's storage: skills are made with every bullet.
    engine::SpareNames::Room(user.name, newUser->name.size());
    user = *newUser;
    useSkillerObj = newUser->object;
    for (auto& extra : extraSkillArray) extra->InitUserSkillObj(newUser, newHookData);
    hookData = newHookData;
    isWeapon = newUser->kind == SkillUserKind::Weapon;
}

void BaseSkill::ChangeStateAttackObj(const void* newParent) {
    parent = newParent;
    for (auto& extra : extraSkillArray) extra->ChangeStateAttackObj(newParent);
}

void BaseSkill::UseSkill(int holderIndex) {
    // Cancels what the previous use or its warning left pending, so two uses never overlap. This
    // also takes down the warning that UseSkillDirectly put up, just as the skill goes off.
    Stop(holderIndex);
    if (warningState != config::WarningState::Normal) {
        // Skills without a damage object (buff-adding and transforming rows) restrict for the
        // half second alone instead of reading a damage delay they do not have.
        const FP damageDelay = DamageDelayTime().value_or(FP::Zero);
        // Not saved as a handle, so a later Stop leaves this state to run its own time; with a
        // damage delay of 0.3 s it is set for 0.8 s.
        SetWarningState(holderIndex, damageDelay + FP::Half, false);
    }
    if (!skillRow->NormalSound.empty() && world_->playEffectSound) {
        world_->playEffectSound(skillRow->NormalSound);
    }
    for (std::size_t i = 0; i < extraSkillArray.size(); ++i) {
        BaseSkill* extra = extraSkillArray[i].get();
        auto list = syncTimerIndex;
        const int id = world_->timer->SetTimer(
            // The list lives as long as this skill, which owns the extra skill: once it is gone
            // the timer has nothing left to fire.
            [extra, holderIndex, weak = std::weak_ptr<std::vector<int>>(list)](int self) {
                const auto ids = weak.lock();
                if (!ids) return;
                // A fired timer leaves the list, so Stop only removes ids that are still pending.
                std::erase(*ids, self);
                extra->UseSkillDirectly(holderIndex);
            },
            extraSkillDelayTimeArray[i]);
        syncTimerIndex->push_back(id);
    }
    SkillCloneData* clone = skillCloneData();
    if (clone == nullptr) return;
    clone->targetHolderIndex = 0;
    ISkillCharacters* characters = world_->characters;
    // Order matters: hook data decides the target first, then the living target of an existing
    // character, and last the living character a bullet struck. In the remaining cases the target
    // stays 0, which also wipes the one from the previous use.
    if (hookData != nullptr) {
        clone->targetHolderIndex = hookData->targetHolderIndex;
    } else if (characters != nullptr && characters->Exists(holderIndex)) {
        clone->targetHolderIndex = characters->LivingTarget(holderIndex);
    } else if (user.kind == SkillUserKind::Trap) {
        clone->targetHolderIndex = 0;
    } else if (user.kind == SkillUserKind::Bullet && user.bulletHitHolderIndex != 0 &&
               user.bulletHitHolderAlive) {
        clone->targetHolderIndex = user.bulletHitHolderIndex;
    }
}

// A skill with no warning time, or with WarningType 1, goes off at once. Otherwise the sprite and
// state are shown and UseSkill follows when warningTime has passed; a Stop in between cancels it.
void BaseSkill::UseSkillDirectly(int holderIndex) {
    if (warningTime == FP::Zero || skillRow->WarningType == 1) {
        UseSkill(holderIndex);
        return;
    }
    // Must come before the warning is set up, since Stop would hide the sprite and remove the
    // state again.
    Stop(holderIndex);
    SetWarningSprite(holderIndex);
    SetWarningState(holderIndex, warningTime, true);
    const int id = world_->timer->SetTimer(
        [this, holderIndex, weak = std::weak_ptr<std::vector<int>>(syncTimerIndex)](int self) {
            const auto ids = weak.lock();
            if (!ids) return;  // the skill is gone
            std::erase(*ids, self);
            UseSkill(holderIndex);
        },
        warningTime);
    syncTimerIndex->push_back(id);
}

void BaseSkill::SetWarningState(int holderIndex, FP lastTime, bool saveWarningStateIndex) {
    // Bullets and traps put no warning state on the holder.
    if (user.kind == SkillUserKind::Bullet || user.kind == SkillUserKind::Trap) return;
    if (warningState == config::WarningState::Normal) return;
    ISkillCharacters* characters = world_->characters;
    if (characters == nullptr || !characters->Exists(holderIndex)) return;
    const int handle = characters->SetWarningState(holderIndex, warningState, lastTime);
    // The handle lets SetWarningSpriteDisactive remove the state early; -1 means there is none to
    // remove.
    if (saveWarningStateIndex && handle != -1) warningStateIndex = handle;
}

void BaseSkill::Stop(int holderIndex) {
    // Every UseSkill passes through Stop, so this number changes with each use as well as with
    // each plain Stop.
    skillUseIndex += 1;
    SetWarningSpriteDisactive(holderIndex);
    for (const int id : *syncTimerIndex) world_->timer->RemoveTimer(id);
    syncTimerIndex->clear();
    // Presentation timers are never started by the base; concrete classes drop theirs here.
    vessaTimerIndex->clear();
    // The extras' hiding already ran through SetWarningSpriteDisactive above and runs again here,
    // so HideWarningSprite overrides must bear repeated calls.
    for (auto& extra : extraSkillArray) extra->Stop(holderIndex);
}

void BaseSkill::SetWarningSprite(int holderIndex) {
    if (warningTime == FP::Zero || skillRow->WarningType == 1) return;
    // The cached index limits this check to a change of holder, so a missing character is logged
    // once rather than on every warning; the sprite call below happens either way.
    if (isWeapon && skillRow->WarningEffectType == 4 && holderIndex != weaponHolderIndexCache) {
        weaponHolderIndexCache = holderIndex;
        ISkillCharacters* characters = world_->characters;
        if (characters == nullptr || !characters->Exists(holderIndex)) {
            engine::Logger::Error(skillRow->Id + " SetWarningSprite传入空HolderIndex");
        }
    }
    ShowWarningSprite(holderIndex);
}

void BaseSkill::SetWarningSpriteDisactive(int holderIndex) {
    for (auto& extra : extraSkillArray) extra->SetWarningSpriteDisactive(holderIndex);
    HideWarningSprite();
    if (warningStateIndex != -1) {
        ISkillCharacters* characters = world_->characters;
        if (characters != nullptr && characters->Exists(holderIndex)) {
            characters->RemoveWarningState(holderIndex, warningStateIndex);
        }
        // Cleared even when the character no longer exists, so a stale handle is never used on a
        // later holder.
        warningStateIndex = -1;
    }
}

// The latest end across the whole tree, not a sum: if this skill lasts 0.6 s and an extra starting
// at 0.4 s lasts 0.5 s, the result is 0.9 s.
FP BaseSkill::GetSkillLastTime() const {
    FP t = GetLastTime();
    for (std::size_t i = 0; i < extraSkillArray.size(); ++i) {
        t = std::max(t, extraSkillDelayTimeArray[i] + extraSkillArray[i]->GetSkillLastTime());
    }
    return t;
}

// Only hides the sprites and lets go of the user's object, down through the extras; pending timers
// and the warning state are the business of Stop.
void BaseSkill::Destroy() {
    HideWarningSprite();
    useSkillerObj = nullptr;
    for (auto& extra : extraSkillArray) extra->Destroy();
}

}  // namespace battle::skills
