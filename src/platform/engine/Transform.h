#pragma once
// The pose of a scene object: local position, rotation and scale relative to the parent, and
// the world pose computed from the parent chain (position = parent position + parent rotation
// * (parent world scale * local position); rotation = parent rotation * local rotation; world
// scale = product of the local scales, ignoring the shear a rotated parent with uneven scale
// would add). The hierarchy itself lives on GameObject; Transform forwards to it.

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Transform final : public Component {
public:
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) { localRotation_ = q.Normalized(); }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { localRotation_ = Quaternion::Euler(degrees); }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { localScale_ = s; }

    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale (read only, as engines call it "lossy"); SetWorldScale picks the local scale
    // that gives it under the current parent.
    Vector3 LossyScale() const;
    void SetWorldScale(const Vector3& s);

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Find(std::string_view nameOrPath) const;
    std::size_t ChildCount() const;
    Transform& Child(std::size_t index) const;

private:
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::One();
};

}  // namespace engine
