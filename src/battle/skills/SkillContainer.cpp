/*
 * Builds a container from its config row, then decides on each trigger whether and how its skills
 * fire. A press goes through Use, which asks the conditions, spends them and hands over to
 * UseSkill. A held press goes through StartAccumlate and ends in EndAccumlate or AutoEndAccumlate,
 * which fire the charged skills once the charge is full and the conditions allow it.
 * accumalteBeginTime marks a running charge and blocks Use meanwhile. Init must run before
 * anything else, since it sets the world and row that the other methods read. Timer callbacks
 * capture the container's address.
 */
#include "battle/skills/SkillContainer.h"

#include <algorithm>

#include "battle/characters/PropertyHolder.h"
#include "platform/engine/ScratchList.h"
#include "platform/engine/SpareNames.h"
#include "platform/log/Logger.h"

namespace battle::skills {

using sim::FP;

namespace {

// Converts an optional millisecond column, so an entry of 1500 becomes 1.5 s. The present flag
// keeps a missing column apart from an empty one, because the result is an empty vector in both
// cases.
template <class List>
std::vector<FP> Seconds(const List& column, bool& present) {
    std::vector<FP> out;
    present = static_cast<bool>(column);
    if (column) {
        for (const int32_t ms : *column) out.push_back(MsToSeconds(ms));
    }
    return out;
}

}  // namespace

void SkillContainer::Init(const config::SkillContainerConfigRow& newRow, SkillHolder& holder,
                          std::string name) {
    Init(holder.World(), newRow, &holder, std::move(name));
}

// A weapon's containers come and go with it: their lists and long names keep their storage for
// the next one's, in the order the members went before (the last declared first).
SkillContainer::~SkillContainer() {
    engine::ReturnRoom(skillBuffList);
    engine::SpareNames::Give(std::move(skillUseEventName));
    engine::SpareNames::Give(std::move(userName));
    engine::ReturnRoom(accumlateSkills);
    engine::ReturnRoom(skills);
    engine::ReturnRoom(conditions);
    engine::SpareNames::Give(std::move(inParentValueName));
}

void SkillContainer::Init(SkillWorld& world, const config::SkillContainerConfigRow& newRow, const void* newParent,
                          std::string name) {
    engine::BorrowRoom(conditions);
    engine::BorrowRoom(skills);
    engine::BorrowRoom(accumlateSkills);
    world_ = &world;
    row = &newRow;
    parent = newParent;
    inParentValueName = std::move(name);
    if (newRow.SkillConditionName) {
        for (const std::string& id : *newRow.SkillConditionName) {
            // The condition is owned by the list; the two typed pointers below only point into it.
            // If a row names several of one kind, the last one is kept.
            conditions.push_back(BaseSkillCondition::Create(world, id, this));
            BaseSkillCondition* condition = conditions.back().get();
            if (auto* clip = dynamic_cast<BulletNumSkillCondition*>(condition)) {
                bulletNumSkillCondition = clip;
                // A reload restarts both the normal and the charged chain from their first step.
                clip->onReload = [this] { ForceResetNextIndex(); };
            } else if (auto* interval = dynamic_cast<AttackIntervalSkillCondition*>(condition)) {
                attackIntervalSkillCondition = interval;
            }
        }
    }
    // Conditions first: a skill's Init reads the container's attack interval.
    if (newRow.Skill) {
        for (const std::string& id : *newRow.Skill) skills.push_back(BaseSkill::Create(world, id, this, this));
    }
    if (newRow.AccumlateSkill) {
        for (const std::string& id : *newRow.AccumlateSkill) {
            accumlateSkills.push_back(BaseSkill::Create(world, id, this, this));
        }
    }
    // One warning serves the whole container when it fires all at once, and the first skill alone
    // decides its length. Chain steps use their own warningTime instead.
    if (!skills.empty() && skills[0]->skillRow->WarningType != 1) warningTime = skills[0]->warningTime;
    nextSkillValidTimes = Seconds(newRow.NextSkillValidTime, hasNextSkillValidTimes);
    // Every step of a chain but the last has a window for the next one.
    if (hasNextSkillValidTimes && skills.size() > 1 && nextSkillValidTimes.size() < skills.size() - 1) {
        engine::Logger::Error("SkillContainerConfig " + newRow.Id + " NextSkillValidTime needs " +
                              std::to_string(skills.size() - 1) + " entries, has " +
                              std::to_string(nextSkillValidTimes.size()) + "; the missing windows are 0");
        nextSkillValidTimes.resize(skills.size() - 1, FP::Zero);
    }
    nextAccumlateSkillValidTime = Seconds(newRow.NextAccumlateSkillValidTime, hasNextAccumlateSkillValidTime);
    accumlateTime = MsToSeconds(newRow.AccumlateTime);
    CalculateAccumlateWarningBeginDeltaTime();
    // Minus one means that no charge is running; isAccumlating compares with exactly this value.
    accumalteBeginTime = -FP::One;
}

// Works out how long after the start of a charge its warning appears, so that the warning ends
// with the charge. A 2 s charge with a 0.5 s warning gives 1.5 s; a 3 s warning is clamped to 0
// and shows at once. MaxValue stands for no warning. The early return leaves the earlier value in
// place, which is MaxValue by default.
void SkillContainer::CalculateAccumlateWarningBeginDeltaTime() {
    if (accumlateSkills.empty() || accumlateSkills[0]->warningTime == FP::Zero) return;
    accumlateWarningBeginDeltaTime = accumlateSkills[0]->skillRow->WarningType == 1
                                         ? FP::MaxValue
                                         : std::max(accumlateTime - accumlateSkills[0]->warningTime, FP::Zero);
}

std::optional<FP> SkillContainer::AttackDeltaTime() const {
    if (attackIntervalSkillCondition == nullptr) return std::nullopt;
    return attackIntervalSkillCondition->limitAttackDeltaTime;
}

// A null user still reaches the skills, but clears the use event name, which keeps RaiseUse
// silent. The user object and name from an earlier call stay.
void SkillContainer::InitUseObj(const SkillUser* user) {
    if (user != nullptr) {
        userSkillObj = user->object;
        engine::SpareNames::Copy(user->name, userName);
    }
    for (auto& s : skills) s->InitUserSkillObj(user, nullptr);
    for (auto& s : accumlateSkills) s->InitUserSkillObj(user, nullptr);
    if (user != nullptr) {
        const std::string_view use = kUseEvent;
        // The last argument is the length of the two parts appended next. User "A" with row "B"
        // gives "GameEventOnSkillContainerUseAB".
        engine::SpareNames::Copy(use, skillUseEventName, userName.size() + row->Id.size());
        skillUseEventName.append(userName).append(row->Id);
    } else {
        skillUseEventName.clear();
    }
}

void SkillContainer::ChangeStateAttackObj(const void* newParent) {
    parent = newParent;
    for (auto& c : conditions) c->parent = newParent;
    for (auto& s : skills) s->ChangeStateAttackObj(newParent);
    for (auto& s : accumlateSkills) s->ChangeStateAttackObj(newParent);
}

// Only the conditions receive the holder; without one they get index 0.
void SkillContainer::SetPropertyHolder(PropertyHolder* holder) {
    for (auto& c : conditions) c->SetPropertyHolder(holder, holder != nullptr ? holder->index : 0);
}

// Both listeners are optional and get the same name. For a chain, index is the step that fires;
// otherwise it is 0.
void SkillContainer::RaiseUse(bool isAccumlate, int index) {
    if (world_->raiseUseEvent && !skillUseEventName.empty()) world_->raiseUseEvent(skillUseEventName, isAccumlate, index);
    if (SkillWorld::viewUseEvent && !skillUseEventName.empty()) SkillWorld::viewUseEvent(skillUseEventName, isAccumlate, index);
}

// Unlike the world's event, the view's is held back while the user has no name.
void SkillContainer::Raise(const char* prefix) {
    if (world_->raiseEvent) world_->raiseEvent(prefix + userName + row->Id, this);
    if (SkillWorld::viewContainerEvent && !userName.empty()) SkillWorld::viewContainerEvent(prefix + userName + row->Id);
}

void SkillContainer::Use(int holderIndex) {
    if (isAccumlating()) return;
    // A container with charged skills only has nothing to fire here, so its conditions are neither
    // asked nor spent.
    if (skills.empty()) {
        CloseAccumlateWarningSprte(holderIndex);
        return;
    }
    // All conditions must agree before the first one is spent. In a single loop, a later refusal
    // would leave earlier conditions already used up.
    for (auto& c : conditions) {
        if (!c->IsCan(holderIndex)) return;
    }
    for (auto& c : conditions) c->Use(holderIndex);
    UseSkill(holderIndex);
}

// Fires in one of three ways: the next step of a chain, all skills after a shared warning, or all
// skills at once. Conditions are not checked here; Use has done that.
void SkillContainer::UseSkill(int holderIndex) {
    if (onSkillUse) onSkillUse(false);
    CloseAccumlateWarningSprte(holderIndex);
    const FP now = world_->now();
    if (hasNextSkillValidTimes) {
        // A live timer index means the previous step is still in its warning, so a second step may
        // not start.
        if (nextSkillTimerIndex != -1) {
            engine::Logger::Error(row->Id + kChainBusyError);
            return;
        }
        if (skills.empty()) return;
        // A use exactly at the deadline still continues the chain; any later one starts again at
        // step 0. With a deadline of 5 s, a use at 5 s goes on and one at 5.1 s restarts.
        if (now > nextSkillTime) nextSkillIndex = -1;
        nextSkillIndex += 1;
        const int step = nextSkillIndex;
        BaseSkill* s = skills[static_cast<std::size_t>(step)].get();
        const bool isLastStep = static_cast<std::size_t>(step) + 1 >= skills.size();
        if (s->warningTime != FP::Zero && s->skillRow->WarningType != 1) {
            s->SetWarningState(holderIndex, s->warningTime, true);
            s->SetWarningSprite(holderIndex);
            const FP waited = s->warningTime;
            nextSkillTimerIndex = world_->timer->SetTimer(
                // The step is the one warned of: a reload during the warning resets the chain's
                // index, not the step that fires.
                [this, s, holderIndex, waited, isLastStep, step](int) {
                    RaiseUse(false, step);
                    s->UseSkill(holderIndex);
                    if (!isLastStep) {
                        // The window opens when the step fires, not when its warning began. Firing
                        // at 10 s with a 1 s window, a 0.3 s interval and a 0.5 s warning gives a
                        // deadline of 11.8 s.
                        FP deadline = world_->now() + nextSkillValidTimes[static_cast<std::size_t>(step)];
                        if (attackIntervalSkillCondition != nullptr) {
                            deadline = deadline + attackIntervalSkillCondition->limitAttackDeltaTime;
                        }
                        nextSkillTime = deadline + waited;
                    } else {
                        nextSkillIndex = -1;
                    }
                    // Cleared last, so a use made from inside this callback still counts as busy.
                    nextSkillTimerIndex = -1;
                },
                s->warningTime);
            return;
        }
        RaiseUse(false, step);
        s->UseSkill(holderIndex);
        if (!isLastStep) {
            nextSkillTime = now + nextSkillValidTimes[static_cast<std::size_t>(step)];
            // The combo condition times its chain itself; the plain interval is added here.
            if (attackIntervalSkillCondition != nullptr && !attackIntervalSkillCondition->TimesItsChain()) {
                nextSkillTime = nextSkillTime + attackIntervalSkillCondition->limitAttackDeltaTime;
            }
        } else {
            nextSkillIndex = -1;
        }
        return;
    }
    if (warningTime != FP::Zero) {
        for (auto& s : skills) {
            s->SetWarningState(holderIndex, warningTime, true);
            s->SetWarningSprite(holderIndex);
        }
        // The timer set between BeginRecord and EndRecord is recorded under the first skill's
        // syncTimerIndex. That skill exists, because Use returns early on an empty list.
        world_->timer->BeginRecord(skills[0]->syncTimerIndex);
        world_->timer->SetTimer(
            [this, holderIndex](int) {
                RaiseUse(false, 0);
                for (auto& s : skills) s->UseSkill(holderIndex);
            },
            warningTime);
        world_->timer->EndRecord();
        return;
    }
    RaiseUse(false, 0);
    for (auto& s : skills) s->UseSkill(holderIndex);
}

// Begins a charge, or acts as a plain Use when the row has no charge time or no charged skills. As
// in Use, all conditions are asked before any is told.
void SkillContainer::StartAccumlate(int holderIndex) {
    if (accumlateTime == FP::Zero || accumlateSkills.empty()) {
        Use(holderIndex);
        return;
    }
    if (isAccumlating()) return;
    for (auto& c : conditions) {
        if (!c->IsAccumlateCan(holderIndex)) return;
    }
    if (accumlateWarningBeginDeltaTime != FP::MaxValue) {
        accumlateWarningTimerIndex = world_->timer->SetTimer(
            [this, holderIndex](int) {
                for (auto& s : accumlateSkills) {
                    s->SetWarningState(holderIndex, FP(1000000), true);
                    s->SetWarningSprite(holderIndex);
                }
                // The timer has fired, so its index must not be kept for a later removal.
                accumlateWarningTimerIndex = -1;
            },
            accumlateWarningBeginDeltaTime);
    }
    for (auto& c : conditions) c->StartAccumlate(holderIndex);
    // From here on isAccumlating is true, and Use and a second StartAccumlate return at once.
    accumalteBeginTime = world_->now();
    if (row->AccumlateSound.size() > 0 && world_->playEffectSoundInTime) {
        accumlateSoundIndex = world_->playEffectSoundInTime(row->AccumlateSound, accumlateTime.AsFloat());
    }
    Raise(kStartAccumlateEvent);
}

// Covers both stages of the warning: a sprite already shown is switched off, and a timer still
// waiting is removed so that it cannot show one later.
void SkillContainer::CloseAccumlateWarningSprte(int holderIndex) {
    if (accumlateWarningBeginDeltaTime == FP::MaxValue) return;
    for (auto& s : accumlateSkills) s->SetWarningSpriteDisactive(holderIndex);
    world_->timer->RemoveTimer(accumlateWarningTimerIndex);
    accumlateWarningTimerIndex = -1;
}

bool SkillContainer::AllAccumlateCan(int holderIndex) {
    for (auto& c : conditions) {
        if (!c->IsAccumlateCan(holderIndex)) return false;
    }
    return true;
}

// Ends the charge on release. A charge begun at 10 s with a 2 s charge time is full from 12 s on;
// a release at 11.9 s falls back to a normal use. So does a full charge that a condition refuses.
void SkillContainer::EndAccumlate(int holderIndex) {
    if (!isAccumlating()) return;
    const bool full = accumalteBeginTime + accumlateTime <= world_->now();
    // Must come before the fallback below, because Use does nothing while a charge is running.
    accumalteBeginTime = -FP::One;
    if (full && AllAccumlateCan(holderIndex)) {
        for (auto& c : conditions) c->UseAccumlateSkill(holderIndex);
        UseAccumlateSkill(holderIndex);
    } else {
        Use(holderIndex);
    }
    if (accumlateSoundIndex != -1 && world_->pauseSound) world_->pauseSound(accumlateSoundIndex);
    Raise(kEndAccumlateEvent);
}

// Fires as soon as the charge is full and starts the next one, without waiting for a release.
// Until then, or while a condition refuses, the charge simply goes on.
void SkillContainer::AutoEndAccumlate(int holderIndex) {
    if (!isAccumlating()) return;
    const bool full = accumalteBeginTime + accumlateTime <= world_->now();
    if (!full || !AllAccumlateCan(holderIndex)) return;
    for (auto& c : conditions) c->UseAccumlateSkill(holderIndex);
    UseAccumlateSkill(holderIndex);
    if (accumlateSoundIndex != -1 && world_->pauseSound) world_->pauseSound(accumlateSoundIndex);
    Raise(kEndAccumlateEvent);
    // StartAccumlate returns early while a charge is running, so the old one is cleared first. The
    // new one has to pass the conditions again.
    accumalteBeginTime = -FP::One;
    StartAccumlate(holderIndex);
}

// Fires the next charged step when the row has a window column, else all charged skills together.
void SkillContainer::UseAccumlateSkill(int holderIndex) {
    if (onSkillUse) onSkillUse(true);
    if (hasNextAccumlateSkillValidTime) {
        CloseAccumlateWarningSprte(holderIndex);
        const FP now = world_->now();
        if (now > nextAccumlateSkillTime) nextAccumlateSkillIndex = -1;
        nextAccumlateSkillIndex += 1;
        RaiseUse(true, nextAccumlateSkillIndex);
        accumlateSkills[static_cast<std::size_t>(nextAccumlateSkillIndex)]->UseSkill(holderIndex);
        if (static_cast<std::size_t>(nextAccumlateSkillIndex) + 1 < accumlateSkills.size()) {
            // The next step needs a full charge first, so the charge time is added to the window.
            // Firing at 20 s with a 1 s window, a 2 s charge and a 0.3 s interval gives 23.3 s.
            nextAccumlateSkillTime =
                now + nextAccumlateSkillValidTime[static_cast<std::size_t>(nextAccumlateSkillIndex)] + accumlateTime;
            if (attackIntervalSkillCondition != nullptr) {
                nextAccumlateSkillTime = nextAccumlateSkillTime + attackIntervalSkillCondition->limitAttackDeltaTime;
            }
        } else {
            nextAccumlateSkillIndex = -1;
        }
        return;
    }
    RaiseUse(true, 0);
    for (auto& s : accumlateSkills) s->UseSkill(holderIndex);
}

// Drops the charge without firing anything. The stop event is raised only if a charge was running.
void SkillContainer::StopAccumlate(int holderIndex) {
    if (!isAccumlating()) return;
    CloseAccumlateWarningSprte(holderIndex);
    for (auto& c : conditions) c->StopAccumlate(holderIndex);
    accumalteBeginTime = -FP::One;
    Raise(kStopAccumlateEvent);
}

void SkillContainer::Stop(int holderIndex) {
    StopAccumlate(holderIndex);
    for (auto& s : skills) s->Stop(holderIndex);
    for (auto& s : accumlateSkills) s->Stop(holderIndex);
    // Cancels a chain step still in its warning. Resetting the index lets UseSkill accept the next
    // step.
    world_->timer->RemoveTimer(nextSkillTimerIndex);
    nextSkillTimerIndex = -1;
}

void SkillContainer::Destroy() {
    for (auto& s : skills) s->Destroy();
    for (auto& s : accumlateSkills) s->Destroy();
}

// Adding the same modifier twice has no effect. The list keeps a plain pointer and does not own
// the modifier, so it has to be removed before it is destroyed if the container lives on.
void SkillContainer::AddSkillBuff(BaseSkillBuff& skillBuff) {
    if (std::find(skillBuffList.begin(), skillBuffList.end(), &skillBuff) != skillBuffList.end()) return;
    skillBuff.Add(*this);
    engine::BorrowRoom(skillBuffList);
    skillBuffList.push_back(&skillBuff);
}

void SkillContainer::RemoveSkillBuff(BaseSkillBuff& skillBuff) {
    const auto it = std::find(skillBuffList.begin(), skillBuffList.end(), &skillBuff);
    if (it == skillBuffList.end()) return;
    // The iterator was found before this call, so Remove must not change skillBuffList itself.
    skillBuff.Remove(*this);
    skillBuffList.erase(it);
}

}  // namespace battle::skills
