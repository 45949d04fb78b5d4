#pragma once
// The UI package's sound player: what the game asks of it, and the one shared instance.
//
// Every sound started gets a record index (0 upward, never reused for the life of the player);
// stopping or changing a record that has ended or never existed does nothing. Main thread only.

#include <memory>

#include "platform/audio/AudioClip.h"

namespace audio {

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // Starts the clip at a volume (0 to 1), a speed (1 normal, 2 twice as fast and one octave
    // up) and a loop flag. Returns the record index, or -1 when nothing was started.
    virtual int Play(const AudioClipPtr& clip, float volume, float speed, bool loop) = 0;
    virtual void Stop(int recordIndex) = 0;
    // Stops every playing instance of the clip.
    virtual void StopAll(const AudioClip& clip) = 0;
    virtual void SetVolume(int recordIndex, float volume) = 0;
};

class SoundPlayer {
public:
    // The shared player; made by CreateSoundPlayer() on first use.
    static ISoundPlayer& Shared();
    // Replaces the shared player (tests install a RecordingSoundPlayer); null drops it so that
    // the next Shared() makes a new one.
    static void SetShared(std::unique_ptr<ISoundPlayer> player);
};

// SDL2_mixer on the audio device when one opens, otherwise the recording null player (logged
// once as a warning). GAME_AUDIO=null forces the null player.
std::unique_ptr<ISoundPlayer> CreateSoundPlayer();

}  // namespace audio
