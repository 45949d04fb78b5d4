/*
 * Turns source files into bundle files in passes that must stay in this order: collect files from
 * the roots, sort them, register each short name, then check, encode and hash one file at a time.
 * The name table has to be complete before the first template is scanned, because a template may
 * name an asset that sorts after it. Each encoded file leaves a record with its name, hash and
 * dependencies, and the dependency file is written last from those records. Problems found in the
 * input surface as exceptions that stop the build part way, so bundles written before the failure
 * stay on disk.
 */
#include "ContentBuilder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/bundle/AssetBundle.h"
#include "platform/engine/AssetStore.h"
#include "startup/bundles/HashUtil.h"

namespace contentbuild {

namespace fs = std::filesystem;
using BundleWorks::ToLowerAscii;

namespace {

std::string ReadAll(const fs::path& file) {
    std::optional<std::string> text = engine::ReadWholeFile(file);
    if (!text) throw std::runtime_error(file.string() + ": cannot read");
    return *text;
}

// Gathers string values at any depth, lower-cased to match the short names they are looked up
// against. Iterating a JSON object yields its values, so keys are not collected: {"name": "A",
// "list": ["B", 3]} gives "a" and "b". The set folds repeats, which is why a dependency is listed
// once however often it is named.
void CollectStrings(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        out.insert(ToLowerAscii(j.get<std::string>()));
    } else if (j.is_array() || j.is_object()) {
        for (const auto& item : j) CollectStrings(item, out);
    }
}

// Depth-first search of the object and its "children"; it stops at the first match and reports
// that type through `found`, which may be null. Malformed components are skipped rather than
// rejected, and a non-object counts as having none.
bool HasComponent(const nlohmann::json& object, const std::set<std::string, std::less<>>& types, std::string* found) {
    if (!object.is_object()) return false;
    if (const auto components = object.find("components"); components != object.end() && components->is_array()) {
        for (const auto& c : *components) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
            const std::string type = c["type"].get<std::string>();
            if (types.count(type)) {
                if (found) *found = type;
                return true;
            }
        }
    }
    if (const auto children = object.find("children"); children != object.end() && children->is_array()) {
        for (const auto& child : *children) {
            if (HasComponent(child, types, found)) return true;
        }
    }
    return false;
}

// Day and night follow each peer's own clock: what they switch must carry nothing simulated.
void CheckDayNightObjects(const nlohmann::json& object, const fs::path& file) {
    // Recurses through "children" and also "objects", because a scene file keeps its top-level
    // objects under that key. A switch at any depth is therefore checked against its own subtree,
    // while simulated components beside or above it are allowed.
    if (!object.is_object()) return;
    static const std::set<std::string, std::less<>> switches = {"DayActiveController", "NightActiveController"};
    std::string found;
    bool switched = false;
    if (const auto components = object.find("components"); components != object.end() && components->is_array()) {
        for (const auto& c : *components) {
            if (c.is_object() && c.contains("type") && c["type"].is_string() && switches.count(c["type"].get<std::string>())) {
                switched = true;
            }
        }
    }
    // The search starts at the switched object itself, so a simulated component next to the switch
    // fails just as one in a grandchild does.
    if (switched && HasComponent(object, SimulatedComponentTypes(), &found)) {
        throw std::runtime_error(file.string() + ": the object \"" + object.value("name", std::string()) +
                                 "\" is switched by day or night but carries the simulated " + found);
    }
    for (const char* key : {"children", "objects"}) {
        if (const auto list = object.find(key); list != object.end() && list->is_array()) {
            for (const auto& child : *list) CheckDayNightObjects(child, file);
        }
    }
}

}  // namespace

// The set is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::set<std::string, std::less<>>& SimulatedComponentTypes() {
    static const std::set<std::string, std::less<>> types = {
        "TDTransform2D", "TDCollider2D", "TDRigidBody2D", "FastPhysicsItem", "FastPhysicsTrigger", "PropertyHolder",
        "BasePhysicsController", "BaseStateManager", "BaseInputController", "CharacterHealth", "EquipmentManager",
        "BaseBullet", "BaseTrap", "BaseTrigger", "OnceTrigger", "GoldItem", "SoulItem", "StarItem", "BaseTimelineItem",
        "AIBornItem", "CharacterAIController", "FollowPlayerHolder", "DeadLayerItemInit"};
    return types;
}

// The text is 52 characters long and resize pads it with 25 spaces. Resize would also cut a longer
// text, so the length stays 77 if the wording changes.
std::string BundlePrefix() {
    std::string p = "asset bundle: 77 header bytes, skipped by the loader";
    p.resize(77, ' ');
    return p;
}

namespace {

// Compares whole path components, not characters: "Prefab/UI/Dev/A.prefab" matches,
// "Prefab/UI/Developer/A.prefab" does not. The folder's own path does not match either, since
// something must follow it.
bool IsDeveloperTemplate(const fs::path& rel) {
    const fs::path folder(kDeveloperTemplates);
    auto part = rel.begin();
    for (const auto& f : folder) {
        if (part == rel.end() || *part != f) return false;
        ++part;
    }
    return part != rel.end();
}

}  // namespace

