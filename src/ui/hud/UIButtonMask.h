#pragma once
// A skill button's cool-down: the filled image "Mask" (and "NewMask", a combo's next-step window)
// under the button, each driven by a fill function read every rendered frame; a mask shows
// exactly while its fill is not 0.

#include <functional>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace ui {

class UIButtonMask : public engine::Behaviour {
public:
    std::function<float()> getMaskFillAmount;
    std::function<float()> getnewMaskFillAmount;

    [[nodiscard]] engine::Image* maskImage() const { return maskImage_.Get(); }
    [[nodiscard]] engine::Image* newmaskImage() const { return newmaskImage_.Get(); }
    // Finds the mask children now (Start does it too); a mask added before the first frame is seen.
    void FindMasks();
    // One frame's fills (Update runs it).
    void Refresh();

protected:
    void Start() override;
    void Update() override { Refresh(); }

private:
    engine::Ref<engine::Image> maskImage_;
    engine::Ref<engine::Image> newmaskImage_;
    bool found_ = false;
};

}  // namespace ui
