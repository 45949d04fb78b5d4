#pragma once
// The asset-bundle manager: opens one bundle file per asset on request, dependencies first,
// hands out the asset it holds and decides per request when bundle and asset are released.
//
// Synchronous loads (LoadSync) read at once; asynchronous loads (Load) queue their reads, at
// most MAX_REQUEST in flight, in priority order (higher first, then creation order), across
// frames. Each bundle counts the bundles that depend on it (refCount); a bundle with a count of
// 0 and no live owner closes when its unload set is processed or the unused sweep finds it.
// Closing a bundle keeps the assets loaded from it alive while anything holds them.
//
// A dependency record whose hash is 64 hex digits names the SHA-256 of the bundle file: a file
// that does not match is refused (the loader errs) instead of being opened.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/AssetBundle.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "startup/bundles/AssetBundleData.h"
#include "startup/bundles/AssetBundleVersion.h"
#include "startup/bundles/HashUtil.h"

namespace BundleWorks {

enum class UnloadChoice : int {
    UnloadImmediately = 0,
    UnloadWhenSceneChange = 1,
    Scene = 2,
    NeverUnLoad = 3,
    UnloadImmediatelyAndDepsNeverUnload = 4,
    DoNotThing = 5,
};

enum class LoadState : int { State_None = 0, State_Loading = 1, State_Error = 2, State_Complete = 3 };

// The not-implemented error of a load that cannot be served.
class NotImplementedError : public std::logic_error {
public:
    NotImplementedError() : std::logic_error("The method or operation is not implemented.") {}
};

class AssetBundleManager;
class AssetBundleLoader;

class AssetBundleInfo {
public:
    AssetBundleInfo(std::unique_ptr<engine::AssetBundle> engineBundle, std::string name, AssetBundleData* record)
        : bundle(std::move(engineBundle)), bundleName(std::move(name)), data(record) {}
    virtual ~AssetBundleInfo() = default;

    std::function<void(AssetBundleInfo&)> onUnloaded;
    std::unique_ptr<engine::AssetBundle> bundle;
    std::string bundleName;
    AssetBundleData* data;
    static constexpr float minLifeTime = 0.02f;
    float _readyTime = 0.0f;
    bool isReady = false;
    int refCount = 0;
    // Insertion order, no repeats. Held: a dependency taken out of the manager (removed, or
    // replaced by a fresh load) lives on until its dependents let it go.
    std::vector<std::shared_ptr<AssetBundleInfo>> deps;
    std::vector<std::string> depChildren;

    void AddDependency(const std::shared_ptr<AssetBundleInfo>& target);
    void Retain() { ++refCount; }
    void Release() { --refCount; }
    void Retain(engine::Object* owner);  // std::invalid_argument "Please set the user!" for null
    void Release(engine::Object* owner);
    engine::AssetPtr Require(engine::Object* user);
    virtual engine::AssetPtr mainObject();
    engine::GameObject* Instantiate(bool enable = true);
    engine::GameObject* Instantiate(const engine::Vector3& position, const engine::Quaternion& rotation, bool enable);
    int UpdateReference();
    bool isUnused();
    virtual void Dispose();
    const std::vector<engine::Ref<engine::Object>>& references() const { return references_; }

private:
    engine::GameObject* TemplateRoot();
    engine::AssetPtr mainObject_;
    std::vector<engine::Ref<engine::Object>> references_;
};

struct AssetBundleLoadProgress {
    int total = 0;
    int complete = 0;
    AssetBundleLoader* loader = nullptr;
};

// Where bundle files are: updated copies in the writable data folder, shipped ones in the
// application package folder.
class AssetBundlePathResolver {
public:
    AssetBundlePathResolver(std::filesystem::path persistentDataPath, std::filesystem::path packagePath)
        : persistentDataPath_(std::move(persistentDataPath)), packagePath_(std::move(packagePath)) {}
    static constexpr std::string_view BundleSaveDirName = "AssetBundles";
    static constexpr std::string_view DependFileName = kDependFileName;
    std::filesystem::path BundleCacheDir() const { return persistentDataPath_ / BundleSaveDirName; }
    // A file of the package's bundle folder; forWWW gives the "file://" address of a web read.
    std::string GetBundleSourceFile(std::string_view path, bool forWWW) const;
    std::string GetStreamingAssetsPath(std::string_view path, bool forWWW) const;
    const std::filesystem::path& PersistentDataPath() const { return persistentDataPath_; }

private:
    std::filesystem::path persistentDataPath_;
    std::filesystem::path packagePath_;
};

class AssetBundleLoader {
public:
    static constexpr int AssetBundleOffset = 77;
    virtual ~AssetBundleLoader() = default;
    AssetBundleLoader();

