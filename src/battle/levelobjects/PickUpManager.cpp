/*
 * Collects the pick-up requests of one tick and settles them in a single later pass. The first
 * request of a new tick empties the list, notes the tick and sets a timer; later ones of that tick
 * only append. When the timer fires, the pass asks the requesters for their selection again,
 * groups them by item, sorts the groups and runs one pick-up action per item still alive.
 */
#include "battle/levelobjects/PickUpManager.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/engine/ScratchList.h"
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
    // tick_ also tells whether this tick's timer is set. With requests at ticks 7, 7 and 8, the
    // first and third clear the list and set a timer, the second only joins.
    if (TandemManager::Ticks() != tick_) {
        pickUpControllerList_.clear();
        tick_ = TandemManager::Ticks();
        engine::Ref<PickUpManager> self(this);
        TandemManager::Timer()->SetTimer(
            [self](int) {
                // The reference is weak, so a manager destroyed before the timer fires is skipped.
                if (PickUpManager* m = self.Get()) m->Resolve();
            },
            sim::FP::Zero);
    }
    pickUpControllerList_.emplace_back(requester);
}

namespace {

struct Wanted {
    engine::Ref<sim::FastPhysicsItem> item;
    const sim::FastPhysicsItem* wanted;  // what the requests name, alive or not
    int index;
};
struct Request {
    const sim::FastPhysicsItem* item;
    IPickUpRequester* requester;
};

// Room for a tick's requests: every player asking for one item each.
constexpr std::size_t kRequestRoom = 8;

template <class T>
void StockList(std::size_t count) {
    engine::ThreadSpares<std::vector<T>>::FillTo(count, [] {
        std::vector<T> list;
        list.reserve(kRequestRoom);
        return list;
    });
}

}  // namespace

PickUpManager::PickUpManager() { pickUpControllerList_.reserve(kRequestRoom); }

void PickUpManager::StockLists(std::size_t count) {
    StockList<Wanted>(count);
    StockList<Request>(count);
}

void PickUpManager::Resolve() {
    // Kept lists (a pick-up's action may reach another resolve: each call has its own).
    engine::ScratchList<Wanted> wantedList;
    engine::ScratchList<Request> requestList;
    std::vector<Wanted>& items = wantedList.list;
    std::vector<Request>& requests = requestList.list;
    for (const auto& ref : pickUpControllerList_) {
        // A dead component, one that is no requester and a lost selection all end as a null item
        // and drop out here.
        auto* requester = dynamic_cast<IPickUpRequester*>(ref.Get());
        sim::FastPhysicsItem* item = requester ? requester->SelectedItem() : nullptr;
        if (!item) continue;
        if (std::none_of(items.begin(), items.end(), [item](const Wanted& w) { return w.wanted == item; })) {
            items.push_back({engine::Ref<sim::FastPhysicsItem>(*item), item, item->index});
        }
        requests.push_back({item, requester});
    }
    // In item order, stable; an insertion sort, as a tick sees a handful of items (a stable sort
    // of the library takes a buffer).
    for (std::size_t i = 1; i < items.size(); ++i) {
        // The strict comparison keeps equal indexes in request order: 5, 2a, 2b becomes 2a, 2b, 5.
        for (std::size_t j = i; j > 0 && items[j].index < items[j - 1].index; --j) std::swap(items[j], items[j - 1]);
    }
    for (const Wanted& w : items) {
        // Looked up again for each group, as an earlier action in this loop may have destroyed the
        // item.
        sim::FastPhysicsItem* item = w.item.Get();
        if (!item) continue;
        const auto mine = [&w](const Request& r) { return r.item == w.wanted; };
        const auto count = std::count_if(requests.begin(), requests.end(), mine);
        std::ptrdiff_t k = 0;
        // An item with one request draws nothing, so the random stream advances only for contested
        // items.
        if (count > 1) k = sim::TDRandom::Range(0, static_cast<int>(count), sim::RandomSeedType::Normal);
        for (const Request& r : requests) {
            if (!mine(r)) continue;
            // k counts down over this item's requests alone: with k = 1 and requests A, B, A
            // lowers it to 0 and B takes the item.
            if (k-- == 0) {
                r.requester->RunPickUpAction(*item);
                break;
            }
        }
    }
}

}  // namespace battle::level
