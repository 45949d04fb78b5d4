#pragma once
// The messaging front-end's room-client interface over the room client: custom operation 180
// with the frame under key 245, room events with byte-array content.

#include <map>

#include "net/RoomTransport.h"
#include "platform/room/NetworkingPeer.h"

namespace session {

class PeerRoomTransport final : public net::IRoomTransport {
 public:
  explicit PeerRoomTransport(room::NetworkingPeer& peer) : peer_(peer) {}
  ~PeerRoomTransport() override;

  bool OpCustom(uint8_t customOpCode, const net::ParameterTable& customOpParameters, bool sendReliable,
                uint8_t channelId, bool encrypt) override;
  bool IsEncryptionAvailable() const override { return peer_.IsEncryptionAvailable(); }
  bool RaiseEvent(uint8_t eventCode, std::span<const uint8_t> eventContent, bool sendReliable) override;
  int32_t AddEventCallback(net::RoomEventCallback callback) override;
  void RemoveEventCallback(int32_t handle) override;

 private:
  room::NetworkingPeer& peer_;
  std::map<int32_t, int> handles_;  // ours -> the room client's
  int32_t next_ = 1;
};

}  // namespace session
