/*
 * Plays clips through SDL_mixer, from Open, which takes the device, to the destructor, which gives
 * it back. Play asks ChunkFor for the samples, loaded once per clip and cached with their speed
 * copies, then starts them on the first idle channel and notes a new record number there. The
 * methods taking a record number go through ChannelOf, which finds the channel if it is still
 * playing that record. Chunks and their buffers stay until the destructor, so a playing channel
 * keeps its samples.
 */
#include "platform/audio/SdlMixerSoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/engine/Logger.h"

namespace audio {
namespace {
// Set once Open has fully succeeded and cleared at the end of the destructor, so a failed Open
// does not block another try.
bool g_open = false;

int MixerVolume(float volume) {
    if (!(volume > 0.0f)) return 0;  // NaN and negatives are silence
    // The mixer's scale ends at 128: 0.5 gives 64, and anything above 1 gives 128.
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlMixerSoundPlayer> SdlMixerSoundPlayer::Open(std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::unique_ptr<SdlMixerSoundPlayer>();
    };
    if (g_open) return fail("the mixer is already open");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("SDL audio: ") + SDL_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::string why = std::string("mixer: ") + Mix_GetError();
        // Each failure from here on undoes the steps already taken, last one first.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    int freq = 0;
    int channels = 0;
    Uint16 format = 0;
    // The device may open with other values than requested. Resample depends on 16-bit samples and
    // on the real channel count.
    Mix_QuerySpec(&freq, &format, &channels);
    if (format != AUDIO_S16SYS || channels <= 0) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("mixer: the device did not take 16-bit samples");
    }
    Mix_AllocateChannels(kChannelCount);
    std::unique_ptr<SdlMixerSoundPlayer> player(new SdlMixerSoundPlayer());
    // -1 marks a channel that has started nothing yet; 0 would not do, being the first real record
    // number.
    std::fill(std::begin(player->channelRecord_), std::end(player->channelRecord_), -1);
    std::fill(std::begin(player->channelClip_), std::end(player->channelClip_), nullptr);
    player->channels_ = channels;
    g_open = true;
    return player;
}

SdlMixerSoundPlayer::~SdlMixerSoundPlayer() {
    // Channels are halted first because they may still be reading the chunks freed below.
    Mix_HaltChannel(-1);
    for (auto& [key, cached] : cache_) {
        for (auto& [speed, chunk] : cached.bySpeed) Mix_FreeChunk(chunk);
        Mix_FreeChunk(cached.base);
    }
    // Dropped after the chunks that point into them; Mix_FreeChunk does not free samples passed to
    // Mix_QuickLoad_RAW.
    buffers_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

// Output frame i is read at input position i * speed, mixing the two frames around it. At speed
// 1.5, 100 frames become 66, and output frame 1 lies at 1.5, halfway between input frames 1 and 2.
Mix_Chunk* SdlMixerSoundPlayer::Resample(const Mix_Chunk& base, double speed) {
    const std::size_t frameSamples = static_cast<std::size_t>(channels_);
    const std::size_t inFrames = base.alen / (sizeof(std::int16_t) * frameSamples);
    const auto outFrames = static_cast<std::size_t>(static_cast<double>(inFrames) / speed);
    if (inFrames == 0 || outFrames == 0) return nullptr;
    std::vector<std::int16_t> in(inFrames * frameSamples);
    std::memcpy(in.data(), base.abuf, in.size() * sizeof(std::int16_t));
    auto bytes = std::make_unique<std::vector<unsigned char>>(outFrames * frameSamples * sizeof(std::int16_t));
    std::vector<std::int16_t> out(outFrames * frameSamples);
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double pos = static_cast<double>(i) * speed;
        const auto j = std::min(static_cast<std::size_t>(pos), inFrames - 1);
        // Past the last frame there is no neighbour, so it is repeated: 4 frames at speed 0.5 make
        // 8, and the last one, at 3.5, uses frame 3 twice.
        const std::size_t k = std::min(j + 1, inFrames - 1);
        const double frac = pos - static_cast<double>(j);
        for (std::size_t c = 0; c < frameSamples; ++c) {
            const double a = in[j * frameSamples + c];
            const double b = in[k * frameSamples + c];
            out[i * frameSamples + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * frac));
        }
    }
    std::memcpy(bytes->data(), out.data(), bytes->size());
    // QuickLoad_RAW does not own the buffer: it lives in buffers_ until the player closes.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes->data(), static_cast<Uint32>(bytes->size()));
    // Moving the pointer leaves the vector's storage where it is, so the chunk's address stays
    // valid.
    if (chunk) buffers_.push_back(std::move(bytes));
    return chunk;
}

