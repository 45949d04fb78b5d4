/*
 * Carries messages between the messaging layer and the room client: outgoing tables and byte spans
 * are repackaged as room values, and incoming event content is unwrapped to bytes again. Handles
 * given to callers are this object's own numbers, mapped to the room client's through handles_, so
 * subscriptions can end singly or all together on destruction.
 */
#include "session/PeerRoomTransport.h"

#include <stdexcept>

namespace session {

PeerRoomTransport::~PeerRoomTransport() {
  // The peer is held by reference and called here, so it must outlive this object.
  for (const auto& [ours, theirs] : handles_) peer_.RemoveEventCallback(theirs);
}

bool PeerRoomTransport::OpCustom(uint8_t customOpCode, const net::ParameterTable& customOpParameters,
                                 bool sendReliable, uint8_t channelId, bool encrypt) {
  room::Parameters p;
  for (const auto& [key, bytes] : customOpParameters) p.Set(key, bytes);
  try {
    return peer_.OpCustom(customOpCode, p, sendReliable, channelId, encrypt);
  } catch (const std::invalid_argument&) {
    return false;  // encryption asked before the key exchange
  }
}

bool PeerRoomTransport::RaiseEvent(uint8_t eventCode, std::span<const uint8_t> eventContent, bool sendReliable) {
  return peer_.OpRaiseEvent(eventCode, room::Value(std::vector<uint8_t>(eventContent.begin(), eventContent.end())),
                            sendReliable, room::RaiseEventOptions{});
}

int32_t PeerRoomTransport::AddEventCallback(net::RoomEventCallback callback) {
  int theirs = peer_.AddEventCallback([callback = std::move(callback)](uint8_t code, const room::Value& content,
                                                                       int sender) {
    // Other content is still delivered, marked with its numeric type, so the receiver can tell it
    // from an empty array.
    if (const auto* bytes = content.As<std::vector<uint8_t>>()) {
      callback(code, net::EventContent::Bytes(*bytes), sender);
    } else {
      callback(code, net::EventContent::NotByteArray("value of type " + std::to_string(static_cast<int>(content.type()))),
               sender);
    }
  });
  int32_t ours = next_++;
  handles_[ours] = theirs;
  return ours;
}

void PeerRoomTransport::RemoveEventCallback(int32_t handle) {
  auto it = handles_.find(handle);
  // An unknown or already removed handle is ignored.
  if (it == handles_.end()) return;
  peer_.RemoveEventCallback(it->second);
  handles_.erase(it);
}

}  // namespace session
