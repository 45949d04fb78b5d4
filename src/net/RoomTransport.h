#pragma once
// IRoomTransport: what the messaging front-end needs of the realtime room client.
//
// The game server sits behind the room server. A request travels as custom operation 180 whose
// parameter table holds one entry, key 245, with the frame as a byte array; replies and pushes
// come back as room event 180 carrying the frame. Messages for the other players of the room
// travel as room event 192. The room client (src/platform/room) implements this interface;
// tests use a recorder.

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace net {

// A custom operation's parameters: byte key -> byte-array value (the game protocol sets
// key 245 only).
using ParameterTable = std::map<uint8_t, std::vector<uint8_t>>;

// What a room event carries. The game protocol reads byte arrays only; a room client that
// receives another kind of value passes it as NotByteArray with a name of its kind, which the
// front-end reports as an error.
class EventContent {
 public:
  EventContent() = default;
  static EventContent Bytes(std::span<const uint8_t> bytes);
  static EventContent NotByteArray(std::string kind);

  bool IsByteArray() const { return isBytes_; }
  std::span<const uint8_t> bytes() const { return bytes_; }
  const std::string& kind() const { return kind_; }

 private:
  bool isBytes_ = false;
  std::span<const uint8_t> bytes_;  // valid for the duration of the callback
  std::string kind_ = "nothing";
};

using RoomEventCallback = std::function<void(uint8_t eventCode, const EventContent& content, int32_t senderId)>;

class IRoomTransport {
 public:
  virtual ~IRoomTransport() = default;

  // Sends a custom operation; false when the room client refused it (not connected, ...).
  virtual bool OpCustom(uint8_t customOpCode, const ParameterTable& customOpParameters, bool sendReliable,
                        uint8_t channelId, bool encrypt) = 0;
  // True once the key exchange is done and operations can be sent encrypted.
  virtual bool IsEncryptionAvailable() const = 0;
  // Raises a room event with the default options: to the other players of the room, not
  // cached, no interest group, not encrypted. False when the room client refused it.
  virtual bool RaiseEvent(uint8_t eventCode, std::span<const uint8_t> eventContent, bool sendReliable) = 0;

  // The room client's incoming-event callback (called on the main thread). Returns a handle
  // for RemoveEventCallback.
  virtual int32_t AddEventCallback(RoomEventCallback callback) = 0;
  virtual void RemoveEventCallback(int32_t handle) = 0;
};

}  // namespace net
