#pragma once
// Where a run's content comes from: the asset bundles the start-up opened and verified (the
// client), or an assets folder (tests and replays that build battles from the source tree).
// Both answer by the same keys: dotted asset paths ("Assets.Resources.Prefab.X.prefab",
// "Assets.Resources.AITree.Monster.MeleeChaser.json") and scene names ("Demo_Level1").
//
// A key the content does not hold, or holds in a form that cannot be read (a bundle whose hash
// does not match, a malformed file), is a content error naming the key: logged by the lookups
// that return nothing, thrown (engine::ContentError) by SceneText.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bundle/Asset.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace BundleWorks {
class AssetBundleManager;
}
namespace config {
class ILoadConfig;
}

namespace app {

class RunContent {
public:
    virtual ~RunContent() = default;
    // The text of a dotted asset path; none (logged) when missing.
    virtual std::optional<std::string> Text(const std::string& dottedPath) = 0;
    // A template ("....prefab"), alive while the pointer is held; null (logged) when missing.
    virtual std::shared_ptr<engine::TemplateAsset> Template(engine::World& world, const std::string& dottedPath) = 0;
    // The scene file of a scene; throws engine::ContentError naming the scene when missing.
    virtual std::string SceneText(const std::string& sceneName) = 0;
    // The config tables ("Assets.Resources.Config.<name>.txt").
    virtual config::ILoadConfig& Tables() = 0;
};

// "Assets.Resources.A.B.<ext>" is the file A/B.<ext> of the folder.
std::shared_ptr<RunContent> FolderContent(std::filesystem::path assetsDir);
// The bundles of the manager (which must outlive the content).
std::shared_ptr<RunContent> BundleContent(BundleWorks::AssetBundleManager& manager);

// Makes storeRoot the root of a world's asset store over a loose assets folder: the store reads
// "Assets.Resources.X" under storeRoot/Assets/Resources, here a link to assetsDir (what was in
// storeRoot goes). Folders laid out like assets/ that the content build made (`generated`, the
// atlases' sheets and templates) are laid over it, by links, so that a loose run finds the same
// pictures as the bundles; a file of assetsDir wins over a generated one of the same name. False,
// with the reason in error, when the folder or a link cannot be made.
bool LinkLooseAssets(const std::filesystem::path& storeRoot, const std::filesystem::path& assetsDir, std::string& error,
                     const std::vector<std::filesystem::path>& generated = {});
// The generated art of the build tree the program runs from (<build>/content/art), none when the
// content was not built.
std::vector<std::filesystem::path> BuiltArt();

// The content's path of an AI tree the templates name: "Assets.Resources.AITree.A.B.asset" is
// kept as "Assets.Resources.AITree.A.B.json"; none for another form.
std::optional<std::string> TreeAssetKey(const std::string& treePath);

// Opens the shipped bundles of packageDir (updated copies in dataDir first) with a bundle
// manager on a kept object of the world, running the world's frames until its dependency file
// is read. Null (and the reason in error) when the dependency file is missing.
BundleWorks::AssetBundleManager* OpenBundles(engine::World& world, const std::filesystem::path& dataDir,
                                             const std::filesystem::path& packageDir, std::string& error);

}  // namespace app
