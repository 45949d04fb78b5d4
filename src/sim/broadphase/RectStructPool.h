#pragma once
// Where items keep their rectangles: in blocks of 512, so that the rectangles a cast checks lie
// close together instead of between each item's engine objects. Slots are reused last-freed
// first and blocks are never given back; the pool lives for the process.
//
// Main thread only (items make and free their rectangles when they wake and when they go).

#include "sim/broadphase/RectStruct.h"

namespace sim {

class RectStructPool {
public:
    // A zeroed rectangle (proxyId -1).
    static RectStruct* Take();
    static void GiveBack(RectStruct* rect) noexcept;
};

}  // namespace sim
