/*
 * Answers content keys from either a folder of loose files or the opened bundles, so that code
 * holding a RunContent need not know which one it has. Both sources log a failed lookup and return
 * nothing, while a scene that cannot be read throws. The free functions prepare what the sources
 * stand on: LinkLooseAssets lays out a store root of links over an assets folder and merges
 * generated folders into it through LinkUnion, and OpenBundles yields the manager that
 * BundleContent takes.
 */
#include "app/RunContent.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "app/account/ClientStartupHooks.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Logger.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "config/ILoadConfig.h"
#include "core/treepaths/TreePaths.h"
#include "startup/bundles/AssetBundleManager.h"

namespace app {

namespace {

// The closing dot belongs to the prefix: cutting kRoot.size() characters leaves the first path
// part with no separator in front.
constexpr std::string_view kRoot = "Assets.Resources.";

void ReportMissing(const std::string& key, std::string_view where) {
    engine::Logger::Error("content: " + key + " is missing or unreadable in " + std::string(where));
}

// "Assets.Resources.A.B.ext" is A/B.ext; none for another form (an empty part, a slash), so no
// key can name a file outside the folder.
std::optional<std::filesystem::path> FileOfKey(const std::filesystem::path& folder, const std::string& key) {
    if (!key.starts_with(kRoot)) return std::nullopt;
    const std::string rest = key.substr(kRoot.size());
    // Only the last dot survives as the extension's; the others become folder separators. For
    // "Assets.Resources.Prefab.X.prefab" the rest is "Prefab.X.prefab", the dot is at 8, the stem
    // "Prefab.X" turns into "Prefab/X" and the result is folder/Prefab/X.prefab.
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) return std::nullopt;
    if (rest.find_first_of("/\\") != std::string::npos || rest.find("..") != std::string::npos) return std::nullopt;
    std::string stem = rest.substr(0, dot);
    std::replace(stem.begin(), stem.end(), '.', '/');
    return folder / (stem + rest.substr(dot));
}

// Keeps no cache: each lookup reads its file again, so an edit on disk shows at the next call.
class Folder final : public RunContent {
public:
    explicit Folder(std::filesystem::path dir) : dir_(std::move(dir)), tables_(dir_ / "Config") {}

    std::optional<std::string> Text(const std::string& key) override {
        const auto file = FileOfKey(dir_, key);
        // A key of the wrong form and a file that cannot be read both end as an empty optional,
        // and so as the same log line.
        std::optional<std::string> text = file ? engine::ReadWholeFile(*file) : std::nullopt;
        if (!text) ReportMissing(key, dir_.string());
        return text;
    }
    std::shared_ptr<engine::TemplateAsset> Template(engine::World& world, const std::string& key) override {
        const auto file = FileOfKey(dir_, key);
        const std::optional<std::string> text = file ? engine::ReadWholeFile(*file) : std::nullopt;
        if (!text) {
            ReportMissing(key, dir_.string());
            return nullptr;
        }
        // A bad template is an error in the log, as a bundle reports one.
        try {
            return std::make_shared<engine::TemplateAsset>(key, engine::BuildTemplate(world, *text, key));
        } catch (const engine::ContentError& e) {
            engine::Logger::Error(e.what());
            return nullptr;
        }
    }
    std::string SceneText(const std::string& sceneName) override {
        // Scene names come from the room's keys: one that could name a file outside the folder
        // is refused as a missing scene.
        if (sceneName.empty() || sceneName.find_first_of("/\\") != std::string::npos || sceneName.find("..") != std::string::npos) {
            throw engine::ContentError("content: refused scene name '" + sceneName + "'");
        }
        const std::filesystem::path file = dir_ / "Scenes" / (sceneName + ".scene");
        std::optional<std::string> text = engine::ReadWholeFile(file);
        if (!text) throw engine::ContentError("content: no scene " + sceneName + " (" + file.string() + ")");
        // *text is an lvalue, so without the move the whole scene would be copied into the result.
        return std::move(*text);
    }
    config::ILoadConfig& Tables() override { return tables_; }

private:
    // Must stay declared before tables_: members are initialised in declaration order, and the
    // constructor builds tables_ from dir_, not from the parameter it has already moved from.
    std::filesystem::path dir_;
    FolderConfigSource tables_;
};

class Bundles final : public RunContent {
public:
    // tables_ gets a reference to an object still under construction, which is fine as TableSource
    // only stores it. A copy of a Bundles would carry tables that still point at the first one;
    // BundleContent builds it in place.
    explicit Bundles(BundleWorks::AssetBundleManager& manager) : manager_(manager), tables_(*this) {}

