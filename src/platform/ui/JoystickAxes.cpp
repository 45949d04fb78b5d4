/*
 * Checks the name before searching, so an unknown axis costs no lookup, then returns the first
 * enabled joystick's value, even when that stick rests at 0.
 */
#include "platform/ui/JoystickAxes.h"

#include "platform/engine/World.h"
#include "platform/ui/Joystick.h"

namespace engine {

float GetJoystickAxis(const World& world, std::string_view axisName) {
    const bool horizontal = axisName == "Horizontal";
    if (!horizontal && axisName != "Vertical") return 0.0f;
    for (const Joystick* stick : world.FindComponents<Joystick>()) {
        if (!stick->IsActiveAndEnabled()) continue;
        return horizontal ? stick->Horizontal() : stick->Vertical();
    }
    return 0.0f;
}

}  // namespace engine
