#pragma once
// On the dead-player marker: its broadphase item stands for the fallen player (its custom data is
// the holder) and follows the player's simulated transform with the player's item size, so that
// code looking for dead players finds the item and reads the holder from it.

#include "battle/characters/CloneData.h"
#include "core/events/IPoolObj.h"
#include "platform/engine/Fields.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace sim {
class FastPhysicsItem;
}

namespace battle {

class DeadLayerItemInit : public sim::TandemBehaviour, public ICloneObj, public core::IPoolObj {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.Battle.Character.Player.DeadLayer.prefab";

    static void DescribeFields(engine::FieldList<DeadLayerItemInit>& f) { (void)f; }

    void Awake() override;
    void Init(const BaseCloneData& cloneData) override;
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override;

    [[nodiscard]] sim::FastPhysicsItem* Item() const { return fastPhysicsItem_; }

private:
    sim::FastPhysicsItem* fastPhysicsItem_ = nullptr;
};

}  // namespace battle
