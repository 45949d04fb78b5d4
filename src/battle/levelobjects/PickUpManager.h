#pragma once
// Who gets an item that several characters ask for in the same tick (weapons, skill holders,
// cards and bottles lying on the ground). The requests of one tick are resolved together on a
// zero-delay simulation timer: grouped by item, items taken in ascending broadphase index, each
// given to its only requester or to one drawn on the Normal stream, so every peer hands every
// item to the same character.
//
// One manager per lockstep scene, on the lockstep manager's object (Instance() gives the running
// one's), so two peers in one process keep their own.

#include <cstddef>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "sim/collections/StateTracker.h"

namespace sim {
class FastPhysicsItem;
}

namespace battle::level {

// A character's hand asking for its current selection.
class IPickUpRequester {
public:
    virtual ~IPickUpRequester() = default;
    // The selected item; null when the selection is gone.
    virtual sim::FastPhysicsItem* SelectedItem() = 0;
    // Takes the item: the selection's pick-up action.
    virtual void RunPickUpAction(sim::FastPhysicsItem& item) = 0;
};

// Its requests are tracked state under the scene's match process (parent, "PickUpManager").
class PickUpManager final : public engine::Component, public sim::IAddTrackingObj {
public:
    PickUpManager();
    // The running lockstep's manager (made on first use); null without a running lockstep.
    static PickUpManager* Instance();
    // Keeps `count` lists with room on this thread for the resolves (a level's loading: the
    // battle's first pick-ups then take none).
    static void StockLists(std::size_t count);

    // Queues a request of a requester component (a component that is an IPickUpRequester).
    void AddPickUpController(engine::Component& requester);

    [[nodiscard]] int tick() const { return tick_; }
    [[nodiscard]] std::size_t PendingCount() const { return pickUpControllerList_.size(); }

private:
    void Resolve();
    int tick_ = -1;
    std::vector<engine::Ref<engine::Component>> pickUpControllerList_;
};

}  // namespace battle::level
