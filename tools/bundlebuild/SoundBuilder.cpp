/*
 * Reads a JSON mapping with three sections: "clips" holds sox arguments, while "effects" and
 * "music" map sound and track names to clips. BuildSounds makes the clips first and then the
 * templates that point at them by asset path; MappedSounds reads just the names and runs nothing.
 */
#include "SoundBuilder.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "platform/engine/AssetStore.h"

// POSIX leaves this declaration to the program. Passing it on gives sox the environment of this
// process.
extern char** environ;

namespace contentbuild {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Only the JSON syntax is checked here. A missing section shows up later, when a caller asks for
// it with at().
json ReadSounds(const fs::path& mapping) {
    const std::optional<std::string> text = engine::ReadWholeFile(mapping);
    if (!text) throw std::runtime_error(mapping.string() + ": cannot read");
    try {
        return json::parse(*text);
    } catch (const json::exception& e) {
        throw std::runtime_error(mapping.string() + ": not valid JSON: " + e.what());
    }
}

// Runs sox with the arguments as given (no shell between); its exit status.
int RunSox(const std::vector<std::string>& args) {
    // The pointers borrow the strings in `args`, which must outlive the spawn. The list has to end
    // in a null pointer, as for exec.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // Exit statuses run from 0 to 255, so -1 stays free for a child that could not be started,
    // waited for or did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void MakeClip(const std::string& name, const json& effects, const fs::path& out) {
    std::vector<std::string> args = {"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", out.string()};
    // Each array element is one argument, and no shell splits it: a tone is written ["synth", "1",
    // "sine", "440"], not ["synth 1 sine 440"].
    for (const json& a : effects) args.push_back(a.get<std::string>());
    const int status = RunSox(args);
    // 127 is checked as well because posix_spawnp may succeed and the child then exit with 127
    // when the program cannot be executed.
    if (status == -1 || status == 127) {
        throw std::runtime_error("sox cannot be run: install the Debian package sox (scripts/install-deps.sh)");
    }
    if (status != 0) throw std::runtime_error("sound " + name + ": sox failed (" + std::to_string(status) + ")");
}

// Must agree with the dotted path BuildContent derives from Sounds/<clip>.wav, because the
// template's dependency on the clip is found by matching this string.
std::string ClipPath(const std::string& clip) { return "Assets.Resources.Sounds." + clip + ".wav"; }

// `entries` must be an array of {"key", "value"} objects. The explicit json::array calls matter:
// nlohmann would otherwise turn a braced list of string-led pairs into an object.
void WriteTemplate(const fs::path& file, const std::string& name, const json& entries) {
    fs::create_directories(file.parent_path());
    const json t = {{"name", name}, {"components", json::array({{{"type", "SerializeData"}, {"fields", {{"entries", entries}}}}})}};
    std::ofstream(file, std::ios::binary) << t.dump(1);
}

}  // namespace

SoundNames MappedSounds(const fs::path& mapping) {
    const json m = ReadSounds(mapping);
    SoundNames names;
    for (const auto& [name, clip] : m.at("effects").items()) names.effects.insert(name);
    for (const auto& [track, clip] : m.at("music").items()) names.music.insert(track);
    return names;
}

void BuildSounds(const fs::path& mapping, const fs::path& generated) {
    const json m = ReadSounds(mapping);
    // Created before the first clip, as sox is handed a path inside this folder.
    fs::create_directories(generated / "Sounds");
    // Clips: made once each; sounds and tracks name them.
    for (const auto& [clip, effects] : m.at("clips").items()) MakeClip(clip, effects, generated / "Sounds" / (clip + ".wav"));
    // Resolves a clip name to its asset path and rejects one that "clips" does not define. `m` is
    // const, so m["clips"] needs the key to exist; the at("clips") in the loop above has already
    // made sure of that.
    auto clipOf = [&](const std::string& name, const json& clip) {
        const std::string c = clip.get<std::string>();
        if (!m["clips"].contains(c)) throw std::runtime_error("sound " + name + ": no clip \"" + c + "\"");
        return ClipPath(c);
    };
    json entries = json::array();
    for (const auto& [name, clip] : m.at("effects").items()) entries.push_back({{"key", name}, {"value", clipOf(name, clip)}});
    WriteTemplate(generated / "Prefab" / "Sounds" / "SoundEffects" / "SoundEffects.prefab", "SoundEffects", entries);
    // Effects share one template, whereas each track gets its own file, named after the track.
    // Several names may point to the same clip.
    for (const auto& [track, clip] : m.at("music").items()) {
        WriteTemplate(generated / "Prefab" / "Sounds" / "BGM" / (track + ".prefab"), track,
                      json::array({{{"key", track}, {"value", clipOf(track, clip)}}}));
    }
}

}  // namespace contentbuild
