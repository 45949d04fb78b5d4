/*
 * Sizes canvases to the screen, orders them for drawing and resolves the group settings above an
 * object. RebuildLayout takes the scale factor first, since RootRect divides the pixel size by it,
 * and then lays out the tree from that rectangle. The group queries share one upward walk over the
 * parents.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"

namespace engine {

int Canvas::ScreenWidth() const { return pixelWidth > 0 ? pixelWidth : Camera::ScreenWidth(); }
int Canvas::ScreenHeight() const { return pixelHeight > 0 ? pixelHeight : Camera::ScreenHeight(); }

Rect Canvas::RootRect() const {
    return {0.0f, 0.0f, static_cast<float>(ScreenWidth()) / scaleFactor, static_cast<float>(ScreenHeight()) / scaleFactor};
}

void Canvas::RebuildLayout() {
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) {
        scaleFactor = scaler->FactorFor(ScreenWidth(), ScreenHeight());
    }
    // Written as a negation so that NaN is caught too: a screen of zero size makes both logs in
    // FactorFor minus infinity and their blend NaN.
    if (!(scaleFactor > 0.0f)) scaleFactor = 1.0f;
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) rt = &GetGameObject().AddComponent<RectTransform>();
    // The canvas rectangle is the screen: its own anchors and offsets do not apply.
    const Rect root = RootRect();
    // With anchors and pivot at the lower left and no offset, sizeDelta alone gives the size: 1920
    // pixels at factor 1.5 become 1280 units.
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {0.0f, 0.0f};
    rt->pivot = {0.0f, 0.0f};
    rt->anchoredPosition = {};
    rt->sizeDelta = {root.width, root.height};
    rt->Layout(root);
}

std::vector<Canvas*> Canvas::AllInDrawOrder() {
    std::vector<Canvas*> out;
    World* w = World::TryCurrent();
    if (!w) return out;
    for (Canvas* c : w->FindComponents<Canvas>()) {
        // Nested canvases draw with their root.
        if (c->IsActiveAndEnabled() && !(c->GetGameObject().Parent() && Of(*c->GetGameObject().Parent()))) out.push_back(c);
    }
    // The sort must be stable, so that canvases of equal sortingOrder keep the order in which they
    // were found.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : AllInDrawOrder()) c->RebuildLayout();
}

Canvas* Canvas::Of(const GameObject& object) {
    for (const GameObject* g = &object; g; g = g->Parent()) {
        if (auto* c = g->GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

// Blending the logs makes doubling and halving weigh the same. With a 1280x720 reference, a
// 2560x720 screen and a match of 0.5, the logs are 1 and 0, the blend is 0.5 and the factor about
// 1.41.
float CanvasScaler::FactorFor(int screenWidth, int screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const float lw = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float lh = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::pow(2.0f, lw + (lh - lw) * m);
}

namespace {

// Calls f on every enabled group from the object up, stopping after one that ignores its
// parents or when f returns false.
template <class F>
void ForGroups(const GameObject& object, F&& f) {
    for (const GameObject* g = &object; g; g = g->Parent()) {
        // A disabled group is passed over entirely, so its ignoreParentGroups does not end the
        // walk either.
        if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->Enabled()) {
            if (!f(*cg) || cg->ignoreParentGroups) return;
        }
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float a = 1.0f;
    ForGroups(object, [&](const CanvasGroup& cg) {
        a *= cg.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::Interactable(const GameObject& object) {
    bool yes = true;
    // The assignment is also the return value: the first group that says false ends the walk, and
    // its answer stands.
    ForGroups(object, [&](const CanvasGroup& cg) { return yes = cg.interactable; });
    return yes;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& object) {
    bool yes = true;
    ForGroups(object, [&](const CanvasGroup& cg) { return yes = cg.blocksRaycasts; });
    return yes;
}

}  // namespace engine
