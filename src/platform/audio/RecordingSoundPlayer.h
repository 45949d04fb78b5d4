#pragma once
// The null sound player: plays nothing and records every start, stop and volume change, so that
// tests (and machines without an audio device) see what would have been heard. A record plays
// until it is stopped; clips do not end by themselves.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio/SoundPlayer.h"

namespace audio {

class RecordingSoundPlayer final : public ISoundPlayer {
public:
    struct Record {
        int index = -1;
        AudioClipPtr clip;
        float volume = 0.0f;
        float speed = 0.0f;
        bool loop = false;
        bool playing = false;
    };

    int Play(const AudioClipPtr& clip, float volume, float speed, bool loop) override;
    void Stop(int recordIndex) override;
    void StopAll(const AudioClip& clip) override;
    void SetVolume(int recordIndex, float volume) override;

    // Every record ever started, in start order (record i has index i).
    const std::vector<Record>& Records() const { return records_; }
    const Record* Find(int recordIndex) const;
    bool IsPlaying(int recordIndex) const;
    // Records still playing, in start order.
    std::vector<const Record*> Playing() const;
    // "play <clip> v=<volume> s=<speed> loop=<0|1> -> <index>", "stop <index>", "stopall <clip>",
    // "volume <index> <volume>", one line per call in call order.
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    Record* FindMutable(int recordIndex);
    std::vector<Record> records_;
    std::vector<std::string> calls_;
};

}  // namespace audio
