#pragma once
// Fades a HUD element while something of the battle stands behind it: the watched rectangle's
// screen area, taken into the main camera's world, is tested each frame against the battle's
// colliders on a layer mask; the element's canvas group goes to alphaWhenCollider while any
// overlaps, else back to 1.

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {
class Camera;
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace ui {

class AutoSetAlphaByPhysics2D : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<AutoSetAlphaByPhysics2D>& f) {
        f.Add("isStatic", &AutoSetAlphaByPhysics2D::isStatic)
            .Add("referenceRectTransform", &AutoSetAlphaByPhysics2D::referenceRectTransform)
            .Add("alphaWhenCollider", &AutoSetAlphaByPhysics2D::alphaWhenCollider)
            .Add("colliderMask", &AutoSetAlphaByPhysics2D::colliderMask);
    }
    // Whether any collider on the mask overlaps the world box (centre, size, angle 0). The battle
    // fills it with its physics world's query. Optional: nothing ever overlaps without it.
    static inline std::function<bool(engine::Vector2 center, engine::Vector2 size, int mask)> overlapBox;

    bool isStatic = true;  // the watched area is taken once
    engine::Ref<engine::RectTransform> referenceRectTransform;
    float alphaWhenCollider = 0.5f;
    int colliderMask = 0;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Camera> mainCamera;
    engine::Vector2 worldPosition{};
    engine::Vector2 size{};

    void RefreshPosition();
    void RefreshSize();
    void SetWorldSize(engine::Vector2 worldSize) { size = worldSize; }

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace ui
