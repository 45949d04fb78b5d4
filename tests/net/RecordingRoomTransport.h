/*
 * Outgoing calls are stored first and then answered with accept, so refused calls are on record
 * too. In the other direction, Receive runs the callbacks that were added and not yet removed by
 * handle.
 */
#pragma once
// A room client that records what the messaging front-end hands it, and lets a test raise
// incoming room events.

#include <map>
#include <string>
#include <vector>

#include "net/RoomTransport.h"

namespace net::testing {

class RecordingRoomTransport final : public IRoomTransport {
 public:
  struct Operation {
    uint8_t code;
    ParameterTable parameters;
    bool reliable;
    uint8_t channel;
    bool encrypt;
  };
  struct RaisedEvent {
    uint8_t code;
    std::vector<uint8_t> content;
    bool reliable;
  };

  bool encryptionAvailable = false;
  bool accept = true;
  std::vector<Operation> operations;
  std::vector<RaisedEvent> raised;

  bool OpCustom(uint8_t customOpCode, const ParameterTable& customOpParameters, bool sendReliable, uint8_t channelId,
                bool encrypt) override {
    operations.push_back({customOpCode, customOpParameters, sendReliable, channelId, encrypt});
    return accept;
  }
  // Reports the flag and nothing more: OpCustom does not look at it, so holding back an encrypted
  // send is up to the caller.
  bool IsEncryptionAvailable() const override { return encryptionAvailable; }
  bool RaiseEvent(uint8_t eventCode, std::span<const uint8_t> eventContent, bool sendReliable) override {
    // A span does not own its bytes, so they are copied to remain readable after the call.
    raised.push_back({eventCode, std::vector<uint8_t>(eventContent.begin(), eventContent.end()), sendReliable});
    return accept;
  }
  int32_t AddEventCallback(RoomEventCallback callback) override {
    callbacks_[next_] = std::move(callback);
    // Handles count up from 1 and are not reused, so an old handle cannot remove a newer callback.
    return next_++;
  }
  void RemoveEventCallback(int32_t handle) override { callbacks_.erase(handle); }

  std::size_t CallbackCount() const { return callbacks_.size(); }

  // Delivers an incoming event to every callback, as the room client's event dispatch does.
  void Receive(uint8_t eventCode, const std::vector<uint8_t>& content, int32_t senderId = 0) {
    Receive(eventCode, EventContent::Bytes(content), senderId);
  }
  void Receive(uint8_t eventCode, const EventContent& content, int32_t senderId = 0) {
    // Iterates over a copy, so a callback may add or remove callbacks without breaking the loop;
    // such changes take effect from the next event.
    const auto snapshot = callbacks_;
    for (const auto& [handle, callback] : snapshot) callback(eventCode, content, senderId);
  }

 private:
  std::map<int32_t, RoomEventCallback> callbacks_;
  int32_t next_ = 1;
};

}  // namespace net::testing
