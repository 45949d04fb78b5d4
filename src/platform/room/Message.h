#pragma once
// The three messages of the room connection and their parameter tables.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/room/Value.h"

namespace room {

// Byte-keyed parameter table, in insertion order.
class Parameters {
 public:
  void Set(uint8_t key, Value value);
  const Value* Find(uint8_t key) const;
  bool Contains(uint8_t key) const { return Find(key) != nullptr; }

  // Typed lookups: null when absent or of another type.
  template <typename T>
  const T* Get(uint8_t key) const {
    const Value* v = Find(key);
    return v ? v->As<T>() : nullptr;
  }
  const Hashtable* GetTable(uint8_t key) const {
    const Value* v = Find(key);
    return v ? v->AsTable() : nullptr;
  }

  size_t size() const { return entries_.size(); }
  std::vector<std::pair<uint8_t, Value>>::const_iterator begin() const { return entries_.begin(); }
  std::vector<std::pair<uint8_t, Value>>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<std::pair<uint8_t, Value>> entries_;
};

struct OperationRequest {
  uint8_t code = 0;
  Parameters parameters;
};

struct OperationResponse {
  uint8_t code = 0;
  int16_t returnCode = 0;
  std::string debugMessage;
  Parameters parameters;
};

struct EventData {
  uint8_t code = 0;
  Parameters parameters;
};

}  // namespace room
