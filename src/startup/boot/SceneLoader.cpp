/*
 * Turns game event strings into scene loads and unloads, and drives the loading bar while a load
 * runs. Awake makes one loader the instance and connects it to the broadcast; OnGameEvent finds
 * the command in the text and takes the remainder as the scene name or index. Loads leave their
 * operation in async, which Update polls each frame to announce the end and to show, advance or
 * hide the bar.
 */
#include "startup/boot/SceneLoader.h"

#include <stdexcept>

#include "startup/boot/UIGameEvent.h"
#include "startup/bundles/AssetBundleManager.h"

namespace boot {

namespace {

std::string RemoveAll(std::string text, std::string_view what) {
    // The search resumes at the cut, so text joined across it is not matched again: removing "ab"
    // from "aabb" leaves "ab". The text to remove must not be empty, or the loop would never end.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
    return text;
}

int ParseIndex(const std::string& s) {
    std::size_t used = 0;
    const int v = std::stoi(s, &used);  // std::invalid_argument for no number
    // Rejects trailing text: "3a" parses as 3 with one character used out of two. A number too
    // large for int throws std::out_of_range from stoi.
    if (used != s.size()) throw std::invalid_argument("Input string was not in a correct format.");
    return v;
}

}  // namespace

void SceneLoader::Awake() {
    // A second loader destroys its own object and returns before owner_ is set or anything is
    // connected.
    if (instance_ && instance_ != this) {
        GetWorld().Destroy(GetGameObject());
        return;
    }
    instance_ = this;
    owner_ = true;
    core::SceneLoaderEvents::SetInstance(&events_);
    broadcastId_ = UIGameEvent::Broadcast().Connect([this](const std::string& e) { OnGameEvent(e); });
}

void SceneLoader::OnDestroy() {
    // Keeps a rejected duplicate from clearing the instance and connections of the real loader.
    if (!owner_) return;
    UIGameEvent::Broadcast().Disconnect(broadcastId_);
    if (core::SceneLoaderEvents::Instance() == &events_) core::SceneLoaderEvents::SetInstance(nullptr);
    instance_ = nullptr;
}

bool SceneLoader::CheckUseNuvon(std::string& gameEvent) {
    if (gameEvent.find(command_Use_Nuvon) == std::string::npos) return false;
    // Edits the caller's string, so the marker is gone before the rest is used as a name or parsed
    // as an index.
    gameEvent = RemoveAll(gameEvent, command_Use_Nuvon);
    return true;
}

void SceneLoader::OnGameEvent(std::string gameEvent) {
    // Commands are matched anywhere in the text and the first match in this order wins, so a
    // command whose text contains another's must be tested before it.
    const auto has = [&](const char* c) { return gameEvent.find(c) != std::string::npos; };
    if (has(command_LoadSceneAsync_SceneName)) {
        sceneName = RemoveAll(gameEvent, command_LoadSceneAsync_SceneName);
        const bool room = CheckUseNuvon(sceneName);
        LoadSceneAsync(sceneName, room);
    } else if (has(command_LoadSceneAsync_SceneBuildIndex)) {
        std::string rest = RemoveAll(gameEvent, command_LoadSceneAsync_SceneBuildIndex);
        const bool room = CheckUseNuvon(rest);
        // Parsing comes first, so a malformed index fails as such; a valid one reaches the
        // overload that throws NotImplementedError.
        sceneBuildIndex = ParseIndex(rest);
        LoadSceneAsync(sceneBuildIndex, room);
    } else if (has(command_LoadSceneAdditiveAsync_SceneName)) {
        LoadLevelAdditiveAsync(RemoveAll(gameEvent, command_LoadSceneAdditiveAsync_SceneName));
    } else if (has(command_LoadSceneAdditiveAsync_SceneBuildIndex)) {
        ParseIndex(RemoveAll(gameEvent, command_LoadSceneAdditiveAsync_SceneBuildIndex));
        throw BundleWorks::NotImplementedError();  // scenes are loaded by name only
    } else if (has(command_UnloadScene_SceneName)) {
        UnloadScene(RemoveAll(gameEvent, command_UnloadScene_SceneName));
    } else if (has(command_UnloadScene_SceneBuildIndex)) {
        ParseIndex(RemoveAll(gameEvent, command_UnloadScene_SceneBuildIndex));
        throw BundleWorks::NotImplementedError();
    } else if (has(command_LoadLevel)) {
        sceneName = std::string(levelSceneName) + RemoveAll(gameEvent, command_LoadLevel);
        async = GetWorld().LoadSceneAsync(sceneName, engine::LoadMode::Additive);
    } else if (has(command_UnloadLevel)) {
        sceneName = std::string(levelSceneName) + RemoveAll(gameEvent, command_UnloadLevel);
        UnloadScene(sceneName);
    }
}

void SceneLoader::LoadSceneAsync(const std::string& name, bool useNuvon) {
    loadingText = "载入中";
    // The scene's bundle is loaded before the world is asked for the scene. Without a manager this
    // step is skipped.
    if (BundleWorks::AssetBundleManager* m = BundleWorks::AssetBundleManager::Instance()) {
        m->LoadSync(name, BundleWorks::UnloadChoice::Scene);
    }
    if (events_.beforeSceneLoad.Count() > 0) events_.beforeSceneLoad.Emit();
    if (events_.StopEffectAudio.Count() > 0) events_.StopEffectAudio.Emit();
    // If no room loader is installed, a request for one falls back to the ordinary single load.
    if (useNuvon && roomLevelLoader) {
        async = roomLevelLoader(name);
    } else {
        async = GetWorld().LoadSceneAsync(name, engine::LoadMode::Single);
    }
}

void SceneLoader::LoadSceneAsync(int, bool) { throw BundleWorks::NotImplementedError(); }

void SceneLoader::LoadLevelAdditiveAsync(const std::string& name) {
    async = GetWorld().LoadSceneAsync(name, engine::LoadMode::Additive);
}

void SceneLoader::UnloadScene(const std::string& name) {
    // Unloading a scene that the world does not have does nothing.
    if (GetWorld().GetScene(name)) GetWorld().UnloadScene(name);
}

void SceneLoader::LoadLevel(int levelNumber) {
    sceneName = std::string(levelSceneName) + std::to_string(levelNumber);
    async = GetWorld().LoadSceneAsync(sceneName, engine::LoadMode::Additive);
}

void SceneLoader::UnloadLevel(int levelNumber) { UnloadScene(std::string(levelSceneName) + std::to_string(levelNumber)); }

void SceneLoader::Update() {
    if (async && async->IsDone()) {
        // Cleared before the events go out, because a listener may start another load and store it
        // in async; a later reset would lose that load.
        async.reset();
        UIGameEvent::Raise(levelLoadedGameEvent);
        if (events_.afterSceneLoaded.Count() > 0) events_.afterSceneLoaded.Emit();
    }
    engine::GameObject* bar = loadingSliderObj.Get();
    // Forcing wins over a running load: the bar is shown, but loadingSlider is not advanced.
    if (forceShowLoadingBars) {
        if (bar && hasLoadingSlider && !bar->ActiveSelf()) bar->SetActive(true);
        if (bar) bar->SetAsLastSibling();
        isActive = true;
    } else if (async && hasLoadingSlider) {
        if (bar && !bar->ActiveSelf()) bar->SetActive(true);
        if (bar) bar->SetAsLastSibling();
        loadingSlider = async->Progress();
        isActive = true;
    } else if (isActive) {
        if (bar) bar->SetActive(false);
        isActive = false;
    }
}

}  // namespace boot
