#pragma once
// A sound asset: a name, its length in seconds and, for clips that can really be heard, the WAV
// file it was read from. Clips are shared and immutable; players key their caches by identity.

#include <filesystem>
#include <memory>
#include <string>

namespace audio {

struct AudioClip {
    std::string name;
    float length = 0.0f;          // seconds at speed 1
    std::filesystem::path file;   // empty for clips that exist only as data (tests) or in memory
    std::shared_ptr<const std::string> wav;  // the WAV file's bytes of a clip read from content
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A clip without a file: the recording player plays it, the mixer refuses it.
AudioClipPtr MakeClip(std::string name, float lengthSeconds);

// Reads a WAV file's header for its length. Throws std::runtime_error naming the file when it
// cannot be read or is not a WAV file SDL understands.
AudioClipPtr LoadWavClip(const std::filesystem::path& file, std::string name = {});
// The same for a WAV file's bytes held in memory (a sound bundle's payload); the label names it
// in errors.
AudioClipPtr LoadWavClip(std::shared_ptr<const std::string> wav, std::string name, const std::string& label);

}  // namespace audio