Mix_Chunk* SdlMixerSoundPlayer::ChunkFor(const AudioClipPtr& clip, float speed) {
    // Keyed by the clip's address. The entry holds a shared pointer to the clip, so that address
    // cannot pass to another clip while cached.
    auto it = cache_.find(clip.get());
    if (it == cache_.end()) {
        Mix_Chunk* base = nullptr;
        if (clip->wav) {
            // Bytes in memory win over a path. Loading converts to the device's format, the layout
            // Resample reads.
            base = Mix_LoadWAV_RW(SDL_RWFromConstMem(clip->wav->data(), static_cast<int>(clip->wav->size())), 1);
        } else if (!clip->file.empty()) {
            base = Mix_LoadWAV(clip->file.c_str());
        } else {
            return nullptr;
        }
        if (!base) {
            engine::Logger::Error((clip->wav ? clip->name : clip->file.string()) + ": cannot be played (" + Mix_GetError() + ")");
            // Failures are not cached, so the next Play of this clip tries again and logs again.
            return nullptr;
        }
        it = cache_.emplace(clip.get(), Cached{clip, base, {}}).first;
    }
    Cached& cached = it->second;
    // Speeds are told apart in thousandths: 1.2499 shares the copy for 1250, and 1.0004 plays the
    // base chunk.
    const long key = std::lround(static_cast<double>(speed) * 1000.0);
    if (key == 1000) return cached.base;
    if (key <= 0) return nullptr;
    auto found = cached.bySpeed.find(static_cast<int>(key));
    if (found != cached.bySpeed.end()) return found->second;
    // Uses the rounded speed, so the cached copy does not depend on which nearby speed was asked
    // for first.
    Mix_Chunk* chunk = Resample(*cached.base, static_cast<double>(key) / 1000.0);
    if (chunk) cached.bySpeed.emplace(static_cast<int>(key), chunk);
    return chunk;
}

int SdlMixerSoundPlayer::Play(const AudioClipPtr& clip, float volume, float speed, bool loop) {
    // The negated comparison also refuses NaN; infinity needs the separate test.
    if (!clip || !(speed > 0.0f) || !std::isfinite(speed)) return -1;
    Mix_Chunk* chunk = ChunkFor(clip, speed);
    if (!chunk) return -1;
    int channel = -1;
    for (int c = 0; c < kChannelCount; ++c) {
        // Only an idle channel is taken; no running sound is cut off to make room.
        if (!Mix_Playing(c)) {
            channel = c;
            break;
        }
    }
    if (channel < 0) return -1;
    Mix_Volume(channel, MixerVolume(volume));  // before the start, so no sample plays too loud
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return -1;
    const int record = nextRecord_++;
    // Overwriting the number retires the channel's former record, which ChannelOf then no longer
    // finds.
    channelRecord_[channel] = record;
    channelClip_[channel] = clip.get();
    return record;
}

int SdlMixerSoundPlayer::ChannelOf(int recordIndex) const {
    if (recordIndex < 0) return -1;
    for (int c = 0; c < kChannelCount; ++c) {
        // A number is written to one channel only, so the first match decides; a finished sound
        // gives -1.
        if (channelRecord_[c] == recordIndex) return Mix_Playing(c) ? c : -1;
    }
    return -1;
}

void SdlMixerSoundPlayer::Stop(int recordIndex) {
    if (int c = ChannelOf(recordIndex); c >= 0) Mix_HaltChannel(c);
}

void SdlMixerSoundPlayer::StopAll(const AudioClip& clip) {
    for (int c = 0; c < kChannelCount; ++c) {
        // channelClip_ keeps its value after a sound ends, hence the extra check that the channel
        // plays.
        if (channelClip_[c] == &clip && Mix_Playing(c)) Mix_HaltChannel(c);
    }
}

void SdlMixerSoundPlayer::SetVolume(int recordIndex, float volume) {
    if (int c = ChannelOf(recordIndex); c >= 0) Mix_Volume(c, MixerVolume(volume));
}

bool SdlMixerSoundPlayer::IsPlaying(int recordIndex) const { return ChannelOf(recordIndex) >= 0; }

float SdlMixerSoundPlayer::Volume(int recordIndex) const {
    const int c = ChannelOf(recordIndex);
    // Passing -1 reads the volume without changing it. The value comes back in steps of 1/128: 0.3
    // was stored as 38 and reads 0.296875.
    return c < 0 ? -1.0f : static_cast<float>(Mix_Volume(c, -1)) / MIX_MAX_VOLUME;
}

}  // namespace audio
