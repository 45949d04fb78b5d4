/*
 * Runs a map trigger from setup to teardown. OnSyncedStart calls Create, which turns each
 * dependency into a back link, so that a firing trigger fires its dependents first. Trigger asks
 * CanTrigger, stamps the tick and hands over to ScheduleEffect, which reaches the TriggerManager
 * at once or through the simulation timer. Two values hold back a live trigger: triggerTick limits
 * it to one firing per tick, and canTriggerTime covers the wait after the start and a pending
 * delayed effect. CanTrigger can move characters, so it is more than a query.
 */
#include "battle/level/BaseTrigger.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "battle/characters/CharacterParts.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/LevelServices.h"
#include "sim/lockstep/FPFields.h"
#include "battle/level/SerializeData.h"
#include "battle/level/TriggerManager.h"
#include "core/events/EventDispatcher.h"
#include "core/text/StringFormat.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;

void BaseTrigger::DescribeFields(engine::FieldList<BaseTrigger>& f) {
    f.Add("triggerType", &BaseTrigger::triggerType)
        .Add("triggerWay", &BaseTrigger::triggerWay)
        .Add("triggerDelayTime", &BaseTrigger::triggerDelayTime)
        .Add("triggerDelayActiveTime", &BaseTrigger::triggerDelayActiveTime)
        .Add("dependTrigger", &BaseTrigger::dependTrigger)
        .Add("pickUpShowPos", &BaseTrigger::pickUpShowPos)
        .Add("forecePutPlayerTogetherSizeSerialize", &BaseTrigger::forecePutPlayerTogetherSizeSerialize)
        .Add("forHolderType", &BaseTrigger::forHolderType)
        .Add("forHolderId", &BaseTrigger::forHolderId)
        .Add("AutoDestoryTime", &BaseTrigger::AutoDestoryTime)
        .Add("IsTimeLevelCountDown", &BaseTrigger::IsTimeLevelCountDown)
        .Add("canSeePlayerIndex", &BaseTrigger::canSeePlayerIndex)
        .Add("ResetTreasureID", &BaseTrigger::ResetTreasureID)
        .Add("RestTreasureTime", &BaseTrigger::RestTreasureTime)
        .Add("RestAnimatorID", &BaseTrigger::RestAnimatorID)
        .Add("InteractTime", &BaseTrigger::InteractTime)
        .Add("miniMapItemSpritePath", &BaseTrigger::miniMapItemSpritePath)
        .Add("serializeMiniMapShowType", &BaseTrigger::serializeMiniMapShowType);
}

std::string BaseTrigger::ToString() const { return GetGameObject().Name(); }

BuilderCreateSerializeData* BaseTrigger::builderCreateSerializeData() {
    // A null result is not remembered: while the reference is empty, each call searches again.
    // Once found, the component is reused for as long as the reference holds.
    if (!builderLookedUp_ || !builderData_) {
        builderLookedUp_ = true;
        builderData_ = engine::Ref<BuilderCreateSerializeData>(GetComponent<BuilderCreateSerializeData>());
    }
    return builderData_.Get();
}

SerializeData* BaseTrigger::serializeData() {
    for (SerializeData* d : GetGameObject().GetComponents<SerializeData>()) {
        if (!dynamic_cast<BuilderCreateSerializeData*>(d) && !dynamic_cast<SceneSerializeData*>(d)) return d;
    }
    return nullptr;
}

sim::TDVector2 BaseTrigger::Position() {
    if (sim::TDTransform2D* t = tdTransform2D()) return t->position();
    return {};
}

