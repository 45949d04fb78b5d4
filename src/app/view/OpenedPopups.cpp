/*
 * Holds popups caught mid-opening at full alpha and unit scale for the object's lifetime: the
 * constructor records each pose before overwriting it, and the destructor writes those records
 * back.
 */
#include "app/view/OpenedPopups.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"

namespace app {

// Popups that are hidden, no longer animating or without a CanvasGroup are left untouched.
OpenedPopups::OpenedPopups(engine::World& world) {
    for (engine::PopupElement* element : world.FindComponents<engine::PopupElement>()) {
        if (!element->IsVisible() || !element->IsAnimating()) continue;
        auto* group = element->GetComponent<engine::CanvasGroup>();
        if (group == nullptr) continue;
        engine::Transform& transform = element->GetTransform();
        poses_.push_back({group, group->alpha, &transform, transform.LocalScale()});
        group->alpha = 1.0f;
        transform.SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

// The poses hold raw pointers, so these popups must outlive this object.
OpenedPopups::~OpenedPopups() {
    for (const Pose& p : poses_) {
        p.group->alpha = p.alpha;
        p.transform->SetLocalScale(p.scale);
    }
}

}  // namespace app
