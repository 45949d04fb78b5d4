#pragma once
// The sound step of the content builder: every effect sound and music track that art/sounds.json
// names is made by Debian's sox (`sox -n -r 22050 -c 1 -b 16 OUT.wav <the entry's effects>`) and
// written into a folder laid out like assets/:
//
//   Sounds/<name>.wav                                  one clip per effect or loop
//   Prefab/Sounds/SoundEffects/SoundEffects.prefab     the effect sounds' template: a
//                                                      SerializeData whose entries map each sound
//                                                      name to its clip's asset path
//   Prefab/Sounds/BGM/<track>.prefab                   a music track's template (one entry)

#include <filesystem>
#include <set>
#include <string>

namespace contentbuild {

// The effect sound names and the music track names of a mapping.
struct SoundNames {
    std::set<std::string> effects;
    std::set<std::string> music;
};
SoundNames MappedSounds(const std::filesystem::path& mapping);

// Throws std::runtime_error naming sox's package when sox is not installed, and the sound when
// sox fails on its entry.
void BuildSounds(const std::filesystem::path& mapping, const std::filesystem::path& generated);

}  // namespace contentbuild
