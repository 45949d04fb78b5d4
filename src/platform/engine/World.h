#pragma once
// The running engine: scenes and their objects, the frame loop and its clocks, the lifecycle,
// routines, scene loading and templates. One World exists at a time (World::Current()); it is
// used on the thread that made it (the main thread).
//
// Lifecycle of a Behaviour (only objects in scenes take part; templates never do)
//   Awake       once, when it first is on an object that is active in the hierarchy: at
//               AddComponent, at SetActive(true) of the object or an ancestor, when Instantiate
//               or a scene load brings its object in.
//   OnEnable    right after Awake, and every time it becomes enabled and active again.
//   Start       once, at the start of the first frame that begins after its first OnEnable,
//               before any Update of that frame. Behaviours made during a frame (an Update that
//               instantiates, say) get neither Update nor LateUpdate in that frame.
//   Update      every frame while started, enabled and active, and not being destroyed.
//   routines    then every waiting routine whose wait is over is resumed (Routine.h).
//   LateUpdate  like Update, after the routines.
//   OnDisable   when it stops being enabled and active (SetEnabled(false), SetActive(false) of
//               the object or an ancestor, destroy). Deactivation also ends its routines.
//   OnDestroy   when it is destroyed, after OnDisable, if Awake has run.
//   OnApplicationPause(bool) / OnApplicationQuit: on SetPaused / Quit, to every awake
//               behaviour on an active object.
// Within one step the order is fixed: Start, Update and LateUpdate go through behaviours in
// creation order; routines in start order; a subtree being activated or deactivated goes depth
// first in child order and, on each object, through its components in order (Awake then
// OnEnable per component; OnDisable per component). Destroying a subtree first runs OnDisable
// for all of it (depth first), then OnDestroy for all of it (depth first); only then do Refs
// to its objects and components read null.
//
// One frame (RunFrame): clocks advance; the main-thread queue is drained; Start; Update;
// routines; LateUpdate; the scene step (queued LoadScene calls run in order, then pending
// asynchronous loads advance); deferred destroys run (in the order Destroy was called, including
// those asked for meanwhile).
//
// Memory of destroyed objects and of unloaded scenes is freed only when no callback and no load
// runs, so a destroyed object's scene stays readable as long as the object does.
//
// Destroy(x) is deferred to the end of the frame: x stays readable, gets no further Update or
// LateUpdate, and its Refs read null once it is gone. DestroyImmediate(x) runs the destroy
// callbacks at once. Destroying an object destroys its children. While an object is being
// destroyed it cannot be reparented or get new components.
//
// An exception thrown by a callback or a routine is logged (LogType::Exception, naming the
// component and the object) and the frame goes on, as in any engine.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Signal.h"

namespace engine {

enum class LoadMode { Single, Additive };

class SceneLoadOperation;

class World {
public:
    struct Options {
        std::string firstSceneName = "Untitled";
        // Dotted asset path of a scene file; {0} is the scene name.
        std::string scenePathFormat = "Assets.Scenes.{0}.scene";
    };

    explicit World(Clock& clock) : World(clock, Options{}) {}
    World(Clock& clock, Options options);
    ~World();  // destroys every object (OnDisable, OnDestroy), scene by scene
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();  // std::logic_error when there is none
    static World* TryCurrent();

    // ---- frame loop and clocks ----
    void RunFrame();
    int FrameCount() const { return frameCount_; }  // frames begun; 1 during the first frame
    float DeltaTime() const { return static_cast<float>(deltaTime_); }  // scaled
    float UnscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float Time() const { return static_cast<float>(time_); }  // scaled, at the start of this frame
    float UnscaledTime() const { return static_cast<float>(unscaledTime_); }
    float RealtimeSinceStartup() const;  // read from the clock at the moment of the call
    float TimeSinceLevelLoad() const { return static_cast<float>(timeSinceLevelLoad_); }
    float TimeScale() const { return static_cast<float>(timeScale_); }
    void SetTimeScale(float scale);  // >= 0, else std::invalid_argument
    MainThreadQueue& MainQueue() { return mainThreadQueue_; }  // drained once per frame

