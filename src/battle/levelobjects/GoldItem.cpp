/*
 * Runs a coin from its drop to its payment as a chain of simulation timers. SetPosition blocks
 * collection until the landing timer fires; PickUp gathers requests and, on the first, sets a
 * timer that draws the winner; the winner then gets a removal timer and a payment timer of equal
 * length. The callbacks hold engine::Ref handles and resolve them when they fire, because the coin
 * or the collector may be gone by then. collectable_ and pickUpTick together decide whether a
 * request still counts.
 */
#include "battle/levelobjects/GoldItem.h"

#include "battle/characters/PropertyHolder.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/LevelServices.h"
#include "battle/level/SerializeData.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/engine/ScratchList.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDRandom.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;

void GoldItem::DescribeFields(engine::FieldList<GoldItem>& f) { f.Add("goldId", &GoldItem::goldId); }

// An id already set on the component wins over the object's data. The customData link leads from
// the broadphase item back to this coin.
void GoldItem::Awake() {
    if (const auto* data = GetComponent<SerializeData>(); data && goldId.empty()) {
        if (auto id = data->FindValue("GoldId")) goldId = *id;
    }
    fastPhysicsItem_ = GetComponent<sim::FastPhysicsItem>();
    if (fastPhysicsItem_) fastPhysicsItem_->customData = engine::Ref<engine::Object>(this);
}

// The flag and the broadphase item change together: the item is disabled while the coin cannot be
// taken, and the flag also stops a direct call to PickUp.
void GoldItem::SetCollectable(bool on) {
    collectable_ = on;
    if (fastPhysicsItem_) fastPhysicsItem_->SetIsDisable(!on);
}

// The simulated coin is at end at once; start only serves to work out the wait. At speed 1, a drop
// from (0, 0) to (0.3, 0.4) covers 0.5 and blocks collection for 0.5 of simulation time.
FP GoldItem::SetPosition(const sim::TDVector2& start, const sim::TDVector2& end) {
    if (auto* t = GetComponent<sim::TDTransform2D>()) t->SetPosition(end);
    SetCollectable(false);
    const FP duration = sim::TDVector2::Distance(start, end) / SpeedFP();
    engine::Ref<GoldItem> self(this);
    TandemManager::Timer()->SetTimer(
        [self](int) {
            if (GoldItem* g = self.Get()) g->SetCollectable(true);
        },
        duration);
    return duration;
}

void GoldItem::PickUp(PropertyHolder& holder) {
    if (!collectable_) return;
    if (!ShoppingProtectUtil::CanPick(holder, *this)) return;
    const int tick = TandemManager::Ticks();
    // The first request fixes the tick; requests from later ticks are refused, so they cannot join
    // or restart the contest.
    if (pickUpTick != 0 && pickUpTick != tick) return;
    pickUpTick = tick;
    // Each coin is new: its requests go in a list another coin had.
    if (pickUpHolderList.capacity() == 0) engine::ThreadSpares<std::vector<engine::Ref<PropertyHolder>>>::Take(pickUpHolderList);
    pickUpHolderList.emplace_back(holder);
    // Only the first request sets the timer. Three requests in one tick give one list of three and
    // a single draw over indices 0 to 2.
    if (pickUpHolderList.size() != 1) return;
    engine::Ref<GoldItem> self(this);
    TandemManager::Timer()->SetTimer(
        [self](int) {
            GoldItem* g = self.Get();
            if (!g || g->pickUpHolderList.empty()) return;
            // The draw is made even for a single requester, so the Normal stream advances once per
            // contest whatever the number of entries.
            const int k = sim::TDRandom::Range(0, static_cast<int>(g->pickUpHolderList.size()), sim::RandomSeedType::Normal);
            PropertyHolder* winner = g->pickUpHolderList[static_cast<std::size_t>(k)].Get();
            if (!winner) return;
            g->SetPropertyHolder(*winner);
            engine::Ref<PropertyHolder> to(*winner);
            // Copied because the payment may run after the coin is gone and can no longer supply
            // its id.
            std::string id = g->goldId;
            // Set after the return timer: the coin goes first, then it pays.
            TandemManager::Timer()->SetTimer(
                [self, to, id = std::move(id)](int) {
                    PropertyHolder* h = to.Get();
                    if (!h) return;
                    const auto& row = config::GoldConfig::Current().Get(id);
                    // While the coin still resolves, the virtual call lets a derived coin pay in
                    // its own way; otherwise the ordinary payment is made from the copied id.
                    if (GoldItem* coin = self.Get()) {
                        coin->HolderPickUp(*row, *h);
                    } else {
                        PayMoney(*row, *h);
                    }
                },
                PickUpTimeFP());
        },
        FP::Zero);
}

void GoldItem::SetPropertyHolder(PropertyHolder& holder) {
    SetCollectable(false);
    targetHolder = engine::Ref<PropertyHolder>(holder);
    engine::Ref<GoldItem> self(this);
    TandemManager::Timer()->SetTimer(
        [self](int) {
            if (GoldItem* g = self.Get()) g->OnComplete();
        },
        PickUpTimeFP());
}

void GoldItem::HolderPickUp(const config::GoldConfigRow& row, PropertyHolder& holder) { PayMoney(row, holder); }

// The event goes out before the balance changes: with 10 gold and a Money of 5, listeners are told
// 5 while money() still reads 10, and then it becomes 15.
void GoldItem::PayMoney(const config::GoldConfigRow& row, PropertyHolder& holder) {
    const int amount = row.Money;
    if (amount != 0) {
        core::EventDispatcher::Instance().Dispatcher(core::EventName::IndexedName(kPickUpGoldEvent, holder.index), amount);
    }
    holder.SetMoney(holder.money() + amount);
    // A player's coins count for the run's gold statistics.
    if (holder.index >= 1 && holder.index <= 99) LevelServices::Get().AddGoldCount(holder.index, amount);
}

GoldItem::~GoldItem() {
    // No capacity means no list was ever taken. Otherwise the references are cleared first, so the
    // next coin receives an empty list that keeps its storage.
    if (pickUpHolderList.capacity() == 0) return;
    pickUpHolderList.clear();
    engine::ThreadSpares<std::vector<engine::Ref<PropertyHolder>>>::Give(std::move(pickUpHolderList));
}

void GoldItem::OnComplete() {
    targetHolder.Reset();
    SyncedDestroyIfInTandem(GetGameObject());
}

}  // namespace battle::level
