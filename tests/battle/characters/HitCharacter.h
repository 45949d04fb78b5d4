#pragma once
// A character the area hits can find: a broadphase item's object with a property holder and
// 100 HP, registered under its index.
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "platform/engine/Engine.h"
#include "sim/broadphase/FastPhysicsItem.h"

namespace battle::test {

inline PropertyHolder& MakeHitCharacter(sim::FastPhysicsItem& item, int index) {
    engine::GameObject& o = item.GetGameObject();
    auto& holder = o.AddComponent<PropertyHolder>();
    auto& health = o.AddComponent<CharacterHealth>();
    health.maxHP = 100;
    health.SetCurHP(100);
    holder.index = index;
    item.customData = engine::Ref<engine::Object>(holder);
    PropertyManager::Instance().Register(index, holder);
    return holder;
}

}  // namespace battle::test
