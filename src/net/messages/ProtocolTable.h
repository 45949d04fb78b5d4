#pragma once
// The code table generated from the schema: one entry per message class, sorted by code.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "net/core/BaseProtocol.h"

namespace net {

struct ProtocolEntry {
  int32_t code;
  std::string_view name;
  std::unique_ptr<BaseProtocol> (*create)();
};

std::span<const ProtocolEntry> ProtocolTable();

}  // namespace net
