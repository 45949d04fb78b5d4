#pragma once
// Sprites by path "atlas/sprite". An atlas is a template "Assets.Resources.Prefab.Atlas.<atlas>.prefab"
// whose direct children each carry one sprite renderer; the child's name is the sprite's name.
// Two caches of sprites by path: the common one lives for the process, the scene one is dropped
// before every scene load (the scene loader's beforeSceneLoad), with the atlas templates the
// scene loaded on demand. A path is looked up in the common cache first. Atlas templates are
// read, never instantiated. Main thread only.
//
// AutoLoadAtlas preloads atlases into either cache when it is created; HeadIconUtil builds the
// heroes' head-icon paths.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace engine {
class Transform;
}  // namespace engine

namespace core {
class SceneLoaderEvents;
}

namespace ui {

using SpritePtr = std::shared_ptr<const engine::Sprite>;

class SpriteManager {
public:
    // An atlas's template path: the prefix, the atlas's name, the suffix.
    static constexpr std::string_view kAtlasPathPrefix = "Assets.Resources.Prefab.Atlas.";
    static constexpr std::string_view kAtlasPathSuffix = ".prefab";
    // An error line of the parts, put together in kept storage and only when errors are let
    // through (a miss is told at each lookup).
    template <class... Parts>
    static void LogError(const Parts&... parts);

    // The sprite of a path, or null (logged) when no cache and no atlas holds it.
    static SpritePtr LoadSpriteForce(std::string_view spritePath);
    // Registers every active sprite renderer under the atlas object as "<atlas>/<child>" in the
    // common (keepCache) or scene cache; each atlas once per cache, the first sprite of a path stays.
    static void AddSprite(const engine::GameObject& atlasGo, bool keepCache);
    // The authoring tools' name search; the index is empty at run time, so this gives "".
    static std::string GetAtlsPath(std::string_view name);
    // Authoring tools only: always throws std::logic_error at run time.
    [[noreturn]] static SpritePtr LoadSpriteInEditor(std::string_view spritePath);

    static const std::map<std::string, SpritePtr, std::less<>>& commonSprite() { return S().commonSprite; }
    static const std::map<std::string, SpritePtr, std::less<>>& sceneSprite() { return S().sceneSprite; }
    static const std::set<std::string, std::less<>>& commonSpriteObjSet() { return S().commonSpriteObjSet; }
    static const std::set<std::string, std::less<>>& sceneSpriteObjSet() { return S().sceneSpriteObjSet; }
    static bool HasSceneAtlas(std::string_view atlasName) { return S().sceneSpriteAtlasTraDic.contains(atlasName); }
    // The paths looked up in vain since the last call (each once), for the screen check.
    static std::vector<std::string> TakeMisses();
    // Atlas loads from the asset bundles so far (each atlas at most once per scene).
    static int AtlasLoads() { return S().atlasLoads; }

    // Forgets everything, the common cache too: for a process that starts over (tests).
    static void ResetAll();
    // Registers the sprites of the atlas's built sheet ("Assets.Resources.Atlas.<atlas>.json" and
    // its texture) in the sprite library, once per process, so that its template's renderers
    // resolve; an atlas the content builder made no sheet for registers nothing.
    static void RegisterSheet(std::string_view atlasName);
    // The atlas name of an atlas template's asset path, or "" for another path.
    static std::string AtlasOfPath(std::string_view assetPath);

private:
    struct SceneAtlas {
        engine::AssetPtr asset;  // keeps the template alive while the scene uses it
        engine::Ref<engine::Transform> root;
    };
    struct State {
        std::map<std::string, SpritePtr, std::less<>> commonSprite;
        std::map<std::string, SpritePtr, std::less<>> sceneSprite;
        std::set<std::string, std::less<>> commonSpriteObjSet;
        std::set<std::string, std::less<>> sceneSpriteObjSet;
        std::map<std::string, SceneAtlas, std::less<>> sceneSpriteAtlasTraDic;
        std::map<std::string, std::vector<std::string>, std::less<>> PrefabDic;  // authoring-time index
        core::SceneLoaderEvents* hookedLoader = nullptr;
        int atlasLoads = 0;
        std::vector<std::string> misses;
        std::set<std::string, std::less<>> sheetsRegistered;  // atlases whose built sheet is in the sprite library
        // Kept storage for an atlas's asset path and a miss's error line: a shop showing goods
        // whose pictures are missing puts them together without the heap.
        std::string atlasPath;
        std::string errorLine;
        State() {
            atlasPath.reserve(kKeptLineRoom);
            errorLine.reserve(kKeptLineRoom);
        }
    };
    static constexpr std::size_t kKeptLineRoom = 256;
    static State& S();
    // Hooks BeforeSceneLoad to the scene loader that is registered now (again when it changed).
    static void EnsureHooked();
    static engine::Transform* AddAtlasEasy(const std::string& atlasName);
    static void BeforeSceneLoad();
};

// Preloads atlases (asset paths of atlas templates) when created: keepCache[i] true puts atlas i
// into the common cache, once per process; the rest go into the scene cache of this scene.
class AutoLoadAtlas : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<AutoLoadAtlas>& f) {
        f.Add("atlasPath", &AutoLoadAtlas::atlasPath).Add("keepCache", &AutoLoadAtlas::keepCache);
    }
    std::vector<std::string> atlasPath;
    std::vector<bool> keepCache;  // may be shorter than atlasPath
    static inline std::vector<std::string> loadedKeepCacheAtlasList;

protected:
    void Awake() override;
};

// The texture of a picture in no atlas ("Assets.Resources.<...>.png"); none, logged by the asset
// system, when no bundle has it.
std::shared_ptr<const engine::Texture> LoadBigPicture(const std::string& path);

// Puts a large picture that is in no atlas (a texture asset, "Assets.Resources.<...>.png") on the
// raw image of its object while it is enabled; the texture goes again when it is disabled.
class AutoLoadBigPicture : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<AutoLoadBigPicture>& f) { f.Add("loadPath", &AutoLoadBigPicture::loadPath); }
    std::string loadPath;
    engine::Ref<engine::RawImage> rawImage;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

class HeadIconUtil {
public:
    static const std::map<std::string, int, std::less<>>& characterNameIndexDic();
    // The format of the small heads ("CommonUI/headSmall_0"), for an image that has no picture yet.
    static constexpr const char* kSmallHeadFamily = "{1}/headSmall_{0}";
    // Puts a hero's head icon on the image: the path is baseSpriteNameFormat filled with {0} the
    // hero's index and {1} the atlas, else "<atlas>/<family>_<index>" with the family of
    // "headBig_Aragorn" (IsHead) or of the image's own sprite; skinId (not 0) is appended.
    static void SetHeadIcon(engine::Image& image, std::string_view characterName, int skinId, std::string_view atlasName,
                            const std::optional<std::string>& baseSpriteNameFormat, bool IsHead);
};

}  // namespace ui
