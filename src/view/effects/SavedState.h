#pragma once
// State an object would lose and sizes a designer draws: an animator's parameters kept across a
// deactivation of their object, a transform snapshot for the authoring tools, and the footprint
// and editor markers that builders and tools read.

#include <variant>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/Animator.h"

namespace engine {
class Transform;
}

namespace view {

// Writes the last snapshot back whenever its object is enabled (an animated weapon put away and
// drawn again keeps its clip speeds); triggers are never kept.
class SaveAnimatorParam : public engine::Behaviour {
public:
    struct AnimatorParam {
        int nameHash = 0;
        engine::AnimatorParameterType type = engine::AnimatorParameterType::Float;
        std::variant<float, int, bool> data;
    };
    static void DescribeFields(engine::FieldList<SaveAnimatorParam>& f) {
        f.Add("animator", &SaveAnimatorParam::animator).Add("autoSaveWhenDisable", &SaveAnimatorParam::autoSaveWhenDisable);
    }
    engine::Ref<engine::Animator> animator;
    bool autoSaveWhenDisable = false;
    std::vector<AnimatorParam> saveParamList;

    // Replaces the snapshot; std::logic_error without an animator.
    void SaveParam();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// A transform's placement, for the authoring tools.
struct SaveTransformData {
    engine::Vector3 position{};
    engine::Quaternion rotation = engine::Quaternion::Identity();
    engine::Vector3 scale{1, 1, 1};

    void LocalCopy(const engine::Transform& tra);
    // World position and rotation, local scale.
    void WorldCopy(const engine::Transform& tra);
    void Set(engine::Transform& tra) const;
    void LocalSet(engine::Transform& tra) const;
};

// An object's footprint in whole world units (the terrain builders read it).
class SerializeBoxColliderSize : public engine::Component {
public:
    static void DescribeFields(engine::FieldList<SerializeBoxColliderSize>& f) { f.Add("size", &SerializeBoxColliderSize::size); }
    engine::Vector2 size{1, 1};  // whole units
};

// The footprint of a wall-air object.
class SerializeBoxColliderSizeForWallAir : public SerializeBoxColliderSize {
public:
    static void DescribeFields(engine::FieldList<SerializeBoxColliderSizeForWallAir>& f) {
        f.Add("size", &SerializeBoxColliderSizeForWallAir::size);
    }
};

// An editor-only marker box.
class MarkGizmos : public engine::Component {
public:
    static void DescribeFields(engine::FieldList<MarkGizmos>& f) {
        f.Add("size", &MarkGizmos::size).Add("markColor", &MarkGizmos::markColor);
    }
    engine::Vector2 size{1, 1};
    engine::Color markColor{0, 1, 1, 1};
};

void RegisterSavedStateClasses();

}  // namespace view
