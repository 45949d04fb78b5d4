#pragma once
// The in-process communicator of local play (lobby, beginner guide): a component on the
// lockstep manager's object that plays the server.
//
// Raised events are appended to a pending list (from any thread: the send task raises input
// records) and handed, in order, to the first listener once per frame, so every raised record
// comes back as a received one a frame later. Handing over the start announcement (196) starts
// the manager's play clock. The pending list is locked; its items keep their byte buffers
// between frames, so a running match does not allocate here.

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/engine/Component.h"
#include "sim/lockstep/Communicator.h"

namespace sim {

class SimulationServerCommunicator : public engine::Behaviour, public ICommunicator {
public:
    int RoundTripTime() override { return 0; }
    void OpRaiseEvent(std::uint8_t code, std::span<const std::uint8_t> message, bool reliable,
                      std::span<const int> toPlayers) override;
    // Lands on the same locked list: it is already safe from any thread.
    void OpRaiseEventInThread(std::uint8_t code, std::span<const std::uint8_t> message,
                              std::span<const int> toPlayers) override;
    // Handed to the special listener at the next delivery.
    void EventReceivedInThread(std::uint8_t code, std::span<const std::uint8_t> message) override;
    void AddEventListener(OnEventReceived onEventReceived, OnEventReceived onEventReceivedSpecial) override;
    void Close() override {}

    // The actor number reported as the sender of delivered events (the local player).
    void SetLocalActor(int actor) { localActor_ = actor; }
    // Hands over every pending item now (also done once per frame).
    void Deliver();
    [[nodiscard]] std::size_t Pending() const;

protected:
    void Update() override { Deliver(); }

private:
    struct Item {
        std::uint8_t code = 0;
        bool special = false;
        std::vector<std::uint8_t> bytes;
    };
    void Append(std::uint8_t code, std::span<const std::uint8_t> message, bool special);

    mutable std::mutex mutex_;
    std::vector<Item> pending_;
    std::size_t pendingCount_ = 0;
    std::vector<Item> delivering_;
    OnEventReceived listener_;
    OnEventReceived specialListener_;
    int localActor_ = 0;
};

// The game's name for it.
class MySimulationServerCommunicator final : public SimulationServerCommunicator {};

}  // namespace sim
