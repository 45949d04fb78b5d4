/*
 * Calls OnGUI on drawers in loaded scenes, kept scene last.
 */
#include "platform/gui/GuiPass.h"

#include "platform/engine/World.h"

namespace gui {

void RunGuiPass(engine::World& world) {
    for (IOnGUI* drawer : world.FindComponents<IOnGUI>()) {
        // Drawers that are not Behaviours skip this check and still draw.
        if (auto* b = dynamic_cast<engine::Behaviour*>(drawer); b && !b->IsActiveAndEnabled()) continue;
        drawer->OnGUI();
    }
}

}  // namespace gui
