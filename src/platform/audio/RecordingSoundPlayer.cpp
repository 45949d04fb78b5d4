/*
 * Keeps two growing lists: a text line for each Play, Stop, StopAll and SetVolume call, and a
 * Record for each started sound. The index Play returns is the record's position and serves as the
 * handle for the other methods. Calls without effect are logged too, so the lines show what was
 * asked and the records what came of it.
 */
#include "platform/audio/RecordingSoundPlayer.h"

#include <cstdio>

namespace audio {
namespace {
std::string Num(float v) {
    char buf[32];
    // "%g" drops trailing zeros: 1.0f prints as "1" and 0.5f as "0.5".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

int RecordingSoundPlayer::Play(const AudioClipPtr& clip, float volume, float speed, bool loop) {
    if (!clip) {
        // No record is added, so the index of each later record still equals its position.
        calls_.push_back("play <none> -> -1");
        return -1;
    }
    const int index = static_cast<int>(records_.size());
    // Growing the vector may move the records, so pointers from Find or Playing must not be kept
    // across a Play.
    records_.push_back(Record{index, clip, volume, speed, loop, true});
    calls_.push_back("play " + clip->name + " v=" + Num(volume) + " s=" + Num(speed) + " loop=" + (loop ? "1" : "0") +
                     " -> " + std::to_string(index));
    return index;
}

void RecordingSoundPlayer::Stop(int recordIndex) {
    calls_.push_back("stop " + std::to_string(recordIndex));
    if (Record* r = FindMutable(recordIndex)) r->playing = false;
}

void RecordingSoundPlayer::StopAll(const AudioClip& clip) {
    calls_.push_back("stopall " + clip.name);
    for (Record& r : records_) {
        // Compares identity: another clip with the same name plays on.
        if (r.clip.get() == &clip) r.playing = false;
    }
}

void RecordingSoundPlayer::SetVolume(int recordIndex, float volume) {
    calls_.push_back("volume " + std::to_string(recordIndex) + " " + Num(volume));
    // A stopped record keeps the last volume it had while playing.
    if (Record* r = FindMutable(recordIndex); r && r->playing) r->volume = volume;
}

const RecordingSoundPlayer::Record* RecordingSoundPlayer::Find(int recordIndex) const {
    // Also turns away the -1 that Play returns without a clip.
    if (recordIndex < 0 || static_cast<std::size_t>(recordIndex) >= records_.size()) return nullptr;
    return &records_[static_cast<std::size_t>(recordIndex)];
}

RecordingSoundPlayer::Record* RecordingSoundPlayer::FindMutable(int recordIndex) {
    return const_cast<Record*>(Find(recordIndex));
}

bool RecordingSoundPlayer::IsPlaying(int recordIndex) const {
    const Record* r = Find(recordIndex);
    return r && r->playing;
}

std::vector<const RecordingSoundPlayer::Record*> RecordingSoundPlayer::Playing() const {
    std::vector<const Record*> out;
    for (const Record& r : records_) {
        if (r.playing) out.push_back(&r);
    }
    return out;
}

}  // namespace audio
