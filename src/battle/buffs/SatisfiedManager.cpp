/*
 * Builds conditions from a config row and keeps a list of the buffs they have earned. Init creates
 * the conditions through the kEntries table but evaluates none; RefreshSatisfied re-reads those of
 * the announced check type, or of every type for -1, then GetCurSatisfiedNum turns their results
 * into a number of sets and RefreshBuffSkill adds or removes the difference. The list
 * addBuffSkillList is the record of what is applied. Delete takes the buffs off and needs the
 * holder, buff skill and row, which Clean drops, so Delete has to come before Clean.
 */
#include "battle/buffs/SatisfiedManager.h"

#include <functional>
#include <stdexcept>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/buffs/BuffWorld.h"
#include "battle/characters/BaseHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "config/items/RequiredList.h"
#include "platform/log/Logger.h"
#include "sim/collections/StateTracker.h"
#include "sim/math/FP.h"

namespace battle::buffs {

namespace {

using Reader = int (*)(PropertyHolder&, BuffWorld&);

const BaseHealth* BaseHealthOf(const PropertyHolder& h) { return dynamic_cast<const BaseHealth*>(h.health()); }

// Numbers that other parts own (level, cards, weapons) come through the characters seam.
template <int Type>
int FromWorld(PropertyHolder& h, BuffWorld& w) {
    return w.characters != nullptr ? w.characters->SatisfiedNumber(h.index, Type, 0) : 0;
}

int Gold(PropertyHolder& h, BuffWorld&) { return h.money(); }
// The speed becomes an integer before it is multiplied, so the result is a whole multiple of 1000:
// a speed of 5 reads as 5000.
int MoveSpeed(PropertyHolder& h, BuffWorld&) { return h.GetSpeed().AsInt() * 1000; }
int MaxBlood(PropertyHolder& h, BuffWorld&) { return BaseHealthOf(h) ? BaseHealthOf(h)->maxHP : 0; }
int CurBlood(PropertyHolder& h, BuffWorld&) { return BaseHealthOf(h) ? BaseHealthOf(h)->curHP() : 0; }
int MaxShield(PropertyHolder& h, BuffWorld&) { return BaseHealthOf(h) ? BaseHealthOf(h)->maxShield : 0; }
int CurShield(PropertyHolder& h, BuffWorld&) { return BaseHealthOf(h) ? BaseHealthOf(h)->curShield() : 0; }
int Dodge(PropertyHolder& h, BuffWorld&) { return h.dodgeProbaility + h.addDodgeProbaility; }
int ReduceBlood(PropertyHolder& h, BuffWorld&) {
    return BaseHealthOf(h) ? BaseHealthOf(h)->maxHP - BaseHealthOf(h)->curHP() : 0;
}
int ReduceShield(PropertyHolder& h, BuffWorld&) {
    return BaseHealthOf(h) ? BaseHealthOf(h)->maxShield - BaseHealthOf(h)->curShield() : 0;
}
int ScaleAdd(PropertyHolder& h, BuffWorld&) {
    if (h.addScaleMul <= sim::FP(0)) return 0;
    return sim::FP::Round(h.addScaleMul * sim::FP(1000)).AsInt();
}

// How a class answers GetNumExtra: Base goes to BaseSatisfied, which logs an error and gives 0,
// Cards passes the code on to the characters, Zero gives 0 without a log entry.
enum class Extra { Base, Cards, Zero };

struct Entry {
    int checkType;
    const char* className;
    Reader read;
    Extra extra;
};

// Check types without a line here, such as 8, 11 and 16, make CreateSatisfied throw. In a
// FromWorld line the template argument repeats the check type, and the two must agree, since one
// selects the announcement and the other the number read.
constexpr Entry kEntries[] = {
    {0, "LevelSatisfied", &FromWorld<0>, Extra::Base},
    {1, "CardSatisfied", &FromWorld<1>, Extra::Base},
    {2, "GoldSatisfied", &Gold, Extra::Base},
    {3, "MoveSpeedSatisfied", &MoveSpeed, Extra::Base},
    {4, "BloodMaxSatisfied", &MaxBlood, Extra::Base},
    {5, "CurBloodSatisfied", &CurBlood, Extra::Base},
    {6, "ShieldMaxSatisfied", &MaxShield, Extra::Base},
    {7, "CurShieldSatisfied", &CurShield, Extra::Base},
    {9, "WeaponCriticalChanceSatisfied", &FromWorld<9>, Extra::Base},
    {10, "WeaponCriticalDamgeMulSatisfied", &FromWorld<10>, Extra::Base},
    {12, "WeaponBulletNumSatisfied", &FromWorld<12>, Extra::Base},
    {13, "CurWeaponNumSatisfied", &FromWorld<13>, Extra::Base},
    {14, "MaxWeaponNumSatisfied", &FromWorld<14>, Extra::Base},
    {15, "DodgeProbabilitySatisfied", &Dodge, Extra::Base},
    {17, "ReduceBloodSatisfied", &ReduceBlood, Extra::Base},
    {18, "ReduceShieldSatisfied", &ReduceShield, Extra::Base},
    {19, "CardPackageSatisfied", &FromWorld<19>, Extra::Cards},
    {20, "CardEquipSatisfied", &FromWorld<20>, Extra::Cards},
    {21, "ScaleAddDamegeSatisfied", &ScaleAdd, Extra::Zero},
};

class TableSatisfied final : public BaseSatisfied {
public:
    explicit TableSatisfied(const Entry& entry) : BaseSatisfied(entry.checkType, entry.className), entry_(entry) {}
    int GetNum() override { return entry_.read(*holder, *world_); }
    int GetNumExtra(int extraCode) override {
        switch (entry_.extra) {
            case Extra::Zero: return 0;
            case Extra::Cards:
                // The card counts filter by the code; 0 gives the plain number.
                if (world_->characters == nullptr) return 0;
                return world_->characters->SatisfiedNumber(holder->index, checkType(), extraCode);
            case Extra::Base: break;
        }
        return BaseSatisfied::GetNumExtra(extraCode);
    }

private:
    const Entry& entry_;
};

}  // namespace

void BaseSatisfied::Init(int compareType_, int num_, PropertyHolder* holder_, int extra_, BuffWorld* world) {
    compareType = compareType_;
    num = num_;
    holder = holder_;
    extra = extra_;
    world_ = world;
}

int BaseSatisfied::GetNumExtra(int extraCode) {
    (void)extraCode;
    engine::Logger::Error("virtual extra");
    return 0;
}

// A first evaluation reports a change even for a result of 0, because oldSatisfiedNum starts at
// kNotEvaluated. A condition of another type keeps its last result and reports none.
bool BaseSatisfied::Refresh(int type) {
    int v = 0;
    if (type == -1) {
        v = extra != 0 ? GetNumExtra(extra) : GetNum();
    } else {
        if (type != checkType_) return false;
        v = (type == 19 || type == 20) ? GetNumExtra(extra) : GetNum();
    }
    satisfiedNum = config::SatisfiedCompare(compareType, v, num, className_);
    if (satisfiedNum == oldSatisfiedNum) return false;
    oldSatisfiedNum = satisfiedNum;
    return true;
}

void BaseSatisfied::Clean() {
    holder = nullptr;
    satisfiedNum = 0;
    oldSatisfiedNum = kNotEvaluated;
}

std::unique_ptr<BaseSatisfied> SatisfiedUtil::CreateSatisfied(int itemType, int compareType, int num,
                                                              PropertyHolder& holder, int extra, BuffWorld& world) {
    for (const Entry& entry : kEntries) {
        if (entry.checkType != itemType) continue;
        auto made = std::make_unique<TableSatisfied>(entry);
        made->Init(compareType, num, &holder, extra, &world);
        return made;
    }
    throw std::runtime_error("SatisfiedConfig暂不支持" + std::to_string(itemType) + " ItemType");
}

// Appends to satisfiedList, so a manager that was used before has to go through Clean first.
void SatisfiedManager::Init(const std::string& satisfiedConfig, PropertyHolder& holder_, BaseBuffSkill& buffSkill_,
                            const void* parent_, std::string name) {
    parent = parent_;
    inParentValueName = std::move(name);
    row = config::SatisfiedConfig::Current().Get(satisfiedConfig);
    const int buffCount = row->AddBuffSkill ? static_cast<int>(row->AddBuffSkill->size()) : 0;
    // Counts single buffs, not sets: a NumLimit of 3 with two buff ids allows 6 entries. A
    // NumLimit of 0 means no limit.
    numLimit = row->NumLimit != 0 ? row->NumLimit * buffCount : kNoLimit;
    holder = &holder_;
    buffSkill = &buffSkill_;
    BuffWorld& world = buffSkill_.World();
    // One condition per compare type, each with its item type and number.
    const std::size_t conditions = row->CompareType ? row->CompareType->size() : 0;
    const auto* itemTypes = config::ListEntries(row->ItemType, config::SatisfiedConfig::Name, row->ID, "ItemType", conditions);
    const auto* nums = config::ListEntries(row->Num, config::SatisfiedConfig::Name, row->ID, "Num", conditions);
    unreadable = conditions > 0 && (itemTypes == nullptr || nums == nullptr);
    if (!unreadable) {
        for (std::size_t i = 0; i < conditions; ++i) {
            satisfiedList.push_back(SatisfiedUtil::CreateSatisfied((*itemTypes)[i], (*row->CompareType)[i], (*nums)[i],
                                                                   holder_, row->Extra, world));
        }
    }
    if (row->EveryNum != 0) {
        int compare = 0;
        int number = row->EveryNum;
        // The stepped condition takes one number, so when the first condition has compare type 4
        // its number and the step are packed together, and -4 marks the packed form. Otherwise
        // EveryNum is passed alone with compare type 0.
        if (conditions > 0 && row->CompareType->at(0) == 4 && !unreadable) {
            compare = -4;
            number = config::PackSteppedNum((*nums)[0], row->EveryNum);
        }
        everySatisfied = SatisfiedUtil::CreateSatisfied(row->EveryItemType, compare, number, holder_, row->Extra, world);
    }
    sim::StateTracker::ChangeStateAttackObj(this);
}

void SatisfiedManager::RefreshSatisfied(int checkType) {
    bool changed = false;
    // Refresh stands left of the || so that it runs for each condition; the other way round, the
    // first change would skip the rest and leave their results stale.
    for (auto& condition : satisfiedList) changed = condition->Refresh(checkType) || changed;
    if (everySatisfied) changed = everySatisfied->Refresh(checkType) || changed;
    // With -1 the count is computed even if no condition changed. This matters after Delete, which
    // zeroes the manager's count while the conditions keep their results and may report no change.
    if (!changed && checkType != -1) return;
    satisfiedNum = GetCurSatisfiedNum();
    if (satisfiedNum != oldSatisfiedNum) {
        oldSatisfiedNum = satisfiedNum;
        RefreshBuffSkill();
    }
}

int SatisfiedManager::GetCurSatisfiedNum() const {
    if (unreadable) return 0;
    if (!satisfiedList.empty()) {
        if (!row->OrLength) {
            for (const auto& condition : satisfiedList) {
                if (condition->satisfiedNum == 0) return 0;
            }
        } else {
            // The entries of OrLength act as end positions of groups: five conditions with {2}
            // give the bounds 0, 2, 5, so conditions 0 to 1 or conditions 2 to 4 must hold in
            // full. A group with two equal bounds counts as met.
            std::vector<int> bounds{0};
            bounds.insert(bounds.end(), row->OrLength->begin(), row->OrLength->end());
            bounds.push_back(static_cast<int>(satisfiedList.size()));
            bool any = false;
            for (std::size_t g = 0; g + 1 < bounds.size() && !any; ++g) {
                bool all = true;
                for (int i = bounds[g]; i < bounds[g + 1]; ++i) all = all && satisfiedList.at(static_cast<std::size_t>(i))->satisfiedNum != 0;
                any = all;
            }
            if (!any) return 0;
        }
    }
    // The conditions only open the gate; the number of sets comes from the stepped condition, or
    // is 1 without one.
    return everySatisfied ? everySatisfied->satisfiedNum : 1;
}

void SatisfiedManager::RefreshBuffSkill() {
    static const std::vector<std::string> kNone;
    const auto& ids = row->AddBuffSkill ? *row->AddBuffSkill : kNone;
    const int n = static_cast<int>(ids.size());
    // Sets are counted from the list length, so the list must hold whole sets: 6 entries with 2
    // ids are 3 sets.
    const int applied = n == 0 ? 0 : static_cast<int>(addBuffSkillList.size()) / n;
    BuffWorld& world = buffSkill->World();
    const int holderIndex = holder->index;
    if (satisfiedNum > applied) {
        for (int set = 0; set < satisfiedNum - applied; ++set) {
            for (const std::string& id : ids) {
                if (static_cast<int>(addBuffSkillList.size()) < numLimit && world.characters != nullptr) {
                    addBuffSkillList.push_back(world.characters->AddBuffSkill(holderIndex, id, buffSkill->addHolderIndex, 0));
                } else {
                    // A buff over the limit still takes a place, as -1, to keep the sets whole.
                    // With 2 ids, a limit of 4 and 3 sets earned, the last two entries are -1;
                    // dropping to 2 sets pops just those and leaves the real buffs applied.
                    addBuffSkillList.push_back(-1);
                }
            }
        }
        return;
    }
    for (int set = 0; set < applied - satisfiedNum; ++set) {
        for (int k = 0; k < n && !addBuffSkillList.empty(); ++k) {
            const int last = addBuffSkillList.back();
            addBuffSkillList.pop_back();
            if (world.characters != nullptr) world.characters->DeleteBuffSkill(holderIndex, last);
        }
    }
}

void SatisfiedManager::Delete() {
    satisfiedNum = 0;
    RefreshBuffSkill();
    oldSatisfiedNum = 0;
}

void SatisfiedManager::Clean() {
    holder = nullptr;
    buffSkill = nullptr;
    row = nullptr;
    satisfiedNum = 0;
    oldSatisfiedNum = kNoLimit;
    satisfiedList.clear();
    everySatisfied.reset();
    addBuffSkillList.clear();
    parent = nullptr;
    sim::StateTracker::ChangeStateAttackObj(this);
}

}  // namespace battle::buffs
