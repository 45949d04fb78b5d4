/*
 * Turns requests, responses, events and pings into the bytes of one MESSAGE, and implements the
 * keyed parameter list that such messages carry. Each Encode function fills a local WireWriter in
 * wire order: the message type byte, the fixed fields, then the parameters where the message has
 * them. Take moves the buffer out, so each writer serves a single message.
 */
#include "platform/room/WireWriter.h"

namespace room {

// Replacing in place keeps keys unique, as the format demands, and leaves the entry at its first
// position, which is also its place on the wire.
void Parameters::Set(uint8_t key, Value value) {
  for (auto& e : entries_) {
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(key, std::move(value));
}

// The pointer refers to the stored entry itself, so do not hold it across a Set, which may
// overwrite that value.
const Value* Parameters::Find(uint8_t key) const {
  for (const auto& e : entries_) {
    if (e.first == key) return &e.second;
  }
  return nullptr;
}

// High byte first; each cast keeps the low eight bits. A return code of -6 arrives from WriteI16
// as 0xFFFA and goes out as FF FA.
void WireWriter::WriteU16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
  bytes_.push_back(static_cast<uint8_t>(v));
}

void WireWriter::WriteU32(uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<uint8_t>(v >> shift));
}

void WireWriter::WriteU64(uint64_t v) {
  for (int shift = 56; shift >= 0; shift -= 8) bytes_.push_back(static_cast<uint8_t>(v >> shift));
}

// The prefix counts bytes, not characters. An empty string is just four zero bytes.
void WireWriter::WriteString(std::string_view s) {
  WriteU32(static_cast<uint32_t>(s.size()));
  bytes_.insert(bytes_.end(), s.begin(), s.end());
}

// The tag is the enum's own number, so renumbering Value::Type changes the wire format. Each As
// result is dereferenced unchecked because its case has already matched the type.
void WireWriter::WriteValue(const Value& v) {
  WriteU8(static_cast<uint8_t>(v.type()));
  switch (v.type()) {
    case Value::Type::Null: break;
    case Value::Type::Bool: WriteU8(*v.As<bool>() ? 1 : 0); break;
    case Value::Type::Byte: WriteU8(*v.As<uint8_t>()); break;
    case Value::Type::Short: WriteI16(*v.As<int16_t>()); break;
    case Value::Type::Int: WriteI32(*v.As<int32_t>()); break;
    case Value::Type::Long: WriteI64(*v.As<int64_t>()); break;
    case Value::Type::String: WriteString(*v.As<std::string>()); break;
    case Value::Type::ByteArray: {
      const auto& b = *v.As<std::vector<uint8_t>>();
      WriteU32(static_cast<uint32_t>(b.size()));
      WriteBytes(b);
      break;
    }
    case Value::Type::IntArray: {
      const auto& a = *v.As<std::vector<int32_t>>();
      WriteU32(static_cast<uint32_t>(a.size()));
      for (int32_t x : a) WriteI32(x);
      break;
    }
    case Value::Type::StringArray: {
      const auto& a = *v.As<std::vector<std::string>>();
      WriteU32(static_cast<uint32_t>(a.size()));
      for (const auto& s : a) WriteString(s);
      break;
    }
    case Value::Type::Table: {
      const Hashtable& t = *v.AsTable();
      WriteU32(static_cast<uint32_t>(t.size()));
      // Keys and values both carry their own tag, and a nested table recurses through WriteValue.
      for (const auto& [key, value] : t) {
        WriteValue(key);
        WriteValue(value);
      }
      break;
    }
  }
}

void WireWriter::WriteParameters(const Parameters& p) {
  WriteU16(static_cast<uint16_t>(p.size()));
  for (const auto& [key, value] : p) {
    WriteU8(key);
    WriteValue(value);
  }
}

std::vector<uint8_t> EncodeRequest(const OperationRequest& request) {
  WireWriter w;
  w.WriteU8(MessageType::OperationRequest);
  w.WriteU8(request.code);
  w.WriteParameters(request.parameters);
  return w.Take();
}

std::vector<uint8_t> EncodeResponse(const OperationResponse& response) {
  WireWriter w;
  w.WriteU8(MessageType::OperationResponse);
  w.WriteU8(response.code);
  w.WriteI16(response.returnCode);
  w.WriteString(response.debugMessage);
  w.WriteParameters(response.parameters);
  return w.Take();
}

std::vector<uint8_t> EncodeEvent(const EventData& event, size_t expectedBytes) {
  WireWriter w(expectedBytes);
  w.WriteU8(MessageType::Event);
  w.WriteU8(event.code);
  w.WriteParameters(event.parameters);
  return w.Take();
}

std::vector<uint8_t> EncodePing(uint32_t token) {
  WireWriter w;
  w.WriteU8(MessageType::Ping);
  w.WriteU32(token);
  return w.Take();
}

// Comes to 13 bytes: 1 for the type, 4 for the token, 8 for the time.
std::vector<uint8_t> EncodePong(uint32_t token, int64_t serverTimeMs) {
  WireWriter w;
  w.WriteU8(MessageType::Pong);
  w.WriteU32(token);
  w.WriteI64(serverTimeMs);
  return w.Take();
}

}  // namespace room
