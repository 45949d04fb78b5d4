#include "app/view/WindowFit.h"

#include "core/utils/UtilsCollections.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "ui/framework/UIRoot.h"
#include "ui/hud/BattleHud.h"

namespace app {

WindowFit::WindowFit(int width, int height) : openedWidth_(width), openedHeight_(height), width_(width), height_(height) {}

float WindowFit::MasterMatchFor(int width, int height) {
    if (2 * width <= 3 * height || core::Utils::IsPad()) return 0.0f;
    return ui::UIRoot::kStoredMatch;
}

bool WindowFit::Follow(engine::World& world, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    const bool changed = width != width_ || height != height_;
    if (!changed && width == openedWidth_ && height == openedHeight_) return false;
    const auto pinnedTo = [](const engine::Canvas& c, int w, int h) { return c.pixelWidth == w && c.pixelHeight == h; };
    // A canvas pinned to another size (one drawn into a picture) keeps it.
    for (engine::Canvas* canvas : world.FindComponents<engine::Canvas>(true)) {
        if (pinnedTo(*canvas, width, height)) continue;
        if (!pinnedTo(*canvas, width_, height_) && !pinnedTo(*canvas, openedWidth_, openedHeight_)) continue;
        canvas->pixelWidth = width;
        canvas->pixelHeight = height;
        ui::MatchScreenCanvas(canvas->GetGameObject());
        canvas->RebuildLayout();
    }
    if (!changed) return false;
    width_ = width;
    height_ = height;
    engine::Camera::SetScreenSize(width, height);
    if (ui::UIRoot* root = ui::UIRoot::Find()) {
        if (auto* scaler = root->GetGameObject().GetComponent<engine::CanvasScaler>()) scaler->matchWidthOrHeight = MasterMatchFor(width, height);
    }
    // The adventure map's canvas and the scene's game canvas follow the screen by themselves; their
    // panels chose their match for the shape the window had.
    for (const char* name : {"BigMapCanvas(Clone)", "GameCanvas(Clone)"}) {
        if (engine::GameObject* canvas = world.Find(name)) ui::MatchScreenCanvas(*canvas);
    }
    engine::Canvas::ForceUpdateCanvases();
    return true;
}

}  // namespace app
