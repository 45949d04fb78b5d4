#pragma once
// The guide's dark overlay with cut-outs over target widgets and scene objects: one copy of the cut-out template
// per target, placed on the target's screen position in the overlay's canvas. The template's
// copies are kept for the next show; copies of a custom cut-out go on every hide.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace ui {

class UIRevertMask {
public:
    // Hides the cut-out template. The overlay must lie under a canvas (std::invalid_argument).
    UIRevertMask(engine::GameObject& maskedObj, engine::GameObject& maskObj);
    // Shows the overlay with a cut-out over every target (copies of otherMaskObj when given). A
    // scene object (no RectTransform) is placed where the main camera shows it; a widget that is
    // on no canvas throws std::invalid_argument before anything moves.
    void Show(const std::vector<engine::GameObject*>& targets, const engine::GameObject* otherMaskObj = nullptr);
    void Hide();

    [[nodiscard]] const std::vector<engine::Ref<engine::GameObject>>& cutOuts() const { return maskTraList_; }
    [[nodiscard]] const std::vector<engine::Ref<engine::GameObject>>& customCutOuts() const { return otherMaskObjList_; }

private:
    engine::GameObject& CopyUnderOverlayParent(const engine::GameObject& original);

    engine::Ref<engine::GameObject> maskedObj_, maskObj_;
    std::vector<engine::Ref<engine::GameObject>> maskTraList_;
    std::vector<engine::Ref<engine::GameObject>> otherMaskObjList_;
};

}  // namespace ui
