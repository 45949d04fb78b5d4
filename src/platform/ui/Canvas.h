#pragma once
// Canvases: the roots of UI. A canvas object carries a RectTransform that the layout pass
// sizes to the screen divided by the scale factor (a CanvasScaler on the object sets the
// factor from the screen size). Canvases draw in ascending sortingOrder, then creation order;
// within a canvas, objects draw in hierarchy order (parents under children, earlier siblings
// under later ones). A CanvasGroup multiplies the alpha of everything under it and can turn
// off interaction and raycasts for its subtree.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Canvas : public Behaviour {
public:
    static void DescribeFields(FieldList<Canvas>& f) { f.Add("sortingOrder", &Canvas::sortingOrder); }
    int sortingOrder = 0;
    float scaleFactor = 1.0f;
    // Screen size in pixels the canvas covers; 0: Camera::ScreenWidth/Height.
    int pixelWidth = 0;
    int pixelHeight = 0;

    int ScreenWidth() const;
    int ScreenHeight() const;
    // Lays out the canvas and everything under it.
    void RebuildLayout();
    // The canvas rectangle in canvas units.
    Rect RootRect() const;
    // Canvas units to screen pixels (y up) and back.
    Vector2 CanvasToScreen(Vector2 p) const { return {p.x * scaleFactor, p.y * scaleFactor}; }
    Vector2 ScreenToCanvas(Vector2 p) const { return {p.x / scaleFactor, p.y / scaleFactor}; }

    // Every active canvas of the loaded scenes in draw order.
    static std::vector<Canvas*> AllInDrawOrder();
    // Lays out every canvas now.
    static void ForceUpdateCanvases();
    // The canvas an object draws on (nearest in its parents), or null.
    static Canvas* Of(const GameObject& object);

protected:
    void LateUpdate() override { RebuildLayout(); }
};

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;  // 0: width, 1: height, blended in log space
    float scaleFactor = 1.0f;         // ConstantPixelSize

    // The factor for a screen of that size.
    float FactorFor(int screenWidth, int screenHeight) const;
};

class CanvasGroup : public Behaviour {
public:
    static void DescribeFields(FieldList<CanvasGroup>& f) {
        f.Add("alpha", &CanvasGroup::alpha).Add("interactable", &CanvasGroup::interactable)
            .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts).Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The product of the alphas of the groups over the object (stopping at one that ignores its
    // parents); whether interaction and raycasts reach it.
    static float EffectiveAlpha(const GameObject& object);
    static bool Interactable(const GameObject& object);
    static bool BlocksRaycasts(const GameObject& object);
};

}  // namespace engine
