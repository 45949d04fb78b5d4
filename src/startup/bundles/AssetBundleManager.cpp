/*
 * Loads asset bundles together with the bundles they need, and unloads them when nothing uses
 * them. LoadSync runs a loader and its dependencies at once; Load only notes the loader, and
 * Update later starts it, waits for its dependencies, queues it by priority and reads its file in
 * a later frame. Both ways end in the loader's Complete, which registers an AssetBundleInfo,
 * updates the batch and calls the handlers. Unloading runs from Update while no batch is running,
 * and around scene changes. The path resolver must be set before Init, and the dependency file
 * must be read before names can be found.
 */
#include "startup/bundles/AssetBundleManager.h"

#include <algorithm>

#include "core/appstate/SceneLoaderEvents.h"
#include "core/utils/AssetLoad.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "startup/bundles/HashUtil.h"

namespace BundleWorks {

namespace {

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file) {
    return engine::ReadWholeFileBytes(file);
}

// The sets here are vectors kept free of duplicates this way, so their elements keep the order in
// which they were requested.
template <class T>
void AddUnique(std::vector<T>& v, const T& x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}

template <class T>
bool Contains(const std::vector<T>& v, const T& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Decides how a record's hash is treated. Only 64 lowercase hex digits count as a SHA-256: then
// Open compares it and a file that does not open ends in Error. With any other hash, nothing is
// compared and the load completes without a bundle.
bool IsSha256Hex(std::string_view s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

float FrameTime() {
    engine::World* w = engine::World::TryCurrent();
    return w ? w->Time() : 0.0f;
}

}  // namespace

// ---- AssetBundleInfo ----------------------------------------------------------------------

void AssetBundleInfo::AddDependency(const std::shared_ptr<AssetBundleInfo>& target) {
    // One count per distinct parent, so the single decrement in Dispose always matches. The parent
    // owns its dependencies, while depChildren stores only names and so creates no ownership
    // cycle.
    if (!target || Contains(deps, target)) return;
    deps.push_back(target);
    ++target->refCount;
    target->depChildren.push_back(bundleName);
}

// An owner is listed once, however often it calls, so one Release undoes any number of Retains.
void AssetBundleInfo::Retain(engine::Object* owner) {
    if (!owner) throw std::invalid_argument("Please set the user!");
    for (const auto& r : references_) {
        if (r.Get() == owner) return;
    }
    references_.emplace_back(owner);
}

// Only forgets the owner. The bundle itself goes later, when a sweep finds it unused.
void AssetBundleInfo::Release(engine::Object* owner) {
    const auto it = std::find_if(references_.begin(), references_.end(), [&](const auto& r) { return r.Get() == owner; });
    if (it != references_.end()) references_.erase(it);
}

// Ties the bundle to the user's lifetime: isUnused stays false while the user exists and has not
// released it.
engine::AssetPtr AssetBundleInfo::Require(engine::Object* user) {
    Retain(user);
    return mainObject();
}

// Loads the bundle's first asset on first use and keeps it. A null result is not remembered, so a
// call made before the bundle is ready does not spoil a later one.
engine::AssetPtr AssetBundleInfo::mainObject() {
    if (!mainObject_ && isReady && bundle) {
        const std::vector<std::string> names = bundle->GetAllAssetNames();
        if (names.empty()) return nullptr;
        mainObject_ = bundle->LoadAsset(names.front());
    }
    return mainObject_;
}

engine::GameObject* AssetBundleInfo::TemplateRoot() {
    auto* t = dynamic_cast<engine::TemplateAsset*>(mainObject().get());
    return t ? t->Root() : nullptr;
}

engine::GameObject* AssetBundleInfo::Instantiate(bool enable) {
    engine::GameObject* t = TemplateRoot();
    if (!t) return nullptr;
    // Set on the shared template, not on the clone, so the template keeps this state until another
    // call changes it.
    t->SetActive(enable);
    engine::GameObject& clone = t->GetWorld().Instantiate(*t);
    clone.SetName(t->Name());
    // The clone is the owner, so the bundle counts as used for as long as the clone exists.
    Retain(&clone);
    return &clone;
}

// The same steps with a placement; a change to the naming or the ownership above belongs here too.
engine::GameObject* AssetBundleInfo::Instantiate(const engine::Vector3& position, const engine::Quaternion& rotation,
                                                 bool enable) {
    engine::GameObject* t = TemplateRoot();
    if (!t) return nullptr;
    t->SetActive(enable);
    engine::GameObject& clone = t->GetWorld().Instantiate(*t, position, rotation);
    clone.SetName(t->Name());
    Retain(&clone);
    return &clone;
}

// Owners are held by references that turn null when the object is destroyed, so an owner that
// never called Release drops out here.
int AssetBundleInfo::UpdateReference() {
    std::erase_if(references_, [](const auto& r) { return r.Get() == nullptr; });
    return static_cast<int>(references_.size());
}

// No bundle depends on it, no living owner holds it, and more than minLifeTime has passed since
// _readyTime. The last condition gives a freshly loaded bundle time to find an owner.
bool AssetBundleInfo::isUnused() {
    return isReady && refCount <= 0 && UpdateReference() == 0 && FrameTime() - _readyTime > minLifeTime;
}

void AssetBundleInfo::Dispose() {
    if (bundle) {
        bundle->Unload();
        bundle.reset();
    }
    // Cleared first: a dependency held only here goes with the list.
    std::vector<std::shared_ptr<AssetBundleInfo>> held;
    held.swap(deps);
    for (const auto& dep : held) {
        // Undoes AddDependency. The dependency is not unloaded here; its lower refCount lets a
        // later check do that.
        std::erase(dep->depChildren, bundleName);
        --dep->refCount;
    }
    depChildren.clear();
    references_.clear();
    // Last, because the loader answers by dropping its own pointer to this object. The caller must
    // hold another one through this call.
    if (onUnloaded) onUnloaded(*this);
}

// ---- path resolver ------------------------------------------------------------------------

std::string AssetBundlePathResolver::GetBundleSourceFile(std::string_view path, bool forWWW) const {
    return GetStreamingAssetsPath(std::string(BundleSaveDirName) + "/" + std::string(path), forWWW);
}

std::string AssetBundlePathResolver::GetStreamingAssetsPath(std::string_view path, bool forWWW) const {
    const std::string file = (packagePath_ / std::string(path)).string();
    return forWWW ? "file://" + file : file;
}

// ---- loaders ------------------------------------------------------------------------------

AssetBundleLoader::AssetBundleLoader() : id(idCounter++) {}

void AssetBundleLoader::setPrority(int value) {
    if (value == prority_) return;
    prority_ = value;
    RefreshPrority();
}

// Raises dependencies that have a lower priority and never lowers one: with priority 5, a
// dependency at 2 becomes 5 and one at 7 stays. It descends only where it raised something, so it
// also ends when bundles depend on each other.
void AssetBundleLoader::RefreshPrority() {
    if (!depLoaders) return;
    for (AssetBundleLoader* dep : *depLoaders) {
        if (dep->prority_ < prority_) {
            dep->prority_ = prority_;
            dep->RefreshPrority();
        }
    }
}

// Handlers are chained and run in the order they were added, which Load relies on.
void AssetBundleLoader::AddOnComplete(std::function<void(AssetBundleInfo*)> handler) {
    if (!onComplete) {
        onComplete = std::move(handler);
        return;
    }
    onComplete = [first = std::move(onComplete), second = std::move(handler)](AssetBundleInfo* info) {
        first(info);
        second(info);
    };
}

void AssetBundleLoader::Complete() {
    // The batch bookkeeping comes before the handlers, so a handler that starts another load meets
    // an up-to-date state.
    bundleManager->LoadComplete(*this);
    if (onComplete) {
        // Moved out and cleared before the call, so each handler runs once and may itself add a
        // new one to this loader.
        auto handler = std::move(onComplete);
        onComplete = nullptr;
        handler(bundleInfo.get());
    }
}

void AssetBundleLoader::Error() {
    engine::Logger::Error("Cant load AB : " + bundleName);
    state = LoadState::State_Error;
    // A failure goes through completion as well, so those waiting for this loader are not left
    // hanging.
    Complete();
}

// Stands for a name without a record. The exception leaves LoadSync, so its callers must expect
// it; the text loader set in Init turns it into nullopt.
void MissAssetBundleLoader::LoadBundleSync() {
    engine::Logger::Error(bundleName);
    throw NotImplementedError();
}

void MobileAssetBundleLoader::MakeDepLoaders() {
    // An empty optional means the list has not been built yet, which differs from a bundle that
    // needs nothing. The pointers belong to the manager, and cached loaders are shared between the
    // bundles that need them.
    if (depLoaders) return;
    depLoaders.emplace();
    for (const std::string& dep : bundleData->dependencies) depLoaders->push_back(bundleManager->CreateLoader(dep, {}));
}

void MobileAssetBundleLoader::SetPaths() {
    const AssetBundlePathResolver& r = bundleManager->pathResolver();
    _assetBundleCachedFile = r.BundleCacheDir() / bundleName;
    _assetBundleSourceFile = r.GetBundleSourceFile(bundleName, false);
}

// The file is read once and the same bytes are hashed and loaded, so the check holds for exactly
// what is used. The hash covers the whole file, including the AssetBundleOffset bytes at its
// start.
std::unique_ptr<engine::AssetBundle> MobileAssetBundleLoader::Open(const std::filesystem::path& file) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(file);
    if (!bytes) {
        engine::Logger::Error("Unable to open archive file: " + file.string());
        return nullptr;
    }
    ++bundleManager->filesOpened_;
    if (IsSha256Hex(bundleData->hash) && HashUtil::Sha256(*bytes) != bundleData->hash) {
        engine::Logger::Error(file.string() + ": SHA-256 does not match the dependency file; bundle refused");
        return nullptr;
    }
    return engine::AssetBundle::LoadFromMemory(std::move(*bytes), AssetBundleOffset, file.string());
}

void MobileAssetBundleLoader::LoadBundleSync() {
    isSyncLoad = true;
    // A loader already in an asynchronous load is accepted too: this call finishes it, and
    // ReadLater then finds State_Complete and stops.
    if (state == LoadState::State_None || state == LoadState::State_Loading) {
        MakeDepLoaders();
        // Dependencies first, because Complete links this bundle to the bundleInfo each of them
        // has by then.
        for (AssetBundleLoader* dep : *depLoaders) {
            if (!dep->isComplete()) dep->LoadBundleSync();
        }
        SetPaths();
        if (std::filesystem::exists(_assetBundleCachedFile)) {
            LoadFromCachedFileSync();
        } else {
            LoadFromPackageSync();
        }
        return;
    }
    // Nothing is read again for a finished loader, but completion still runs, so handlers added
    // since are called.
    if (state == LoadState::State_Error) {
        Error();
    } else {
        Complete();
    }
}

void MobileAssetBundleLoader::LoadFromCachedFileSync() {
    _bundle = Open(_assetBundleCachedFile);
    if (!_bundle && IsSha256Hex(bundleData->hash)) return Error();
    Complete();
}

void MobileAssetBundleLoader::LoadFromPackageSync() {
    _bundle = Open(_assetBundleSourceFile);
    if (!_bundle && IsSha256Hex(bundleData->hash)) return Error();
    Complete();
}

// Takes the path by value, because the routine goes on after the call that started it has
// returned.
engine::Routine MobileAssetBundleLoader::ReadLater(std::filesystem::path file) {
    if (state == LoadState::State_Error) co_return;
    // The engine's asynchronous read: the file is read in a later frame.
    co_await engine::WaitFrames{1};
    // A synchronous load may have finished this bundle during the wait; going on would open the
    // file a second time.
    if (state == LoadState::State_Complete) co_return;
    std::unique_ptr<engine::AssetBundle> bundle = Open(file);
    if (state == LoadState::State_Complete) co_return;
    if (!bundle && IsSha256Hex(bundleData->hash)) {
        Error();
        co_return;
    }
    _bundle = std::move(bundle);
    Complete();
}

engine::Routine MobileAssetBundleLoader::LoadFromCachedFile() { return ReadLater(_assetBundleCachedFile); }
engine::Routine MobileAssetBundleLoader::LoadFromPackage() { return ReadLater(_assetBundleSourceFile); }

void MobileAssetBundleLoader::LoadBundle() {
    // Tells LoadComplete that this load used one of the limited requests.
    isSyncLoad = false;
    SetPaths();
    // A copy in the cache folder wins over the one shipped in the package.
    if (std::filesystem::exists(_assetBundleCachedFile)) {
        bundleManager->StartRoutine(LoadFromCachedFile());
    } else {
        bundleManager->StartRoutine(LoadFromPackage());
    }
}

void MobileAssetBundleLoader::Start() {
    // Once failed, a loader reports the same failure on every later Start without touching the
    // file.
    if (_hasError) {
        state = LoadState::State_Error;
        Error();
        return;
    }
    switch (state) {
        case LoadState::State_None:
            state = LoadState::State_Loading;
            LoadDepends();
            break;
        case LoadState::State_Error: Error(); break;
        case LoadState::State_Complete: Complete(); break;
        // The request is already under way; the new caller's handler has been chained to it and
        // will be called with the others.
        case LoadState::State_Loading: break;
    }
}

void MobileAssetBundleLoader::LoadDepends() {
    MakeDepLoaders();
    // The priority was set before the dependency list existed, so it is handed down only now.
    RefreshPrority();
    _currentLoadingDepCount = 0;
    for (AssetBundleLoader* dep : *depLoaders) {
        if (dep->isComplete()) continue;
        // Counted before Start, because a dependency can finish inside Start and counts itself
        // down again.
        ++_currentLoadingDepCount;
        dep->AddOnComplete([this](AssetBundleInfo* info) { OnDepComplete(info); });
        dep->Start();
    }
    CheckDepComplete();
}

// The result is ignored: a failed dependency counts down like a loaded one, and this bundle is
// still read.
void MobileAssetBundleLoader::OnDepComplete(AssetBundleInfo*) {
    --_currentLoadingDepCount;
    CheckDepComplete();
}

void MobileAssetBundleLoader::CheckDepComplete() {
    if (_currentLoadingDepCount == 0) bundleManager->Enqueue(*this);
}

void MobileAssetBundleLoader::Complete() {
    // The info is built once per load; a repeated Complete goes straight to the handlers. It must
    // exist before the base method runs, since that passes it to them.
    if (!bundleInfo) {
        state = LoadState::State_Complete;
        bundleInfo = bundleManager->CreateBundleInfo(*this, std::move(_bundle));
        bundleInfo->isReady = true;
        bundleInfo->onUnloaded = [this](AssetBundleInfo& info) { OnBundleUnload(info); };
        if (depLoaders) {
            for (AssetBundleLoader* dep : *depLoaders) bundleInfo->AddDependency(dep->bundleInfo);
        }
        _bundle.reset();
    }
    AssetBundleLoader::Complete();
}

void MobileAssetBundleLoader::Error() {
    _hasError = true;
    AssetBundleLoader::Error();
}

// Puts the loader back to its starting state. It stays in the manager's cache, so the next request
// for this name loads the bundle anew.
void MobileAssetBundleLoader::OnBundleUnload(AssetBundleInfo&) {
    bundleInfo.reset();
    state = LoadState::State_None;
    if (prority_ != 0) {
        prority_ = 0;
        RefreshPrority();
    }
}

// ---- manager ------------------------------------------------------------------------------

AssetBundleManager::AssetBundleManager() { instance_ = this; }

AssetBundleManager::~AssetBundleManager() {
    // If another manager has been created since, it stays registered.
    if (instance_ == this) instance_ = nullptr;
}

std::unique_ptr<AssetBundleLoader> AssetBundleManager::CreateLoader() { return std::make_unique<MobileAssetBundleLoader>(); }

void AssetBundleManager::Init(std::function<void()> callback) {
    isTestVersion_ = version.major == 1;
    // Without a SceneLoaderEvents instance at this moment, scene changes trigger no unloading for
    // this manager. The ids are kept for OnDestroy.
    if (core::SceneLoaderEvents* events = core::SceneLoaderEvents::Instance()) {
        beforeId_ = events->beforeSceneLoad.Connect([this] { BeforeSceneLoad(); });
        afterId_ = events->afterSceneLoaded.Connect([this] { AfterSceneLoad(); });
        unusedId_ = events->afterSceneLoaded.Connect([this] { UnloadUnuseAssets(); });
    }
    if (!pathResolver_) throw std::logic_error("AssetBundleManager: no path resolver set before Init");
    engine::AssetBundle::InstallSceneSource(GetWorld());
    // Helpers that read one text asset at start-up now read it from the bundles.
    core::AssetLoad::SetTextLoader([this](std::string_view path) -> std::optional<std::string> {
        try {
            // The text is copied out, so the bundle need not stay and is queued for unloading
            // right away.
            auto* text = dynamic_cast<engine::TextAsset*>(LoadSync(path, UnloadChoice::UnloadImmediately).get());
            if (text) return text->Text();
        } catch (const NotImplementedError&) {
        }
        return std::nullopt;
    });
    // Stored before the routine starts, because the routine takes it from this field and may get
    // there without waiting.
    _initCallback = std::move(callback);
    StartRoutine(InitRoutine());
}

// Prefers the dependency file in the cache folder to the shipped one. The callback runs even when
// neither can be read; CreateLoader then finds no records and returns miss loaders.
engine::Routine AssetBundleManager::InitRoutine() {
    const std::filesystem::path cached = pathResolver_->BundleCacheDir() / std::string(kDependFileName);
    if (std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(cached)) {
        Init(*bytes, nullptr);
    } else {
        // The shipped copy comes through the engine's web read, answered in a later frame.
        co_await engine::WaitFrames{1};
        const std::string source = pathResolver_->GetBundleSourceFile(kDependFileName, false);
        if (std::optional<std::vector<std::uint8_t>> shipped = ReadFileBytes(source)) {
            Init(*shipped, nullptr);
        } else {
            engine::Logger::Error(cached.string() + " not exist!");
        }
    }
    if (_initCallback) {
        auto cb = std::move(_initCallback);
        _initCallback = nullptr;
        cb();
    }
}

// "ABDT" selects the text reader and any other "ABD" mark the binary one, which checks its last
// letter itself. Assigning a new reader destroys the old records, to which loaders hold raw
// pointers, so a second dependency file may come only after the loaders are gone.
void AssetBundleManager::Init(std::span<const std::uint8_t> depStream, std::function<void()> callback) {
    if (depStream.size() > 4 && depStream[0] == 'A' && depStream[1] == 'B' && depStream[2] == 'D') {
        if (depStream[3] == 'T') {
            _depInfoReader = std::make_unique<AssetBundleDataReader>();
        } else {
            _depInfoReader = std::make_unique<AssetBundleDataBinaryReader>();
        }
        _depInfoReader->Read(depStream);
    }
    if (callback) callback();
}

AssetBundleLoader* AssetBundleManager::CreateLoader(const std::string& name, std::string_view path) {
    // Cached under the name asked for, so repeated requests share one loader and its state.
    if (const auto it = _loaderCache.find(name); it != _loaderCache.end()) return it->second.get();
    AssetBundleData* data = nullptr;
    if (_depInfoReader) {
        data = _depInfoReader->GetAssetBundleInfo(name);
        // The path is tried as a short name only when the full name is unknown. MakeDepLoaders
        // passes an empty path, so dependencies are matched by full name alone.
        if (!data && !path.empty()) data = _depInfoReader->GetAssetBundleInfoByShortName(ToLowerAscii(path));
    }
    if (data) {
        std::unique_ptr<AssetBundleLoader> loader = CreateLoader();
        loader->bundleManager = this;
        loader->bundleData = data;
        loader->bundleName = data->fullName;
        AssetBundleLoader* raw = loader.get();
        _loaderCache.emplace(name, std::move(loader));
        return raw;
    }
    auto miss = std::make_unique<MissAssetBundleLoader>();
    miss->bundleManager = this;
    miss->bundleName = name;
    missLoaders_.push_back(std::move(miss));
    return missLoaders_.back().get();
}

engine::AssetPtr AssetBundleManager::LoadSync(std::string_view path, UnloadChoice choice) {
    const std::string n = BundleName(path);
    // An asset that is still held is returned as it is; choice has no effect on this path.
    if (const auto it = unloadWhenSceneLoadDic.find(n); it != unloadWhenSceneLoadDic.end()) return it->second;
    if (const auto it = neverUnloadDic.find(n); it != neverUnloadDic.end()) return it->second;
    AssetBundleLoader* loader = CreateLoader(n, path);
    if (dynamic_cast<MissAssetBundleLoader*>(loader)) engine::Logger::Error(std::string(path) + "找不到");
    if (choice == UnloadChoice::Scene) {
        lastLoadScene = n;
        loader->isScene = true;
    }
    AddUnique(_thisTimeLoaderSet, loader);
    loader->LoadBundleSync();
    AssetBundleInfo* info = loader->bundleInfo.get();
    ApplyChoice(info, choice);
    return info ? info->mainObject() : nullptr;
}

void AssetBundleManager::ApplyChoice(AssetBundleInfo* info, UnloadChoice choice) {
    if (!info) return;
    // The sets need shared ownership, but only a raw pointer arrives, so the owning pointer is
    // looked up by name.
    const auto shared = _loadedAssetBundle.find(info->bundleName);
    const std::shared_ptr<AssetBundleInfo> self =
        shared != _loadedAssetBundle.end() ? shared->second : std::shared_ptr<AssetBundleInfo>();
    const auto addUnload = [&] {
        if (self && !Contains(unloadImmediatelySet, self)) unloadImmediatelySet.push_back(self);
    };
    switch (choice) {
        case UnloadChoice::UnloadImmediately: addUnload(); break;
        case UnloadChoice::UnloadWhenSceneChange:
            addUnload();
            // The asset is held by its own pointer, so the bundle can be unloaded while the asset
            // stays available until the next scene change.
            unloadWhenSceneLoadDic.try_emplace(info->bundleName, info->mainObject());
            break;
        case UnloadChoice::Scene: break;
        case UnloadChoice::UnloadImmediatelyAndDepsNeverUnload:
            addUnload();
            RetainDeps(*info);
            break;
        case UnloadChoice::DoNotThing: break;
        case UnloadChoice::NeverUnLoad:
        // A choice not named above is treated like NeverUnLoad.
        default:
            addUnload();
            RetainDeps(*info);
            neverUnloadDic.try_emplace(info->bundleName, info->mainObject());
            break;
    }
}

// A dependency is retained once for each path that leads to it: if a needs b and c, and both need
// d, then d is retained twice.
void AssetBundleManager::RetainDeps(AssetBundleInfo& info) {
    for (const auto& dep : info.deps) {
        dep->Retain();
        RetainDeps(*dep);
    }
}

std::shared_ptr<AssetBundleInfo> AssetBundleManager::CreateBundleInfo(AssetBundleLoader& loader,
                                                                       std::unique_ptr<engine::AssetBundle> bundle) {
    auto info = std::make_shared<AssetBundleInfo>(std::move(bundle), ToLowerAscii(loader.bundleName), loader.bundleData);
    // From here on the bundle is found under its lowercase name; an earlier entry with that name
    // is replaced.
    _loadedAssetBundle.insert_or_assign(info->bundleName, info);
    return info;
}

// Runs for each finished loader, failed ones included. It raises the number of requests CheckQueue
// may start, removes the loader from the queue and reports progress; the last asynchronous loader
// also ends the batch, which lets Update unload again.
void AssetBundleManager::LoadComplete(AssetBundleLoader& loader) {
    if (!loader.isSyncLoad) {
        ++_requestRemain;
    } else if (Contains(_thisTimeLoaderSet, &loader)) {
        if (loader.isScene && loader.bundleInfo && loader.bundleInfo->isReady) loader.bundleInfo->_readyTime = FrameTime();
        std::erase(_thisTimeLoaderSet, &loader);
    }
    std::erase(_currentLoadQueue, &loader);
    if (onProgress) {
        _progress.loader = &loader;
        // With a total of 5 and 2 loaders left in the queue, 3 are complete.
        _progress.complete = _progress.total - static_cast<int>(_currentLoadQueue.size());
        onProgress(_progress);
    }
    if (_currentLoadQueue.empty() && _nonCompleteLoaderSet.empty() && !loader.isSyncLoad) {
        _isCurrentLoading = false;
        // Stamped at the end of the batch, so minLifeTime counts from here for bundles that
        // finished early as well.
        const float now = FrameTime();
        for (AssetBundleLoader* l : _thisTimeLoaderSet) {
            if (l->bundleInfo && l->bundleInfo->isReady) l->bundleInfo->_readyTime = now;
        }
        _thisTimeLoaderSet.clear();
    }
}

void AssetBundleManager::Load(std::string_view path, UnloadChoice choice, int prority,
                              std::function<void(engine::AssetPtr)> handler) {
    const std::string n = BundleName(path);
    for (const auto* dic : {&unloadWhenSceneLoadDic, &neverUnloadDic}) {
        if (const auto it = dic->find(n); it != dic->end()) {
            // For an asset that is already held, the handler runs before Load returns; otherwise
            // it runs when the loader completes.
            if (handler) handler(it->second);
            return;
        }
    }
    AssetBundleLoader* loader = CreateLoader(n, path);
    if (dynamic_cast<MissAssetBundleLoader*>(loader)) engine::Logger::Error(std::string(path) + "找不到");
    if (choice == UnloadChoice::Scene) {
        lastLoadScene = n;
        loader->isScene = true;
    }
    if (prority != loader->prority()) loader->setPrority(prority);
    // A failed load hands the handler a null asset and applies no choice.
    loader->AddOnComplete([handler](AssetBundleInfo* info) {
        if (handler) handler(info ? info->mainObject() : nullptr);
    });
    // Added after the caller's handler, so the caller can take hold of the asset before the choice
    // queues the bundle for unloading.
    loader->AddOnComplete([this, choice](AssetBundleInfo* info) { ApplyChoice(info, choice); });
    // Nothing starts here. The flag makes the next Update start the loader and keeps it from
    // unloading until the batch ends.
    _isCurrentLoading = true;
    AddUnique(_nonCompleteLoaderSet, loader);
    AddUnique(_thisTimeLoaderSet, loader);
}

void AssetBundleManager::Update() {
    if (_isCurrentLoading) {
        CheckNewLoaders();
        CheckQueue();
    } else {
        CheckUnloadImmediatelyAssetBundleInfo();
    }
}

void AssetBundleManager::CheckNewLoaders() {
    if (_nonCompleteLoaderSet.empty()) return;
    std::vector<AssetBundleLoader*> moved;
    // Swapped out first, because Start can run handlers that call Load and add to this set.
    moved.swap(_nonCompleteLoaderSet);
    // The whole group is queued before any Start: a loader that finishes inside Start would
    // otherwise find the queue empty and end the batch too soon.
    for (AssetBundleLoader* l : moved) _currentLoadQueue.push_back(l);
    _progress = AssetBundleLoadProgress{static_cast<int>(_currentLoadQueue.size()), 0, nullptr};
    for (AssetBundleLoader* l : moved) l->Start();
}

void AssetBundleManager::CheckQueue() {
    if (_requestRemain < 1) return;
    if (!_requestQueue.empty()) {
        // Sorted on each call, because priorities can rise while loaders wait. Higher priority
        // goes first, then the older id: ids 3, 5 and 1 with priorities 0, 2 and 0 run as 5, 1, 3.
        std::stable_sort(_requestQueue.begin(), _requestQueue.end(), [](const AssetBundleLoader* a, const AssetBundleLoader* b) {
            if (a->prority() != b->prority()) return a->prority() > b->prority();
            return a->id < b->id;
        });
    }
    while (_requestRemain > 0 && !_requestQueue.empty()) {
        AssetBundleLoader* l = _requestQueue.front();
        _requestQueue.erase(_requestQueue.begin());
        // A loader finished in the meantime by a synchronous load is dropped without using up a
        // request.
        if (l->isComplete()) continue;
        l->LoadBundle();
        --_requestRemain;
    }
}

void AssetBundleManager::Enqueue(AssetBundleLoader& loader) {
    if (_requestRemain < 0) _requestRemain = 0;
    _requestQueue.push_back(&loader);
}

// Each queued bundle gets one chance. If b is needed by a and the set is b, a, then b is skipped
// and a removed; b now has a count of zero but has left the set, so UnloadUnusedBundle takes it
// later. Owners and minLifeTime play no part here.
void AssetBundleManager::CheckUnloadImmediatelyAssetBundleInfo() {
    if (unloadImmediatelySet.empty()) return;
    std::vector<std::shared_ptr<AssetBundleInfo>> set;
    set.swap(unloadImmediatelySet);
    for (const auto& info : set) {
        if (info->refCount == 0 && info->isReady) RemoveBundleInfo(info);
    }
}

void AssetBundleManager::RemoveBundleInfo(const std::shared_ptr<AssetBundleInfo>& info) {
    // info may refer to the map's own element, which the erase below destroys, and Dispose makes
    // the loader drop its pointer; this copy keeps the object alive to the end.
    const std::shared_ptr<AssetBundleInfo> keep = info;
    keep->isReady = false;
    keep->Dispose();
    const auto it = _loadedAssetBundle.find(keep->bundleName);
    // Erases the entry only if it is still this object, not a newer one under the same name.
    if (it != _loadedAssetBundle.end() && it->second == keep) _loadedAssetBundle.erase(it);
}

void AssetBundleManager::UnloadUnusedBundle(bool force, bool) {
    if (_isCurrentLoading && !force) return;
    std::vector<std::string> names;
    // The names are copied because removing bundles changes the map.
    for (const auto& [name, info] : _loadedAssetBundle) names.push_back(name);
    bool removed = true;
    // Removing a bundle can free the ones it needed, so passes repeat until one removes nothing.
    // With a needed by b and b by c, checked in that order, c goes in the first pass, b in the
    // second and a in the third.
    while (removed) {
        removed = false;
        for (std::size_t i = 0; i < names.size();) {
            // A forced sweep goes on through a running batch (that is what forcing is for).
            if (_isCurrentLoading && !force) return;
            const auto it = _loadedAssetBundle.find(names[i]);
            if (it == _loadedAssetBundle.end()) {
                names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (it->second->isUnused()) {
                RemoveBundleInfo(it->second);
                names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                continue;
            }
            ++i;
        }
    }
}

void AssetBundleManager::BeforeSceneLoad() {
    // Cleared first, so assets kept for the old scene are let go before bundles are examined.
    // neverUnloadDic is left alone.
    unloadWhenSceneLoadDic.clear();
    CheckUnloadImmediatelyAssetBundleInfo();
    UnloadUnusedBundle(false, false);
}

void AssetBundleManager::AfterSceneLoad() {
    if (!lastLoadScene.empty()) {
        const auto it = _loadedAssetBundle.find(lastLoadScene);
        if (it != _loadedAssetBundle.end()) {
            std::vector<AssetBundleInfo*> collected;
            std::vector<AssetBundleInfo*> seen;
            // Walks the scene bundle and everything it needs, depth first; seen handles shared and
            // circular dependencies. Bundles whose main object is a template are collected.
            std::vector<AssetBundleInfo*> stack{it->second.get()};
            while (!stack.empty()) {
                AssetBundleInfo* info = stack.back();
                stack.pop_back();
                if (Contains(seen, info)) continue;
                seen.push_back(info);
                if (dynamic_cast<engine::TemplateAsset*>(info->mainObject().get())) collected.push_back(info);
                // Pushed in reverse so that the first dependency is popped first.
                for (auto d = info->deps.rbegin(); d != info->deps.rend(); ++d) stack.push_back(d->get());
            }
            AddUnique(unloadImmediatelySet, it->second);
            for (AssetBundleInfo* info : collected) {
                // The templates are fetched and held before the check at the end unloads their
                // bundles, so they last until the next scene change.
                unloadWhenSceneLoadDic.try_emplace(info->bundleName, info->mainObject());
                if (const auto own = _loadedAssetBundle.find(info->bundleName); own != _loadedAssetBundle.end()) {
                    AddUnique(unloadImmediatelySet, own->second);
                }
            }
        }
        lastLoadScene.clear();
    }
    CheckUnloadImmediatelyAssetBundleInfo();
}

std::optional<std::vector<std::uint8_t>> AssetBundleManager::ReadRaw(std::string_view name) const {
    const std::filesystem::path cached = pathResolver_->PersistentDataPath() / "AssetBundles" / std::string(name);
    // Existence alone decides: a file in the persistent folder is used in place of the shipped
    // one, even if reading it then fails.
    if (std::filesystem::exists(cached)) return ReadFileBytes(cached);
    return ReadFileBytes(pathResolver_->GetBundleSourceFile(name, false));
}

std::optional<std::vector<std::uint8_t>> AssetBundleManager::LoadFileSync(std::string_view path) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadRaw(BundleName(path));
    if (!bytes) engine::Logger::Info("file not found " + std::string(path) + " 找不到");
    return bytes;
}

std::optional<std::string> AssetBundleManager::LoadFileSync2(std::string_view path) {
    std::optional<std::vector<std::uint8_t>> bytes = LoadFileSync(path);
    if (!bytes) return std::nullopt;
    // The bytes are passed on unchanged, with no conversion and no byte order mark removed.
    return std::string(bytes->begin(), bytes->end());
}

// Finds only what is loaded now and starts no load. The pointer stays owned by the manager and
// must not be kept past the bundle's removal.
AssetBundleInfo* AssetBundleManager::GetBundleInfo(std::string_view key) {
    const auto it = _loadedAssetBundle.find(BundleName(key));
    return it == _loadedAssetBundle.end() ? nullptr : it->second.get();
}

// Unloads without asking whether other bundles or owners still use the bundle.
void AssetBundleManager::RemoveBundle(std::string_view key) {
    const auto it = _loadedAssetBundle.find(BundleName(key));
    if (it != _loadedAssetBundle.end()) RemoveBundleInfo(it->second);
}

const std::string* AssetBundleManager::GetAssetBundleFullName(std::string_view shortFileName) const {
    return _depInfoReader ? _depInfoReader->GetFullName(shortFileName) : nullptr;
}

void AssetBundleManager::RemoveAll() {
    // First, because a waiting ReadLater would otherwise resume on a loader destroyed below.
    engine::World::Current().StopRoutines(*this);
    _currentLoadQueue.clear();
    _requestQueue.clear();
    std::vector<std::shared_ptr<AssetBundleInfo>> open;
    for (const auto& [name, info] : _loadedAssetBundle) open.push_back(info);
    // Disposal comes before the loaders are cleared, because onUnloaded calls back into them; open
    // keeps each info alive while its loader lets go of it.
    for (const auto& info : open) info->Dispose();
    _loadedAssetBundle.clear();
    _loaderCache.clear();
    missLoaders_.clear();
}

void AssetBundleManager::OnDestroy() {
    if (core::SceneLoaderEvents* events = core::SceneLoaderEvents::Instance()) {
        events->beforeSceneLoad.Disconnect(beforeId_);
        events->afterSceneLoaded.Disconnect(afterId_);
        events->afterSceneLoaded.Disconnect(unusedId_);
    }
    RemoveAll();
    // The text loader set in Init captures this manager, so it must not outlive it.
    core::AssetLoad::SetTextLoader(nullptr);
    if (engine::World* w = engine::World::TryCurrent()) w->SetSceneSource(nullptr);
}

}  // namespace BundleWorks
