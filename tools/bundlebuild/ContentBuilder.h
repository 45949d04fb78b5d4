#pragma once
// The content builder: assets/ into one bundle per asset and the dependency file.
//
// Source file to dotted path: assets/Scenes/<Name>.scene is the scene <Name> (its bundle is named
// after the scene name); any other file assets/<a>/<b>.<ext> is "Assets.Resources.<a>.<b>.<ext>".
// ".prefab" files become template bundles, ".scene" files scene bundles, everything else text.
// A template or scene depends on every other asset whose dotted path (any case) appears as a
// JSON string inside it. Each record's hash is the SHA-256 of the bundle file, which the client
// checks on load.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "startup/bundles/AssetBundleData.h"

namespace contentbuild {

struct BuiltBundle {
    std::string dottedPath;
    std::filesystem::path source;
    BundleWorks::AssetBundleData record;
};

// Component types of the simulation as templates and scenes name them. An object switched by
// DayActiveController or NightActiveController may carry none of them (nor may its children):
// peers pick day or night from their own clocks.
const std::set<std::string, std::less<>>& SimulatedComponentTypes();

// The 77 bytes before every bundle's data.
std::string BundlePrefix();

// The folder under assets/ of the developer screens' templates, which only developer builds load.
inline constexpr const char* kDeveloperTemplates = "Prefab/UI/Dev";

// Builds into <out>/AssetBundles; returns the records in file-name order. Throws
// std::runtime_error with the file and problem for a bad template or scene (among them a
// simulated component under a day or night switch). Release content (`developerContent`
// false) leaves the developer templates out, and a shipped template or scene that names one
// is an error. `generatedRoots` are folders laid out like assets/ whose files the build made (the
// art step's sheets and atlas templates); a path that two roots both hold is an error.
std::vector<BuiltBundle> BuildContent(const std::filesystem::path& assets, const std::filesystem::path& out, bool textDependencyFile,
                                      bool developerContent = true, const std::vector<std::filesystem::path>& generatedRoots = {});

}  // namespace contentbuild
