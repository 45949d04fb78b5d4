#pragma once
// A mask material on an image that follows a target widget: the image's sprite rectangle and
// the mask texture's zoom are written once, then each SetMaskPos moves the mask's offset so the
// mask texture's centre sits on the target. Only the values the mask shader reads are fixed:
// "_Rect", "OffsetUV_ZoomX_1", "OffsetUV_ZoomY_1", "OffsetUV_X_1" and "OffsetUV_Y_1".

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/Material.h"

namespace engine {
class Canvas;
}

namespace ui {

class SpriteMaskMatForUGUI : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<SpriteMaskMatForUGUI>&) {}
    // Once. Needs an image with a sprite and a material holding the mask texture "_NewTex_1" on a
    // canvas; otherwise std::runtime_error naming what is missing.
    void Init();
    // The target must be a widget on a canvas (std::invalid_argument).
    void SetMaskPos(const engine::GameObject& targetObj);

    [[nodiscard]] engine::Vector2 halfMaskTexSizeDivCanvasSizeDelta() const { return half_; }

private:
    std::shared_ptr<engine::Material> mat_;
    engine::Vector2 half_{};
    engine::Vector2 canvasSize_{};
    engine::Ref<engine::Canvas> parentCanvas_;
    bool isInit_ = false;
};

}  // namespace ui
