#pragma once
// The facing a spawner or a map-editor marker gives what it creates: towards a target object's
// position (aimType 0) or the target's own rotation (any other aimType). Placed in the scene
// beside the spawner or marker that names it; the target is another object of the scene.

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle::level {

class AimToTarget : public engine::Behaviour {
public:
    engine::Ref<sim::TDTransform2D> tdTransform2D;
    int aimType = 0;

    static void DescribeFields(engine::FieldList<AimToTarget>& f) {
        f.Add("tdTransform2D", &AimToTarget::tdTransform2D).Add("aimType", &AimToTarget::aimType);
    }

    // Degrees for an object at pos; 0 without a target.
    [[nodiscard]] sim::FP GetRotate(const sim::TDVector2& pos);
    // A character with a physics controller turns; any other object's simulated transform takes
    // the rotation and the engine transform follows at once; a character without one is left.
    static void SetRotate(engine::GameObject& obj, sim::FP rotate);
};

}  // namespace battle::level
