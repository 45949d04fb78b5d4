/*
 * Plays the server in process by queueing raised events and replaying them from Deliver. The raise
 * methods go through Append, which takes the mutex, while Deliver empties the queue by swapping
 * two lists. Listeners run after the lock is released, so an event raised from inside one is
 * queued for the next Deliver instead of deadlocking.
 */
#include "sim/lockstep/SimulationServerCommunicator.h"

#include "sim/lockstep/MyTandemManager.h"

namespace sim {

void SimulationServerCommunicator::Append(std::uint8_t code, std::span<const std::uint8_t> message, bool special) {
    std::lock_guard lock(mutex_);
    // pendingCount_ marks the live items, not the list's size: with 3 slots and a count of 2 the
    // third slot is reused, and at 3 a fourth is added.
    if (pendingCount_ == pending_.size()) pending_.emplace_back();
    Item& item = pending_[pendingCount_++];
    item.code = code;
    item.special = special;
    item.bytes.assign(message.begin(), message.end());
}

void SimulationServerCommunicator::OpRaiseEvent(std::uint8_t code, std::span<const std::uint8_t> message, bool,
                                                std::span<const int>) {
    Append(code, message, false);
}

void SimulationServerCommunicator::OpRaiseEventInThread(std::uint8_t code, std::span<const std::uint8_t> message,
                                                        std::span<const int>) {
    Append(code, message, false);
}

void SimulationServerCommunicator::EventReceivedInThread(std::uint8_t code, std::span<const std::uint8_t> message) {
    Append(code, message, true);
}

void SimulationServerCommunicator::AddEventListener(OnEventReceived onEventReceived, OnEventReceived onEventReceivedSpecial) {
    listener_ = std::move(onEventReceived);
    specialListener_ = std::move(onEventReceivedSpecial);
}

std::size_t SimulationServerCommunicator::Pending() const {
    std::lock_guard lock(mutex_);
    return pendingCount_;
}

void SimulationServerCommunicator::Deliver() {
    std::size_t count = 0;
    {
        std::lock_guard lock(mutex_);
        // Swap whole lists so both keep their items' buffers.
        std::swap(pending_, delivering_);
        count = pendingCount_;
        pendingCount_ = 0;
    }
    // Slots past count may still hold items of earlier frames, so the loop must not run to the
    // list's size.
    for (std::size_t i = 0; i < count; ++i) {
        const Item& item = delivering_[i];
        if (item.special) {
            if (specialListener_) specialListener_(item.code, item.bytes, localActor_);
            continue;
        }
        if (listener_) listener_(item.code, item.bytes, localActor_);
        // Comes after the listener call, so the listener handles the announcement before the play
        // time is reset.
        if (item.code == SyncedGameStartCode) {
            if (auto* manager = GetComponent<TandemManager>()) manager->SetPlayTime(0);
        }
    }
}

}  // namespace sim
