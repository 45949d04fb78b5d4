#pragma once
// What the application as a whole is doing: a scene change under way, quitting, paused. Code
// that would do harm at those moments asks first: the real-time timers and the object pool stand
// still during a scene change, and destroy hooks make no new objects (canCreateOnDestroy) while
// a scene unloads or the application quits. It forwards pause and quit to subscribers and
// refreshes the safe-area paddings when the screen's geometry changes.
//
// A process-wide manager on the kept holder (SingletonManager). Not an ISingleton: the start-up
// calls Init() once, explicitly. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/appstate/SafeArea.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"

namespace core {

class SceneLoaderEvents;

struct ScreenSize {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

class SystemStateManager : public engine::Behaviour {
public:
    static SystemStateManager& Instance();

    // Clears the scene-change and quit flags and subscribes to the scene loader's events:
    // before-load sets isChangingScene, stop-effect-audio pauses every sound, after-load clears it.
    void Init();

    bool isChangingScene = false;
    bool isQuitApplication = false;
    bool isApplicaitonPause = false;

    SafeAreaRect LastSafeArea;
    ScreenSize LastScreenSize;
    ScreenOrientation LastOrientation = ScreenOrientation::AutoRotation;

    bool canCreateOnDestroy() const { return !isChangingScene && !isQuitApplication; }

    engine::Signal<bool> onApplicationPause;
    engine::Signal<> onApplicationQuit;

    void RegisterSafePadding(ISafePadding& padding);
    void RemoveSafePadding(ISafePadding& padding);
    std::size_t SafePaddingCount() const { return safePaddingList_.size(); }

    // Pauses every effect sound; the sound manager fills it in (it sits above this library).
    static inline std::function<void()> PauseAllSound;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    ScreenState Recorded() const;
    void Record(const ScreenState& s);
    void Unsubscribe();

    std::vector<engine::Ref<ISafePadding>> safePaddingList_;
    struct Subscription {
        SceneLoaderEvents* loader = nullptr;
        std::uint64_t before = 0, stopAudio = 0, after = 0;
    } subscription_;
};

}  // namespace core
