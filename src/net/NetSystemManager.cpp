/*
 * Carries typed protocol messages over a room transport, in both directions. Outgoing messages
 * become a frame of message code plus encoded fields and leave either as an operation to the
 * server or as a room event. Incoming events are filtered by code, decoded and passed to the
 * protocol map's listeners or to the room subscribers, with failures logged along the way. Decoded
 * messages are kept by code and filled again by the next frame of that kind, so a receiver must
 * copy what it wants to keep beyond its callback.
 */
#include "net/NetSystemManager.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "net/ApiMessage.h"
#include "net/core/Protocol16.h"
#include "net/core/ProtocolErrors.h"
#include "platform/log/Logger.h"

namespace net {
namespace {

// An exception_ptr cannot be inspected directly, so it is rethrown and caught here to get at its
// text.
std::string Describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

// Finds a field named rtCode, of any integer kind.
class RtCodeFinder final : public ConstFieldVisitor {
 public:
  // Empty means that no such field was seen, which keeps a missing rtCode apart from one whose
  // value is 0.
  std::optional<int64_t> value;

  void Visit(const FieldInfo& f, uint8_t v) override { Take(f, v); }
  void Visit(const FieldInfo&, bool) override {}
  void Visit(const FieldInfo& f, int16_t v) override { Take(f, v); }
  void Visit(const FieldInfo& f, int32_t v) override { Take(f, v); }
  void Visit(const FieldInfo& f, int64_t v) override { Take(f, v); }
  void Visit(const FieldInfo&, const String&) override {}
  void Visit(const FieldInfo&, const ByteArray&) override {}
  void Visit(const FieldInfo&, const IntArray&) override {}
  void Visit(const FieldInfo&, const StringArray&) override {}
  void Visit(const FieldInfo&, const BaseProtocol*) override {}
  void Visit(const FieldInfo&, const RecordArrayView&) override {}

