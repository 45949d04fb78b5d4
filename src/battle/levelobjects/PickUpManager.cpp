#include "battle/levelobjects/PickUpManager.h"

#include <algorithm>

#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDRandom.h"

namespace battle::level {

using sim::TandemManager;

PickUpManager* PickUpManager::Instance() {
    TandemManager* m = TandemManager::Instance();
    if (!m) return nullptr;
    engine::GameObject& o = m->GetGameObject();
    auto* manager = o.GetComponent<PickUpManager>();
    return manager ? manager : &o.AddComponent<PickUpManager>();
}

void PickUpManager::AddPickUpController(engine::Component& requester) {
    if (TandemManager::Ticks() != tick_) {
        pickUpControllerList_.clear();
        tick_ = TandemManager::Ticks();
        engine::Ref<PickUpManager> self(this);
        TandemManager::Timer()->SetTimer(
            [self](int) {
                if (PickUpManager* m = self.Get()) m->Resolve();
            },
            sim::FP::Zero);
    }
    pickUpControllerList_.emplace_back(requester);
}

void PickUpManager::Resolve() {
    struct Wanted {
        engine::Ref<sim::FastPhysicsItem> item;
        int index;
        std::vector<IPickUpRequester*> requesters;
    };
    std::vector<Wanted> items;
    for (const auto& ref : pickUpControllerList_) {
        auto* requester = dynamic_cast<IPickUpRequester*>(ref.Get());
        sim::FastPhysicsItem* item = requester ? requester->SelectedItem() : nullptr;
        if (!item) continue;
        auto it = std::find_if(items.begin(), items.end(), [item](const Wanted& w) { return w.item.Get() == item; });
        if (it == items.end()) {
            items.push_back({engine::Ref<sim::FastPhysicsItem>(*item), item->index, {}});
            it = items.end() - 1;
        }
        it->requesters.push_back(requester);
    }
    std::stable_sort(items.begin(), items.end(), [](const Wanted& l, const Wanted& r) { return l.index < r.index; });
    for (Wanted& w : items) {
        sim::FastPhysicsItem* item = w.item.Get();
        if (!item) continue;
        std::size_t k = 0;
        if (w.requesters.size() > 1) {
            k = static_cast<std::size_t>(
                sim::TDRandom::Range(0, static_cast<int>(w.requesters.size()), sim::RandomSeedType::Normal));
        }
        w.requesters[k]->RunPickUpAction(*item);
    }
}

}  // namespace battle::level
