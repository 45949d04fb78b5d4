/*
 * Looks up two mask images by child name, then on each refresh copies each fill function's value
 * into its image and shows or hides the image's object to match.
 */
#include "ui/hud/UIButtonMask.h"

#include "platform/engine/GameObject.h"

namespace ui {

void UIButtonMask::FindMasks() {
    // Set before the lookups, so a child that is absent is not searched for again on every
    // refresh.
    found_ = true;
    if (engine::GameObject* m = GetGameObject().Find("Mask")) maskImage_ = m->GetComponent<engine::Image>();
    if (engine::GameObject* m = GetGameObject().Find("NewMask")) newmaskImage_ = m->GetComponent<engine::Image>();
}

void UIButtonMask::Start() { FindMasks(); }

void UIButtonMask::Refresh() {
    if (!found_) FindMasks();
    const auto apply = [](const std::function<float()>& fill, engine::Image* image) {
        if (!fill || image == nullptr) return;
        const float v = fill();
        image->fillAmount = v;
        if (image->GetGameObject().ActiveSelf() != (v != 0.0f)) image->GetGameObject().SetActive(v != 0.0f);
    };
    apply(getMaskFillAmount, maskImage_.Get());
    apply(getnewMaskFillAmount, newmaskImage_.Get());
}

}  // namespace ui
