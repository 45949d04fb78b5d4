/*
 * Darkens the screen with an overlay and puts one cut-out over each target. Show works in two
 * passes: it first turns the targets into screen positions, which can throw, and then hides the
 * last show, picks or copies the cut-outs and moves them into place. Screen coordinates are the
 * common ground, since a target may lie on another canvas or in the scene. Cut-outs and positions
 * are matched by index, so both lists keep the targets' order.
 */
#include "ui/common/RevertMask.h"

#include <stdexcept>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/widgets/UtilsView.h"

namespace ui {

namespace {

engine::Canvas& CanvasOf(const engine::GameObject& object, const char* what) {
    engine::Canvas* canvas = engine::Canvas::Of(object);
    if (canvas == nullptr || object.GetComponent<engine::RectTransform>() == nullptr) {
        throw std::invalid_argument(std::string("UIRevertMask: the ") + what + " " + object.Name() +
                                    " is no widget on a canvas");
    }
    return *canvas;
}

}  // namespace

UIRevertMask::UIRevertMask(engine::GameObject& maskedObj, engine::GameObject& maskObj)
    : maskedObj_(&maskedObj), maskObj_(&maskObj) {
    // Checked before the template is hidden, so a refused overlay leaves the template as it was.
    CanvasOf(maskedObj, "overlay");
    maskObj.SetActive(false);
}

engine::GameObject& UIRevertMask::CopyUnderOverlayParent(const engine::GameObject& original) {
    engine::GameObject& copy = maskedObj_->GetWorld().Instantiate(original, maskedObj_->Parent());
    copy.SetAsFirstSibling();
    return copy;
}

void UIRevertMask::Show(const std::vector<engine::GameObject*>& targets, const engine::GameObject* otherMaskObj) {
    std::vector<engine::Vector2> screen;
    for (engine::GameObject* target : targets) {
        if (target == nullptr) throw std::invalid_argument("UIRevertMask: a target is gone");
        if (target->GetComponent<engine::RectTransform>() == nullptr) {
            // A scene object: where the main camera shows it.
            screen.push_back(core::Utils::GetObjectScreenPosition(*target));
            continue;
        }
        const engine::Canvas& canvas = CanvasOf(*target, "target");
        screen.push_back(canvas.CanvasToScreen(target->GetComponent<engine::RectTransform>()->Position()));
    }
    // Clears the last show first: its custom copies are destroyed and the kept ones switched off,
    // so a shorter target list leaves no stale cut-out.
    Hide();
    maskedObj_->SetActive(true);
    std::vector<engine::GameObject*> shown;
    if (otherMaskObj == nullptr) {
        while (maskTraList_.size() < targets.size()) maskTraList_.emplace_back(&CopyUnderOverlayParent(*maskObj_));
        // Kept copies are reused by index: after a show of five targets, one of three turns on
        // copies 0 to 2, and 3 and 4 stay hidden.
        for (std::size_t i = 0; i < targets.size(); ++i) shown.push_back(maskTraList_[i].Get());
    } else {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            otherMaskObjList_.emplace_back(&CopyUnderOverlayParent(*otherMaskObj));
            shown.push_back(otherMaskObjList_.back().Get());
        }
    }
    for (engine::GameObject* cut : shown) cut->SetActive(true);
    engine::Canvas& canvas = CanvasOf(*maskedObj_, "overlay");
    canvas.RebuildLayout();  // new copies have no rectangle yet
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto* rect = shown[i]->GetComponent<engine::RectTransform>();
        if (rect != nullptr) rect->SetPosition(canvas.ScreenToCanvas(screen[i]));
    }
}

void UIRevertMask::Hide() {
    maskedObj_->SetActive(false);
    for (const auto& cut : maskTraList_) {
        if (cut) cut->SetActive(false);
    }
    for (const auto& copy : otherMaskObjList_) {
        if (copy) copy->GetWorld().Destroy(*copy);
    }
    otherMaskObjList_.clear();
}

}  // namespace ui
