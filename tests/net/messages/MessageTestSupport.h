#pragma once
// Encoded bytes of one message, for the message tests' golden frames.

#include <cstdint>
#include <vector>

#include "net/core/Protocol16.h"
#include "net/messages/AllMessages.h"

namespace net::test {

using Bytes = std::vector<uint8_t>;

// The code, then the body: what goes on the wire.
inline Bytes Frame(BaseProtocol& message) {
  StreamBuffer s(0);
  Protocol16::SerializeInteger(s, message.code());
  message.Encode(s);
  return s.ToArray();
}

// The body alone.
inline Bytes Body(BaseProtocol& message) {
  StreamBuffer s(0);
  message.Encode(s);
  return s.ToArray();
}

}  // namespace net::test