    // ---- objects ----
    GameObject& CreateObject(std::string name);  // in the active scene
    GameObject& CreateObject(std::string name, Scene& scene);
    GameObject& CreateTemplate(std::string name);  // in the template space
    // Deep copy of `original` and its children, with every described component field, named
    // "<name>(Clone)"; references inside the copied hierarchy point into the copy. Without a
    // parent the copy is a root of the active scene. The copy keeps the original's local pose
    // (first form) or is placed at the given world pose (second form); its lifecycle starts
    // once the whole copy exists.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            GameObject* parent = nullptr);
    // The first form with `prepare` run on the whole copy before its lifecycle starts, so that
    // what the copy's behaviours do when they wake sees (and may overwrite) what it changed.
    using CopyPreparer = std::function<void(GameObject& copy)>;
    GameObject& Instantiate(const GameObject& original, GameObject* parent, const CopyPreparer& prepare);
    void Destroy(GameObject& object);
    void Destroy(Component& component);  // the transform cannot be destroyed (std::logic_error)
    // Room for that many destroys waiting for the frame's end and then for their freeing (a
    // level's loading, for its busiest tick).
    void ReserveDestroyQueue(std::size_t objects);
    // Readies this thread's copy of the original's component classes (a level's load, for the
    // templates its battle makes: their first copy then takes no block for it).
    static void PrepareCopies(const GameObject& original);
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    // Moves a root object into the kept scene so that scene loads leave it alone.
    void KeepAcrossLoads(GameObject& object);
    // The first active object with that name, or at that '/' path from a root, in loaded scenes
    // (load order, the kept scene last), each in hierarchy order.
    GameObject* Find(std::string_view nameOrPath) const;
    // Components of type T in every loaded scene, the kept scene last, each in hierarchy order.
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const;

    // ---- scenes ----
    Scene& ActiveScene() const { return *activeScene_; }
    void SetActiveScene(Scene& scene);
    Scene& KeptScene() const { return *keptScene_; }
    Scene* GetScene(std::string_view name) const;  // loaded scenes only
    std::vector<Scene*> LoadedScenes() const;      // load order, without the kept scene
    // Loads at once; throws ContentError for a missing or bad file (nothing changes then).
    // Asked for from inside a callback, a routine, a main-thread action or another load (its
    // load events included), the file is read at once (ContentError as above) but the load
    // itself is queued: it runs at the next scene step, after the frame's LateUpdate, queued
    // loads in the order asked. The scene returned then is empty until its load runs. So no
    // load ever pulls a scene away from a load or a callback still walking it.
    Scene& LoadScene(std::string_view name, LoadMode mode = LoadMode::Single);
    // Starts a load; it completes in a later frame (see SceneLoadOperation).
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    // Destroys a loaded scene's objects and drops the scene (not the active one in single use).
    void UnloadScene(std::string_view name);
    // Raised by every load: before it changes anything, and after the new scene is awake.
    Signal<const std::string&, LoadMode> beforeSceneLoad;
    Signal<Scene&, LoadMode> afterSceneLoaded;
    // What every loaded scene's root objects go through in every World, once each, when the
    // scene comes in and before anything in it wakes, as a template's copy goes through its
    // preparer: the layer that knows what a scene's objects need (the UI's labels) sets it.
    using SceneObjectPreparer = void (*)(GameObject& root);
    static void SetSceneObjectPreparer(SceneObjectPreparer prepare);

    // ---- assets and templates ----
    void SetAssetStore(const AssetStore* store) { assets_ = store; }
    // Asked for a scene's file text before the asset store (the open scene bundles answer
    // here); nothing means "not mine".
    using SceneSource = std::function<std::optional<std::string>(std::string_view sceneName)>;
    void SetSceneSource(SceneSource source) { sceneSource_ = std::move(source); }
    [[nodiscard]] const SceneSource& GetSceneSource() const { return sceneSource_; }
    const AssetStore* Assets() const { return assets_; }
    // A template by dotted path, parsed once and kept; throws ContentError.
    GameObject& LoadTemplate(std::string_view dottedPath);
    void UnloadTemplate(std::string_view dottedPath);

    // ---- application ----
    void SetPaused(bool paused);
    bool IsPaused() const { return paused_; }
    void Quit();
    bool IsQuitting() const { return quitting_; }

    // ---- routines ----
    // owner may be null: such a routine lives until it ends or is stopped.
    RoutineHandle StartRoutine(Routine routine, Behaviour* owner = nullptr);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Behaviour& owner);
    bool IsRunning(RoutineHandle handle) const;

private:
    friend class GameObject;
    friend class Behaviour;
    friend struct detail::RoutineRecord;
    friend void detail::BeginWait(detail::RoutinePromiseBase&, std::coroutine_handle<>, detail::WaitKind, double,
                                  std::function<bool()>);