void BaseTrigger::Create() {
    // A second run would enter this trigger twice in the list of each trigger it depends on.
    if (created_) return;
    created_ = true;
    // The hands find the trigger through its broadphase box.
    if (auto* item = GetComponent<sim::FastPhysicsItem>()) item->customData = engine::Ref<engine::Object>(this);
    if (triggerWay == TriggerWay::AllPlayerInside) {
        BuilderCreateSerializeData* data = builderCreateSerializeData();
        const auto radius = data ? data->FindInt("InsideRadius") : std::nullopt;
        if (!radius) throw std::runtime_error(core::Format(kInsideRadiusMissing, GetGameObject().Name()));
        // InsideRadius is in thousandths of a unit: 5000 gives r = 5 and a stored square of 25.
        // CanTrigger compares squared distances with it, so no square root is needed.
        const FP r = FP(*radius) / FP(1000);
        insideRadiusSqr = r * r;
    }
    // The link is stored on the trigger depended on, not here: if this one lists A, A's
    // triggerTogetherTrigger gains this one, and firing A fires it too. Empty references are
    // skipped.
    for (const auto& dep : dependTrigger) {
        if (BaseTrigger* d = dep.Get()) d->triggerTogetherTrigger.emplace_back(this);
    }
    if (!forecePutPlayerTogetherSizeSerialize.Get()) {
        engine::GameObject& self = GetGameObject();
        for (std::size_t i = 0; i < self.ChildCount(); ++i) {
            engine::GameObject& child = self.Child(i);
            // rfind from position 0 tests for a prefix, so the name may end in anything. The
            // search ends at the first child with that prefix, whether or not it carries a
            // SizeSerialize.
            if (child.Name().rfind("ForcePutPlayerTogether", 0) != 0) continue;
            if (auto* box = child.GetComponent<SizeSerialize>()) forecePutPlayerTogetherSizeSerialize = engine::Ref<SizeSerialize>(*box);
            break;
        }
    }
}

void BaseTrigger::Awake() {
    sim::TandemBehaviour::Awake();
    if (onCreatedForView) onCreatedForView(*this);
}

void BaseTrigger::OnSyncedStart() {
    Create();
    if (canSeePlayerIndex != -1) {
        // Differs from peer to peer: the object is switched off where the local player is missing
        // or has another id. The rest of this start, registration and timer included, still runs
        // there.
        const auto local = TandemManager::LocalPlayer();
        if (!local || local->Id() != canSeePlayerIndex) GetGameObject().SetActive(false);
    }
    onSyncedStart.Emit();
    if (TriggerManager* manager = TriggerManager::Instance()) manager->RegisterTrigger(*this);
    // CanTrigger refuses a tick equal to this one, so the trigger cannot fire in the tick it
    // starts in, even with no active delay.
    triggerTick = TandemManager::Ticks();
    // Fired only through the triggers it depends on.
    if (!dependTrigger.empty()) inBroadphase_ = false;
    canTriggerTime = TandemManager::Time() + triggerDelayActiveTime;
    // A value of 1500 gives a timer of 1.5 seconds. The callback holds a Ref instead of this,
    // because the object may be gone by then; isDestroy covers a trigger that has ended but still
    // exists.
    if (AutoDestoryTime > 0) {
        engine::Ref<BaseTrigger> self(this);
        TandemManager::Timer()->SetTimer(
            [self](int) {
                if (BaseTrigger* t = self.Get(); t && !t->isDestroy) t->Destroy();
            },
            FP(AutoDestoryTime) / FP(1000));
    }
    miniMapShowType = serializeMiniMapShowType;
    core::EventDispatcher::Instance().Dispatcher(events::kMiniMapRegister, this);
}

