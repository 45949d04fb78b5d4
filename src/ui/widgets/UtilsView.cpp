/*
 * Free functions that act on objects passed in or looked up in the current world; the state they
 * share is the set of materials in ViewMaterials. Greying and restoring only swap which shared
 * material an object points to, and dimming only changes alpha; the subtree versions all walk
 * through ForActive. The position helpers convert by way of a rectangle's pivot, its canvas and
 * the screen size. Clip timing rests on FindClip, and both camera functions get their rig from
 * FollowRig.
 */
#include "ui/widgets/UtilsView.h"

#include <cstdio>
#include <set>

#include "platform/engine/GameObject.h"
#include "platform/render/SpriteMaterialRect.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRig.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RecyclingList.h"
#include "platform/ui/StaggeredGridView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "startup/resources/GameResourceManager.h"

namespace core::Utils {
namespace {

using ui::ViewMaterials;

// Components of T on the object itself (shown or not: a button greyed while hidden shows grey)
// and on its active descendants (an inactive descendant and its subtree are left alone).
template <class T, class F>
void ForActive(engine::GameObject& obj, F&& f) {
    for (T* c : obj.GetComponents<T>()) f(*c);
    for (std::size_t i = 0; i < obj.ChildCount(); ++i) {
        // Only the child's own flag is tested, since the recursion never gets below an inactive
        // parent. The root's flag is not tested at all.
        if (obj.Child(i).ActiveSelf()) ForActive<T>(obj.Child(i), f);
    }
}

bool HasOutline(const engine::Graphic& g) { return g.GetComponent<ui::OutlineEx>() != nullptr; }

// Null for a graphic without the outline component, which leaves it with no material assigned.
std::shared_ptr<engine::Material> NormalMaterial(const engine::Graphic& g) {
    return HasOutline(g) ? ViewMaterials::uiOutLineExMaterial : nullptr;
}

void SetAlpha(engine::GameObject& obj, const std::function<float(const engine::Graphic&)>& alpha) {
    ForActive<engine::Graphic>(obj, [&](engine::Graphic& g) { g.color.a = alpha(g); });
}

engine::RectTransform& CanvasRectOf(const engine::Canvas& canvas) {
    auto* rt = canvas.GetComponent<engine::RectTransform>();
    // The callers divide by or scale with this rectangle, so a canvas without one is reported by
    // name instead of being dereferenced.
    if (rt == nullptr) throw std::invalid_argument("canvas " + canvas.GetGameObject().Name() + " has no rectangle");
    return *rt;
}

engine::CameraRig* FollowRig() {
    // When an object of this name exists but carries no rig, the result is null; the main camera
    // is tried only when the object is not found.
    if (engine::GameObject* go = engine::World::Current().Find("PlayerFollowCM vcam")) return go->GetComponent<engine::CameraRig>();
    // A scene without its own follow camera: the main camera's rig is the one that follows.
    engine::Camera* main = engine::Camera::Main();
    return main != nullptr ? main->GetComponent<engine::CameraRig>() : nullptr;
}

}  // namespace

void SetUIGrey(engine::GameObject& obj) { SetUIGrey(obj, [](const engine::Graphic&) { return true; }); }

void SetUIGrey(engine::GameObject& obj, const std::function<bool(const engine::Graphic&)>& accept) {
    ForActive<engine::Graphic>(obj, [&](engine::Graphic& g) {
        // Refused graphics keep the material they have, and the walk still goes on to their
        // children.
        if (accept(g)) g.material = ViewMaterials::uiGreyMaterial;
    });
}

void SetUIGreySingle(engine::GameObject& obj) {
    for (engine::Graphic* g : obj.GetComponents<engine::Graphic>()) g->material = ViewMaterials::uiGreyMaterial;
}

void SetUINormal(engine::GameObject& obj) {
    // The material from before the greying is not remembered: it is chosen anew from the presence
    // of the outline component, so a special material does not come back this way.
    ForActive<engine::Graphic>(obj, [](engine::Graphic& g) { g.material = NormalMaterial(g); });
}

void SetUINormalSingle(engine::GameObject& obj) {
    for (engine::Graphic* g : obj.GetComponents<engine::Graphic>()) g->material = NormalMaterial(*g);
}

// Texts get the outline material rather than the grey one, whether or not they carry the outline
// component. The look and the clicking are separate: with canClick true the button is grey but
// still reacts.
void SetUIGreyBtn(engine::Button& button, bool canClick) {
    ForActive<engine::Graphic>(button.GetGameObject(), [](engine::Graphic& g) {
        g.material = g.GetComponent<engine::Text>() != nullptr ? ViewMaterials::uiOutLineExMaterial : ViewMaterials::uiGreyMaterial;
    });
    button.interactable = canClick;
    button.colorMultiplier = 5.0f;
}

void SetUINormalBtn(engine::Button& button) {
    SetUINormalSingle(button.GetGameObject());
    // Undoes the two button values that SetUIGreyBtn sets, whatever they were before it.
    button.interactable = true;
    button.colorMultiplier = 1.0f;
}

void SetDark(engine::GameObject& obj) {
    SetAlpha(obj, [](const engine::Graphic& g) { return dynamic_cast<const engine::Text*>(&g) != nullptr ? 0.5f : 0.3f; });
}

void SetDarkAuto(engine::GameObject& obj, float alpha) {
    // Red, green and blue stay untouched, so dimming and greying can be combined and undone
    // independently.
    SetAlpha(obj, [alpha](const engine::Graphic&) { return alpha; });
}

// Alpha becomes 1 on each graphic reached, not the value it had before dimming.
void SetDarkNormal(engine::GameObject& obj) { SetDarkAuto(obj, 1.0f); }

void SetGrey(engine::GameObject& obj) { SetRendererMat(obj, ViewMaterials::imageGreyMaterial); }

void SetNormal(engine::GameObject& obj) { SetRendererMat(obj, ViewMaterials::defaultSpritesMaterial); }

void SetRendererMat(engine::GameObject& obj, const std::shared_ptr<engine::Material>& material) {
    // Works on renderers, not on UI graphics, so SetGrey and SetNormal suit sprites in the scene
    // while SetUIGrey and SetUINormal suit widgets.
    ForActive<engine::Renderer>(obj, [&](engine::Renderer& r) { r.sharedMaterial = material; });
}

engine::Color Int2Color(int value) {
    char hex[16];
    // Padding to six digits keeps the pairs in place for small values: 0x0000FF must read 00, 00,
    // FF. 0xFF8000 gives 1, about 0.502 and 0. A value with more digits loses its last ones, so
    // 0x12345678 reads as 12, 34, 56.
    std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(value));
    const auto byte = [&](int at) { return static_cast<float>(std::stoi(std::string(hex + at, 2), nullptr, 16)) / 255.0f; };
    return {byte(0), byte(2), byte(4), 1.0f};
}