    // lifecycle
    template <class F>
    void Invoke(Behaviour& b, const char* what, F&& call);
    void Register(GameObject& root);  // adds the subtree's behaviours to the update list
    void RegisterBehaviour(Behaviour& b);
    void ApplyActivation(GameObject& root, bool wasActive);
    void Awaken(Behaviour& b);
    void EnableNow(Behaviour& b);
    void DisableNow(Behaviour& b);
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void OnComponentAdded(Component& component);
    void OnEnabledChanged(Behaviour& b);
    void FlushGraveyard();
    void CompactLists();
    void RunDestroyQueue();
    bool IsLive(const GameObject& object) const;
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void Attach(std::unique_ptr<GameObject> object, Scene& scene, GameObject* parent);
    void MoveToScene(GameObject& object, Scene& scene);
    GameObject& NewObject(Scene& scene, GameObject* parent, std::string name);
    GameObject& CloneIntoTemplateSpace(const GameObject& original);
    GameObject& Adopt(GameObject& templateRoot, GameObject* parent, const Vector3* position, const Quaternion* rotation);

    // routines
    void ResumeRoutines();
    void Resume(detail::RoutineRecord& record);
    void StopRecord(detail::RoutineRecord& record);
    void FinishRecord(detail::RoutineRecord& record);

    // scenes
    struct QueuedLoad {
        std::string name;
        LoadMode mode;
        std::vector<std::unique_ptr<GameObject>> objects;
        std::unique_ptr<Scene> scene;
    };
    void AdvanceSceneLoads();
    void RunQueuedLoads(std::size_t count);
    Scene& Activate(const std::string& name, LoadMode mode, std::vector<std::unique_ptr<GameObject>> objects,
                    std::unique_ptr<Scene> scene = nullptr);
    Scene& ActivateNow(const std::string& name, LoadMode mode, std::vector<std::unique_ptr<GameObject>> objects,
                       std::unique_ptr<Scene> scene);
    void DestroySceneObjects(Scene& scene);
    void DropWithoutCallbacks(GameObject& object);
    void Retire(std::unique_ptr<Scene> scene);
    std::vector<std::unique_ptr<GameObject>> ParseSceneFile(const std::string& name);
    std::string FileLabel(std::string_view dottedPath) const;

    Clock& clock_;
    Options options_;
    double startTime_;
    double lastFrameTime_;
    int frameCount_ = 0;
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double timeSinceLevelLoad_ = 0.0;
    double timeScale_ = 1.0;
    bool paused_ = false;
    bool quitting_ = false;
    bool shuttingDown_ = false;
    int dispatchDepth_ = 0;  // callbacks, routines and actions running now
    int loadDepth_ = 0;      // scene loads running now

    MainThreadQueue mainThreadQueue_;
    const AssetStore* assets_ = nullptr;
    SceneSource sceneSource_;

    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes in load order
    std::unique_ptr<Scene> keptScene_;
    std::unique_ptr<Scene> templateSpace_;
    Scene* activeScene_ = nullptr;
    std::map<std::string, Ref<GameObject>, std::less<>> templates_;

    std::vector<Behaviour*> behaviours_;  // creation order; null where destroyed
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Ref<Behaviour>> starting_;  // the frame's starts; swapped with pendingStart_ so both keep their storage
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::unique_ptr<Object>> graveyard_;  // destroyed, freed when no callback runs
    std::vector<std::unique_ptr<Object>> freeing_;    // the graveyard being freed
    bool flushing_ = false;

    std::vector<std::unique_ptr<detail::RoutineRecord>> routines_;
    std::unordered_map<std::uint64_t, detail::RoutineRecord*> routineById_;
    std::uint64_t nextRoutineId_ = 1;

    std::vector<std::shared_ptr<SceneLoadOperation>> sceneLoads_;
    std::vector<QueuedLoad> queuedLoads_;  // LoadScene calls made during a callback or a load
};

// A scene load in progress. Progress is 0 when asked for, 0.9 once the file is read and
// checked (the frame it was asked for, at the scene step), and 1 when the scene is in (the next
// frame's scene step), which is also when the load events are raised. A load whose file is
// missing or bad ends with Error() set and Progress() below 1, and changes nothing.
class SceneLoadOperation {
public:
    const std::string& SceneName() const { return name_; }
    LoadMode Mode() const { return mode_; }
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    const std::string& Error() const { return error_; }
    Scene* GetScene() const { return scene_.Get(); }
    // Called once when the load ends (also on error).
    Signal<SceneLoadOperation&> completed;

private:
    friend class World;
    std::string name_;
    LoadMode mode_ = LoadMode::Single;
    float progress_ = 0.0f;
    bool done_ = false;
    bool parsed_ = false;
    std::string error_;
    Ref<Scene> scene_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // parsed, waiting in the template space
};

template <class T>
std::vector<T*> World::FindComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& scene : scenes_) {
        for (T* t : scene->GetComponents<T>(includeInactive)) out.push_back(t);
    }
    for (T* t : keptScene_->GetComponents<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace engine
