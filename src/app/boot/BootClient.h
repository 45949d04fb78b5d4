#pragma once
// The client's first scene, headless: boots against a content server (version check, update
// download after an automatic confirmation, unpacking), starts the services and runs until the
// login scene is in. Prints the status lines and the progress as it goes.
//
//   client boot --cdn URL --content-key FILE [--data DIR] [--package DIR] [--timeout S]

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Preferences;
class World;
}  // namespace engine
namespace boot {
class StartupHooks;
}

namespace app {

struct BootOptions {
    std::string cdnUrl;            // address of the CDN-address file
    std::string contentPublicKey;  // hex, read from --content-key
    std::filesystem::path dataDir = "client-data";
    std::filesystem::path packageDir;  // the shipped bundles; empty: the running program's build tree's content folder
    std::string appVersion = "1.0";
    std::string pluginsVersion = "16";
    std::string language;  // the first scene's "Language"; empty: the sources' first
    int timeoutSeconds = 60;
    bool help = false;  // --help: print the usage and stop
};

bool ParseBootOptions(const std::vector<std::string>& args, BootOptions& options, std::string& error);
std::string BootUsage();

// 0 once the login scene is in, 1 when the boot stopped or timed out (or no package was found).
int RunBootClient(const BootOptions& options, std::FILE* out);

// The same first scene in a world of the caller's, with its preferences and start-up hooks: the
// bundle manager and the scene loader stay on a kept object of the world for what follows.
int BootInWorld(engine::World& world, engine::Preferences& prefs, const BootOptions& options, std::FILE* out,
                std::shared_ptr<boot::StartupHooks> hooks);

// The start-up sequence alone, over bundles already open (no content server to check): the
// "GameStart" object of the first scene runs it in the next frame. 0 once it ran to the
// hand-over, 1 when a step failed (the log says which).
int StartUpInWorld(engine::World& world, std::shared_ptr<boot::StartupHooks> hooks);

}  // namespace app
