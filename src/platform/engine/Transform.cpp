/*
 * Stores position, rotation and scale relative to the parent and works out world values on each
 * call by recursing up the parent links. Nothing is cached, so a moved parent shows at once, but
 * Position costs more the deeper the object sits. The hierarchy itself belongs to GameObject, to
 * which the parent and child calls are passed on.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

namespace engine {

Transform* Transform::Parent() const {
    GameObject* p = GetGameObject().Parent();
    return p ? &p->GetTransform() : nullptr;
}

Vector3 Transform::Position() const {
    const Transform* p = Parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* p = Parent();
    localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
    const Transform* p = Parent();
    return p ? (p->Rotation() * localRotation_).Normalized() : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* p = Parent();
    // Solves parent * local = world for local; normalizing keeps rounding errors from building up.
    localRotation_ = (p ? p->Rotation().Inverse() * world : world).Normalized();
}

// Multiplies scales axis by axis and leaves rotation out, so it is approximate below a rotated,
// unevenly scaled parent.
Vector3 Transform::LossyScale() const {
    const Transform* p = Parent();
    return p ? Vector3::Scale(p->LossyScale(), localScale_) : localScale_;
}

void Transform::SetWorldScale(const Vector3& s) {
    const Transform* p = Parent();
    // Under a parent of scale 4, asking for 2 stores 0.5.
    localScale_ = p ? Vector3::InverseScale(s, p->LossyScale()) : s;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Position() + Rotation() * Vector3::Scale(LossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3::InverseScale(Rotation().Inverse() * (world - Position()), LossyScale());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GetGameObject().SetParent(parent ? &parent->GetGameObject() : nullptr, worldPositionStays);
}

Transform* Transform::Find(std::string_view nameOrPath) const {
    GameObject* go = GetGameObject().Find(nameOrPath);
    return go ? &go->GetTransform() : nullptr;
}

std::size_t Transform::ChildCount() const { return GetGameObject().ChildCount(); }
Transform& Transform::Child(std::size_t index) const { return GetGameObject().Child(index).GetTransform(); }

}  // namespace engine
