#pragma once
// A region change for the path-finding core's graphs (AstarPath::UpdateGraphs).

#include "sim/math/TDVector2.h"

namespace sim {

// World-space box on the x-y plane. A graph update covers the cells whose centres lie inside it
// (bounds included).
struct GridBounds {
    TDVector2 min;
    TDVector2 max;
};

struct GraphUpdateObject {
    GridBounds bounds;
    // Ask the core's cell recheck (AstarPath::SetCellRecheck) for each cell's walkability first.
    bool updatePhysics = true;
    // Then set every cell's walkability to setWalkability.
    bool modifyWalkability = false;
    bool setWalkability = false;
    // Recompute the connected areas of every graph once the update is applied.
    bool requiresFloodFill = true;
    // Applied right after this one, in the same batch; not owned.
    const GraphUpdateObject* nextGraphUpdateObject = nullptr;
};

}  // namespace sim
