#pragma once
// Deterministic sample contents for any message: every field is set from a running counter,
// every string, array and record present, arrays with a fixed number of elements. Used by the
// round-trip tests, the fuzz seeds and the codec benchmark, which all need "a fully populated
// message" of every class without naming its fields.

#include <cstdint>

#include "net/core/BaseProtocol.h"

namespace net {

struct SampleOptions {
  int32_t arrayLength = 3;   // elements of every array and record array
  int32_t stringLength = 8;  // characters of every string
  bool wideCharacters = false;  // strings of three-byte characters instead of ASCII
  uint32_t seed = 1;
};

void FillSample(BaseProtocol& message, const SampleOptions& options = {});

}  // namespace net
