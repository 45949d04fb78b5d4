#pragma once
// NetSystemManager: the front-end through which game code talks to the game server and to the
// other players of the room.
//
// Frame: the message code as a big-endian int, then the message's fields as its Encode writes
// them; no length, checksum or version. The same bytes travel on the wire, in the settlement
// resend store and in room properties.
//
//   to the game server       custom operation 180, parameter 245 = frame, reliable, channel 0,
//                            encrypted when the caller asks (the settlement and the account
//                            binding do); a send the room client cannot take (no encryption
//                            yet, no connection) is dropped, logged once and its result says so
//   from the game server     room event 180 with the frame: decoded, dispatched to the
//                            listeners of its exact class
//   to / from the room       room event 192 with the frame: decoded and handed to the
//                            room-data subscribers (OnRoomCustomDataReceive)
//   local delivery           OnEvent(180, frame, 0) takes the path of a received message
//
// Nothing that arrives can throw out of OnEvent: an unknown code, a frame that is not a byte
// array or does not decode, and a listener's exception are logged, and the other listeners
// still run. A frame whose data ends before its last field decodes leniently (missing values
// read as their defaults) and is logged as truncated. Main thread only.

#include <cstdint>
#include <functional>
#include <type_traits>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/ProtocolMap.h"
#include "net/RoomTransport.h"
#include "net/core/BaseProtocol.h"

namespace net {

enum class SendResult {
  Sent,                   // handed to the room client
  EncryptionUnavailable,  // encrypt was asked before the key exchange: dropped
  NotAccepted,            // the room client refused it (not connected, ...)
  NoRoomClient,           // Init has not run
};

enum class NetLogLevel { Info, Warning, Error };
using NetLogSink = std::function<void(NetLogLevel level, const std::string& line)>;

class NetSystemManager {
 public:
  static constexpr uint8_t customOpCode = 180;
  static constexpr uint8_t kFrameParameterKey = 245;
  static constexpr uint8_t kServerEventCode = 180;
  static constexpr uint8_t kRoomEventCode = 192;
  static constexpr uint8_t kChannel = 0;

  // The process-wide front-end.
  static NetSystemManager& Instance();

  NetSystemManager();
  ~NetSystemManager();
  NetSystemManager(const NetSystemManager&) = delete;
  NetSystemManager& operator=(const NetSystemManager&) = delete;

  // Hooks OnEvent into the room client's event callback. Called once at start-up; calling it
  // again moves the hook to the given room client (messages are never delivered twice). The
  // room client must outlive the front-end, or be replaced by another Init first.
  void Init(IRoomTransport& roomClient);

  SendResult SendMessage(BaseProtocol& protocol, bool encrypt);
  SendResult SendRoomMessage(BaseProtocol& protocol);
  void OnEvent(uint8_t eventCode, const EventContent& content, int32_t senderId);

  // The frame of a message (a new array). Encode errors propagate.
  static std::vector<uint8_t> GetProtocolBytes(BaseProtocol& protocol);
  // Reads the code, creates its message and decodes the rest; bytes left over are ignored.
  // KeyNotFoundError for an unknown code, ProtocolFormatError for a malformed frame.
  std::unique_ptr<BaseProtocol> GetProtocol(std::span<const uint8_t> bytes) const;
  // The same, telling whether the frame ended before the message did.
  std::unique_ptr<BaseProtocol> GetProtocol(std::span<const uint8_t> bytes, bool& truncated) const;

  template <class T, class Owner>
  void AddListener(std::type_identity_t<Owner>* target, void (Owner::*method)(const T&)) {
    protocolMap.AddListener<T>(target, method);
  }
  template <class T>
  void AddListener(void (*function)(const T&)) {
    protocolMap.AddListener<T>(function);
  }
  template <class T, class Owner>
  void RemoveListener(std::type_identity_t<Owner>* target, void (Owner::*method)(const T&)) {
    protocolMap.RemoveListener<T>(target, method);
  }
  template <class T>
  void RemoveListener(void (*function)(const T&)) {
    protocolMap.RemoveListener<T>(function);
  }

  // OnRoomCustomDataReceive: the subscribers of decoded room-event (192) messages.
  int32_t AddOnRoomCustomDataReceive(std::function<void(const BaseProtocol&)> subscriber);
  // The same with the actor that sent the message (0 when the room did not name one).
  int32_t AddOnRoomCustomDataReceiveFrom(std::function<void(const BaseProtocol&, int32_t senderId)> subscriber);
  void RemoveOnRoomCustomDataReceive(int32_t handle);

  // Developer aid: the debug text, followed by the result code's text when the class has a
  // field named rtCode. KeyNotFoundError when that code has no text.
  static std::string ProtocolToString(const BaseProtocol& protocol);

  // True while the listeners of a frame that ended before its last field run: a listener that
  // must not act on a partial message (the login fill) asks.
  bool DispatchingTruncated() const { return dispatchingTruncated_; }

  // Where log lines go (the engine log until set).
  void SetLogSink(NetLogSink sink);

  ProtocolMap protocolMap;

 private:
  void Log(NetLogLevel level, const std::string& line) const;
  void DeliverRoomMessage(const BaseProtocol& message, int32_t senderId);
  // The received frame decoded into the last message of its class that was delivered, or into a
  // new one; GetProtocol's errors.
  std::unique_ptr<BaseProtocol> DecodeReceived(std::span<const uint8_t> bytes, bool& truncated);

  IRoomTransport* roomClient_ = nullptr;
  int32_t eventHandle_ = 0;
  ParameterTable paramDic_;
  std::vector<std::pair<int32_t, std::function<void(const BaseProtocol&, int32_t)>>> roomSubscribers_;
  int32_t nextSubscriberHandle_ = 1;
  NetLogSink logSink_;
  bool dispatchingTruncated_ = false;
  // Per code, the last message delivered, decoded into again so that its storage is reused.
  // A frame of the same class heard while one is delivered gets a message of its own.
  std::unordered_map<int32_t, std::unique_ptr<BaseProtocol>> received_;
};

}  // namespace net
