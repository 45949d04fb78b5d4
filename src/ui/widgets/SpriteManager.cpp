/*
 * Resolves a sprite path to a shared sprite through the common cache, the scene cache and then the
 * assets, and keeps what the assets gave in the scene cache. LoadAsset and HasAsset hide the
 * source: the bundle manager when one exists, otherwise the current world's loose files.
 * RegisterSheet must run before an atlas template is loaded, because the template's renderers
 * resolve against the sprite library it fills. AutoLoadAtlas fills a cache ahead of lookups
 * through AddSprite, while LoadSpriteForce fetches an atlas on demand through AddAtlasEasy. The
 * manager's state sits behind S(); BeforeSceneLoad empties part of it, ResetAll replaces it.
 */
#include "ui/widgets/SpriteManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "core/appstate/SceneLoaderEvents.h"
#include "config/items/HeroHeads.h"
#include "core/text/StringFormat.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/widgets/AutoLoadSprite.h"

namespace ui {

// The parts are appended as they are, so each must be something std::string::append takes. None
// may refer to errorLine itself, which is cleared before the first append.
template <class... Parts>
void SpriteManager::LogError(const Parts&... parts) {
    if (!engine::Logger::IsAllowed(engine::LogType::Error)) return;
    std::string& line = S().errorLine;
    line.clear();
    (line.append(parts), ...);
    engine::Logger::Error(line);
}

namespace {

// The world's asset store of a run over loose files (no bundle manager runs), or null.
const engine::AssetStore* LooseStore() {
    if (BundleWorks::AssetBundleManager::Instance() != nullptr) return nullptr;
    engine::World* world = engine::World::TryCurrent();
    return world != nullptr ? world->Assets() : nullptr;
}

// A loose file read as the bundles would give it: a sheet's picture, its index, an atlas template.
engine::AssetPtr LoadLooseAsset(const engine::AssetStore& store, const std::string& path) {
    // Reading, decoding and template building may throw; a broken file is logged here and then
    // counts as absent, so callers only have to test for null.
    try {
        if (path.ends_with(".png")) {
            const auto bytes = store.LoadBytes(path);
            if (!bytes) return nullptr;
            const std::string_view png(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            return std::make_shared<engine::TextureAsset>(path, engine::DecodeTexture(png, path, path));
        }
        auto text = store.LoadText(path);
        if (!text) return nullptr;
        // The suffix picks the asset type: .png gives a texture, .prefab a template, and the rest,
        // such as a sheet's .json index, plain text.
        if (path.ends_with(SpriteManager::kAtlasPathSuffix)) {
            return std::make_shared<engine::TemplateAsset>(path, engine::BuildTemplate(engine::World::Current(), *text, path));
        }
        return std::make_shared<engine::TextAsset>(path, std::move(*text));
    } catch (const std::exception& e) {
        engine::Logger::Error(path + ": " + e.what());
        return nullptr;
    }
}

bool HasAsset(const std::string& path) {
    if (BundleWorks::AssetBundleManager* bundles = BundleWorks::AssetBundleManager::Instance()) {
        std::string lower = path;
        // Bundle names are looked up in lower case. The lambda takes unsigned char because
        // std::tolower is undefined for negative values.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return bundles->GetAssetBundleFullName(lower) != nullptr;
    }
    const engine::AssetStore* store = LooseStore();
    try {
        return store != nullptr && store->Exists(path);
    } catch (const engine::AssetPathError&) {
        return false;
    }
}

// The unload choice matters to bundles only. A loose asset is read afresh on each call and belongs
// to the caller alone, so it dies with the returned pointer.
engine::AssetPtr LoadAsset(const std::string& path, BundleWorks::UnloadChoice choice) {
    BundleWorks::AssetBundleManager* bundles = BundleWorks::AssetBundleManager::Instance();
    if (bundles == nullptr) {
        if (const engine::AssetStore* store = LooseStore()) {
            if (engine::AssetPtr asset = LoadLooseAsset(*store, path)) return asset;
        }
        SpriteManager::LogError(path, "找不到");
        return nullptr;
    }
    try {
        return bundles->LoadSync(path, choice);
    } catch (const BundleWorks::NotImplementedError&) {
        return nullptr;  // no bundle has the path: the asset system logged it
    }
}

// The root belongs to the asset: the pointer is good only while the caller holds the AssetPtr. A
// null asset or one of another type gives null.
engine::GameObject* TemplateRootOf(const engine::AssetPtr& asset) {
    auto* t = dynamic_cast<engine::TemplateAsset*>(asset.get());
    return t != nullptr ? t->Root() : nullptr;
}

// Walks depth first, parents before children. An inactive object hides its whole subtree, even
// children that are active themselves.
void CollectRenderers(const engine::GameObject& go, std::vector<engine::SpriteRenderer*>& out) {
    if (!go.ActiveSelf()) return;
    for (engine::SpriteRenderer* r : go.GetComponents<engine::SpriteRenderer>()) out.push_back(r);
    for (std::size_t i = 0; i < go.ChildCount(); ++i) CollectRenderers(go.Child(i), out);
}

}  // namespace

SpriteManager::State& SpriteManager::S() {
    static State state;
    return state;
}

void SpriteManager::EnsureHooked() {
    State& s = S();
    core::SceneLoaderEvents* loader = core::SceneLoaderEvents::Instance();
    // Without this test each lookup would connect one more handler. A null loader is remembered
    // too, so the first real one that appears later differs from it and gets hooked.
    if (loader == s.hookedLoader) return;
    s.hookedLoader = loader;
    if (loader != nullptr) loader->beforeSceneLoad.Connect([] { BeforeSceneLoad(); });
}

SpritePtr SpriteManager::LoadSpriteForce(std::string_view spritePath) {
    if (spritePath.empty()) return nullptr;
    EnsureHooked();
    State& s = S();
    if (auto it = s.commonSprite.find(spritePath); it != s.commonSprite.end()) return it->second;
    if (auto it = s.sceneSprite.find(spritePath); it != s.sceneSprite.end()) return it->second;

    SpritePtr found;
    const std::size_t slash = spritePath.find('/');
    if (spritePath.starts_with("Assets.") && spritePath.ends_with(".png")) {
        // A texture asset key (the login posters' pictures): the whole picture is the sprite. The
        // asset is held while it is read: over loose files nothing else keeps it.
        const engine::AssetPtr asset = LoadAsset(std::string(spritePath), BundleWorks::UnloadChoice::UnloadImmediately);
        const auto* texture = dynamic_cast<const engine::TextureAsset*>(asset.get());
        if (texture != nullptr && texture->GetTexture()) {
            auto sprite = engine::Sprite::Create(texture->GetTexture());
            sprite->name = std::string(spritePath);
            found = std::move(sprite);
        }
    } else if (slash != std::string_view::npos) {
        const std::string atlas(spritePath.substr(0, slash));
        std::string_view child = spritePath.substr(slash + 1);
        // Only the second part names the child: "CommonUI/headSmall_0" gives atlas "CommonUI" and
        // child "headSmall_0", and a third part would be ignored here, though the cache key stays
        // the full path.
        child = child.substr(0, child.find('/'));
        if (engine::Transform* root = AddAtlasEasy(atlas)) {
            for (std::size_t i = 0; i < root->ChildCount(); ++i) {
                engine::GameObject& c = root->Child(i).GetGameObject();
                if (c.Name() != child) continue;
                if (auto* r = c.GetComponent<engine::SpriteRenderer>()) found = r->sprite;
                // The first child of that name decides, even if it has no renderer; the lookup
                // then ends as a miss.
                break;
            }
        }
    }
    if (found) {
        // Goes into the scene cache, never the common one, so the sprite is fetched again after
        // the next scene load.
        s.sceneSprite.emplace(std::string(spritePath), found);
        return found;
    }
    if (spritePath.find("_clone") != std::string_view::npos) {
        LogError("不存在克隆图片", spritePath);
    } else {
        LogError(spritePath, "不存在全局图集或者场景图集中，请通过AutoLoadAtlas预加载");
    }
    // A miss is logged at each lookup but listed once. It is not cached as a failure, so the next
    // lookup of the path tries the assets again.
    if (std::find(s.misses.begin(), s.misses.end(), spritePath) == s.misses.end()) s.misses.emplace_back(spritePath);
    return nullptr;
}

std::vector<std::string> SpriteManager::TakeMisses() { return std::exchange(S().misses, {}); }

std::string SpriteManager::AtlasOfPath(std::string_view assetPath) {
    constexpr std::string_view prefix = kAtlasPathPrefix;
    constexpr std::string_view suffix = kAtlasPathSuffix;
    // The size test demands at least one character of name and keeps the subtraction below from
    // wrapping. For "Assets.Resources.Prefab.Atlas.CommonUI.prefab" the sizes are 45 - 30 - 7 = 8,
    // which leaves "CommonUI".
    if (assetPath.size() <= prefix.size() + suffix.size() || !assetPath.starts_with(prefix) || !assetPath.ends_with(suffix)) return "";
    return std::string(assetPath.substr(prefix.size(), assetPath.size() - prefix.size() - suffix.size()));
}

void SpriteManager::RegisterSheet(std::string_view atlasName) {
    State& s = S();
    if (atlasName.empty() || s.sheetsRegistered.contains(atlasName)) return;
    const std::string indexPath = "Assets.Resources.Atlas." + std::string(atlasName) + ".json";
    if (!HasAsset(indexPath)) return;  // no built sheet: the template stands alone
    // Marked before the load, so a sheet that fails to load or parse is not tried again until
    // ResetAll. An atlas without an index returned above unmarked and is checked anew next time.
    s.sheetsRegistered.insert(std::string(atlasName));
    // The assets are held while read: a loose file's asset is nobody else's.
    const engine::AssetPtr textAsset = LoadAsset(indexPath, BundleWorks::UnloadChoice::UnloadImmediately);
    const auto* text = dynamic_cast<const engine::TextAsset*>(textAsset.get());
    if (text == nullptr) return;
    try {
        const nlohmann::json index = nlohmann::json::parse(text->Text());
        const engine::AssetPtr sheetAsset = LoadAsset(index.at("texture").get<std::string>(), BundleWorks::UnloadChoice::UnloadImmediately);
        const auto* sheet = dynamic_cast<const engine::TextureAsset*>(sheetAsset.get());
        if (sheet == nullptr || !sheet->GetTexture()) return;
        // A missing or mistyped field throws and ends the loop; sprites registered before that
        // entry stay in the library.
        for (const nlohmann::json& e : index.at("sprites")) {
            const auto& r = e.at("rect");
            const auto& b = e.at("border");
            auto sprite = engine::Sprite::Create(sheet->GetTexture(), {r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()},
                                                 {0.5f, 0.5f}, e.at("ppu").get<float>(),
                                                 {b.at(0).get<int>(), b.at(1).get<int>(), b.at(2).get<int>(), b.at(3).get<int>()});
            sprite->name = e.at("name").get<std::string>();
            // A sprite the looks files already registered keeps its picture: the order of the
            // loads then never changes what is drawn.
            if (!engine::SpriteLibrary::Find(sprite->name)) engine::SpriteLibrary::Register(std::move(sprite));
        }
    } catch (const std::exception& e) {
        engine::Logger::Error(indexPath + ": " + e.what());
    }
}

engine::Transform* SpriteManager::AddAtlasEasy(const std::string& atlasName) {
    State& s = S();
    if (auto it = s.sceneSpriteAtlasTraDic.find(atlasName); it != s.sceneSpriteAtlasTraDic.end()) {
        return it->second.root.Get();
    }
    // Counted before the load, so an attempt that finds no template adds one as well.
    ++s.atlasLoads;
    RegisterSheet(atlasName);
    // The atlas's path, put together in kept storage.
    std::string& path = s.atlasPath;
    // This buffer has to be separate from errorLine: when the load fails, LoadAsset hands this
    // very string to LogError, which clears errorLine first.
    path.assign(kAtlasPathPrefix).append(atlasName).append(kAtlasPathSuffix);
    engine::AssetPtr asset = LoadAsset(path, BundleWorks::UnloadChoice::UnloadWhenSceneChange);
    engine::GameObject* root = TemplateRootOf(asset);
    if (root == nullptr) return nullptr;  // not cached: a later scene (or a fixed bundle) may have it
    // The entry holds the asset along with its root, as the root lives only as long as the
    // template. BeforeSceneLoad drops both, in step with UnloadWhenSceneChange.
    s.sceneSpriteAtlasTraDic[atlasName] = SceneAtlas{asset, &root->GetTransform()};
    return &root->GetTransform();
}

void SpriteManager::AddSprite(const engine::GameObject& atlasGo, bool keepCache) {
    EnsureHooked();
    State& s = S();
    auto& set = keepCache ? s.commonSpriteObjSet : s.sceneSpriteObjSet;
    auto& cache = keepCache ? s.commonSprite : s.sceneSprite;
    // Atlases are told apart by object name alone, separately for each cache, so a second atlas
    // object of the same name adds nothing.
    if (set.contains(atlasGo.Name())) return;
    set.insert(atlasGo.Name());
    std::vector<engine::SpriteRenderer*> renderers;
    CollectRenderers(atlasGo, renderers);
    for (engine::SpriteRenderer* r : renderers) {
        // The key uses the renderer's own object name whatever its depth, so nested objects of
        // equal name share one key and the first in walk order wins. The cache shares the sprite,
        // so the template may be released afterwards.
        std::string key = atlasGo.Name() + "/" + r->GetGameObject().Name();
        cache.try_emplace(std::move(key), r->sprite);
    }
}

std::string SpriteManager::GetAtlsPath(std::string_view name) {
    for (const auto& [atlas, sprites] : S().PrefabDic) {
        for (const std::string& sprite : sprites) {
            // Matches any part of a sprite's name, and the first hit in atlas name order wins.
            if (sprite.find(name) != std::string::npos) return atlas + "/" + sprite;
        }
    }
    return "";
}

SpritePtr SpriteManager::LoadSpriteInEditor(std::string_view) {
    throw std::logic_error("不能在游戏运行时调用LoadSpriteInEditor");
}

void SpriteManager::BeforeSceneLoad() {
    State& s = S();
    s.sceneSprite.clear();
    // The name set has to go together with the sprites: if it stayed, AddSprite would skip an
    // atlas whose sprites were just dropped.
    s.sceneSpriteObjSet.clear();
    s.sceneSpriteAtlasTraDic.clear();
}

void SpriteManager::ResetAll() {
    // An earlier hook may stay connected: clearing the scene cache twice before a load is harmless.
    State& s = S();
    // The fresh state has no hooked loader, so the next EnsureHooked connects again.
    s = State{};
    // Must be cleared with the common cache, or AutoLoadAtlas would skip atlases whose sprites are
    // gone.
    AutoLoadAtlas::loadedKeepCacheAtlasList.clear();
}

void AutoLoadAtlas::Awake() {
    for (std::size_t i = 0; i < atlasPath.size(); ++i) {
        const std::string& path = atlasPath[i];
        // An atlas already in the common cache is skipped even when this component asks for the
        // scene cache, since lookups try the common one first.
        if (std::find(loadedKeepCacheAtlasList.begin(), loadedKeepCacheAtlasList.end(), path) != loadedKeepCacheAtlasList.end()) {
            continue;
        }
        const bool keep = i < keepCache.size() && keepCache[i];
        SpriteManager::RegisterSheet(SpriteManager::AtlasOfPath(path));
        engine::AssetPtr asset = LoadAsset(path, keep ? BundleWorks::UnloadChoice::UnloadImmediatelyAndDepsNeverUnload
                                                      : BundleWorks::UnloadChoice::UnloadImmediately);
        engine::GameObject* root = TemplateRootOf(asset);
        if (root == nullptr) continue;  // the asset system logged the missing atlas
        SpriteManager::AddSprite(*root, keep);
        // Listed only after success, so a failed atlas is tried again by the next component that
        // names it.
        if (keep) loadedKeepCacheAtlasList.push_back(path);
    }
}

void AutoLoadBigPicture::Awake() { rawImage = engine::Ref<engine::RawImage>(GetComponent<engine::RawImage>()); }

void AutoLoadSprite::Awake() {
    engine::Image* image = GetComponent<engine::Image>();
    // A sprite already set on the image wins over spritePath.
    if (image != nullptr && !image->sprite) image->sprite = SpriteManager::LoadSpriteForce(spritePath);
}

std::shared_ptr<const engine::Texture> LoadBigPicture(const std::string& path) {
    const engine::AssetPtr asset = LoadAsset(path, BundleWorks::UnloadChoice::UnloadImmediately);
    const auto* texture = dynamic_cast<const engine::TextureAsset*>(asset.get());
    // The returned pointer shares the texture, so the picture outlives the asset released here.
    return texture != nullptr ? texture->GetTexture() : nullptr;
}

void AutoLoadBigPicture::OnEnable() {
    // Loads again at each enabling, because OnDisable gave the texture up. Awake must have set
    // rawImage before; without a raw image nothing is loaded.
    if (engine::RawImage* image = rawImage.Get()) image->texture = LoadBigPicture(loadPath);
}

void AutoLoadBigPicture::OnDisable() {
    if (engine::RawImage* image = rawImage.Get()) image->texture = nullptr;
}

const std::map<std::string, int, std::less<>>& HeadIconUtil::characterNameIndexDic() {
    static const std::map<std::string, int, std::less<>> dic = [] {
        std::map<std::string, int, std::less<>> d;
        // For a hero listed twice, emplace keeps the first index.
        for (const auto& head : config::kHeroHeadIndices) d.emplace(head.hero, head.index);
        return d;
    }();
    return dic;
}

void HeadIconUtil::SetHeadIcon(engine::Image& image, std::string_view characterName, int skinId, std::string_view atlasName,
                               const std::optional<std::string>& baseSpriteNameFormat, bool IsHead) {
    const auto& dic = characterNameIndexDic();
    auto it = dic.find(characterName);
    if (it == dic.end()) {
        engine::Logger::Info("不存在角色头像：" + std::string(characterName));
        // An unknown hero leaves the image's current picture in place.
        return;
    }
    const int index = it->second;
    std::string path;
    if (baseSpriteNameFormat) {
        path = core::Format(*baseSpriteNameFormat, index, atlasName);
    } else {
        std::string text;
        if (IsHead) {
            text = "headBig_Aragorn";
        } else if (image.sprite) {
            // Library names carry their atlas ("CommonUI/headSmall_0"): the family is in the last part.
            text = image.sprite->name.substr(image.sprite->name.rfind('/') + 1);
        }
        const std::size_t cut = text.rfind('_');
        if (cut == std::string::npos) {
            engine::Logger::Warning("head icon of " + std::string(characterName) + ": the image's sprite names no family");
            return;
        }
        // With index 5 and atlas "CommonUI", "headBig_Aragorn" is cut to "headBig" and gives
        // "CommonUI/headBig_5"; skinId 2 then makes it "CommonUI/headBig_52".
        path = core::Format("{2}/{0}_{1}", text.substr(0, cut), index, atlasName);
    }
    if (skinId != 0) path += std::to_string(skinId);
    // A path that resolves to nothing clears the image, unlike the early returns above.
    image.sprite = SpriteManager::LoadSpriteForce(path);
}

}  // namespace ui
