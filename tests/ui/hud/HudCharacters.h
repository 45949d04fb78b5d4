#pragma once
// Characters for the HUD tests: a scene object with a property holder and a health, registered
// under its index, announced on the bus as the battle does, and destroyed again.

#include <memory>
#include <string>
#include <utility>

#include "battle/characters/CharacterHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "config/tables/PropertyConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace ui::test {

struct HudCharacter {
    battle::PropertyHolder* holder = nullptr;
    battle::CharacterHealth* health = nullptr;
};

// row: the character's config row (a boss's has character type 2), or none.
inline HudCharacter MakeHudCharacter(engine::World& world, int index, int hp, int shield, bool local = false,
                                     std::shared_ptr<const config::PropertyConfigRow> row = nullptr) {
    engine::GameObject& o = world.CreateObject("Character" + std::to_string(index));
    HudCharacter c;
    c.holder = &o.AddComponent<battle::PropertyHolder>();
    c.health = &o.AddComponent<battle::CharacterHealth>();
    c.health->maxHP = hp;
    c.health->SetCurHP(hp);
    c.health->maxShield = shield;
    c.health->SetCurShield(shield);
    c.holder->index = index;
    c.holder->isLocalPlayerHolder = local;
    c.holder->propertyConfigRow = std::move(row);
    battle::PropertyManager::Instance().Register(index, *c.holder);
    core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnCharacterCreate, c.holder);
    return c;
}

// Health or shield changed: what the health raises after a hit or a heal.
inline void RaiseStateChange(const HudCharacter& c) {
    for (auto& f : c.health->onStateChange) f();
}

}  // namespace ui::test
