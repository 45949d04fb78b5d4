/*
 * Lets a boss or NPC fire the triggers it stands in, and pays out soul and star coins. The update
 * runs a throttled box search on the layers the subclass supplies; its callback narrows the hits
 * and fires them on the holder. The payouts change the holder's count at once and announce it
 * through events and services.
 */
#include "battle/levelobjects/SpecialPickUps.h"

#include <vector>

#include "battle/characters/PropertyHolder.h"
#include "battle/level/BaseTrigger.h"
#include "battle/levelobjects/LevelObjectServices.h"
#include "battle/levelobjects/PickUpController.h"
#include "core/events/EventDispatcher.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;

void AutoTriggerPickUpController::InitAfterPropertyHolderStart() { nextPickUpTime = FP::Zero; }

void AutoTriggerPickUpController::OnSyncedUpdate() {
    auto* holder = GetComponent<PropertyHolder>();
    const int mask = SearchLayerMask();
    // An early return leaves nextPickUpTime alone, so a search that was held back runs on the
    // first tick that passes these tests.
    if (!holder || mask == 0 || holder->isDead() || TandemManager::Time() < nextPickUpTime) return;
    engine::Ref<AutoTriggerPickUpController> ref(this);
    PickUpBoxCastAll(holder->pos(), BasePickUpController::OverlapSize(), mask,
                     [ref](std::span<sim::FastPhysicsItem* const> items) {
                         if (AutoTriggerPickUpController* c = ref.Get()) c->OverlapCircleCallBack(items);
                     });
    nextPickUpTime = TandemManager::Time() + BasePickUpController::CheckInterval();
}

void AutoTriggerPickUpController::OverlapCircleCallBack(std::span<sim::FastPhysicsItem* const> items) {
    auto* holder = GetComponent<PropertyHolder>();
    auto* own = GetComponent<sim::FastPhysicsItem>();
    // A boss's mask ignores isPickUpTrigger, so for it the switch takes effect only here: it still
    // searches but fires nothing.
    if (!holder || !own || holder->isDead() || !isPickUpTrigger) return;
    // Hits are gathered as weak references before the first one fires, since one trigger's effect
    // may destroy another in the list.
    std::vector<engine::Ref<BaseTrigger>> fire;
    const ItemBox box = BoxOf(*own);
    for (sim::FastPhysicsItem* item : items) {
        auto* trigger = dynamic_cast<BaseTrigger*>(item->customData.Get());
        if (trigger && trigger->triggerWay == TriggerWay::PlayerInsideAutoTrigger && BoxOf(*item).Overlaps(box)) {
            fire.emplace_back(*trigger);
        }
    }
    for (const auto& ref : fire) {
        if (BaseTrigger* t = ref.Get()) t->Trigger(*holder);
    }
}

void BossPickUpController::DescribeFields(engine::FieldList<BossPickUpController>& f) {
    f.Add("isPickUpTrigger", &BossPickUpController::isPickUpTrigger);
}

int BossPickUpController::SearchLayerMask() const {
    auto* holder = GetComponent<PropertyHolder>();
    return holder ? holder->pickUpLayerMask : 0;
}

void NpcPickUpController::DescribeFields(engine::FieldList<NpcPickUpController>& f) {
    f.Add("isPickUpTrigger", &NpcPickUpController::isPickUpTrigger);
}

void NpcPickUpController::InitAfterPropertyHolderStart() {
    AutoTriggerPickUpController::InitAfterPropertyHolderStart();
    // The mask is fixed at this point: turning isPickUpTrigger on later does not start the search
    // until this runs again.
    pickUpLayer = isPickUpTrigger ? (1 << Layer::Trigger) : 0;
}

void SoulItem::HolderPickUp(const config::GoldConfigRow& row, PropertyHolder& holder) {
    holder.cardPackageEnergyNum += row.Money;
    if (!holder.isLocalPlayerHolder) return;
    engine::Ref<PropertyHolder> ref(holder);
    // The energy itself is already counted; only the local player's event waits 0.2 s, and it is
    // dropped if the holder is gone by then.
    LevelObjectServices::Get().AfterRealTime(0.2F, [ref] {
        if (PropertyHolder* h = ref.Get()) core::EventDispatcher::Instance().Dispatcher(kEnergyChangeEvent, h);
    });
}

void StarItem::HolderPickUp(const config::GoldConfigRow& row, PropertyHolder& holder) {
    const int amount = row.Money;
    // A zero amount raises no event, yet the star count is still set and shown. For holder 2 the
    // name is GameEventOnPickUpStar2, and the event carries the gain, not the new total.
    if (amount != 0) {
        core::EventDispatcher::Instance().Dispatcher(std::string(kPickUpStarEvent) + std::to_string(holder.index), amount);
    }
    holder.SetStar(holder.star() + amount);
    LevelObjectServices::Get().ShowPickUpStar(holder);
}

}  // namespace battle::level
