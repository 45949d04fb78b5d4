#pragma once
// Receivers of a FastPhysicsTrigger: components on the trigger's object or its children.

namespace sim {

class FastPhysicsItem;

class IFastPhysicsTriggerProcess {
public:
    virtual ~IFastPhysicsTriggerProcess() = default;
    virtual void OnFastPhysicsItemEnter(FastPhysicsItem& item) = 0;
    virtual void OnFastPhysicsItemStay(FastPhysicsItem& item) = 0;
    virtual void OnFastPhysicsItemExit(FastPhysicsItem& item) = 0;
};

}  // namespace sim
