#pragma once
// What the lockstep needs of the network: raise events to peers and hear theirs.
//
// Threads: OpRaiseEvent is called from the main thread (start, run/pause/end, checksums) and
// from the send task (input records), so implementations are thread-safe. Listeners are called
// on the main thread only. Content is raw bytes; the listener gets the sender's actor number so
// that the lockstep can check who asked for what.

#include <cstdint>
#include <functional>
#include <span>

namespace sim {

// Lockstep event codes.
enum EventCode : std::uint8_t {
    ReceiveRoomData = 191,
    SendNetSystemProtocol = 192,
    SendAllPlayerSyncedData = 193,
    SendStateCode = 194,
    SendUnSyncCode = 195,
    SyncedGameStartCode = 196,
    SimulationCode = 197,
    CheckSumCode = 198,
    SendCode = 199,
};

using OnEventReceived = std::function<void(std::uint8_t code, std::span<const std::uint8_t> content, int senderActor)>;

class ICommunicator {
public:
    virtual ~ICommunicator() = default;
    virtual int RoundTripTime() = 0;
    // toPlayers empty: everyone.
    virtual void OpRaiseEvent(std::uint8_t code, std::span<const std::uint8_t> message, bool reliable,
                              std::span<const int> toPlayers) = 0;
    virtual void OpRaiseEventInThread(std::uint8_t code, std::span<const std::uint8_t> message,
                                      std::span<const int> toPlayers) = 0;
    virtual void EventReceivedInThread(std::uint8_t code, std::span<const std::uint8_t> message) = 0;
    // The first listener hears room events, the second records handed over in-process.
    virtual void AddEventListener(OnEventReceived onEventReceived, OnEventReceived onEventReceivedSpecial) = 0;
    virtual void Close() = 0;
    // True while something raised earlier has not yet left this machine (the link's network
    // thread or send window stalled). Any thread.
    [[nodiscard]] virtual bool HasUnsentRecords() const { return false; }
    // True for the room communicator: record ticks then count from the end of the pre-filled ticks.
    [[nodiscard]] virtual bool IsRoomCommunicator() const { return false; }
};

}  // namespace sim
