/*
 * Holds one process-wide player, created by the first Shared call unless SetShared has supplied
 * one.
 */
#include "platform/audio/SoundPlayer.h"

#include <cstdlib>
#include <string>

#include "platform/audio/RecordingSoundPlayer.h"
#include "platform/audio/SdlMixerSoundPlayer.h"
#include "platform/engine/Logger.h"

namespace audio {
namespace {
std::unique_ptr<ISoundPlayer>& SharedSlot() {
    static std::unique_ptr<ISoundPlayer> player;
    return player;
}
}  // namespace

ISoundPlayer& SoundPlayer::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = CreateSoundPlayer();
    return *slot;
}

// Destroys the previous player, ending references obtained from Shared. After a null, the next
// Shared call creates a new player.
void SoundPlayer::SetShared(std::unique_ptr<ISoundPlayer> player) { SharedSlot() = std::move(player); }

std::unique_ptr<ISoundPlayer> CreateSoundPlayer() {
    const char* choice = std::getenv("GAME_AUDIO");
    // Only the exact text "null" skips the mixer; other values still try it.
    if (choice && std::string(choice) == "null") return std::make_unique<RecordingSoundPlayer>();
    std::string error;
    if (auto mixer = SdlMixerSoundPlayer::Open(&error)) return mixer;
    engine::Logger::Warning("no audio device (" + error + "): sounds are recorded, not played");
    return std::make_unique<RecordingSoundPlayer>();
}

}  // namespace audio
