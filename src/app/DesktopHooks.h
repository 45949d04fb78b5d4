#pragma once
// What the panels ask of the desktop: every "open this address" and "copy this text" goes to the
// system shell, and a panel's "quit the game" asks the engine to quit, which ends the client's
// frame loop.

namespace engine {
class World;
}

namespace app {

void UseDesktopForPanels(engine::World& world);
void ClearDesktopHooks();

}  // namespace app
