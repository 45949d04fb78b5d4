/*
 * Synced start turns the config row into skill holders, timetables and layer masks, and hooks the
 * wall health if the row asks for one. Each synced update then compares simulation time with those
 * timetables and uses whatever is due. The parts of synced start depend on each other: the skill
 * user is filled before a holder receives it, and the start delay is known before the phases are
 * timed. Destroy stops the updates through isDestroy and leaves the removal of the object to a
 * timer.
 */
#include "battle/traps/BaseTrap.h"

#include <stdexcept>

#include "battle/ai/CampManager.h"
#include "battle/characters/CharacterServices.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/SerializeData.h"
#include "config/level/TrapTables.h"
#include "platform/log/Logger.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/physics/Body.h"

namespace battle::traps {

using sim::FP;
using sim::TandemManager;
using sim::TDVector2;

namespace {

// Divides in FP, so fractions survive: 1500 gives 1.5, where an int division would give 1.
FP Ms(int ms) { return FP(ms) / FP(1000); }

constexpr int kPuppet = 18;
constexpr int kBrokenBox = 19;
constexpr int kTrap = 26;
// Joined to the attack masks but not to the find and aim masks, so these layers can be hit without
// being searched for or aimed at.
constexpr int kSpecialLayers = (1 << kPuppet) | (1 << kBrokenBox) | (1 << kTrap);

}  // namespace

void BaseTrap::DescribeFields(engine::FieldList<BaseTrap>& f) { f.Add("target", &BaseTrap::target); }

void BaseTrap::Awake() {
    // Takes the first SerializeData that is neither of the two derived kinds. It stays null if
    // there is none, which is why later reads test it.
    for (level::SerializeData* d : GetGameObject().GetComponents<level::SerializeData>()) {
        if (!dynamic_cast<level::BuilderCreateSerializeData*>(d) && !dynamic_cast<level::SceneSerializeData*>(d)) {
            serializeData_ = d;
            break;
        }
    }
    fastPhysicsItem_ = GetComponent<sim::FastPhysicsItem>();
    // Runs before the row is read: a view hook finds the components here, but no row or skill
    // holders yet.
    if (onCreatedForView) onCreatedForView(*this);
}

TDVector2 BaseTrap::TrapPosition() {
    if (auto* t = GetComponent<sim::TDTransform2D>()) return t->position();
    return {};
}

// Null is a normal result: an empty id means the row has no such holder. A missing manager is
// logged and also gives null, so the trap runs on without those skills. Callers must test the
// result.
std::unique_ptr<skills::SkillHolder> BaseTrap::MakeHolder(const std::string& id, int index, const char* name) {
    if (id.empty()) return nullptr;
    skills::SkillHolderManager* manager = skills::SkillHolderManager::Instance();
    if (!manager) {
        engine::Logger::Error(GetGameObject().Name() + " " + id + " 没有SkillHolderManager");
        return nullptr;
    }
    std::unique_ptr<skills::SkillHolder> holder = manager->CreateSkillHolder(id, {}, this);
    holder->index = index;
    holder->inParentValueName = name;
    return holder;
}

void BaseTrap::OnSyncedStart() {
    const std::optional<std::string> rowId = serializeData_ ? serializeData_->FindValue("TrapConfig") : std::nullopt;
    row = config::TrapConfig::Current().Get(rowId ? *rowId : std::string());
    skillHolder = MakeHolder(row->SkillHolder, 0, "SkillHolder");
    onDestroySkillHolder = MakeHolder(row->SkillHolderOnDestroy, 1, "SkillHolderOnDestroy");
    keepSkillHolder = MakeHolder(row->KeepSkillHolder, 2, "KeepSkillHolder");
    // Cleared before filling, so that a repeated start replaces the entries instead of adding them
    // a second time.
    useIndexArray.clear();
    deltaTimeArray.clear();
    nextUseSkillTime.clear();
    // The three arrays run in parallel, one index per scheduled use. A next time of zero makes the
    // first use due as soon as the trap may begin.
    for (const config::TrapScheduledUse& use : config::TrapSchedule(*row)) {
        useIndexArray.push_back(use.container);
        deltaTimeArray.push_back(Ms(use.intervalMs));
        nextUseSkillTime.push_back(FP::Zero);
    }
    isDestroy = false;
    if (auto* box = GetComponent<sim::TDBoxCollider2D>()) {
        size = box->size;
    } else {
        size = TDVector2(FP::One, FP::One);
    }
    // Must be filled before the InitUseObj calls below. It is a member, so the pointer they get
    // stays valid as long as the trap does.
    user_.kind = skills::SkillUserKind::Trap;
    user_.object = &GetGameObject();
    user_.name = GetGameObject().Name();
    if (skillHolder) {
        skillHolder->InitUseObj(&user_);
        skillHolder->AddTracking();
    }
    if (onDestroySkillHolder) {
        onDestroySkillHolder->InitUseObj(&user_);
        onDestroySkillHolder->AddTracking();
        delayDestroyTime = Ms(config::TrapRemovalDelayMs(*row));
    }
    // With a delay of 3000 and a start at time 10, beginTime is 13. Without the value isBegin is
    // left as it is, true by default, and the trap works from its first update.
    if (const auto delay = serializeData_ ? serializeData_->FindInt("DelayTime") : std::nullopt) {
        isBegin = false;
        delayTime = Ms(*delay);
        beginTime = TandemManager::Time() + delayTime;
    }
    RefreshLayerMask();
    if (keepSkillHolder) {
        keepSkillHolder->InitUseObj(&user_);
        keepSkillHolder->AddTracking();
        keepSkillHolderDataArray.clear();
        for (const config::TrapKeepCycle& cycle : config::TrapKeepCycles(*row)) {
            KeepSkillHolderData d;
            d.deltaTimeArray = {Ms(cycle.startMs), Ms(cycle.holdMs), Ms(cycle.endMs), Ms(cycle.pauseMs)};
            d.skillHolderIndex = cycle.container;
            // Counts the start delay in, so delayTime has to be set by now. Start at 10, delay 3
            // and first wait 500 ms put the first phase change at 13.5.
            d.nextStateTime = TandemManager::Time() + delayTime + Ms(cycle.firstWaitMs);
            keepSkillHolderDataArray.push_back(d);
        }
    }
    if (!row->StaticSceneObj.empty()) {
        wallHealth = GetComponent<WallHealth>();
        // A row that names a StaticSceneObj needs a WallHealth on the same object; a prefab
        // without one stops here with an exception.
        if (!wallHealth) throw std::runtime_error(GetGameObject().Name() + " WallHealth is null");
        wallHealth->InitRow(row->StaticSceneObj);
        // The callbacks hold a Ref, not a bare pointer, and do nothing once the trap is gone.
        engine::Ref<BaseTrap> self(this);
        wallHealth->customDestroy = [self] {
            if (BaseTrap* t = self.Get()) t->Destroy();
        };
        wallHealth->onHurt.emplace_back([self](DamageParam& param, int damage) {
            if (BaseTrap* t = self.Get()) t->OnHurt(param, damage);
        });
    }
    // Called last, so a listener sees the row, holders, masks and timetables filled.
    if (onSyncedStart) onSyncedStart();
}

// Latches: once beginTime is reached isBegin stays set, and later calls skip the time comparison.
bool BaseTrap::CanBegin() {
    if (isBegin) return true;
    if (TandemManager::Time() >= beginTime) {
        isBegin = true;
        return true;
    }
    return false;
}

void BaseTrap::OnSyncedUpdate() {
    if (isDestroy || !CanBegin()) return;
    const FP now = TandemManager::Time();
    if (skillHolder) {
        for (std::size_t i = 0; i < useIndexArray.size(); ++i) {
            if (now < nextUseSkillTime[i]) continue;
            skillHolder->Use(0, useIndexArray[i]);
            // Counted from the current update, not from the due time. A 2 s use due at 7 but
            // reached at 7.05 comes next at 9.05.
            nextUseSkillTime[i] = now + deltaTimeArray[i];
        }
    }
    if (!keepSkillHolder) return;
    for (std::size_t i = 0; i < keepSkillHolderDataArray.size(); ++i) {
        KeepSkillHolderData& d = keepSkillHolderDataArray[i];
        // Takes at most one phase step per update; an entry that is several phases behind catches
        // up over the following updates.
        if (now >= d.nextStateTime) {
            // DeltaTime is 4, so 4 + 1 wraps to 0, which is WaitBegin. That is moved on to Start,
            // because the initial wait happens once.
            int phase = (static_cast<int>(d.curState) + 1) % 5;
            if (phase == 0) phase = 1;
            d.curState = static_cast<KeepSkillHolderState>(phase);
            if (onKeepSkillHolderStateChangeAction) onKeepSkillHolderStateChangeAction(static_cast<int>(i), d.curState);
            // The durations begin with Start, hence phase - 1: entering Hold (2) adds element 1,
            // the hold time.
            d.nextStateTime += d.deltaTimeArray[static_cast<std::size_t>(phase - 1)];
        }
        // Tested after the phase step, so the update that enters Hold can already use the
        // container.
        if (d.curState == KeepSkillHolderState::Hold && d.nextUseSkillHolderTime <= now) {
            keepSkillHolder->Use(0, d.skillHolderIndex);
            d.nextUseSkillHolderTime = now + FP(1) / FP(10);
        }
    }
}

void BaseTrap::RefreshLayerMask() {
    // Without sides there are no friends: both friend masks are 0 and every camp can be attacked.
    if (target == Target::AllCamp || CharacterServices::Get().IsPKMode()) {
        attackLayerMask = ai::CampManager::AllCampMask | kSpecialLayers;
        friendAttackLayerMask = 0;
        friendFindLayerMask = 0;
        aimLayerMask = ai::CampManager::AllCampMask;
        return;
    }
    // The target says who is to be hit, while camp is the side the trap takes: PlayerCamp puts it
    // on Camp_2, otherwise it is on Camp_1. The masks are then built from that side's enemies and
    // friends.
    const int camp = static_cast<int>(target == Target::PlayerCamp ? ai::CampName::Camp_2 : ai::CampName::Camp_1);
    const int attack = ai::CampManager::GetCampLayerMask(ai::CampManager::GetAttackEnemy(camp));
    const int friends = ai::CampManager::GetCampLayerMask(ai::CampManager::GetNormalFriend(camp));
    attackLayerMask = attack | kSpecialLayers;
    friendAttackLayerMask = friends | kSpecialLayers;
    friendFindLayerMask = friends;
    aimLayerMask = ai::CampManager::GetCampLayerMask(ai::CampManager::GetAimEnemy(camp));
}

bool BaseTrap::IsTarget(int targetKind, const engine::GameObject& go, const PropertyHolder* holder) const {
    // The owner index is 0, and a follower has a non-zero followTargetIndex, so target kind 6
    // (followers of the owner) matches nothing for a trap.
    return weapons::IsTargetByMasks(targetKind, attackLayerMask, friendFindLayerMask, &GetGameObject(), 0, go, holder);
}

int BaseTrap::GetLayerMask(int targetKind) const {
    return weapons::LayerMaskByMasks(targetKind, attackLayerMask, friendFindLayerMask, GetGameObject().Name());
}

engine::GameObject* BaseTrap::MaskObject() const { return const_cast<engine::GameObject*>(&GetGameObject()); }

sim::TDCollider2D* BaseTrap::MaskCollider() const { return GetComponent<sim::TDCollider2D>(); }

std::vector<TDVector2> BaseTrap::GetBeatBackDirectionArray(const std::vector<sim::FastPhysicsItem*>& colArray) {
    std::vector<TDVector2> out;
    const TDVector2 at = TrapPosition();
    out.reserve(colArray.size());
    // Results keep the order of colArray. A trap at (2, 3) and an item at (5, 7) give (3, 4),
    // normalized to (0.6, 0.8).
    for (sim::FastPhysicsItem* item : colArray) out.push_back((item->pos() - at).normalized());
    return out;
}

void BaseTrap::OnHurt(DamageParam& damageParam, int truelyDamageNum) {
    (void)damageParam;
    (void)truelyDamageNum;
    // The on-destroy skills start here, from the hit that leaves the health at 0. Destroy does not
    // use them, it just waits delayDestroyTime for them.
    if (wallHealth && wallHealth->curHP() == 0 && onDestroySkillHolder) onDestroySkillHolder->UseAll(0);
}

void BaseTrap::Destroy() {
    // Repeated calls end here, so a single removal timer is set.
    if (isDestroy) return;
    isDestroy = true;
    if (fastPhysicsItem_) fastPhysicsItem_->SetIsDisable(true);
    if (auto* collider = GetComponent<sim::TDCollider2D>()) {
        // BodyIfCreated is used so that a body is switched off if it exists, not created just for
        // that.
        if (sim::Body* body = collider->BodyIfCreated()) body->SetEnabled(false);
    }
    // Gone from view at once; the object stays until its on-destroy skills are done.
    for (engine::SpriteRenderer* sprite : GetComponentsInChildren<engine::SpriteRenderer>(true)) sprite->SetEnabled(false);
    engine::Ref<BaseTrap> self(this);
    TandemManager::Timer()->SetTimer(
        [self](int) {
            if (BaseTrap* t = self.Get()) level::SyncedDestroyIfInTandem(t->GetGameObject());
        },
        delayDestroyTime);
}

}  // namespace battle::traps
