#include "battle/characters/CharacterServices.h"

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

}  // namespace battle