// State checks come first, the gathering for AllPlayerInside last. Characters are moved once no
// refusal is left, so a false result leaves them where they were, though it may show a toast. A
// true result may already have moved them.
bool BaseTrigger::CanTrigger(PropertyHolder& holder) {
    LevelServices& services = LevelServices::Get();
    // A destroyed trigger still answers: with forHolderType 0 it accepts a holder whose weapon is
    // listed in forHolderId and refuses the rest. The tick, enabled and time checks below do not
    // apply to it.
    if (isDestroy) {
        if (forHolderType != 0) return false;
        const std::string weapon = services.WeaponNameOf(holder);
        return !weapon.empty() && std::find(forHolderId.begin(), forHolderId.end(), weapon) != forHolderId.end();
    }
    if (triggerTick == TandemManager::Ticks()) return false;
    if (!itemEnabled_) return false;
    if (TandemManager::Time() < canTriggerTime) return false;
    switch (forHolderType) {
        case 1:
            if (!holder.isPlayer()) return false;
            break;
        case 2:
            if (holder.isPlayer()) return false;
            break;
        case 3:
            if (services.ShapeChangeIndex(holder) != 0) {
                const std::string weapon = services.WeaponNameOf(holder);
                if (weapon.empty() || std::find(forHolderId.begin(), forHolderId.end(), weapon) == forHolderId.end()) {
                    return false;
                }
            }
            break;
        default: break;
    }
    if (triggerWay != TriggerWay::AllPlayerInside) return true;

    const sim::TDVector2 here = Position();
    std::vector<PropertyHolder*> toMove;
    if (const auto* players = TandemManager::Players()) {
        for (const auto& player : *players) {
            PropertyHolder* h = PropertyManager::Instance().GetHolder(player->Id());
            if (!h) continue;
            if (sim::TDVector2::DistanceSquared(h->pos(), here) <= insideRadiusSqr) continue;
            // A living, active player outside the circle blocks the firing unless their hand is
            // up. Dead, inactive or hand-up players do not block it; they are queued to be brought
            // along.
            if (!h->isDead() && player->isActive && !services.IsHandUp(player->Id())) {
                if (holder.isLocalPlayerHolder) services.ShowToast(services.Translate(kAllPlayersNearToast));
                return false;
            }
            toMove.push_back(h);
        }
    }
    for (const auto& [index, ref] : PropertyManager::Instance().propertyDic()) {
        PropertyHolder* h = ref.Get();
        if (!h || h->isPlayer() || h->isDead() || h->belongPlayerHolderIndex == 0) continue;
        if (h->tdRigidBody2D() == nullptr) continue;
        toMove.push_back(h);
    }
    if (!toMove.empty()) {
        SpotSearch search;
        search.centre = here;
        search.characterSize = sim::TDVector2(FP(2), FP(2));
        search.objectSize = sim::TDVector2(FP(1), FP(1));
        search.count = static_cast<int>(toMove.size());
        search.forceSync = true;
        // toMove is a local taken by reference, so the callback has to run before this function
        // returns. If fewer spots than asked for come back, the loop stops at the shorter list and
        // the remaining characters stay put.
        services.LegalPositions(search, [&toMove](std::span<const sim::TDVector2> spots) {
            for (std::size_t i = 0; i < toMove.size() && i < spots.size(); ++i) {
                PropertyHolder& h = *toMove[i];
                h.StopDoingThings();
                if (sim::TDTransform2D* t = h.tdTransform2D()) t->SetPosition(spots[i]);
                h.UpdateArea();
                if (sim::TDTransform2D* t = h.tdTransform2D()) t->ForceSetPosition();
                if (ICharacterPhysics* physics = h.physicsController()) physics->MovePredictedBody(spots[i]);
            }
        });
    }
    return true;
}

bool BaseTrigger::Trigger(PropertyHolder& holder) {
    if (!CanTrigger(holder)) return false;
    // Dependents fire before this one, with the same holder, and each runs its own CanTrigger. A
    // refusal there is ignored and does not stop this firing.
    for (const auto& together : triggerTogetherTrigger) {
        BaseTrigger* t = together.Get();
        if (t && !t->isDestroy && TandemManager::Instance() && TandemManager::Instance()->IsInTandem(t->GetGameObject())) {
            t->Trigger(holder);
        }
    }
    // Stamped before the signal and the effect, so a second Trigger call made from either in this
    // tick is refused.
    triggerTick = TandemManager::Ticks();
    isOn = true;
    onTrigger.Emit();
    ScheduleEffect(holder, true);
    return true;
}

void BaseTrigger::RunEffect(PropertyHolder& holder) {
    PutPlayerTogetherWhenTrigger(holder);
    if (TriggerManager* manager = TriggerManager::Instance()) manager->Trigger(*this, holder);
}

void BaseTrigger::ScheduleEffect(PropertyHolder& holder, bool gather) {
    const auto effect = [gather](BaseTrigger& t, PropertyHolder& h) {
        if (gather) {
            t.RunEffect(h);
        } else if (TriggerManager* m = TriggerManager::Instance()) {
            m->Trigger(t, h);
        }
    };
    if (triggerDelayTime == FP::Zero) {
        effect(*this, holder);
        return;
    }
    engine::Ref<BaseTrigger> self(this);
    engine::Ref<PropertyHolder> who(holder);
    TandemManager::Timer()->SetTimer(
        [self, who, effect](int) {
            BaseTrigger* t = self.Get();
            PropertyHolder* h = who.Get();
            if (t && h) effect(*t, *h);
        },
        triggerDelayTime);
    // Fired at time 10 with a delay of 2, the trigger refuses until 12, when the pending effect is
    // due.
    canTriggerTime = TandemManager::Time() + triggerDelayTime;
}

