#pragma once
// What the framework services need of the start-up's scene loader: its three events, raised on
// the main thread. The scene loader owns one of these, registers it while it exists, and raises
//   beforeSceneLoad   when a scene load begins, before the old scene goes;
//   StopEffectAudio   right after beforeSceneLoad;
//   afterSceneLoaded  once the new scene has loaded.

#include "platform/engine/Signal.h"

namespace core {

class SceneLoaderEvents {
public:
    engine::Signal<> beforeSceneLoad;
    engine::Signal<> StopEffectAudio;
    engine::Signal<> afterSceneLoaded;

    // The registered loader's events, or null while no scene loader exists.
    static SceneLoaderEvents* Instance() { return instance; }
    static void SetInstance(SceneLoaderEvents* events) { instance = events; }

private:
    static inline SceneLoaderEvents* instance = nullptr;
};

}  // namespace core