    std::optional<std::string> Text(const std::string& key) override {
        if (auto* text = dynamic_cast<engine::TextAsset*>(Load(key).get())) return text->Text();
        ReportMissing(key, "the bundles");
        return std::nullopt;
    }
    std::shared_ptr<engine::TemplateAsset> Template(engine::World&, const std::string& key) override {
        auto made = std::dynamic_pointer_cast<engine::TemplateAsset>(Load(key));
        // Null here covers three cases: nothing loaded, an asset of another type, and a template
        // without a root object. Callers see all of them as missing.
        if (!made || !made->Root()) {
            ReportMissing(key, "the bundles");
            return nullptr;
        }
        return made;
    }
    std::string SceneText(const std::string& sceneName) override {
        // Called for its effect, with the returned asset ignored: the text is read by scene name
        // in the next step, so the load has to come first. A failed load shows up there as an
        // empty text.
        Load(sceneName, BundleWorks::UnloadChoice::Scene);
        std::optional<std::string> text = engine::AssetBundle::OpenSceneText(sceneName);
        // The scene is read: its bundle need not stay open.
        manager_.RemoveBundle(sceneName);
        if (!text) throw engine::ContentError("content: the scene " + sceneName + " is missing or unreadable in the bundles");
        return std::move(*text);
    }
    config::ILoadConfig& Tables() override { return tables_; }

private:
    // The way to the manager shared by the lookups above. It turns NotImplementedError into null,
    // so that a key the manager cannot load is handled as a missing one; other exceptions pass
    // through to the caller.
    engine::AssetPtr Load(const std::string& key, BundleWorks::UnloadChoice choice = BundleWorks::UnloadChoice::UnloadImmediately) {
        try {
            return manager_.LoadSync(key, choice);
        } catch (const BundleWorks::NotImplementedError&) {
            return nullptr;
        }
    }
    // A table's text by its key, a missing or corrupt one named in the log.
    class TableSource final : public config::ILoadConfig {
    public:
        explicit TableSource(Bundles& bundles) : bundles_(bundles) {}
        std::optional<std::string> LoadConfig(std::string_view configName) override {
            // Going through Text gives tables the same lookup and the same log line as other text
            // assets.
            return bundles_.Text(config::ConfigAssetPath(configName));
        }

    private:
        Bundles& bundles_;
    };
    BundleWorks::AssetBundleManager& manager_;
    TableSource tables_;
};

}  // namespace

std::shared_ptr<RunContent> FolderContent(std::filesystem::path assetsDir) { return std::make_shared<Folder>(std::move(assetsDir)); }

std::shared_ptr<RunContent> BundleContent(BundleWorks::AssetBundleManager& manager) { return std::make_shared<Bundles>(manager); }

namespace {

// dst becomes the union of the folders: an entry only one of them holds (or a file) is a link to
// the first folder's, an entry that is a folder in several is a folder of their union.
void LinkUnion(const std::filesystem::path& dst, const std::vector<std::filesystem::path>& folders, std::error_code& ec) {
    // Creates one level only, so the parent of dst must exist: LinkLooseAssets makes it for the
    // first call, and each recursive call works inside the dst just made. A folder already there
    // is no error.
    std::filesystem::create_directory(dst, ec);
    if (ec) return;
    // Groups the entries by file name. Each list keeps the order of folders, which is what makes
    // front() below the entry of the folder with precedence.
    std::map<std::string, std::vector<std::filesystem::path>> entries;
    for (const std::filesystem::path& folder : folders) {
        // If the folder cannot be opened, the iterator equals the end and the loop body never
        // runs; the error is seen only by the check after it.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) entries[entry.path().filename().string()].push_back(entry.path());
        if (ec) return;
    }
    for (const auto& [name, paths] : entries) {
        // With Prefab in both folders and Atlas in the second alone, Prefab becomes a real folder
        // filled by recursion and Atlas a single link. Where a name is a file in one folder and a
        // folder in another, the first one is linked whole and the others are left out.
        const bool folderInSeveral = paths.size() > 1 && std::all_of(paths.begin(), paths.end(), [](const std::filesystem::path& p) {
                                         return std::filesystem::is_directory(p);
                                     });
        if (folderInSeveral) {
            LinkUnion(dst / name, paths, ec);
        } else {
            std::filesystem::create_symlink(paths.front(), dst / name, ec);
        }
        if (ec) return;
    }
}

}  // namespace