engine::Color RGBAInt2Color(int r, int g, int b, int a) {
    // Channels are expected in 0 .. 255; nothing is clamped here.
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

engine::Color GetOpenTreasureColor(int treasureColor) {
    switch (treasureColor) {
        case 0: return RGBAInt2Color(67, 207, 255, 255);
        case 1: return RGBAInt2Color(254, 93, 255, 255);
        // Any value other than 0 and 1 gets this colour, negative ones included.
        default: return RGBAInt2Color(247, 195, 35, 255);
    }
}

void SetSizeDeltaX(engine::RectTransform& rect, float x) { rect.sizeDelta.x = x; }
void SetSizeDeltaY(engine::RectTransform& rect, float y) { rect.sizeDelta.y = y; }

engine::Vector2 GetRectTransformTrueSize(const engine::RectTransform& rect) {
    // The laid-out rectangle already carries the local scale.
    const engine::Vector2 s = rect.Size();
    // A mirrored rectangle has a negative scale, hence the absolute values.
    return {std::abs(s.x), std::abs(s.y)};
}

engine::Vector2 GetRectTransformCenter(const engine::RectTransform& rect, engine::Vector2 pos, engine::Vector2 size) {
    // Moves from the pivot point to the middle. With pivot (0, 1), pos (100, 200) and size (40,
    // 20) the centre is (120, 190); a pivot of (0.5, 0.5) returns pos itself.
    return {pos.x + size.x * (0.5f - rect.pivot.x), pos.y + size.y * (0.5f - rect.pivot.y)};
}

engine::Vector2 GetUIWorldPos(const engine::RectTransform& rect, engine::Vector2 worldSize) {
    const engine::Vector2 p = rect.Position();
    // The same shift as GetRectTransformCenter, starting from the rectangle's own position, so
    // worldSize must be in the units of that position.
    return {p.x + worldSize.x * (0.5f - rect.pivot.x), p.y + (0.5f - rect.pivot.y) * worldSize.y};
}

engine::Vector2 GetUISizeToWorldSize(const engine::Transform& transform, engine::Vector2 size) {
    // The lossy scale includes the scales of the parents, not just the object's own.
    const engine::Vector3 s = transform.LossyScale();
    return {size.x * s.x, size.y * s.y};
}

engine::Vector2 GetUISizeToScreenPosLength(const engine::Canvas& canvas, engine::Vector2 size) {
    const engine::Vector2 c = CanvasRectOf(canvas).Size();
    if (c.x == 0.0f || c.y == 0.0f) return {};
    // The size is taken as a share of the canvas and applied to the screen: 128 on a canvas 1280
    // wide is a tenth, which makes 192 on a screen 1920 wide. An empty canvas returns zero above
    // to avoid the division.
    return {size.x / c.x * static_cast<float>(canvas.ScreenWidth()), size.y / c.y * static_cast<float>(canvas.ScreenHeight())};
}

engine::Vector2 GetScreenPosToCanvasWorldPos(const engine::Canvas& canvas, engine::Vector2 screenPosition) {
    const engine::RectTransform& rt = CanvasRectOf(canvas);
    const engine::Vector3 scale = rt.GetTransform().LocalScale();
    const engine::Vector2 s{rt.Size().x * scale.x, rt.Size().y * scale.y};
    const engine::Vector2 centre = rt.CanvasRect().Center();  // where the canvas is, as its own position
    const float w = static_cast<float>(canvas.ScreenWidth());
    const float h = static_cast<float>(canvas.ScreenHeight());
    if (w <= 0.0f || h <= 0.0f) return centre;
    // The screen point becomes a fraction of the screen, measured from the canvas's lower left
    // corner. With centre x 640, canvas width 1280 and screen width 1920, a screen x of 480 is a
    // quarter of the way and gives 320.
    return {centre.x - s.x / 2 + s.x * (screenPosition.x / w), centre.y - s.y / 2 + s.y * (screenPosition.y / h)};
}

engine::Vector2 GetRectTransformScreenPosition(const engine::RectTransform& rect) {
    // No canvas here has a world camera: its position is its screen point through the scale.
    for (const engine::GameObject* g = &rect.GetGameObject(); g != nullptr; g = g->Parent()) {
        if (g->GetComponent<engine::CanvasScaler>() != nullptr) {
            if (const auto* canvas = g->GetComponent<engine::Canvas>()) return canvas->CanvasToScreen(rect.Position());
            // The nearest object with a scaler decides: if it has no canvas, the search ends and
            // the plain position is returned.
            break;
        }
    }
    return rect.Position();
}

engine::Vector2 GetObjectScreenPosition(const engine::GameObject& obj) {
    // UI objects go through their canvas, others through the main camera; without a main camera
    // the world x and y are returned unconverted.
    if (const auto* rt = obj.GetComponent<engine::RectTransform>()) return GetRectTransformScreenPosition(*rt);
    const engine::Vector3 p = obj.GetTransform().Position();
    if (engine::Camera* cam = engine::Camera::Main()) {
        const engine::Vector3 s = cam->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    return {p.x, p.y};
}

engine::Canvas* GetRootCanvas(const engine::Transform& transform) {
    engine::Canvas* root = nullptr;
    for (const engine::GameObject* g = &transform.GetGameObject(); g != nullptr; g = g->Parent()) {
        // Each canvas found higher up replaces the one before, so the outermost wins. The object
        // itself counts too, and null means there is no canvas above it.
        if (auto* c = g->GetComponent<engine::Canvas>()) root = c;
    }
    return root;
}

void AxurePosToWorldPos(const engine::RectTransform& canvasRect, engine::RectTransform& rect, engine::Vector2 designPos) {
    const engine::Vector2 size = rect.Size();
    // designPos is the rectangle's top left corner; this finds its pivot in the design. As y runs
    // down there, the pivot's height is measured from the top, hence 1 - pivot.y.
    const engine::Vector2 q{designPos.x + rect.pivot.x * size.x, designPos.y + (1.0f - rect.pivot.y) * size.y};
    const engine::Vector2 v{640.0f - q.x, q.y - 360.0f};
    const engine::Vector3 scale = canvasRect.GetTransform().LocalScale();
    const engine::Vector2 c = canvasRect.CanvasRect().Center();  // the canvas's own position: its centre
    // Both signs of v are turned here, which also flips y to point up. For designPos (0, 0), size
    // 100 x 40, pivot (0.5, 0.5), scale 1 and canvas centre (640, 360): q is (50, 20), v is (590,
    // -340) and the position is (50, 700).
    rect.SetPosition({c.x - v.x * scale.x, c.y - v.y * scale.y});
}

namespace {
std::shared_ptr<const engine::AnimationClip> FindClip(const engine::Animator& animator, const std::string& clipName) {
    const auto& controller = animator.Controller();
    if (!controller) return nullptr;
    for (const auto& layer : controller->layers) {
        for (const auto& state : layer.states) {
            if (!state.clip) continue;
            // An empty name takes the first state that has a clip, in layer order; a repeated name
            // likewise gives its first match.
            if (clipName.empty() || state.clip->name == clipName) return state.clip;
        }
    }
    return nullptr;
}
}  // namespace

bool SetAnimatorClipPlayTime(engine::Animator& animator, const std::string& speedParam, float time, const std::string& clipName) {
    const auto clip = FindClip(animator, clipName);
    if (!clip) return false;
    // Playing at length / time makes the clip last time seconds: a clip of 2 s with time 0.5 gets
    // speed 4. time must not be zero. Without a matching clip the parameter stays untouched.
    animator.SetFloat(speedParam, clip->length / time);
    return true;
}

// The layer argument is ignored and all layers are searched. The result is the clip's own length,
// without any speed set through SetAnimatorClipPlayTime, and 0 when there is no clip.
float GetAnimatorClipPlayTime(const engine::Animator& animator, const std::string& clipName, int) {
    const auto clip = FindClip(animator, clipName);
    return clip ? clip->length : 0.0f;
}

engine::GameObject* GetWarningObj(int effectType) {
    // Types 0 and 3 share the line marker, and every value outside 0 .. 3 falls to the sprite one.
    const char* path = effectType == 0 || effectType == 3
                           ? "Assets.Resources.Prefab.Battle.CommonEffect.WarningEffect.LineWarningEffect.prefab"
                       : effectType == 1 ? "Assets.Resources.Prefab.Battle.CommonEffect.WarningEffect.RectWarningEffect.prefab"
                       : effectType == 2 ? "Assets.Resources.Prefab.Battle.CommonEffect.WarningEffect.CircleWarningEffect.prefab"
                                         : "Assets.Resources.Prefab.Battle.CommonEffect.WarningEffect.SpriteTypeWarningEffect.prefab";
    return resources::GameResourceManager::Instance().LoadSyncAndInstantiate(path, {0.0f, 0.0f}, 0.0f,
                                                                             resources::GameObjectType::Normal);
}

// The position plays no part: every point gets the same layer.
int PosHeight(engine::Vector2) { return engine::SortingLayers::NameToId("Default"); }

std::shared_ptr<const engine::Sprite> SetMaterialRectParam(engine::SpriteRenderer& renderer) {
    return engine::PassSpriteRectToMaterial(renderer);
}

void SetCamrigFollow(engine::Transform& target, float orthographicSize, bool dontForceSetCenter) {
    engine::CameraRig* rig = FollowRig();
    if (rig == nullptr) return;
    // False leaves the flag as it was; only SetCamrigFramingDontForceSetCenter can clear it from
    // here.
    if (dontForceSetCenter) rig->dontForceToCenterWhenChangeOnce = true;
    rig->follow = &target;
    rig->lensOrthographicSize = orthographicSize;
}

void SetCamrigFramingDontForceSetCenter(bool value) {
    if (engine::CameraRig* rig = FollowRig()) rig->dontForceToCenterWhenChangeOnce = value;
}

void SetScrollRectInUIElement(engine::PopupElement& element, engine::ScrollRect& scroll) {
    // The callbacks outlive this call, so they hold references that are tested at each use instead
    // of plain pointers. The list and the grid are optional and are skipped when the scroll view
    // has none.
    engine::Ref<engine::ScrollRect> s(scroll);
    engine::Ref<engine::RecyclingList> list(scroll.GetComponent<engine::RecyclingList>());
    engine::Ref<engine::StaggeredGridView> grid(scroll.GetComponent<engine::StaggeredGridView>());
    engine::Ref<engine::PopupElement> e(element);
    const auto enable = [s, list, grid](bool on) {
        if (s) s->SetEnabled(on);
        if (list) list->SetEnabled(on);
        if (grid) grid->SetEnabled(on);
    };
    element.onShowFinished.Connect([enable] { enable(true); });
    element.onHideStarted.Connect([enable] { enable(false); });
    // The content goes back to its start only after the hide has finished, so the jump does not
    // show during the animation.
    element.onHideFinished.Connect([s, e] {
        if (s && s->content) s->content->anchoredPosition = {};
        if (e) e->GetTransform().SetLocalScale(engine::Vector3::One());
    });
    // The scroll view starts disabled and waits for the first onShowFinished.
    scroll.SetEnabled(false);
    scroll.scrollSensitivity = 10.0f;
}

bool IsTouchBegan() {
    for (const engine::Touch& t : engine::Input::Touches()) {
        // One new touch is enough, even while other fingers are already down.
        if (t.phase == engine::TouchPhase::Began) return true;
    }
    return false;
}

void FindAndDestroyImmediate(const std::string& name) {
    engine::World& world = engine::World::Current();
    // Removes the one object that Find returns; others of the same name stay, and an unknown name
    // does nothing.
    if (engine::GameObject* go = world.Find(name)) world.DestroyImmediate(*go);
}

}  // namespace core::Utils
