#pragma once
// Plays an effect sound from an animation event.

#include <string_view>

#include "platform/engine/Component.h"

namespace core {

class SoundAnimationEvent : public engine::Behaviour {
public:
    // AudioClipManager::PlayEffectSound(sound, false).
    void PlayEffectSound(std::string_view sound);
};

}  // namespace core
