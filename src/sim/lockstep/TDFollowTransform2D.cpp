/*
 * Computes the world pose of an attached part on each read by combining its local pose with the
 * parent's, which ParentPose takes from whichever link is set. World setters turn their value into
 * a local one and hand it to the local setters, where the engine transform is written too. The
 * links change only when FindParent runs or a caller assigns them, so it has to follow any change
 * of the object's parent, as SetParent does.
 */
#include "sim/lockstep/TDFollowTransform2D.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "sim/lockstep/FPFields.h"
#include "sim/lockstep/TDTransform2D.h"

namespace sim {

// Keeps the sign: 370 becomes 10 and -370 becomes -10.
FP TDFollowTransform2D::Reduce(FP degrees) { return degrees % FP(360); }

void TDFollowTransform2D::DescribeFields(engine::FieldList<TDFollowTransform2D>& f) {
    f.Add("IsDoubleAnimation", &TDFollowTransform2D::IsDoubleAnimation)
        .Add("m_loaclPosition", &TDFollowTransform2D::m_loaclPosition)
        .Add("tdTra2D", &TDFollowTransform2D::tdTra2D)
        .Add("tdFollowTra2D", &TDFollowTransform2D::tdFollowTra2D);
}

// Recurses up a chain of follow transforms until one hangs on a TDTransform2D or on nothing. If
// both links are set, the TDTransform2D wins.
TDFollowTransform2D::Pose TDFollowTransform2D::ParentPose() const {
    if (TDTransform2D* t = tdTra2D.Get()) return {t->position(), t->rotation(), t->scale()};
    if (TDFollowTransform2D* f = tdFollowTra2D.Get()) return {f->position(), f->rotation(), f->scale()};
    return {TDVector2::zero, FP::Zero, TDVector2::one};
}

void TDFollowTransform2D::SetLocalPosition(const TDVector2& v) {
    m_loaclPosition = v;
    GetTransform().SetLocalPosition({v.x.AsFloat(), v.y.AsFloat(), 0.0f});
}

void TDFollowTransform2D::SetLocalRotation(FP degrees) {
    m_localRotation = Reduce(degrees);
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, m_localRotation.AsFloat()});
}

void TDFollowTransform2D::SetLocalScale(const TDVector2& v) {
    m_localScale = v;
    GetTransform().SetLocalScale({v.x.AsFloat(), v.y.AsFloat(), 0.0f});
}

// With a parent at (10, 0), scale (2, 2) and rotation 180, a local (1, 0) is first scaled to (12,
// 0) and then turned about the parent to (8, 0).
TDVector2 TDFollowTransform2D::position() const {
    const auto [p, r, s] = ParentPose();
    const TDVector2 q = p + TDVector2(m_loaclPosition.x * s.x, m_loaclPosition.y * s.y);
    return TDVector2::RotateByPoint(q, p, r);
}

void TDFollowTransform2D::SetPosition(const TDVector2& v) {
    SetLocalPosition(v - ParentPose().position);
}

FP TDFollowTransform2D::rotation() const {
    return Reduce(ParentPose().rotation + m_localRotation);
}

void TDFollowTransform2D::SetRotation(FP degrees) {
    SetLocalRotation(degrees - ParentPose().rotation);
}

TDVector2 TDFollowTransform2D::scale() const {
    const TDVector2 s = ParentPose().scale;
    return {s.x * m_localScale.x, s.y * m_localScale.y};
}

// Divides by the parent's scale, so both of its components must be non-zero.
void TDFollowTransform2D::SetScale(const TDVector2& v) {
    const TDVector2 s = ParentPose().scale;
    SetLocalScale({v.x / s.x, v.y / s.y});
}

void TDFollowTransform2D::FindParent() {
    // Both links are cleared first; a leftover tdTra2D would otherwise outrank a newly found
    // follow parent.
    tdTra2D.Reset();
    tdFollowTra2D.Reset();
    engine::GameObject* up = GetGameObject().Parent();
    if (!up) return;
    // An object carrying both kinds is followed through its follow transform.
    if (auto* f = up->GetComponent<TDFollowTransform2D>()) {
        tdFollowTra2D = f;
    } else {
        tdTra2D = up->GetComponent<TDTransform2D>();
    }
}

void TDFollowTransform2D::SetParent(engine::GameObject* newParent, bool posStay) {
    if (!posStay) {
        GetGameObject().SetParent(newParent, false);
        FindParent();
        return;
    }
    // The world pose must be read before re-parenting, because the getters go through the old
    // link; the setters below then work against the new one.
    const TDVector2 p = position();
    const FP r = rotation();
    const TDVector2 s = scale();
    GetGameObject().SetParent(newParent, false);
    FindParent();
    SetPosition(p);
    SetRotation(r);
    SetScale(s);
}

}  // namespace sim
