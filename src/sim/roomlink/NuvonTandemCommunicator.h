#pragma once
// The lockstep's room communicator: the lockstep's events travel as room events of the room
// client, raised with the room-cache option "add globally" (a player who joins later still hears
// the start announcements and run events), and every room event the client delivers is handed
// to the lockstep's listener with its content bytes and sender.
//
// Threads. OpRaiseEvent comes from the main thread and from the lockstep's send task, so it never
// touches the client's main-thread state: it builds the raise-event operation itself and queues
// it through the transport's thread-safe send. Whether the client is joined to a room (the only
// time anything is sent) is an atomic kept up to date by the client's callbacks on the main
// thread. Listeners run on the main thread, from the client's Service().

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/room/KelBehaviour.h"
#include "platform/room/NetworkingPeer.h"
#include "sim/lockstep/Communicator.h"

namespace sim {

class NuvonTandemCommunicator final : public ICommunicator {
public:
    static constexpr room::EventCaching kCaching = room::EventCaching::AddToRoomCacheGlobal;

    // Main thread. The client must outlive the communicator.
    explicit NuvonTandemCommunicator(room::NetworkingPeer& peer);
    ~NuvonTandemCommunicator() override;
    NuvonTandemCommunicator(const NuvonTandemCommunicator&) = delete;
    NuvonTandemCommunicator& operator=(const NuvonTandemCommunicator&) = delete;

    int RoundTripTime() override;
    // Sent only while joined to a room; toPlayers empty: the room's default receivers.
    void OpRaiseEvent(std::uint8_t code, std::span<const std::uint8_t> message, bool reliable,
                      std::span<const int> toPlayers) override;
    void OpRaiseEventInThread(std::uint8_t code, std::span<const std::uint8_t> message,
                              std::span<const int> toPlayers) override;
    // Not implemented (nothing hands records over in-process here): throws std::logic_error.
    void EventReceivedInThread(std::uint8_t code, std::span<const std::uint8_t> message) override;
    // Replaces the previous listener; the special listener is not used by this communicator.
    void AddEventListener(OnEventReceived onEventReceived, OnEventReceived onEventReceivedSpecial) override;
    // Stops handing room events to the listener.
    void Close() override;
    [[nodiscard]] bool IsRoomCommunicator() const override { return true; }
    [[nodiscard]] bool HasUnsentRecords() const override { return peer_.HasUnsentMessages(); }

    [[nodiscard]] bool IsJoined() const { return joined_.load(); }

private:
    class RoomWatch final : public room::KelBehaviour {
    public:
        RoomWatch(room::NetworkingPeer& peer, std::atomic<bool>& joined) : room::KelBehaviour(peer), joined_(joined) {}
        void OnJoinedRoom() override { joined_.store(true); }
        void OnLeftRoom() override { joined_.store(false); }
        void OnDisconnectedFromNuvon() override { joined_.store(false); }
        void OnConnectionFail(room::DisconnectCause) override { joined_.store(false); }

    private:
        std::atomic<bool>& joined_;
    };

    void Send(std::uint8_t code, std::span<const std::uint8_t> message, bool reliable, std::span<const int> toPlayers);

    room::NetworkingPeer& peer_;
    std::atomic<bool> joined_{false};
    std::unique_ptr<RoomWatch> watch_;
    int callbackHandle_ = 0;
    OnEventReceived listener_;
};

}  // namespace sim
