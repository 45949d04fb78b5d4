#pragma once
// The presentation's own event bus and hooks. Skill-container events reach render controllers
// here, never through the game's bus: simulated listeners (AI controllers) must hear exactly
// what every peer raises, whether it draws or not. A view error raised from inside the tick is
// logged and kept in the view.

#include <functional>
#include <memory>
#include <string>

#include "core/events/EventDispatcher.h"
#include "platform/engine/Math.h"
#include "platform/render/Material.h"

namespace engine {
class GameObject;
}

namespace view {

core::EventDispatcher& ViewBus();

// Connects the skill containers' view events to the bus (once per process; idempotent).
void ConnectSkillEvents();

// Runs `f`; an exception is logged with `what` and goes no further.
void Guarded(const char* what, const std::function<void()>& f);

struct RenderHooks {
    // Plays a one-shot sound by name (the client's audio); empty: no sound.
    static inline std::function<void(const std::string&)> playEffectSound;
    // Shows the effect of a hit taken or of a death where the character stands (the client's
    // pooled effects); empty: none.
    static inline std::function<void(const engine::Vector3&)> showHitEffect;
    static inline std::function<void(const engine::Vector3&)> showDeathEffect;
    // Sprite lighting: makes a character's light object (the lighting setup's template); empty
    // when sprite lighting is off, and characters then carry no light.
    static inline std::function<engine::GameObject*()> createPlayerLight;
};

// The shared materials of hit flashes and death.
struct ViewMaterials {
    static std::shared_ptr<engine::Material> Default();
    static std::shared_ptr<engine::Material> White();
    static std::shared_ptr<engine::Material> Grey();
    // Per renderer (it carries the sprite's rectangle).
    static std::shared_ptr<engine::Material> NewSuperArmor();
};

}  // namespace view
