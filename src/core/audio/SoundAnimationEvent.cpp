/*
 * Forwards an animation event's sound name to AudioClipManager, dropping the returned record
 * index.
 */
#include "core/audio/SoundAnimationEvent.h"

#include "core/audio/AudioClipManager.h"

namespace core {

void SoundAnimationEvent::PlayEffectSound(std::string_view sound) { AudioClipManager::PlayEffectSound(sound, false); }

}  // namespace core
