/*
 * Carries lockstep events over a room peer in both directions. Both raise methods end in Send,
 * which builds the operation from its arguments and the atomic joined flag, then queues it on the
 * peer. Incoming events arrive through one registered peer callback, which unwraps the content and
 * calls the current listener. Close undoes that registration and also serves listener replacement
 * and destruction.
 */
#include "sim/roomlink/NuvonTandemCommunicator.h"

#include <stdexcept>
#include <vector>

#include "platform/room/Codes.h"

namespace sim {

NuvonTandemCommunicator::NuvonTandemCommunicator(room::NetworkingPeer& peer) : peer_(peer) {
    // Seeds the flag from the current state, since a peer that is already in a room will not
    // announce the join again to the new watch.
    joined_.store(peer_.PeerState() == room::NetworkingPeer::Joined);
    watch_ = std::make_unique<RoomWatch>(peer_, joined_);
}

// The registered callback captures this, so it has to be removed before the object goes.
NuvonTandemCommunicator::~NuvonTandemCommunicator() { Close(); }

int NuvonTandemCommunicator::RoundTripTime() { return peer_.RoundTripTime(); }

void NuvonTandemCommunicator::OpRaiseEvent(std::uint8_t code, std::span<const std::uint8_t> message, bool reliable,
                                           std::span<const int> toPlayers) {
    Send(code, message, reliable, toPlayers);
}

void NuvonTandemCommunicator::OpRaiseEventInThread(std::uint8_t code, std::span<const std::uint8_t> message,
                                                   std::span<const int> toPlayers) {
    Send(code, message, true, toPlayers);
}

void NuvonTandemCommunicator::Send(std::uint8_t code, std::span<const std::uint8_t> message, bool reliable,
                                   std::span<const int> toPlayers) {
    // Outside a room the event is dropped without an error or a later retry.
    if (!joined_.load()) return;
    namespace P = room::ParameterCode;
    room::Parameters p;
    p.Set(P::Code, code);
    p.Set(P::Data, std::vector<std::uint8_t>(message.begin(), message.end()));
    p.Set(P::Cache, static_cast<std::uint8_t>(kCaching));
    if (!toPlayers.empty()) p.Set(P::TargetActors, std::vector<std::int32_t>(toPlayers.begin(), toPlayers.end()));
    peer_.OpCustomInThread(room::OperationCode::RaiseEvent, p, reliable);
}

void NuvonTandemCommunicator::EventReceivedInThread(std::uint8_t, std::span<const std::uint8_t>) {
    throw std::logic_error("NuvonTandemCommunicator.EventReceivedInThread is not implemented");
}

void NuvonTandemCommunicator::AddEventListener(OnEventReceived onEventReceived, OnEventReceived) {
    // Removes the earlier callback first; otherwise two would be registered and the new listener
    // would hear each event twice.
    Close();
    listener_ = std::move(onEventReceived);
    callbackHandle_ = peer_.AddEventCallback([this](std::uint8_t code, const room::Value& content, int sender) {
        if (!listener_) return;
        // Content that is not a byte array still reaches the listener, as an empty span.
        const auto* bytes = content.As<std::vector<std::uint8_t>>();
        listener_(code, bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>(), sender);
    });
}

void NuvonTandemCommunicator::Close() {
    // Handle 0 means nothing is registered, which makes repeated calls harmless.
    if (callbackHandle_ != 0) peer_.RemoveEventCallback(callbackHandle_);
    callbackHandle_ = 0;
    listener_ = nullptr;
}

}  // namespace sim
