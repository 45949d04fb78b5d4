/*
 * Builds the two kinds of event content; byte content is only a view, so the caller's buffer must
 * outlive it.
 */
#include "net/RoomTransport.h"

#include <utility>

namespace net {

EventContent EventContent::Bytes(std::span<const uint8_t> bytes) {
  EventContent c;
  c.isBytes_ = true;
  c.bytes_ = bytes;
  c.kind_ = "byte[]";
  return c;
}

EventContent EventContent::NotByteArray(std::string kind) {
  EventContent c;
  c.kind_ = std::move(kind);
  return c;
}

}  // namespace net
