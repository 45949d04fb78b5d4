#pragma once
// A trigger area that casts itself every tick and tells its receivers which items enter, stay
// in and leave it.
//
// Each synced update casts for all items of layerMask in the trigger's box: at its position when
// static, otherwise a box swept from the previous cast's position to the current one (length
// size.x plus the distance moved, turned along the movement), so that a fast trigger cannot step
// over a thin item. The answer comes with the pass (at the start of the next tick) or at once when
// the lockstep is not stepping asynchronously. For that answer, receivers hear, in receiver order:
// Enter for each item not inside before, then Stay for every item found, then Exit for each item
// inside before and missing now. An answer for a trigger that was disabled or reused (new index)
// in the meantime changes nothing. While disabled the trigger casts nothing and lets every item
// inside exit.
//
// The trigger stands where its object's simulated transform is. Receivers are the components of
// the object and its active children that implement IFastPhysicsTriggerProcess, found when the
// object wakes. Items destroyed while inside are
// dropped without an Exit (there is no item left to hand over).

#include <cstddef>
#include <vector>

#include "platform/engine/Fields.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/broadphase/IFastPhysicsTriggerProcess.h"
#include "sim/collections/StateTracker.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace sim {

class FastPhysicsItem;

class FastPhysicsTrigger : public TandemBehaviour, public IAddTrackingObj, public ISyncedDestroyListener {
public:
    TDVector2 offset;
    TDVector2 size;
    bool isStatic = false;  // the area does not sweep
    bool isDisable = false;
    bool isRotate = false;  // offset and box turn with the object
    int layerMask = 0;
    int index = -1;
    std::vector<engine::Ref<FastPhysicsItem>> stayItemList;
    std::vector<engine::Ref<IFastPhysicsTriggerProcess>> processArray;
    TDVector2 _lastPos;
    bool lastTickIsDisable = false;

    FastPhysicsTrigger() = default;
    ~FastPhysicsTrigger() override;

    // The object's position plus offset; with isRotate, offset turned by the object's rotation.
    [[nodiscard]] TDVector2 GetPos();
    // Every item inside exits; the trigger is disabled.
    void Destroy();

    void OnSyncedStart() override;
    void OnSyncedUpdate() override;
    // SyncedDestroy of the object.
    void OnSyncedDestroy() override { Destroy(); }
    // Pool hooks: taken from the pool / returned to it.
    void PoolStart();
    void ResetObj();

    static void DescribeFields(engine::FieldList<FastPhysicsTrigger>& f);
    // Keeps `count` hit lists on this thread for the triggers' first answers (a level's loading).
    static void StockHitLists(std::size_t count);

protected:
    void Awake() override;

private:
    [[nodiscard]] TDTransform2D& Owner();
    void OnCastResult(int castIndex, const TDVector2& castPos, FastPhysicsItems items);
    void ExitAll();
    template <class Call>
    void Tell(FastPhysicsItem& item, Call call);
};

}  // namespace sim
