#pragma once
// A simulated part that moves with a simulated parent (a weapon in a hand, a muzzle): a local
// pose in fixed point relative to a TDTransform2D or another follow transform; the world pose
// is computed on demand, and the local values are pushed to the engine object when set.
//
// World position: Q = P + (local.x * S.x, local.y * S.y), rotated about P by R degrees, with the
// parent's position P, rotation R and scale S (defaults (0, 0), 0, (1, 1) without a parent).
// Rotations are reduced by a truncating remainder by 360, so they lie in (-360, 360) with the
// sign of the sum. The position setter only subtracts the parent position: it undoes neither
// the parent's rotation nor its scale, so reading back gives the set value only under an
// unrotated, unscaled parent.

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"
#include "sim/collections/StateTracker.h"
#include "sim/math/TDVector2.h"

namespace engine {
class GameObject;
}

namespace sim {

class TDTransform2D;

class TDFollowTransform2D final : public engine::Behaviour, public IAddTrackingObj {
public:
    bool IsDoubleAnimation = false;

    [[nodiscard]] TDVector2 localPosition() const { return m_loaclPosition; }
    void SetLocalPosition(const TDVector2& v);
    [[nodiscard]] FP localRotation() const { return m_localRotation; }
    void SetLocalRotation(FP degrees);
    [[nodiscard]] TDVector2 localScale() const { return m_localScale; }
    void SetLocalScale(const TDVector2& v);

    [[nodiscard]] TDVector2 position() const;
    void SetPosition(const TDVector2& v);
    [[nodiscard]] FP rotation() const;
    void SetRotation(FP degrees);
    [[nodiscard]] TDVector2 scale() const;
    void SetScale(const TDVector2& v);

    // Re-parents the engine object (keeping its local engine values), then finds the new
    // simulated parent. posStay keeps the world pose through the setters.
    void SetParent(engine::GameObject* newParent, bool posStay);
    void FindParent();

    // Authored links (at most one is set).
    engine::Ref<TDTransform2D> tdTra2D;
    engine::Ref<TDFollowTransform2D> tdFollowTra2D;

    [[nodiscard]] static FP Reduce(FP degrees);

    // Stored with a template or scene: the flag, the local position and the authored parent
    // link to a simulated transform (by the object's id in the file).
    static void DescribeFields(engine::FieldList<TDFollowTransform2D>& f);

private:
    struct Pose {
        TDVector2 position;
        FP rotation;
        TDVector2 scale;
    };
    [[nodiscard]] Pose ParentPose() const;

    TDVector2 m_loaclPosition;
    FP m_localRotation;
    TDVector2 m_localScale{FP::One, FP::One};
};

}  // namespace sim
