#pragma once
// The joystick package's axes by name, as input code reads them: "Horizontal" and "Vertical" are
// the input of the first active on-screen joystick in the world (hierarchy order); without one,
// and for any other name, the axis reads 0.

#include <string_view>

namespace engine {

class World;

[[nodiscard]] float GetJoystickAxis(const World& world, std::string_view axisName);

}  // namespace engine
