#pragma once
// Where the view takes sprites ("atlas/sprite") and animator controllers (by resource name) from.
// The installed source answers; without one the engine's sprite library and the controllers
// registered here answer. The UI's atlases install their own source once they exist.

#include <memory>
#include <string>

#include "platform/render/Animator.h"
#include "platform/render/Sprite.h"

namespace view {

class IViewAssets {
public:
    virtual ~IViewAssets() = default;
    // Null when unknown (the source logs it).
    virtual std::shared_ptr<const engine::Sprite> LoadSprite(const std::string& path) = 0;
    virtual std::shared_ptr<const engine::AnimatorController> LoadAnimatorController(const std::string& name) = 0;
};

class ViewAssets {
public:
    static IViewAssets& Get();
    // Null restores the default source.
    static void Install(IViewAssets* source);
    // Controllers of the default source, by resource name.
    static void RegisterController(const std::string& name, std::shared_ptr<const engine::AnimatorController> controller);
    static void ClearControllers();
};

}  // namespace view