    std::function<void(AssetBundleInfo*)> onComplete;
    std::string bundleName;
    AssetBundleData* bundleData = nullptr;
    std::shared_ptr<AssetBundleInfo> bundleInfo;
    AssetBundleManager* bundleManager = nullptr;
    LoadState state = LoadState::State_None;
    bool isScene = false;
    bool isSyncLoad = false;
    std::optional<std::vector<AssetBundleLoader*>> depLoaders;
    const int id;

    int prority() const { return prority_; }
    void setPrority(int value);
    virtual void Start() = 0;
    virtual void LoadBundle() = 0;
    virtual void LoadBundleSync() = 0;
    bool isComplete() const { return state == LoadState::State_Error || state == LoadState::State_Complete; }
    virtual void Complete();
    virtual void Error();
    void AddOnComplete(std::function<void(AssetBundleInfo*)> handler);
    void RefreshPrority();

    static void ResetIdCounter() { idCounter = 0; }

protected:
    int prority_ = 0;

private:
    static inline int idCounter = 0;
};

class MobileAssetBundleLoader : public AssetBundleLoader {
public:
    void Start() override;
    void LoadBundle() override;
    void LoadBundleSync() override;
    void Complete() override;
    void Error() override;

protected:
    virtual engine::Routine LoadFromCachedFile();
    virtual void LoadFromCachedFileSync();
    virtual engine::Routine LoadFromPackage();
    virtual void LoadFromPackageSync();

private:
    void MakeDepLoaders();
    void LoadDepends();
    void OnDepComplete(AssetBundleInfo*);
    void CheckDepComplete();
    void OnBundleUnload(AssetBundleInfo&);
    void SetPaths();
    std::unique_ptr<engine::AssetBundle> Open(const std::filesystem::path& file);
    engine::Routine ReadLater(std::filesystem::path file);

    int _currentLoadingDepCount = 0;
    std::unique_ptr<engine::AssetBundle> _bundle;
    bool _hasError = false;
    std::filesystem::path _assetBundleCachedFile;
    std::filesystem::path _assetBundleSourceFile;
};

class MissAssetBundleLoader final : public AssetBundleLoader {
public:
    void Start() override { Error(); }
    void LoadBundle() override { Error(); }
    void LoadBundleSync() override;
};

class AssetBundleManager : public engine::Behaviour {
public:
    static constexpr int MAX_REQUEST = 100;
    static AssetBundleManager* Instance() { return instance_; }
    static inline AssetBundleVersion version{3, 1, 0};

    AssetBundleManager();
    ~AssetBundleManager() override;

    // Where the files are; set before Init (the first scene's boot does).
    void SetPathResolver(AssetBundlePathResolver resolver) { pathResolver_ = std::move(resolver); }
    const AssetBundlePathResolver& pathResolver() const { return *pathResolver_; }

