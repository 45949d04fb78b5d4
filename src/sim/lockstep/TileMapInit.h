#pragma once
// Refreshes the tile map on its object when the simulation starts (the moment is what matters).

#include "platform/engine/GameObject.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace sim {

// The tile map component (presentation) implements it.
class IRefreshableTileMap {
public:
    virtual ~IRefreshableTileMap() = default;
    virtual void RefreshAllTiles() = 0;
};

class TileMapInit final : public TandemBehaviour {
public:
    void OnSyncedStart() override {
        if (auto* map = GetComponent<IRefreshableTileMap>()) map->RefreshAllTiles();
    }
};

}  // namespace sim
