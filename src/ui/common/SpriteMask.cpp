/*
 * Places a mask texture over a target widget by writing material parameters. The first positioning
 * call runs the one-time setup, which checks the image, material and canvas, then stores the
 * canvas size and the mask's half size as a fraction of it. Later calls reuse those stored values
 * and rewrite only the two offsets.
 */
#include "ui/common/SpriteMask.h"

#include <stdexcept>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace ui {

void SpriteMaskMatForUGUI::Init() {
    // The flag is set at the very end, so a setup that threw is tried again on the next call.
    if (isInit_) return;
    const std::string who = "SpriteMaskMatForUGUI " + GetGameObject().Name();
    auto* image = GetGameObject().GetComponent<engine::Image>();
    if (image == nullptr || image->sprite == nullptr || image->sprite->GetTexture() == nullptr) {
        throw std::runtime_error(who + ": needs an image with a sprite");
    }
    if (image->material == nullptr || image->material->GetTexture("_NewTex_1") == nullptr) {
        throw std::runtime_error(who + ": needs a material with the mask texture \"_NewTex_1\"");
    }
    engine::Canvas* canvas = engine::Canvas::Of(GetGameObject());
    if (canvas == nullptr) throw std::runtime_error(who + ": is on no canvas");
    parentCanvas_ = canvas;
    mat_ = image->material;
    // The sprite's rectangle in texture coordinates (y up from the bottom row).
    const engine::Texture& tex = *image->sprite->GetTexture();
    // The rectangle's y counts down from the top, hence the flip. In a 100x200 texture, x 10, y
    // 20, width 30, height 40 gives left 0.1, bottom 0.7, right 0.4, top 0.9.
    const engine::RectInt r = image->sprite->Rect();
    const float tw = static_cast<float>(tex.Width());
    const float th = static_cast<float>(tex.Height());
    mat_->SetVector("_Rect", {static_cast<float>(r.x) / tw, static_cast<float>(tex.Height() - r.y - r.height) / th,
                              static_cast<float>(r.x + r.width) / tw, static_cast<float>(tex.Height() - r.y) / th});
    const engine::Texture& mask = *mat_->GetTexture("_NewTex_1");
    const engine::Vector2 m{static_cast<float>(mask.Width()), static_cast<float>(mask.Height())};
    const engine::Rect root = canvas->RootRect();
    canvasSize_ = {root.width, root.height};
    // A canvas 1920 wide with a mask 480 wide gives a zoom of 4 and a half size of 0.125.
    mat_->SetFloat("OffsetUV_ZoomX_1", canvasSize_.x / m.x);
    mat_->SetFloat("OffsetUV_ZoomY_1", canvasSize_.y / m.y);
    half_ = {m.x * 0.5f / canvasSize_.x, m.y * 0.5f / canvasSize_.y};
    isInit_ = true;
}

void SpriteMaskMatForUGUI::SetMaskPos(const engine::GameObject& targetObj) {
    Init();
    engine::Canvas* targetCanvas = engine::Canvas::Of(targetObj);
    auto* rect = targetObj.GetComponent<engine::RectTransform>();
    if (targetCanvas == nullptr || rect == nullptr) {
        throw std::invalid_argument("SpriteMaskMatForUGUI: the target " + targetObj.Name() + " is no widget on a canvas");
    }
    // The target may sit on another canvas, so its position goes through screen space into this
    // image's canvas. With the widths above, x 960 gives an offset of 0.125 - 0.5 = -0.375.
    const engine::Vector2 p = parentCanvas_->ScreenToCanvas(targetCanvas->CanvasToScreen(rect->Position()));
    mat_->SetFloat("OffsetUV_X_1", half_.x - p.x / canvasSize_.x);
    mat_->SetFloat("OffsetUV_Y_1", half_.y - p.y / canvasSize_.y);
}

}  // namespace ui