    void Init(std::function<void()> callback);
    void Init(std::span<const std::uint8_t> depStream, std::function<void()> callback);
    engine::AssetPtr LoadSync(std::string_view path, UnloadChoice choice);
    engine::AssetPtr LoadSync(std::string_view path, int choice) { return LoadSync(path, static_cast<UnloadChoice>(choice)); }
    void Load(std::string_view path, UnloadChoice choice, std::function<void(engine::AssetPtr)> handler) {
        Load(path, choice, 0, std::move(handler));
    }
    void Load(std::string_view path, UnloadChoice choice, int prority, std::function<void(engine::AssetPtr)> handler);
    std::optional<std::vector<std::uint8_t>> LoadFileSync(std::string_view path);
    std::optional<std::string> LoadFileSync2(std::string_view path);
    AssetBundleInfo* GetBundleInfo(std::string_view key);
    void RemoveBundle(std::string_view key);
    void UnloadUnuseAssets(bool force = false) { UnloadUnusedBundle(force, false); }
    void CheckUnusedBundle() { UnloadUnusedBundle(false, false); }
    const std::string* GetAssetBundleFullName(std::string_view shortFileName) const;
    bool isCurrentLoading() const { return _isCurrentLoading; }
    AssetBundleDataReader* depInfoReader() const { return _depInfoReader.get(); }
    bool isTestVersion() const { return isTestVersion_; }
    virtual std::unique_ptr<AssetBundleLoader> CreateLoader();

    std::function<void(const AssetBundleLoadProgress&)> onProgress;

    // The scene-change hooks (the scene loader's events call them once Init subscribed).
    void BeforeSceneLoad();
    void AfterSceneLoad();

    // For tests and tools: bundles open now, by lower-cased file name.
    const std::map<std::string, std::shared_ptr<AssetBundleInfo>, std::less<>>& loadedAssetBundles() const {
        return _loadedAssetBundle;
    }
    int FilesOpened() const { return filesOpened_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    friend class AssetBundleLoader;
    friend class MobileAssetBundleLoader;

    std::string BundleName(std::string_view path) const { return BundleFileName(path, isTestVersion_); }
    engine::Routine InitRoutine();
    AssetBundleLoader* CreateLoader(const std::string& name, std::string_view path);
    void ApplyChoice(AssetBundleInfo* info, UnloadChoice choice);
    void RetainDeps(AssetBundleInfo& info);
    std::shared_ptr<AssetBundleInfo> CreateBundleInfo(AssetBundleLoader& loader, std::unique_ptr<engine::AssetBundle> bundle);
    void LoadComplete(AssetBundleLoader& loader);
    void Enqueue(AssetBundleLoader& loader);
    void CheckNewLoaders();
    void CheckQueue();
    void CheckUnloadImmediatelyAssetBundleInfo();
    void RemoveBundleInfo(const std::shared_ptr<AssetBundleInfo>& info);
    void UnloadUnusedBundle(bool force, bool isAuto);
    void RemoveAll();
    std::optional<std::vector<std::uint8_t>> ReadRaw(std::string_view name) const;

    static inline AssetBundleManager* instance_ = nullptr;
    std::optional<AssetBundlePathResolver> pathResolver_;
    bool isTestVersion_ = false;
    int _requestRemain = MAX_REQUEST;
    std::vector<AssetBundleLoader*> _requestQueue;
    std::vector<AssetBundleLoader*> _currentLoadQueue;
    std::vector<AssetBundleLoader*> _nonCompleteLoaderSet;  // insertion order, no repeats
    std::vector<AssetBundleLoader*> _thisTimeLoaderSet;
    std::map<std::string, std::shared_ptr<AssetBundleInfo>, std::less<>> _loadedAssetBundle;
    std::map<std::string, std::unique_ptr<AssetBundleLoader>, std::less<>> _loaderCache;
    std::vector<std::unique_ptr<AssetBundleLoader>> missLoaders_;
    bool _isCurrentLoading = false;
    std::map<std::string, engine::AssetPtr, std::less<>> unloadWhenSceneLoadDic;
    std::map<std::string, engine::AssetPtr, std::less<>> neverUnloadDic;
    std::vector<std::shared_ptr<AssetBundleInfo>> unloadImmediatelySet;
    AssetBundleLoadProgress _progress;
    std::unique_ptr<AssetBundleDataReader> _depInfoReader;
    std::function<void()> _initCallback;
    std::string lastLoadScene;
    int filesOpened_ = 0;
    std::uint64_t beforeId_ = 0, afterId_ = 0, unusedId_ = 0;
};

}  // namespace BundleWorks
