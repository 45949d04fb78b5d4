#pragma once
// A scene object's rectangle in the broadphase: position (the object's simulated position plus
// offset), size, the object's layer, and a disabled flag that keeps it in its tree but out of
// every result.
//
// Life: when the object wakes the item makes its rectangle and takes a data index; when it enters
// the simulation (OnSyncedStart) it takes an index, its layer and position, and adds itself to
// the tree of its layer (an item of zero width logs "{0}的FastPhysicsItem.size为0" and stays out);
// after every tick's synced update (OnSyncedLateUpdate) a moving item moves its leaf, which
// touches the tree only when it leaves its fat box. Destroy() takes it out of its tree
// (SyncedDestroy does that before the object goes, through ISyncedDestroyListener). Returning to
// a pool takes it out and unregisters it; the next OnSyncedStart brings it back. A static item
// moves when its simulated transform is set (ITransformBroadphaseItem).
//
// The rectangle is written by the change job: read pos, aabb, isDisable and layer inside the
// synced callbacks, not from frame callbacks while the lockstep's physics step runs.

#include <functional>
#include <memory>

#include "platform/engine/Fields.h"
#include "sim/broadphase/RectStruct.h"
#include "sim/collections/StateTracker.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace sim {

class TDFollowTransform2D;

class FastPhysicsItem : public TandemBehaviour,
                        public IAddTrackingObj,
                        public ISyncedDestroyListener,
                        public ITransformBroadphaseItem {
public:
    FastPhysicsItem() = default;
    ~FastPhysicsItem() override;

    int index = -1;  // -1 while not registered
    TDVector2 offset;
    TDVector2 size;
    bool isStatic = false;    // never moves by itself
    bool _isDisable = false;  // disabled flag the rectangle starts with
    // Where the position comes from when the object has no simulated transform (unset: the
    // object's own follow transform).
    engine::Ref<TDFollowTransform2D> followTra;
    // Position and rotation (degrees); set when the object wakes unless already set: the object's
    // simulated transform when it has one, otherwise followTra.
    std::function<TDVector2()> getPos;
    std::function<FP()> getRot;
    // Slots for the game: the owning component (a character's property holder, a pick-up, ...).
    engine::Ref<engine::Object> customData;
    engine::Ref<engine::Object> customData2;
    engine::Ref<engine::Object> customData3;
    engine::Ref<engine::Object> customData4;
    TDVector2 displacement;  // the last move
    bool isNeedPoolStart = false;
    bool isRemoveFromDynamicTree = false;

    // followTra, found on the object when unset; throws NullReferenceError without one.
    TDFollowTransform2D& FollowTransform();

    // A slot's object as T, or null.
    template <class T>
    [[nodiscard]] static T* As(const engine::Ref<engine::Object>& slot) {
        return dynamic_cast<T*>(slot.Get());
    }

    // Centre of the rectangle's box.
    [[nodiscard]] TDVector2 pos() const;
    [[nodiscard]] AABB aabb() const;
    [[nodiscard]] TDVector2 Size() const;
    void SetSize(const TDVector2& value);
    [[nodiscard]] int layer() const;
    // A registered item leaves its tree and is added again, to the tree of the new layer.
    void SetLayer(int value);
    [[nodiscard]] bool isDisable() const;
    void SetIsDisable(bool value);

    // Position = getPos() + offset; displacement = the change since the last call.
    virtual void SetAABB();
    // A static item whose position was set: moves its leaf.
    void StaticItemRefreshPos();
    void RemoveFromDynamicTree();
    // Back into its tree after RemoveFromDynamicTree (the position comes from getPos).
    void AddToDynamicTree(const TDVector2& position);
    void Destroy();

    void OnSyncedStart() override;
    void OnSyncedLateUpdate() override;
    // SyncedDestroy of the object: out of the tree before the object goes.
    void OnSyncedDestroy() override { Destroy(); }
    // What the simulated transform asks of its item.
    [[nodiscard]] bool IsStaticItem() const override { return isStatic; }
    [[nodiscard]] bool IsItemDisabled() const override { return isDisable(); }
    void RefreshPosition() override { StaticItemRefreshPos(); }
    // Pool hooks: taken from the pool / returned to it.
    void PoolStart();
    void ResetObj();

    [[nodiscard]] RectStruct* RectPtr() const { return rect_; }

    static void DescribeFields(engine::FieldList<FastPhysicsItem>& f);

protected:
    void Awake() override;
    void OnDestroy() override;

    RectStruct* rect_ = nullptr;  // from RectStructPool, given back when the item goes

private:
    void ReleaseRect();
};

// An item whose rectangle also turns with the object's rotation.
class FastPhysicsRotateRectItem : public FastPhysicsItem {
public:
    void SetAABB() override;
    static void DescribeFields(engine::FieldList<FastPhysicsRotateRectItem>& f) { f.Inherit<FastPhysicsItem>(); }
};

}  // namespace sim
