#pragma once
// The one scene-loading service. A game event "LoadSceneAsync_Name_<scene>" (with "LoadInNuvon"
// anywhere in it for a load the whole room follows) opens the scene's bundle, raises
// beforeSceneLoad and StopEffectAudio, starts the load, shows the loading bar while it runs and,
// the frame after the load is done, raises the game event "LevelLoaded" and afterSceneLoaded.
// Additive, unload and level commands load or unload without the bundle and the events.

#include <functional>
#include <memory>
#include <string>

#include "core/appstate/SceneLoaderEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace boot {

class SceneLoader : public engine::Behaviour {
public:
    static SceneLoader* Instance() { return instance_; }

    static constexpr const char* command_LoadSceneAsync_SceneName = "LoadSceneAsync_Name_";
    static constexpr const char* command_LoadSceneAsync_SceneBuildIndex = "LoadSceneAsync_ID_";
    static constexpr const char* command_LoadSceneAdditiveAsync_SceneName = "LoadSceneAdditiveAsync_Name_";
    static constexpr const char* command_LoadSceneAdditiveAsync_SceneBuildIndex = "LoadSceneAdditiveAsync_ID_";
    static constexpr const char* command_UnloadScene_SceneName = "UnloadScene_Name_";
    static constexpr const char* command_UnloadScene_SceneBuildIndex = "UnloadScene_ID_";
    static constexpr const char* command_LoadLevel = "LoadLevel_";
    static constexpr const char* command_UnloadLevel = "UnloadLevel_";
    static constexpr const char* command_Use_Nuvon = "LoadInNuvon";
    static constexpr const char* levelSceneName = "Level_";
    static constexpr const char* levelLoadedGameEvent = "LevelLoaded";

    // The room client's load (it records the level for the room and loads the scene); the
    // engine's own load when not set.
    static inline std::function<std::shared_ptr<engine::SceneLoadOperation>(const std::string&)> roomLevelLoader;

    engine::Ref<engine::GameObject> loadingSliderObj;
    float loadingSlider = 0.0f;  // the bar's value, 0 to 1
    std::string loadingText;
    bool hasLoadingSlider = false;
    bool isActive = false;
    static inline bool forceShowLoadingBars = false;
    std::shared_ptr<engine::SceneLoadOperation> async;
    int sceneBuildIndex = -1;
    std::string sceneName;

    core::SceneLoaderEvents& events() { return events_; }

    void OnGameEvent(std::string gameEvent);
    void LoadSceneAsync(const std::string& name, bool useNuvon);
    void LoadSceneAsync(int buildIndex, bool useNuvon);  // not supported
    void LoadLevelAdditiveAsync(const std::string& name);
    void UnloadScene(const std::string& name);
    void LoadLevel(int levelNumber);
    void UnloadLevel(int levelNumber);
    static bool CheckUseNuvon(std::string& gameEvent);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline SceneLoader* instance_ = nullptr;
    core::SceneLoaderEvents events_;
    std::uint64_t broadcastId_ = 0;
    bool owner_ = false;
};

}  // namespace boot
