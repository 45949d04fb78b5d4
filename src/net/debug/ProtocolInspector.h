#pragma once
// Draws every field of a message as editable ImGui widgets, in wire order: numbers and bools
// as inputs, strings and arrays with a "present" box for their absent form, records and
// record arrays as tree nodes (a null record can be created, a record array grown or shrunk).
// Masked fields (passwords) are edited through password inputs and never shown in clear.

#include "net/core/BaseProtocol.h"

namespace net {

struct InspectorOptions {
  bool openAll = false;  // open every tree node (tests and "expand all")
};

void DrawMessageFields(BaseProtocol& message, const InspectorOptions& options = {});

}  // namespace net
