/*
 * Applies one buff row to the character that holds it and later takes the same amounts back.
 * ChangeProperty adds to sums, counts and lists on the holder and on the parent's state;
 * DeleteProperty reads the same row to reverse them, so an effect added to one needs its
 * counterpart in the other. Refilled bullets, longer summons and death skills only register the
 * buff there, and AddBulletNum, AddSummonTime and UseDeadSkill do the work when they are called.
 * Those lists hold bare pointers, so the buff has to leave them before it is destroyed.
 */
#include "battle/buffs/PropertyBuffSkill3.h"

#include <algorithm>

#include "battle/buffs/BuffSkillContainer.h"
#include "battle/buffs/PropertyBuffSkill2.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/skills/SkillBuffs.h"
#include "battle/skills/SkillConditions.h"
#include "config/tables/PropertyConfig.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/math/TDMath.h"

namespace battle::buffs {

namespace {
// Takes out one occurrence at most, so equal entries from other registrations survive. A value
// that is absent leaves the list as it was.
template <class T>
void EraseOneFrom(T& list, typename T::value_type value) {
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}
}  // namespace

void PropertyBuffSkill3::Init(BuffWorld& world, PropertyHolder& holder_, BuffRowPtr row_, int addHolderIndex_,
                              int targetHolderIndex_, int index_, BuffSkillContainer* parent_, std::string name) {
    // The base call takes over row_ by move, so the code after it must read the member row
    // instead.
    BaseBuffSkill::Init(world, holder_, std::move(row_), addHolderIndex_, targetHolderIndex_, index_, parent_,
                        std::move(name));
    if (row->AddSummonTime) summonAddTime = Milli(row->AddSummonTime->at(0));
}

void PropertyBuffSkill3::ChangeProperty() {
    PropertyHolder& h = *holder;
    const BuffRow& r = *row;
    BuffHolderState& st = parent->state;

    // Both scale sums change before the single RefreshScale, and the scale conditions are checked
    // last so that they work from the new size.
    if (r.AddBulletScaleMul != 0 || r.AddScaleMul != 0) {
        h.ChangeAddBulletScaleMul(Milli(r.AddBulletScaleMul));
        h.ChangeAddScaleMul(Milli(r.AddScaleMul));
        h.RefreshScale();
        h.RefreshSatisfied(SatisfiedCheckType::ScaleAddDamege);
    }
    if (r.AttackAddBulletNum) st.addBulletNumList.push_back(this);
    if (r.AddSummonTime) h.addSummonTimeList.push_back(this);
    if (r.AvoidBuffType) {
        // Refusals are counted, because several buffs can name the same type. Two buffs naming
        // type 7 bring its count to 2; deleting one leaves 1, and the key goes only with the
        // second.
        for (const int type : *r.AvoidBuffType) {
            const int* count = h.avoidBuffTypeDic.Find(type);
            h.avoidBuffTypeDic[type] = (count != nullptr ? *count : 0) + 1;
        }
        parent->RefreshAvoid();
    }
    if (r.SpecialBllodType == 1 && world_->characters != nullptr) world_->characters->ChangeSpecialBlood(h.index, 1);
    h.addDamgeMul += r.AddDamageMul;
    PropertyBuffSkill2::AddNumByNumType(r.AddDamageMulByDamageType, h.addDamageMulDamageTypeDic);
    if (r.AddDamageMulByBuffType) {
        PropertyBuffSkill2::NewAddNumByNumType(r.AddDamageMulByBuffType, h.addDamageMulBuffTypeDic);
        if (!st.newaddMulBuffDameageTypeList) st.newaddMulBuffDameageTypeList.emplace();
        const auto& list = *r.AddDamageMulByBuffType;
        // Collects the entries at positions 2, 4 and so on: a list of five gives its third and
        // fifth entry, a list of two gives none.
        for (std::size_t i = 2; i < list.size(); i += 2) st.newaddMulBuffDameageTypeList->push_back(list[i]);
    }
    // Built once: while the list exists, applying the buff again hands over the objects it already
    // holds.
    if (r.AddAccumlateSpeed != 0 && !skillBuffList) {
        skillBuffList.emplace();
        auto buff = std::make_unique<skills::AddAccumlateSpeedSkillBuff>();
        buff->Init(Milli(r.AddAccumlateSpeed));
        skillBuffList->push_back(std::move(buff));
    }
    BuffCharacters* characters = world_->characters;
    if (skillBuffList && characters != nullptr && characters->HasEquipment(h.index)) {
        for (auto& buff : *skillBuffList) characters->AddEquipmentSkillBuff(h.index, *buff);
    }
    if (r.DeadUseSkill) h.useDeadSkillList.push_back(this);
}

void PropertyBuffSkill3::DeleteProperty() {
    PropertyHolder& h = *holder;
    const BuffRow& r = *row;
    BuffHolderState& st = parent->state;
    std::vector<int> temp;

    if (r.AddBulletScaleMul != 0 || r.AddScaleMul != 0) {
        h.ChangeAddBulletScaleMul(-Milli(r.AddBulletScaleMul));
        h.ChangeAddScaleMul(-Milli(r.AddScaleMul));
        h.RefreshScale();
        h.RefreshSatisfied(SatisfiedCheckType::ScaleAddDamege);
    }
    if (r.AttackAddBulletNum) EraseOneFrom(st.addBulletNumList, this);
    if (r.AddSummonTime) EraseOneFrom(h.addSummonTimeList, static_cast<ISummonTimeBuff*>(this));
    if (r.AvoidBuffType) {
        for (const int type : *r.AvoidBuffType) {
            // The lookup relies on ChangeProperty having counted this type before, so the two
            // calls must come in pairs.
            const int count = h.avoidBuffTypeDic.at(type);
            if (count == 1) {
                h.avoidBuffTypeDic.Remove(type);
            } else {
                h.avoidBuffTypeDic[type] = count - 1;
            }
        }
    }
    if (r.SpecialBllodType == 1 && world_->characters != nullptr) world_->characters->ChangeSpecialBlood(h.index, -1);
    h.addDamgeMul -= r.AddDamageMul;
    PropertyBuffSkill2::DeleteNumByNumType(r.AddDamageMulByDamageType, h.addDamageMulDamageTypeDic, temp);
    if (r.AddDamageMulByBuffType) {
        PropertyBuffSkill2::NewDeleteNumByNumType(r.AddDamageMulByBuffType, h.addDamageMulBuffTypeDic, temp);
        // The listed damage types stay until the last by-buff-type multiplier is gone.
        if (h.addDamageMulBuffTypeDic.empty()) st.newaddMulBuffDameageTypeList.reset();
    }
    BuffCharacters* characters = world_->characters;
    if (skillBuffList && characters != nullptr && characters->HasEquipment(h.index)) {
        for (auto& buff : *skillBuffList) characters->RemoveEquipmentSkillBuff(h.index, *buff);
    }
    if (r.DeadUseSkill) EraseOneFrom(h.useDeadSkillList, static_cast<IDeadSkillBuff*>(this));
}

void PropertyBuffSkill3::OnDelete() {
    BaseBuffSkill::OnDelete();
    // These are the objects ChangeProperty passed to the equipment, so DeleteProperty has to
    // withdraw them before they are destroyed here.
    if (skillBuffList) skillBuffList->clear();
}

void PropertyBuffSkill3::Destroy() {
    BaseBuffSkill::Destroy();
    // Cancels the reactivation that GetDeadSkill may have left pending. The value -1 means no
    // timer, so a repeated call removes nothing.
    if (setEffectActiveTimerIndex != -1 && world_->timer != nullptr) world_->timer->RemoveTimer(setEffectActiveTimerIndex);
    setEffectActiveTimerIndex = -1;
}

void PropertyBuffSkill3::AddBulletNum(const DamageParam& damageParam) {
    if (holder->isDead() || world_->characters == nullptr) return;
    skills::BulletNumSkillCondition* clip = world_->characters->BulletNumCondition(holder->index);
    if (clip == nullptr) return;
    // Entry 0 holds the odds, entry 1 the mode, entry 2 the amount, and entries from 3 on the
    // accepted damage types.
    const auto& a = *row->AttackAddBulletNum;
    // One shared damage type is enough. The filter comes before the odds, so a hit it turns away
    // uses up no random draw.
    if (a.size() > 3) {
        if (!damageParam.damageType) return;
        bool match = false;
        for (std::size_t i = 3; i < a.size() && !match; ++i) {
            match = std::find(damageParam.damageType->begin(), damageParam.damageType->end(), a[i]) !=
                    damageParam.damageType->end();
        }
        if (!match) return;
    }
    // Odds of 1000 succeed without a draw; with 250, a draw of 249 passes and 250 fails.
    if (a.at(0) != 1000 && world_->Range(0, 1000) >= a.at(0)) return;
    int n = a.at(2);
    if (a.at(1) == 1) {
        // Mode 1 takes a share of the clip: a capacity of 30 and a factor of 0.5 give 15 bullets.
        // A product of exactly zero still gives one.
        const sim::FP product = sim::FP(clip->clipCapacity) * Milli(a.at(2));
        n = product == sim::FP(0) ? 1 : sim::TDMath::Round(product).AsInt();
    }
    // The sum is capped at the capacity, so 28 plus 5 in a clip of 30 ends at 30. A negative
    // amount can empty the clip, which then starts a reload.
    clip->curCilp = std::min(clip->curCilp + n, clip->clipCapacity);
    if (clip->curCilp < 1) clip->Reload();
    // Only the visuals are skipped during a reconnect; the bullet count above has already changed
    // either way.
    if (row->AttackAddBulletNumEffect && !(world_->isReconnecting && world_->isReconnecting()) &&
        world_->effects != nullptr) {
        for (const std::string& path : *row->AttackAddBulletNumEffect) {
            (void)world_->effects->Spawn(path, holder->holderCloneData);
        }
    }
}

void PropertyBuffSkill3::AddSummonTime(PropertyHolder& summon) {
    const auto summonRow = config::PropertyConfig::Current().TryGet(summon.propertyConfigId);
    if (!summonRow || summonRow->LiveTime == 0) return;
    const auto& list = *row->AddSummonTime;
    // Entries after the first limit the summon types: {5000, 2, 4} reaches types 2 and 4, while
    // {5000} reaches any type.
    if (list.size() > 1 && std::find(list.begin() + 1, list.end(), summonRow->SummonType) == list.end()) return;
    summon.addLiveTime += summonAddTime;
}

// Asking for the skills also starts their cooldown, so call this only when they will be fired.
// With a delay of 5 and a call at time 10, calls before 15 get null and one at 15 succeeds.
const std::vector<std::string>* PropertyBuffSkill3::GetDeadSkill() {
    const sim::FP now = world_->Now();
    if (now < nextUseDeadSkillTime) return nullptr;
    const sim::FP d = Milli(row->DeadUseSkillDeltaTime);
    nextUseDeadSkillTime = now + d;
    effectIsActive = false;
    RefreshEffectActive();
    if (world_->timer != nullptr) {
        // At the very moment the cooldown ends its timer may still be pending. Left in place, it
        // would switch the effect back on during the new cooldown.
        if (setEffectActiveTimerIndex != -1) world_->timer->RemoveTimer(setEffectActiveTimerIndex);
        setEffectActiveTimerIndex = world_->timer->SetTimer(
            [this, alive = std::weak_ptr<bool>(alive_)](int) {
                // The timer can outlive this buff, so the weak pointer is tested before any member
                // is touched.
                if (alive.expired()) return;
                setEffectActiveTimerIndex = -1;
                effectIsActive = true;
                RefreshEffectActive();
            },
            d);
    }
    return row->DeadUseSkill.get();
}

sim::FP PropertyBuffSkill3::UseDeadSkill(PropertyHolder& holder_) {
    const std::vector<std::string>* skills = GetDeadSkill();
    sim::FP longest;
    if (skills == nullptr) return longest;
    // The skills all start in this one pass, so the result is the longest duration and not the
    // sum: 2, 5 and 3 give 5.
    for (const std::string& id : *skills) {
        longest = sim::TDMath::Max(longest, CharacterServices::Get().UseSkillOnce(holder_, id, true));
    }
    return longest;
}

}  // namespace battle::buffs
