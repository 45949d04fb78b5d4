#pragma once
// The dead player's marker: its fast-physics item stands in for the player in the item lists
// (custom data = the holder; position, rotation, size and static flag those of the player), so
// game code that looks for dead players finds it. Simulated: it runs on every peer.

#include "battle/characters/CloneData.h"
#include "core/events/IPoolObj.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sim {
class FastPhysicsItem;
}

namespace battle {

class DeadLayerItemInit : public engine::Behaviour, public ICloneObj, public core::IPoolObj {
public:
    void Awake() override;
    // Throws std::invalid_argument for clone data without a holder.
    void Init(const BaseCloneData& cloneData) override;
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override;
    [[nodiscard]] sim::FastPhysicsItem* fastPhysicsItem() const { return fastPhysicsItem_.Get(); }

private:
    engine::Ref<sim::FastPhysicsItem> fastPhysicsItem_;
};

}  // namespace battle
