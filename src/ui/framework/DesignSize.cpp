#include "ui/framework/DesignSize.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace ui {

engine::CanvasScaler& UseDesignSize(engine::GameObject& canvasObject) {
    auto* scaler = canvasObject.GetComponent<engine::CanvasScaler>();
    if (scaler == nullptr) scaler = &canvasObject.AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {static_cast<float>(kDesignWidth), static_cast<float>(kDesignHeight)};
    // The factor holds from now on, not from the canvas's first layout: a popup placed in the
    // frame its root was made converts through it at once.
    if (auto* canvas = canvasObject.GetComponent<engine::Canvas>()) canvas->RebuildLayout();
    return *scaler;
}

}  // namespace ui
