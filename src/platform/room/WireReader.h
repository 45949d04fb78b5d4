#pragma once
// Bounded reader of the wire format described in WireWriter.h. Every read checks the bytes
// left; a failure leaves an error text and the caller drops the message.

#include <cstdint>
#include <span>
#include <string>

#include "platform/room/Message.h"
#include "platform/room/Value.h"

namespace room {

class WireReader {
 public:
  explicit WireReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool ReadU8(uint8_t& v);
  bool ReadU16(uint16_t& v);
  bool ReadU32(uint32_t& v);
  bool ReadU64(uint64_t& v);
  bool ReadI16(int16_t& v);
  bool ReadI32(int32_t& v);
  bool ReadI64(int64_t& v);
  bool ReadString(std::string& s);
  bool ReadValue(Value& v, int depth = 0);
  bool ReadParameters(Parameters& p);

  size_t remaining() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  const std::string& error() const { return error_; }

 private:
  bool Fail(const char* what);
  bool Need(size_t n, const char* what);

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  std::string error_;
};

// One decoded MESSAGE.
struct Message {
  uint8_t type = 0;
  OperationRequest request;
  OperationResponse response;
  EventData event;
  uint32_t pingToken = 0;
  int64_t serverTimeMs = 0;
};

// Decodes one whole MESSAGE; false (with the reason in `error`) when it is malformed, unknown
// or followed by extra bytes.
bool DecodeMessage(std::span<const uint8_t> bytes, Message& out, std::string& error);

}  // namespace room
