/*
 * Computes a facing in degrees from a target and applies it to a created object, through the
 * physics controller for characters and directly on the transform for others.
 */
#include "battle/level/AimToTarget.h"

#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/PropertyHolder.h"
#include "sim/broadphase/FastPhysicsItem.h"

namespace battle::level {

// With aimType 0 the angle runs counterclockwise from the positive x axis: from (0, 0) to a target
// at (0, 5) it is about 90.
sim::FP AimToTarget::GetRotate(const sim::TDVector2& pos) {
    sim::TDTransform2D* target = tdTransform2D.Get();
    if (!target) return sim::FP::Zero;
    if (aimType != 0) return target->rotation();
    const sim::TDVector2 to = target->position();
    return sim::FP::Atan2(to.y - pos.y, to.x - pos.x) * sim::FP::Rad2Deg;
}

void AimToTarget::SetRotate(engine::GameObject& obj, sim::FP rotate) {
    const auto* item = obj.GetComponent<sim::FastPhysicsItem>();
    if (item && sim::FastPhysicsItem::As<PropertyHolder>(item->customData)) {
        if (auto* physics = obj.GetComponent<BasePhysicsController>()) physics->RotateDirection1(rotate, false, false);
        return;
    }
    if (auto* t = obj.GetComponent<sim::TDTransform2D>()) {
        t->SetRotation(rotate);
        t->ForceSetPosition();
    }
}

}  // namespace battle::level
