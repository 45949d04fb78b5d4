/*
 * Makes clips from a bare name and length, from a WAV path or from WAV bytes in memory. The two
 * loaders decode the sound just to measure it and drop the samples; the clip keeps the path or the
 * bytes, from which a player can load it again.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <stdexcept>

namespace audio {

AudioClipPtr MakeClip(std::string name, float lengthSeconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length = lengthSeconds;
    return clip;
}

AudioClipPtr LoadWavClip(const std::filesystem::path& file, std::string name) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    // SDL_LoadWAV needs no audio device, so clips load the same with or without one.
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &bytes)) {
        throw std::runtime_error(file.string() + ": not a readable WAV file (" + SDL_GetError() + ")");
    }
    // A frame is one sample for each channel: 16-bit stereo takes 4 bytes, so 176,400 bytes at
    // 44,100 Hz last 1 second.
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    // Freed before the check below can throw, so no path leaks the samples.
    SDL_FreeWAV(buffer);
    if (frameBytes <= 0 || spec.freq <= 0) throw std::runtime_error(file.string() + ": WAV file without samples");
    auto clip = std::make_shared<AudioClip>();
    clip->name = name.empty() ? file.stem().string() : std::move(name);
    // The integer division drops an incomplete last frame.
    clip->length = static_cast<float>(static_cast<double>(bytes / static_cast<Uint32>(frameBytes)) / spec.freq);
    clip->file = file;
    return clip;
}

AudioClipPtr LoadWavClip(std::shared_ptr<const std::string> wav, std::string name, const std::string& label) {
    if (!wav) throw std::runtime_error(label + ": no WAV bytes");
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    // SDL reads the bytes in place, so wav has to stay alive until the load is done.
    SDL_RWops* rw = SDL_RWFromConstMem(wav->data(), static_cast<int>(wav->size()));
    // The argument 1 makes SDL close rw whether or not the load succeeds.
    if (rw == nullptr || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &bytes)) {
        throw std::runtime_error(label + ": not a readable WAV file (" + SDL_GetError() + ")");
    }
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    SDL_FreeWAV(buffer);
    if (frameBytes <= 0 || spec.freq <= 0) throw std::runtime_error(label + ": WAV file without samples");
    auto clip = std::make_shared<AudioClip>();
    // Unlike the path overload, an empty name stays empty here.
    clip->name = std::move(name);
    clip->length = static_cast<float>(static_cast<double>(bytes / static_cast<Uint32>(frameBytes)) / spec.freq);
    clip->wav = std::move(wav);
    return clip;
}

}  // namespace audio
