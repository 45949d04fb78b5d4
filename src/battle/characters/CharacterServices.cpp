/*
 * Keeps one pointer to the installed services: Set stores it and Get reads it afresh on each call,
 * falling back to a static default object while the pointer is null.
 */
#include "battle/characters/CharacterServices.h"

#include "battle/characters/HolderPlacement.h"

namespace battle {

namespace {
CharacterServices*& Installed() {
    static CharacterServices* services = nullptr;
    return services;
}
}  // namespace

CharacterServices& CharacterServices::Get() {
    static CharacterServices defaults;
    CharacterServices* s = Installed();
    return s ? *s : defaults;
}

void CharacterServices::Set(CharacterServices* services) { Installed() = services; }

void CharacterServices::UpdatePathFinderGraph(PropertyHolder& holder, bool walkable) {
    HolderPlacement::UpdatePathFinderGraph(holder, walkable);
}

}  // namespace battle
