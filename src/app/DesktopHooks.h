#pragma once
// What the panels ask of the desktop: every "open this address" and "copy this text" goes to the
// system shell, and a panel's "quit the game" asks the engine to quit, which ends the client's
// frame loop.

namespace engine {
class HookScope;
class World;
}  // namespace engine

namespace app {

// Installs the panels' desktop hooks into `hooks`, for as long as it holds them.
void UseDesktopForPanels(engine::World& world, engine::HookScope& hooks);

}  // namespace app