 private:
  // The four integer kinds widen to int64_t without loss, so one function serves them all. The
  // first match is kept.
  void Take(const FieldInfo& f, int64_t v) {
    if (!value && f.name == "rtCode") value = v;
  }
};

// The room client keeps nothing it refused (no connection): the message is lost for good.
std::string DroppedLine(const char* send, const BaseProtocol& protocol) {
  return std::string(send) + " " + std::string(protocol.ClassName()) + " (code " + std::to_string(protocol.code()) +
         ") dropped: the room client is not connected";
}

}  // namespace

// The instance is built on the first call, and C++ guarantees that concurrent first calls
// construct it once.
NetSystemManager& NetSystemManager::Instance() {
  static NetSystemManager instance;
  return instance;
}

NetSystemManager::NetSystemManager() = default;

NetSystemManager::~NetSystemManager() {
  if (roomClient_) roomClient_->RemoveEventCallback(eventHandle_);
}

// The client is held by plain pointer and not owned, so it must stay alive until another Init or
// the destructor has removed the callback.
void NetSystemManager::Init(IRoomTransport& roomClient) {
  // Running Init again first detaches from the earlier client; otherwise its events would still
  // arrive here, and the same client would deliver each event twice.
  if (roomClient_) roomClient_->RemoveEventCallback(eventHandle_);
  roomClient_ = &roomClient;
  eventHandle_ = roomClient.AddEventCallback(
      [this](uint8_t eventCode, const EventContent& content, int32_t senderId) { OnEvent(eventCode, content, senderId); });
}

// The code goes first because the decoder must read it to know which message type to create for
// the remaining bytes.
std::vector<uint8_t> NetSystemManager::GetProtocolBytes(BaseProtocol& protocol) {
  StreamBuffer stream(0);
  Protocol16::SerializeInteger(stream, protocol.code());
  protocol.Encode(stream);
  return stream.ToArray();
}

std::unique_ptr<BaseProtocol> NetSystemManager::GetProtocol(std::span<const uint8_t> bytes) const {
  bool truncated = false;
  return GetProtocol(bytes, truncated);
}

// Decodes into the message kept from the last frame with the same code, which saves creating a new
// one. Frames too short for a code go to GetProtocol, so that they raise the same error as
// elsewhere.
std::unique_ptr<BaseProtocol> NetSystemManager::DecodeReceived(std::span<const uint8_t> bytes, bool& truncated) {
  if (bytes.size() < 4) return GetProtocol(bytes, truncated);
  StreamBuffer stream(bytes);
  const int32_t code = Protocol16::DeserializeInteger(stream);
  auto slot = received_.find(code);
  // An empty slot means that its message is being delivered further up the call stack or was lost
  // in a failed decode; either way a new one is created.
  if (slot == received_.end() || !slot->second) return GetProtocol(bytes, truncated);
  // Taken out while in use; a failed decode drops it, half read.
  std::unique_ptr<BaseProtocol> message = std::move(slot->second);
  message->Decode(stream);
  truncated = stream.ReadPastEnd();
  return message;
}

std::unique_ptr<BaseProtocol> NetSystemManager::GetProtocol(std::span<const uint8_t> bytes, bool& truncated) const {
  if (bytes.size() < 4) {
    throw ProtocolFormatError("Malformed frame: " + std::to_string(bytes.size()) +
                              " bytes cannot hold the 4-byte message code");
  }
  StreamBuffer stream(bytes);
  const int32_t code = Protocol16::DeserializeInteger(stream);
  std::unique_ptr<BaseProtocol> message = protocolMap.CreateProtocol(code);
  message->Decode(stream);
  // Running out of bytes is reported through the flag and not as an error, so the caller still
  // gets the message and decides what to do with it.
  truncated = stream.ReadPastEnd();
  return message;
}

SendResult NetSystemManager::SendMessage(BaseProtocol& protocol, bool encrypt) {
  if (!roomClient_) {
    Log(NetLogLevel::Error, "SendMessage " + std::string(protocol.ClassName()) + ": no room client, Init has not run");
    return SendResult::NoRoomClient;
  }
  if (encrypt && !roomClient_->IsEncryptionAvailable()) {
    Log(NetLogLevel::Warning, "SendMessage IsEncryptionAvailable false");
    return SendResult::EncryptionUnavailable;
  }
  // Encode errors propagate before anything reaches the room client.
  paramDic_[kFrameParameterKey] = GetProtocolBytes(protocol);
  // paramDic_ is reused between sends and its frame entry is overwritten each time, so it goes on
  // holding the latest frame after the call.
  const bool accepted = roomClient_->OpCustom(customOpCode, paramDic_, true, kChannel, encrypt);
  if (!accepted) Log(NetLogLevel::Warning, DroppedLine("SendMessage", protocol));
  return accepted ? SendResult::Sent : SendResult::NotAccepted;
}

// Takes the event path, so there is no encryption choice here. The event code is the one that
// OnEvent routes to the room subscribers.
SendResult NetSystemManager::SendRoomMessage(BaseProtocol& protocol) {
  if (!roomClient_) {
    Log(NetLogLevel::Error,
        "SendRoomMessage " + std::string(protocol.ClassName()) + ": no room client, Init has not run");
    return SendResult::NoRoomClient;
  }
  const std::vector<uint8_t> frame = GetProtocolBytes(protocol);
  if (roomClient_->RaiseEvent(kRoomEventCode, frame, true)) return SendResult::Sent;
  Log(NetLogLevel::Warning, DroppedLine("SendRoomMessage", protocol));
  return SendResult::NotAccepted;
}

void NetSystemManager::OnEvent(uint8_t eventCode, const EventContent& content, int32_t senderId) {
  if (eventCode != kServerEventCode && eventCode != kRoomEventCode) return;
  const std::string where = "OnEvent " + std::to_string(eventCode) + ": ";
  if (!content.IsByteArray()) {
    Log(NetLogLevel::Error, where + "the content is " + content.kind() + ", not a byte array; dropped");
    return;
  }
  std::unique_ptr<BaseProtocol> message;
  bool truncated = false;
  try {
    // A malformed frame throws out of the decoder; it is logged and dropped here, before any
    // listener has seen it.
    message = DecodeReceived(content.bytes(), truncated);
  } catch (const std::exception& e) {
    Log(NetLogLevel::Error,
        where + "frame of " + std::to_string(content.bytes().size()) + " bytes dropped: " + e.what());
    return;
  }
  if (truncated) {
    Log(NetLogLevel::Warning, where + "frame of " + std::to_string(content.bytes().size()) + " bytes for " +
                                  std::string(message->ClassName()) +
                                  " ends before its last field; the missing fields read as defaults");
  }
  if (eventCode == kServerEventCode) {
    // A listener may cause another event to be handled before it returns. Saving the flag lets a
    // complete inner frame set it to false and still leaves true in place for the rest of a
    // truncated outer one.
    const bool outer = dispatchingTruncated_;
    dispatchingTruncated_ = truncated;
    protocolMap.Dispatch(*message, [this, &where](const BaseProtocol& m, std::exception_ptr error) {
      Log(NetLogLevel::Error,
          where + "a listener of " + std::string(m.ClassName()) + " failed: " + Describe(std::move(error)));
    });
    dispatchingTruncated_ = outer;
  } else {
    DeliverRoomMessage(*message, senderId);
  }
  const int32_t code = message->code();
  // The message goes back after delivery, not before, so a nested frame with the same code cannot
  // decode over it while listeners are still reading.
  received_[code] = std::move(message);
}

void NetSystemManager::DeliverRoomMessage(const BaseProtocol& message, int32_t senderId) {
  // Iterating over a copy lets subscribers add or remove entries during delivery. One removed
  // midway still receives this message, and one added midway waits for the next.
  const auto snapshot = roomSubscribers_;
  for (const auto& [handle, subscriber] : snapshot) {
    // The try block sits inside the loop so that one failing subscriber does not keep the message
    // from those after it.
    try {
      subscriber(message, senderId);
    } catch (...) {
      Log(NetLogLevel::Error, "OnEvent 192: a room-data subscriber failed on " + std::string(message.ClassName()) +
                                  ": " + Describe(std::current_exception()));
    }
  }
}

int32_t NetSystemManager::AddOnRoomCustomDataReceive(std::function<void(const BaseProtocol&)> subscriber) {
  // Wrapping the callback to ignore the sender keeps both kinds in one list with one handle
  // sequence, so the same remove function serves both.
  return AddOnRoomCustomDataReceiveFrom(
      [subscriber = std::move(subscriber)](const BaseProtocol& message, int32_t) { subscriber(message); });
}

int32_t NetSystemManager::AddOnRoomCustomDataReceiveFrom(
    std::function<void(const BaseProtocol&, int32_t senderId)> subscriber) {
  const int32_t handle = nextSubscriberHandle_++;
  roomSubscribers_.emplace_back(handle, std::move(subscriber));
  return handle;
}

void NetSystemManager::RemoveOnRoomCustomDataReceive(int32_t handle) {
  // An unknown or already removed handle matches nothing and has no effect.
  std::erase_if(roomSubscribers_, [handle](const auto& s) { return s.first == handle; });
}

std::string NetSystemManager::ProtocolToString(const BaseProtocol& protocol) {
  std::string text = protocol.ToString();
  RtCodeFinder finder;
  protocol.VisitFields(finder);
  if (finder.value) {
    // For an rtCode of 2001 this appends the success text as an extra line. A code without a text
    // makes apiMessage throw, and the error passes to the caller.
    text += "返回码(rtCode)表示：" + ApiMessage::apiMessage(static_cast<int32_t>(*finder.value)) + "\n";
  }
  return text;
}

void NetSystemManager::SetLogSink(NetLogSink sink) { logSink_ = std::move(sink); }

void NetSystemManager::Log(NetLogLevel level, const std::string& line) const {
  // A sink replaces the engine logger instead of adding to it; setting an empty one brings the
  // engine logger back.
  if (logSink_) {
    logSink_(level, line);
    return;
  }
  engine::Logger::Write(level == NetLogLevel::Error     ? engine::LogType::Error
                        : level == NetLogLevel::Warning ? engine::LogType::Warning
                                                        : engine::LogType::Log,
                        line);
}

}  // namespace net
