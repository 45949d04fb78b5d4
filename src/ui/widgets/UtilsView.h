#pragma once
// The view members of Utils: greying, dimming and restoring widgets and sprites, colours from
// integers, UI rectangles and the conversions between screen, canvas and world positions,
// animator clip timing, the follow camera, a sprite's texture rectangle for its material, the
// skill hit-centre follower, skill warning markers and a scroll view that sleeps while its popup
// animates. Main thread; nothing here touches a simulated value.
//
// UI positions are the stand-in's: a rectangle's world position is its pivot point in canvas
// units (RectTransform::Position), and a canvas draws on the screen without a camera.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace engine {
class Animator;
class Button;
class Canvas;
class Graphic;
class PopupElement;
class RectTransform;
class ScrollRect;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace ui {

// The shared materials the helpers hand out: the global scene data's "UIGreyMaterial" and the
// resource manager's outlined-text, grey-sprite and default-sprite materials.
struct ViewMaterials {
    static inline std::shared_ptr<engine::Material> uiGreyMaterial = [] {
        auto m = std::make_shared<engine::Material>("UI/Grey");
        m->SetFloat("_Grey", 1.0f);
        return m;
    }();
    static inline std::shared_ptr<engine::Material> uiOutLineExMaterial = std::make_shared<engine::Material>("UI/OutlineEx");
    static inline std::shared_ptr<engine::Material> imageGreyMaterial = std::make_shared<engine::Material>("Sprites/Grey");
    static inline std::shared_ptr<engine::Material> defaultSpritesMaterial = std::make_shared<engine::Material>("Sprites/Default");
};

// The outline effect of UI texts; only its presence is read.
class OutlineEx final : public engine::Component {};

}  // namespace ui

namespace core::Utils {

// ---- greying and dimming (graphics on active objects of the subtree; inactive ones are left) ----
void SetUIGrey(engine::GameObject& obj);
void SetUIGrey(engine::GameObject& obj, const std::function<bool(const engine::Graphic&)>& accept);
void SetUIGreySingle(engine::GameObject& obj);
void SetUINormal(engine::GameObject& obj);
void SetUINormalSingle(engine::GameObject& obj);
void SetUIGreyBtn(engine::Button& button, bool canClick);
void SetUINormalBtn(engine::Button& button);
void SetDark(engine::GameObject& obj);  // texts alpha 0.5, other graphics 0.3
void SetDarkAuto(engine::GameObject& obj, float alpha);
void SetDarkNormal(engine::GameObject& obj);
void SetGrey(engine::GameObject& obj);
void SetNormal(engine::GameObject& obj);
void SetRendererMat(engine::GameObject& obj, const std::shared_ptr<engine::Material>& material);

// ---- colours ----
engine::Color Int2Color(int value);  // 0xRRGGBB: the first six digits of the upper-case hex text
engine::Color RGBAInt2Color(int r, int g, int b, int a);
engine::Color GetOpenTreasureColor(int treasureColor);

// ---- rectangles and positions ----
void SetSizeDeltaX(engine::RectTransform& rect, float x);
void SetSizeDeltaY(engine::RectTransform& rect, float y);
engine::Vector2 GetRectTransformTrueSize(const engine::RectTransform& rect);
engine::Vector2 GetRectTransformCenter(const engine::RectTransform& rect, engine::Vector2 pos, engine::Vector2 size);
engine::Vector2 GetUIWorldPos(const engine::RectTransform& rect, engine::Vector2 worldSize);
engine::Vector2 GetUISizeToWorldSize(const engine::Transform& transform, engine::Vector2 size);
engine::Vector2 GetUISizeToScreenPosLength(const engine::Canvas& canvas, engine::Vector2 size);
engine::Vector2 GetScreenPosToCanvasWorldPos(const engine::Canvas& canvas, engine::Vector2 screenPosition);
engine::Vector2 GetRectTransformScreenPosition(const engine::RectTransform& rect);
engine::Vector2 GetObjectScreenPosition(const engine::GameObject& obj);
engine::Canvas* GetRootCanvas(const engine::Transform& transform);
// Places rect at a position of a 1280 x 720 design, origin top left, y down.
void AxurePosToWorldPos(const engine::RectTransform& canvasRect, engine::RectTransform& rect, engine::Vector2 designPos);

// ---- scene objects, animation, camera and input ----
bool SetAnimatorClipPlayTime(engine::Animator& animator, const std::string& speedParam, float time, const std::string& clipName);
float GetAnimatorClipPlayTime(const engine::Animator& animator, const std::string& clipName, int layer);
template <class T>
bool VessaObjEqualNull(const engine::Ref<T>& obj) {
    return !obj;
}
engine::GameObject* GetWarningObj(int effectType);
int PosHeight(engine::Vector2 position);  // the sorting layer id of "Default"
std::shared_ptr<const engine::Sprite> SetMaterialRectParam(engine::SpriteRenderer& renderer);
void SetCamrigFollow(engine::Transform& target, float orthographicSize, bool dontForceSetCenter);
void SetCamrigFramingDontForceSetCenter(bool value);
void SetScrollRectInUIElement(engine::PopupElement& element, engine::ScrollRect& scroll);
bool IsTouchBegan();
void FindAndDestroyImmediate(const std::string& name);

}  // namespace core::Utils
