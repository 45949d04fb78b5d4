#pragma once
// The looks of weapons, bullets, traps and map triggers, read from one JSON asset
// ("Assets.Resources.View.ObjectLooks.json"; docs/content.md): the render template each gets on
// a peer that draws (its sprite objects and its render controller), the animator controllers
// of chests, gates and traps, and the controllers panels load by asset path. A headless peer
// never installs the hooks.

#include <functional>
#include <memory>
#include <string>

#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace view {

class IHandTweens;

class ObjectLooks {
public:
    // Reads the asset's text; std::invalid_argument (or the JSON error) naming the fault. Its
    // named controllers are registered with the view's assets.
    static void Load(const std::string& json);
    static void Clear();
    // The classes and the creation hooks of weapons, bullets, traps and triggers, and the
    // hammer heroes' hand sequences over the hands' tween sequences.
    static void Install();
    // A hand's sequence: the tween sequence on the hand object; none without one.
    static std::unique_ptr<IHandTweens> HandTweensOf(engine::GameObject& hand);
    static void Uninstall();
    // Which objects get a look (all when empty): one process may hold a peer that draws beside
    // one that does not.
    static inline std::function<bool(engine::GameObject&)> dressFilter;
    // The objects of the world that carry a look made here (the client draws no placeholder
    // for them).
    [[nodiscard]] static std::vector<const engine::GameObject*> DressedObjects(const engine::World& world);
};

// Registers the weapon, bullet, trap and trigger view classes for template files.
void RegisterObjectRenderClasses();

}  // namespace view