std::vector<BuiltBundle> BuildContent(const fs::path& assets, const fs::path& out, bool textDependencyFile, bool developerContent,
                                      const std::vector<fs::path>& generatedRoots) {
    struct Source {
        fs::path file;
        std::string dotted;
        engine::BundleKind kind;
    };
    std::vector<Source> sources;
    std::set<std::string> leftOut;  // short names of the developer templates release content omits
    std::vector<fs::path> roots{assets};
    roots.insert(roots.end(), generatedRoots.begin(), generatedRoots.end());
    for (const fs::path& root : roots)
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        // Taken relative to its own root, so a generated file gets the same dotted path as a file
        // at that place under assets/. That is what lets the duplicate check below see clashes
        // between roots.
        const fs::path rel = fs::relative(entry.path(), root);
        const bool developerOnly = IsDeveloperTemplate(rel);
        std::string dotted;
        engine::BundleKind kind = engine::BundleKind::Text;
        // Only the stem is kept, so scenes of the same name in different subfolders of Scenes
        // clash. A ".scene" file outside Scenes takes the other branch and becomes a text bundle.
        if (rel.begin()->string() == "Scenes" && rel.extension() == ".scene") {
            dotted = rel.stem().string();
            kind = engine::BundleKind::Scene;
        } else {
            dotted = "Assets.Resources";
            // Prefab/UI/Main.prefab becomes "Assets.Resources.Prefab.UI.Main.prefab". Folder
            // separators and dots look alike afterwards, so a/b.txt and a.b.txt would share one
            // path.
            for (const auto& part : rel) dotted += "." + part.string();
            if (rel.extension() == ".prefab") kind = engine::BundleKind::Template;
            if (rel.extension() == ".png") kind = engine::BundleKind::Texture;
        }
        // The name is remembered before the file is dropped, so that a shipped template naming it
        // fails the build instead of silently losing a dependency.
        if (developerOnly && !developerContent) {
            leftOut.insert(ToLowerAscii(dotted));
            continue;
        }
        sources.push_back({entry.path(), dotted, kind});
    }
    // Directory iteration has no specified order; sorting makes the build order independent of the
    // file system.
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.dotted < b.dotted; });

    std::map<std::string, std::string> fileOfShortName;
    for (const Source& s : sources) {
        const std::string shortName = ToLowerAscii(s.dotted);
        // The key is lower-cased, so two paths that differ only in case count as the same asset.
        // emplace leaves the first entry in place and reports the clash through its second result.
        if (!fileOfShortName.emplace(shortName, BundleWorks::BundleFileName(s.dotted, false)).second) {
            throw std::runtime_error(s.file.string() + ": a second asset with the path " + s.dotted);
        }
    }

    const fs::path dir = out / "AssetBundles";
    fs::create_directories(dir);
    std::vector<BuiltBundle> built;
    for (const Source& s : sources) {
        BuiltBundle b;
        b.dottedPath = s.dotted;
        b.source = s.file;
        const std::string payload = ReadAll(s.file);
        if (s.kind == engine::BundleKind::Texture) {
            // The decoded picture is thrown away: decoding here only makes a bad picture fail the
            // build. The error is rethrown as the std::runtime_error that callers are promised.
            try {
                (void)engine::DecodeTexture(payload, s.dotted, s.file.string());
            } catch (const engine::BundleFormatError& e) {
                throw std::runtime_error(e.what());
            }
        } else if (s.kind != engine::BundleKind::Text) {
            nlohmann::json j;
            try {
                j = nlohmann::json::parse(payload);
            } catch (const nlohmann::json::exception& e) {
                throw std::runtime_error(s.file.string() + ": not valid JSON: " + e.what());
            }
            CheckDayNightObjects(j, s.file);
            std::set<std::string> strings;
            CollectStrings(j, strings);
            const std::string self = ToLowerAscii(s.dotted);
            for (const std::string& str : strings) {
                // Strings match as a whole, not as part of a longer text. The developer check
                // comes first because those names are missing from fileOfShortName and would
                // otherwise pass unnoticed as ordinary strings.
                if (leftOut.contains(str)) {
                    throw std::runtime_error(s.file.string() + ": names the developer template " + str +
                                             ", which release content leaves out");
                }
                // A file that names itself gets no dependency on itself. Since `strings` is a
                // sorted set, the dependencies come out in the order of their short names.
                const auto it = fileOfShortName.find(str);
                if (it != fileOfShortName.end() && str != self) b.record.dependencies.push_back(it->second);
            }
        }
        const std::vector<std::uint8_t> data = engine::EncodeBundle({s.kind, s.dotted, payload});
        // The prefix goes in first, and the hash below covers prefix and data together. Anything
        // that changes `file` must happen before the hash is taken, or it will not match the bytes
        // on disk.
        std::string file = BundlePrefix();
        file.append(data.begin(), data.end());
        b.record.fullName = BundleWorks::BundleFileName(s.dotted, false);
        b.record.shortName = ToLowerAscii(s.dotted);
        b.record.debugName = s.dotted;
        b.record.hash = BundleWorks::HashUtil::Sha256(file);
        // Scenes are recorded as roots; templates, textures and text are recorded as plain assets.
        b.record.compositeType = s.kind == engine::BundleKind::Scene ? BundleWorks::AssetBundleExportType::Root
                                                                      : BundleWorks::AssetBundleExportType::Asset;
        std::ofstream(dir / b.record.fullName, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
        built.push_back(std::move(b));
    }
    // So far the list follows the dotted paths, which need not sort like the file names. Both the
    // dependency file and the returned list take the order set here.
    std::sort(built.begin(), built.end(), [](const BuiltBundle& a, const BuiltBundle& b) { return a.record.fullName < b.record.fullName; });
    std::vector<BundleWorks::AssetBundleData> records;
    for (const BuiltBundle& b : built) records.push_back(b.record);
    std::ofstream dep(dir / std::string(BundleWorks::kDependFileName), std::ios::binary);
    // Both formats are written from the same records under the same file name, so a build leaves
    // one or the other.
    if (textDependencyFile) {
        dep << BundleWorks::WriteTextDependencyFile(records);
    } else {
        const std::vector<std::uint8_t> bytes = BundleWorks::WriteBinaryDependencyFile(records);
        dep.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return built;
}

}  // namespace contentbuild
