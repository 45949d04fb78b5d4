#pragma once
// The sound player on SDL2_mixer: WAV clips mixed on 32 channels of the audio device.
//
// Each record is the channel it was started on; a channel that is reused belongs to the newer
// record, so stopping an old record never stops a newer sound. Speeds other than 1 play a copy
// of the clip resampled by linear interpolation (the mixer has no pitch control), kept per clip
// and speed. Only one mixer player can be open at a time (the mixer is process-wide).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SoundPlayer.h"

struct Mix_Chunk;

namespace audio {

class SdlMixerSoundPlayer final : public ISoundPlayer {
public:
    static constexpr int kChannelCount = 32;

    // Opens the audio device (SDL's audio driver choice applies, e.g. SDL_AUDIODRIVER=dummy);
    // null with the reason in *error when that fails.
    static std::unique_ptr<SdlMixerSoundPlayer> Open(std::string* error = nullptr);
    ~SdlMixerSoundPlayer() override;
    SdlMixerSoundPlayer(const SdlMixerSoundPlayer&) = delete;
    SdlMixerSoundPlayer& operator=(const SdlMixerSoundPlayer&) = delete;

    // -1 for a clip without a file, a file the mixer cannot read (logged), a speed that is not
    // positive, or when every channel is busy.
    int Play(const AudioClipPtr& clip, float volume, float speed, bool loop) override;
    void Stop(int recordIndex) override;
    void StopAll(const AudioClip& clip) override;
    void SetVolume(int recordIndex, float volume) override;

    bool IsPlaying(int recordIndex) const;
    // The record's channel volume, 0 to 1; -1 when it no longer plays.
    float Volume(int recordIndex) const;

private:
    SdlMixerSoundPlayer() = default;
    struct Cached {
        AudioClipPtr clip;  // keeps the key alive
        Mix_Chunk* base = nullptr;
        std::map<int, Mix_Chunk*> bySpeed;  // speed in thousandths -> resampled copy
    };
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip, float speed);
    Mix_Chunk* Resample(const Mix_Chunk& base, double speed);
    int ChannelOf(int recordIndex) const;

    std::map<const AudioClip*, Cached> cache_;  // looked up only, never iterated into output
    std::vector<std::unique_ptr<std::vector<unsigned char>>> buffers_;  // samples of resampled chunks
    int channelRecord_[kChannelCount];
    const AudioClip* channelClip_[kChannelCount];
    int nextRecord_ = 0;
    int channels_ = 2;
};

}  // namespace audio