bool LinkLooseAssets(const std::filesystem::path& storeRoot, const std::filesystem::path& assetsDir, std::string& error,
                     const std::vector<std::filesystem::path>& generated) {
    std::error_code ec;
    // Removes links without following them, so clearing an earlier layout leaves the linked assets
    // in place. assetsDir itself must not lie inside storeRoot, or it would be deleted here before
    // it is linked.
    std::filesystem::remove_all(storeRoot, ec);
    // Stops at Assets: Resources has to be free for the link, or for LinkUnion to create.
    std::filesystem::create_directories(storeRoot / "Assets", ec);
    const std::filesystem::path resources = storeRoot / "Assets" / "Resources";
    if (!ec) {
        if (generated.empty()) {
            std::filesystem::create_directory_symlink(std::filesystem::absolute(assetsDir), resources, ec);
        } else {
            // The paths are made absolute because a relative link target is resolved from the
            // link's own folder, not from the working directory. assetsDir goes in first, which
            // gives it precedence over the generated folders.
            std::vector<std::filesystem::path> folders{std::filesystem::absolute(assetsDir)};
            for (const std::filesystem::path& g : generated) folders.push_back(std::filesystem::absolute(g));
            LinkUnion(resources, folders, ec);
        }
    }
    if (ec) {
        error = "the assets folder " + assetsDir.string() + " cannot be linked under " + storeRoot.string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::vector<std::filesystem::path> BuiltArt() {
    const core::TreeLookup content = core::RunningContentDir();
    if (!content) return {};
    std::error_code ec;
    const std::filesystem::path art = content.dir / "art";
    // The error code keeps a failed query from throwing; it counts as no art. The empty list can
    // go straight to LinkLooseAssets, which then makes its single link.
    if (!std::filesystem::is_directory(art, ec)) return {};
    return {art};
}

std::optional<std::string> TreeAssetKey(const std::string& treePath) {
    constexpr std::string_view kExtension = ".asset";
    // The size check also stops the prefix and the extension from sharing a dot:
    // "Assets.Resources.asset" passes both other tests with 22 characters, but more than 17 + 6 =
    // 23 are needed.
    if (!treePath.starts_with(kRoot) || !treePath.ends_with(kExtension) || treePath.size() <= kRoot.size() + kExtension.size()) {
        return std::nullopt;
    }
    return treePath.substr(0, treePath.size() - kExtension.size()) + ".json";
}

BundleWorks::AssetBundleManager* OpenBundles(engine::World& world, const std::filesystem::path& dataDir,
                                             const std::filesystem::path& packageDir, std::string& error) {
    // With a manager already open, both folders passed in are ignored and no frame is run.
    if (BundleWorks::AssetBundleManager* open = BundleWorks::AssetBundleManager::Instance()) return open;
    engine::GameObject& holder = world.CreateObject("Bundles");
    world.KeepAcrossLoads(holder);
    auto& manager = holder.AddComponent<BundleWorks::AssetBundleManager>();
    manager.SetPathResolver(BundleWorks::AssetBundlePathResolver(dataDir, packageDir));
    // Set by the callback during one of the frames run below, ten at most. These are full world
    // frames, so other objects in the world advance too.
    bool ready = false;
    manager.Init([&ready] { ready = true; });
    // The shipped dependency file is read a frame later.
    for (int frame = 0; frame < 10 && !ready; ++frame) world.RunFrame();
    // The callback having run is not enough: the reader must be there as well.
    if (!ready || !manager.depInfoReader()) {
        error = "no bundles in " + packageDir.string() + " (no dependency file)";
        // Takes the manager component with it, so a failed open leaves no kept object behind in
        // the world.
        world.DestroyImmediate(holder);
        return nullptr;
    }
    return &manager;
}

}  // namespace app