void BaseTrigger::PutPlayerTogetherWhenTrigger(PropertyHolder& holder) {
    SizeSerialize* box = forecePutPlayerTogetherSizeSerialize.Get();
    if (!box) return;
    const sim::TDVector2 centre = SimulatedPosition(box->GetGameObject());
    // size is the full extent, so a box of 4 by 2 reaches 2 and 1 from its centre. An x offset of
    // exactly 2 is still inside; 2.5 is outside.
    const sim::TDVector2 half = box->size * FP::Half;
    const auto outside = [&](PropertyHolder& h) {
        const sim::TDVector2 d = h.pos() - centre;
        return FP::Abs(d.x) > half.x || FP::Abs(d.y) > half.y;
    };
    std::vector<PropertyHolder*> toMove;
    for (const auto& [index, ref] : PropertyManager::Instance().propertyDic()) {
        PropertyHolder* h = ref.Get();
        if (!h || h == &holder) continue;
        // Players' pets and summons, alive, as the all-inside check gathers them.
        const bool follower = !h->isPlayer() && !h->isDead() && h->belongPlayerHolderIndex != 0 && h->tdRigidBody2D() &&
                              !(h->propertyConfigRow && h->propertyConfigRow->HolderType == 1);
        // Players are gathered dead or alive, followers only while alive. A follower whose config
        // row has HolderType 1 is left behind; the all-inside check makes no such exception.
        if ((h->isPlayer() || follower) && outside(*h)) toMove.push_back(h);
    }
    if (toMove.empty()) return;
    SpotSearch search;
    search.centre = holder.pos();
    search.characterSize = sim::TDVector2(FP(1), FP(1));
    search.objectSize = sim::TDVector2(FP(1), FP(1));
    search.count = static_cast<int>(toMove.size());
    search.forceSync = true;
    LevelServices::Get().LegalPositions(search, [&toMove](std::span<const sim::TDVector2> spots) {
        CharacterServices& characters = CharacterServices::Get();
        for (std::size_t i = 0; i < toMove.size() && i < spots.size(); ++i) {
            PropertyHolder& h = *toMove[i];
            h.StopDoingThings();
            if (sim::TDTransform2D* t = h.tdTransform2D()) {
                t->SetPosition(spots[i]);
                t->ForceSetPosition();
            }
            h.UpdateArea();
            if (ICharacterPhysics* physics = h.physicsController()) physics->MovePredictedBody(spots[i]);
            // They appear where they land, with the entrance of their kind.
            characters.ShowSprites(h, false);
            if (h.isPlayer()) h.PlayerShowOffEffect(h.propertyConfigRow, nullptr);
            else h.ShowShowOutEffect(h.propertyConfigRow, nullptr);
        }
    });
}

void BaseTrigger::SetTriggerEnable(bool enable) {
    // The minimap event goes out before the flag changes, so its listeners still see the old state
    // in IsTriggerEnabled, while listeners of onSetTriggerEnable see the new one. Setting the same
    // value again sends both once more.
    core::EventDispatcher::Instance().Dispatcher(enable ? events::kMiniMapRegister : events::kMiniMapRemove, this);
    itemEnabled_ = enable;
    onSetTriggerEnable.Emit(enable);
}

void BaseTrigger::Destroy() {
    if (isDestroy) return;
    // Set before the callbacks below, so a nested Destroy call from one of them returns at once.
    // The object itself goes last, after the manager, the minimap and the listeners were told.
    isDestroy = true;
    if (TriggerManager* manager = TriggerManager::Instance()) manager->TriggerDestroy(*this);
    core::EventDispatcher::Instance().Dispatcher(events::kMiniMapRemove, this);
    onDestroy.Emit();
    SyncedDestroyIfInTandem(GetGameObject());
}

}  // namespace battle::level
