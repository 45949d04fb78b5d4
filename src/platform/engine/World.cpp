/*
 * Runs a tree of scene objects one frame at a time and delivers the lifecycle callbacks of their
 * behaviours. New content, whether cloned or loaded, is attached to a scene, entered in
 * behaviours_ and then awoken and enabled through ApplyActivation. Destruction goes the other way:
 * callbacks, then the slot in behaviours_ is emptied, Refs are invalidated and ownership moves to
 * graveyard_. dispatchDepth_ and loadDepth_ tell whether a callback or load is on the stack; while
 * one is, memory is not freed and synchronous scene loads are queued. Since callbacks can create,
 * destroy or stop things, loops that run them go by index or through Refs that are tested again.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/Logger.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/ScratchList.h"
#include "platform/engine/SpareNames.h"
#include "platform/engine/Transform.h"

namespace engine {

namespace detail {
// One started coroutine and the wait it is in: BeginWait fills the wait fields, ResumeRoutines
// reads them. Records are held by unique_ptr, so the raw pointers in the promise and in
// routineById_ stay good when routines_ grows or is compacted.
struct RoutineRecord {
    std::uint64_t id = 0;
    World* world = nullptr;
    const Behaviour* owner = nullptr;
    // Taken at the start, so an exception can be logged without touching the owner.
    std::string ownerLabel;
    Routine::Handle root;
    // The handle to resume next. It begins as the root; BeginWait replaces it with whichever
    // coroutine suspended.
    std::coroutine_handle<> leaf;
    WaitKind kind = WaitKind::None;
    // In the unit of `kind`: a frame number, scaled seconds, or real seconds since the World
    // started.
    double target = 0.0;
    // The frame the wait began in. A resume needs a later frame, so even a wait of zero length
    // lasts until the next one.
    int waitFrame = 0;
    std::function<bool()> predicate;
    // True while the coroutine or its wait predicate is on the stack. Its frame must not be
    // destroyed then, so StopRecord only sets stopRequested.
    bool running = false;
    bool stopRequested = false;
    // The coroutine frame is gone, but the record stays in routines_ until CompactLists, so loops
    // that walk by index are not shifted.
    bool ended = false;
};
}  // namespace detail

using detail::RoutineRecord;
using detail::WaitKind;

namespace {
// Set in the constructor and cleared as the destructor's last statement, so OnDestroy callbacks
// run during teardown can still call World::Current.
World* currentWorld = nullptr;
// Set once by the UI's start-up while Worlds on other threads may already load scenes.
std::atomic<World::SceneObjectPreparer> sceneObjectPreparer{nullptr};

// Counts a running callback, routine, action or load for as long as it runs, whatever way it
// leaves: a depth left raised would stop every later frame.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    // A copy would lower the depth twice for one raise.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

// Prefix for log lines, for example: Door on "Gate".
std::string Label(const Behaviour& b) { return b.TypeName() + " on \"" + b.GetGameObject().Name() + "\""; }

// Depth first, children in order; `skipInactiveBelow` leaves out subtrees whose own flag is off
// (they do not change state when an ancestor is switched).
void Collect(GameObject& go, std::vector<Ref<GameObject>>& out, bool skipInactiveBelow, bool isRoot) {
    // The root is exempt: when it has just been switched off its own flag is off, yet its subtree
    // is exactly what must be walked.
    if (!isRoot && skipInactiveBelow && !go.ActiveSelf()) return;
    out.emplace_back(&go);
    for (std::size_t i = 0; i < go.ChildCount(); ++i) Collect(go.Child(i), out, skipInactiveBelow, false);
}

// A Ref's component as a Behaviour; nullptr also once the component is gone.
Behaviour* BehaviourOf(Component* c) { return c ? c->AsBehaviour() : nullptr; }

// An object's behaviours as Refs (a callback may destroy any of them), for one range-for; the
// other components get no callbacks, so they are left out.
class BehavioursOf {
public:
    // The list is fixed here: a component that a callback adds during the loop is not visited, and
    // one that it destroys reads as nullptr.
    explicit BehavioursOf(const GameObject& go) {
        for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
            Component& c = go.ComponentAt(i);
            if (c.AsBehaviour()) refs_.list.emplace_back(&c);
        }
    }
    auto begin() const { return refs_.list.begin(); }
    auto end() const { return refs_.list.end(); }

private:
    ScratchList<Ref<Component>> refs_;
};
}  // namespace

// ---- construction ---------------------------------------------------------------------

World::World(Clock& clock, Options options) : clock_(clock), options_(std::move(options)) {
    // Thrown before currentWorld is written, so a failed second construction leaves the first
    // World in place.
    if (currentWorld) throw std::logic_error("only one World may exist at a time");
    currentWorld = this;
    engine::MainThread::SetCurrent();
    // Both times start equal, so the first frame's delta is measured from construction.
    startTime_ = clock_.Now();
    lastFrameTime_ = startTime_;
    keptScene_.reset(new Scene(*this, "DontDestroyOnLoad", Scene::Kind::Kept));
    // Objects in this scene are not live: they get no slot in behaviours_ and no callbacks until
    // Adopt moves them out.
    templateSpace_.reset(new Scene(*this, "Templates", Scene::Kind::Templates));
    // A loaded scene exists from the start and UnloadScene refuses to remove the last one, so that
    // activeScene_ has something to point at.
    scenes_.emplace_back(new Scene(*this, options_.firstSceneName, Scene::Kind::Loaded));
    activeScene_ = scenes_.front().get();
}

// The order matters: objects go first, while the scenes, routines and currentWorld that their
// callbacks may use are still there.
World::~World() {
    shuttingDown_ = true;
    for (auto& scene : scenes_) DestroySceneObjects(*scene);
    DestroySceneObjects(*keptScene_);
    DestroySceneObjects(*templateSpace_);
    // Destroying objects stopped the routines they owned; this also ends those started with no
    // owner, which no object's destruction stops.
    for (auto& record : routines_) {
        if (!record->ended) FinishRecord(*record);
    }
    sceneLoads_.clear();
    // Objects parsed for a queued load are in no scene's roots, so the passes above did not see
    // them. They were not awoken and are freed without callbacks.
    queuedLoads_.clear();
    // Must precede scenes_.clear(), because graveyard objects still refer to their scene.
    FlushGraveyard();
    scenes_.clear();
    currentWorld = nullptr;
}

World& World::Current() {
    if (!currentWorld) throw std::logic_error("no World exists");
    return *currentWorld;
}

// For code that may run when there is no World: nullptr where Current throws.
World* World::TryCurrent() { return currentWorld; }

// ---- clocks and the frame ---------------------------------------------------------------

float World::RealtimeSinceStartup() const { return static_cast<float>(clock_.Now() - startTime_); }

void World::SetTimeScale(float scale) {
    // Written as a negated >= so that NaN is refused too, since every comparison with NaN is
    // false. Zero is allowed: Update still runs, but time_ stands still and so do waits in scaled
    // seconds.
    if (!(scale >= 0.0f) || std::isinf(scale)) throw std::invalid_argument("time scale must be a finite number >= 0");
    timeScale_ = scale;
}

// Runs the phases in a fixed order: posted work, Start, Update, routines, LateUpdate, scene loads,
// queued destruction, cleanup. A behaviour is updated only once its Start has been called.
void World::RunFrame() {
    // A nested frame would swap and compact the very lists that the outer frame is walking.
    if (dispatchDepth_ > 0) throw std::logic_error("RunFrame cannot be called from inside a callback");
    const double now = clock_.Now();
    // A clock that steps back yields a delta of 0 and not a negative one. With the last frame at
    // 5.0 and now at 4.8 the delta is 0, and the next frame is measured from 4.8.
    const double unscaled = std::max(0.0, now - lastFrameTime_);
    lastFrameTime_ = now;
    ++frameCount_;
    unscaledDeltaTime_ = unscaled;
    // For example, 0.02 s at scale 0.5 adds 0.01 to time_ and 0.02 to unscaledTime_.
    deltaTime_ = unscaled * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += unscaled;
    timeSinceLevelLoad_ += deltaTime_;

    {
        // Posted work counts as a callback: a LoadScene in it is queued, and what it destroys is
        // freed later.
        const DepthGuard dispatching(dispatchDepth_);
        mainThreadQueue_.Drain();
    }

    // Start
    starting_.swap(pendingStart_);
    // The swap leaves pendingStart_ empty, so a behaviour first enabled by one of these Start
    // calls is queued there and gets its own Start in the next frame.
    for (const Ref<Behaviour>& ref : starting_) {
        Behaviour* b = ref.Get();
        if (!b) continue;
        // Cleared before the tests, so a behaviour skipped because it is disabled can be queued
        // again by the next EnableNow.
        b->startQueued_ = false;
        if (b->started_ || !b->enabledState_ || b->IsDestroying()) continue;
        // Set before the call: a Start that throws, or that disables and re-enables its behaviour,
        // does not run again.
        b->started_ = true;
        Invoke(*b, "Start", [b] { b->Start(); });
    }
    starting_.clear();

    // Update
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && !b->noUpdate_ && b->started_ && b->enabledState_ && !b->IsDestroying()) {
            Invoke(*b, "Update", [b] { b->Update(); });
        }
    }

    // Placed between the two update passes: routines see what this frame's Update did, and
    // LateUpdate sees what the routines did.
    ResumeRoutines();

    const std::size_t lateCount = behaviours_.size();
    for (std::size_t i = 0; i < lateCount; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && !b->noLateUpdate_ && b->started_ && b->enabledState_ && !b->IsDestroying()) {
            Invoke(*b, "LateUpdate", [b] { b->LateUpdate(); });
        }
    }

    AdvanceSceneLoads();
    // After the scene loads, so objects that a load's callbacks passed to Destroy go in the same
    // frame.
    RunDestroyQueue();
    // Gives behaviours new slots, so it must run when no loop over behaviours_ is in progress.
    // RunFrame is that point, as it cannot be nested in a callback.
    CompactLists();
    FlushGraveyard();
}

// Keeps an exception inside the callback that threw it, so the next behaviour still gets its turn.
// The guard lies outside the try block: if the callback destroyed `b`, its memory is still held
// when the handlers build the label.
template <class F>
void World::Invoke(Behaviour& b, const char* what, F&& call) {
    const DepthGuard dispatching(dispatchDepth_);
    try {
        call();
    } catch (const std::exception& e) {
        Logger::Exception(Label(b) + ": " + what + " threw: " + e.what());
    } catch (...) {
        Logger::Exception(Label(b) + ": " + what + " threw");
    }
}

// ---- lifecycle ----------------------------------------------------------------------------

bool World::IsLive(const GameObject& object) const { return object.scene_->IsLive(); }

// slot_ is the behaviour's index in behaviours_, which lets destruction empty the entry without a
// search. CompactLists rewrites it whenever entries move.
void World::RegisterBehaviour(Behaviour& b) {
    b.slot_ = behaviours_.size();
    behaviours_.push_back(&b);
}

// Enters a whole subtree without any callback. Callers do this before ApplyActivation, so each
// behaviour has its slot before the first Awake, which might destroy a sibling.
void World::Register(GameObject& root) {
    root.VisitHierarchy([this](GameObject& go) {
        for (const auto& c : go.components_) {
            if (auto* b = c->AsBehaviour()) RegisterBehaviour(*b);
        }
    });
}

void World::Awaken(Behaviour& b) {
    // Set before the call, so Awake is not repeated if it throws, and so OnEnabledChanged, which
    // ignores behaviours not yet awoken, responds when Awake changes the enabled flag.
    b.awoken_ = true;
    Invoke(b, "Awake", [&b] { b.Awake(); });
}

// enabled_ is what was asked for; enabledState_ is what the behaviour was last told. The state
// changes before OnEnable runs, so nested calls see it as done. started_ and startQueued_ together
// keep a behaviour that is toggled several times before its Start from being queued twice.
void World::EnableNow(Behaviour& b) {
    b.enabledState_ = true;
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        pendingStart_.emplace_back(&b);
    }
    Invoke(b, "OnEnable", [&b] { b.OnEnable(); });
}

void World::DisableNow(Behaviour& b) {
    // Set first, so an OnDisable that destroys its own object or component does not receive
    // OnDisable again.
    b.enabledState_ = false;
    Invoke(b, "OnDisable", [&b] { b.OnDisable(); });
}

// A component added to a template gets nothing here; Adopt registers the copies later. One added
// to a live but inactive object is registered at once and awoken when the object is activated.
void World::OnComponentAdded(Component& component) {
    auto* b = component.AsBehaviour();
    if (!b || !IsLive(component.GetGameObject())) return;
    RegisterBehaviour(*b);
    const Ref<Behaviour> ref(b);
    GameObject& go = component.GetGameObject();
    if (!go.activeInHierarchy_) return;
    Awaken(*b);
    // Awake may have destroyed the component, cleared its enabled flag, switched the object off or
    // already led to OnEnable, so each condition is read afresh.
    if (ref && b->enabled_ && !b->enabledState_ && go.activeInHierarchy_ && !b->destroyed_) EnableNow(*b);
}

void World::OnEnabledChanged(Behaviour& b) {
    // Before Awake the change is only kept in enabled_, which ApplyActivation reads when the
    // object first becomes active.
    if (!IsLive(b.GetGameObject()) || !b.awoken_ || b.destroyed_) return;
    if (b.enabled_ && !b.enabledState_ && b.GetGameObject().activeInHierarchy_) {
        EnableNow(b);
    } else if (!b.enabled_ && b.enabledState_) {
        DisableNow(b);
    }
}

// Expects the activeInHierarchy_ flags to be recomputed already; wasActive is the root's value
// before that. Newly placed trees pass false: under an inactive parent the root is still false,
// nothing has changed, and no Awake runs.
void World::ApplyActivation(GameObject& root, bool wasActive) {
    if (!IsLive(root) || root.activeInHierarchy_ == wasActive) return;
    ScratchList<Ref<GameObject>> walked;
    std::vector<Ref<GameObject>>& objects = walked.list;
    // Collected before any callback, so objects that callbacks add below the root are not part of
    // this walk. Subtrees switched off by their own flag are left out, as their state stays the
    // same.
    Collect(root, objects, true, true);
    if (!root.activeInHierarchy_) {
        for (const Ref<GameObject>& ref : objects) {
            GameObject* go = ref.Get();
            // An OnDisable earlier in the walk may have switched the object on again; it then
            // keeps its state.
            if (!go || go->activeInHierarchy_) continue;
            for (const Ref<Component>& c : BehavioursOf(*go)) {
                auto* b = BehaviourOf(c.Get());
                if (b && b->enabledState_) DisableNow(*b);
            }
            // Routines end when the object is deactivated, not when a behaviour is disabled:
            // OnEnabledChanged leaves them running. Hence no test of enabledState_ here. This
            // second loop also lets every OnDisable of the object run first.
            for (const Ref<Component>& c : BehavioursOf(*go)) {
                if (auto* b = BehaviourOf(c.Get())) StopRoutines(*b);
            }
        }
        return;
    }
    for (const Ref<GameObject>& ref : objects) {
        GameObject* go = ref.Get();
        if (!go || !go->activeInHierarchy_ || go->destroyed_) continue;
        // Awake and OnEnable are paired per behaviour: with components A and B the order is
        // A.Awake, A.OnEnable, B.Awake, B.OnEnable. B may therefore not be awoken yet when A is
        // enabled.
        for (const Ref<Component>& c : BehavioursOf(*go)) {
            auto* b = BehaviourOf(c.Get());
            if (!b || b->destroyed_) continue;
            if (!b->awoken_) Awaken(*b);
            // `c` is tested again because Awake may have destroyed the component.
            if (c && b->enabled_ && !b->enabledState_ && go->activeInHierarchy_ && !b->destroyed_) EnableNow(*b);
        }
    }
}

// Takes ownership out of the parent's children or the scene's roots. scene_, the active flags and
// the behaviour slots stay as they were, so the caller must attach the result or put it in the
// graveyard; dropping it would free the subtree at once.
std::unique_ptr<GameObject> World::Detach(GameObject& object) {
    auto& siblings = object.Siblings();
    const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == siblings.end()) throw std::logic_error("object \"" + object.Name() + "\" is not where it should be");
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    object.parent_ = nullptr;
    return owned;
}

// Every object stores its own scene, so IsLive needs no walk to the root; in return a move has to
// rewrite the whole subtree.
void World::MoveToScene(GameObject& object, Scene& scene) {
    object.VisitHierarchy([&scene](GameObject& go) { go.scene_ = &scene; });
}

// Only links the object in: it neither recomputes active flags nor registers behaviours, which is
// left to the caller. When a parent is given, `scene` should be the parent's scene.
void World::Attach(std::unique_ptr<GameObject> object, Scene& scene, GameObject* parent) {
    GameObject& go = *object;
    go.parent_ = parent;
    // A parent's first child takes the room a destroyed object's children left.
    if (parent) BorrowRoom(parent->children_);
    (parent ? parent->children_ : scene.roots_).push_back(std::move(object));
    if (go.scene_ != &scene) MoveToScene(go, scene);
}

GameObject& World::NewObject(Scene& scene, GameObject* parent, std::string name) {
    std::unique_ptr<GameObject> object(new GameObject(*this, scene, std::move(name)));
    GameObject& go = *object;
    Attach(std::move(object), scene, parent);
    go.RecomputeActive();
    return go;
}

GameObject& World::CreateObject(std::string name) { return CreateObject(std::move(name), *activeScene_); }

GameObject& World::CreateObject(std::string name, Scene& scene) {
    // IsLive turns away the template space, which CreateTemplate serves.
    if (&scene.GetWorld() != this || !scene.IsLive()) throw std::logic_error("CreateObject: not a scene of this World");
    return NewObject(scene, nullptr, std::move(name));
}

GameObject& World::CreateTemplate(std::string name) { return NewObject(*templateSpace_, nullptr, std::move(name)); }

// Works in phases over the whole subtree: mark, disable all, stop all routines, OnDestroy for all,
// then unlink and bury. No OnDestroy runs before the tree's behaviours have been disabled, and the
// objects stay in memory throughout.
void World::DestroyObjectNow(GameObject& object) {
    if (object.destroyed_) return;
    ScratchList<Ref<GameObject>> walked;
    std::vector<Ref<GameObject>>& objects = walked.list;
    Collect(object, objects, false, true);
    // Descendants already being destroyed belong to a call further up the stack, for example when
    // a child's OnDisable destroys its parent. That call finishes them, so they get no callback
    // twice.
    std::erase_if(objects, [](const Ref<GameObject>& r) { return r->destroyed_; });
    // Marked before the first callback: a repeated destroy returns at once, and Instantiate
    // refuses these objects as parents.
    for (const Ref<GameObject>& go : objects) go->destroyed_ = true;
    // Templates were not awoken, so they go straight to the unlinking below.
    if (IsLive(object)) {
        for (const Ref<GameObject>& go : objects) {
            for (const Ref<Component>& c : BehavioursOf(*go)) {
                auto* b = BehaviourOf(c.Get());
                if (b && b->enabledState_) DisableNow(*b);
            }
        }
        for (const Ref<GameObject>& go : objects) {
            for (const Ref<Component>& c : BehavioursOf(*go)) {
                if (auto* b = BehaviourOf(c.Get())) StopRoutines(*b);
            }
        }
        for (const Ref<GameObject>& go : objects) {
            for (const Ref<Component>& c : BehavioursOf(*go)) {
                auto* b = BehaviourOf(c.Get());
                // OnDestroy answers Awake: a behaviour on an object that was never active gets
                // neither.
                if (b && b->awoken_ && !b->destroyed_) {
                    b->destroyed_ = true;
                    Invoke(*b, "OnDestroy", [b] { b->OnDestroy(); });
                }
            }
        }
    }
    for (const Ref<GameObject>& ref : objects) {
        GameObject* go = ref.Get();
        if (!go) continue;
        for (const auto& c : go->components_) {
            c->destroyed_ = true;
            // An unlinked behaviour has slot_ at the largest size_t, which fails this test. The
            // entry is set to nullptr and not erased, because a frame loop may be walking the list
            // by index.
            if (auto* b = c->AsBehaviour(); b && b->slot_ < behaviours_.size()) {
                behaviours_[b->slot_] = nullptr;
                b->slot_ = static_cast<std::size_t>(-1);
            }
            // Refs give nullptr from here on, although the memory stays until the graveyard is
            // flushed.
            c->Invalidate();
        }
        go->Invalidate();
    }
    // Parents own their children, so this one entry carries the whole subtree.
    graveyard_.push_back(Detach(object));
    FlushGraveyard();
}

void World::DestroyComponentNow(Component& component) {
    if (component.destroyed_) return;
    // Other code counts on a Transform being there: GetTransform is dereferenced without a test,
    // and cloning treats component 0 as already handled.
    if (dynamic_cast<Transform*>(&component)) throw std::logic_error("a Transform cannot be destroyed");
    GameObject& go = component.GetGameObject();
    auto* b = component.AsBehaviour();
    if (b && IsLive(go)) {
        if (b->enabledState_) DisableNow(*b);
        StopRoutines(*b);
        // Tested again because OnDisable may itself have destroyed this component; OnDestroy has
        // then been sent already.
        if (b->awoken_ && !b->destroyed_) {
            b->destroyed_ = true;
            Invoke(*b, "OnDestroy", [b] { b->OnDestroy(); });
        }
    }
    component.destroyed_ = true;
    if (b && b->slot_ < behaviours_.size()) {
        behaviours_[b->slot_] = nullptr;
        b->slot_ = static_cast<std::size_t>(-1);
    }
    component.Invalidate();
    const auto it = std::find_if(go.components_.begin(), go.components_.end(),
                                 [&](const auto& p) { return p.get() == &component; });
    // Not found when such a nested call has already moved the component to the graveyard.
    if (it != go.components_.end()) {
        graveyard_.push_back(std::move(*it));
        go.components_.erase(it);
    }
    FlushGraveyard();
}

// Only marks and queues the object; RunDestroyQueue does the work at the end of the frame. The
// flag keeps repeated calls from queueing it twice, and the queue holds Refs, so an entry
// destroyed in the meantime is skipped.
void World::Destroy(GameObject& object) {
    if (object.destroyed_ || object.destroyPending_) return;
    object.destroyPending_ = true;
    destroyQueue_.emplace_back(static_cast<Object*>(&object));
}

void World::Destroy(Component& component) {
    if (dynamic_cast<Transform*>(&component)) throw std::logic_error("a Transform cannot be destroyed");
    if (component.destroyed_ || component.destroyPending_) return;
    component.destroyPending_ = true;
    destroyQueue_.emplace_back(static_cast<Object*>(&component));
}

// The callbacks have run when this returns, but inside a callback or load the memory is still held
// for a later flush.
void World::DestroyImmediate(GameObject& object) { DestroyObjectNow(object); }
void World::DestroyImmediate(Component& component) { DestroyComponentNow(component); }

// Makes room in each list that a destroyed object passes through. freeing_ is included because it
// trades storage with graveyard_.
void World::ReserveDestroyQueue(std::size_t objects) {
    destroyQueue_.reserve(objects);
    graveyard_.reserve(objects);
    freeing_.reserve(objects);
}

void World::RunDestroyQueue() {
    // The size is read each time round: an OnDestroy that calls Destroy appends here, and that
    // object goes in the same pass.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* o = destroyQueue_[i].Get();
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            DestroyObjectNow(*go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            DestroyComponentNow(*c);
        }
    }
    destroyQueue_.clear();
}

// Frees only at depth zero, since a method of a destroyed object may still be on the stack.
// Callers can therefore call it at any depth; what it leaves behind goes with a later flush, at
// the latest one at the end of a frame or in the destructor.
void World::FlushGraveyard() {
    // A destructor that destroys appends to the graveyard while the freeing runs: the loop frees
    // that too, and a flush called meanwhile leaves it to the loop.
    if (dispatchDepth_ > 0 || loadDepth_ > 0 || flushing_) return;
    flushing_ = true;
    while (!graveyard_.empty()) {
        // The two lists trade storage: the room a busy frame grew stays with the world's graveyard.
        freeing_.swap(graveyard_);
        freeing_.clear();
    }
    flushing_ = false;
}

// Closes the gaps in place and keeps the order: [A, nullptr, B] becomes [A, B], with B's slot_
// changed from 2 to 1. The write position cannot pass the read position, so no entry is
// overwritten before it is read.
void World::CompactLists() {
    std::size_t n = 0;
    for (Behaviour* b : behaviours_) {
        if (!b) continue;
        b->slot_ = n;
        behaviours_[n++] = b;
    }
    behaviours_.resize(n);
    std::erase_if(routines_, [](const std::unique_ptr<RoutineRecord>& r) { return r->ended && !r->running; });
}

// Misuse is logged and leaves the object where it was, with no exception.
void World::KeepAcrossLoads(GameObject& object) {
    if (object.parent_) {
        Logger::Error("KeepAcrossLoads works on root objects only; \"" + object.Name() + "\" has a parent");
        return;
    }
    if (!object.scene_->IsLive()) {
        Logger::Error("KeepAcrossLoads: \"" + object.Name() + "\" is a template");
        return;
    }
    if (object.scene_ == keptScene_.get()) return;
    // Both scenes are live, so this changes only the owner and sends no callbacks. A Single load
    // empties scenes_, and keptScene_ is not in that list.
    Attach(Detach(object), *keptScene_, nullptr);
}

// With a slash, the first part must be a root's name and the rest is looked up below it:
// "/Room/Door/Lock" searches root "Room" for "Door/Lock". Without one, the whole hierarchy is
// searched by name. Loaded scenes come first in list order, then the kept scene; templates are not
// searched.
GameObject* World::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    std::vector<const Scene*> order;
    for (const auto& s : scenes_) order.push_back(s.get());
    order.push_back(keptScene_.get());
    for (const Scene* scene : order) {
        for (const auto& root : scene->roots_) {
            if (slash != std::string_view::npos) {
                if (root->Name() != path.substr(0, slash)) continue;
                GameObject* found = root->Find(path.substr(slash + 1));
                if (found && found->ActiveInHierarchy()) return found;
                // Several roots may share a name, so a miss under one goes on to the next.
                continue;
            }
            GameObject* found = nullptr;
            root->VisitHierarchy(
                [&](GameObject& go) {
                    // The visit runs on after a hit; testing `found` keeps the first match.
                    if (!found && go.Name() == path) found = &go;
                },
                false);
            if (found) return found;
        }
    }
    return nullptr;
}

// ---- instantiate ----------------------------------------------------------------------------

namespace {

// The copy's scratch: originals to their copies, and the copied components. Kept from clone to
// clone on each thread (a clone makes no clone), so instantiating allocates no lists of its own.
struct CloneScratch {
    std::vector<std::pair<const Object*, Object*>> map;
    std::vector<std::pair<Component*, const ComponentType*>> cloned;
};
thread_local CloneScratch cloneScratch;

// How a component class's fields are copied: each field's value functions and its place in the
// object. A field's place depends only on the object's class, so it is found once per class from
// a fully built object of the registered class (the address functions chain through the base
// classes a call at a time, and a copy reads each field through them twice).
struct CopyPlan {
    struct Step {
        const FieldType* type;
        std::ptrdiff_t offset;
    };
    bool ready = false;
    std::vector<Step> values;
    std::vector<Step> references;  // the fields whose values hold references
};
thread_local std::vector<CopyPlan> copyPlans;

// The plan of the source component's class, or nullptr when it cannot be made from this object
// (another class than the registered one, or a class past the table).
const CopyPlan* PlanFor(const Component& source) {
    const ComponentType& type = source.Type();
    constexpr std::size_t kMostPlans = 4096;
    if (type.Index() >= kMostPlans) return nullptr;
    // Resizing moves the plans, so a pointer returned earlier holds only until PlanFor next meets
    // a higher index. Callers use it at once.
    if (copyPlans.size() <= type.Index()) copyPlans.resize(type.Index() + 1);
    CopyPlan& plan = copyPlans[type.Index()];
    if (plan.ready) return &plan;
    // The plan stays unready, so a later object of the exact class can still fill it.
    if (std::type_index(typeid(source)) != type.Id()) return nullptr;
    const char* base = reinterpret_cast<const char*>(&source);
    for (const Field<Component>& f : type.Fields().All()) {
        // With the component at address 1000 and the field at 1024 the offset is 24; a copy then
        // reads and writes 24 bytes past the start of each object.
        const CopyPlan::Step step{f.type, static_cast<const char*>(f.Address(source)) - base};
        plan.values.push_back(step);
        if (f.type->HoldsReferences()) plan.references.push_back(step);
    }
    plan.ready = true;
    return &plan;
}

constexpr std::string_view kCloneSuffix = "(Clone)";

}  // namespace

// Builds the plans ahead of the first clone. They are thread_local, so this helps only the calling
// thread. Index 0 is passed over because the Transform is copied through its setters.
void World::PrepareCopies(const GameObject& original) {
    for (std::size_t i = 1; i < original.components_.size(); ++i) (void)PlanFor(*original.components_[i]);
    for (const auto& child : original.children_) PrepareCopies(*child);
}

// Copies in two passes: first the tree with its raw field values, then the references, which can
// be redirected only once every copy exists. Working in the template space means that AddComponent
// triggers no Awake on half-filled components.
GameObject& World::CloneIntoTemplateSpace(const GameObject& original) {
    CloneScratch& scratch = cloneScratch;
    scratch.map.clear();
    scratch.cloned.clear();
    struct Copier {
        World& world;
        CloneScratch& scratch;
        GameObject& Copy(const GameObject& src, GameObject* parent) {
            // The root's name gets "(Clone)" after it: room for it from the start.
            std::string name;
            SpareNames::Copy(src.name_, name, parent == nullptr ? kCloneSuffix.size() : 0);
            GameObject& dst = world.NewObject(*world.templateSpace_, parent, std::move(name));
            dst.tag_ = src.tag_;
            dst.layer_ = src.layer_;
            dst.activeSelf_ = src.activeSelf_;
            Transform& from = src.GetTransform();
            Transform& to = dst.GetTransform();
            to.SetLocalPosition(from.LocalPosition());
            to.SetLocalRotation(from.LocalRotation());
            to.SetLocalScale(from.LocalScale());
            // Object, Transform and components each get an entry, so a reference to any of them
            // can be redirected.
            scratch.map.emplace_back(&src, &dst);
            scratch.map.emplace_back(&from, &to);
            dst.components_.reserve(src.components_.size());
            for (std::size_t i = 1; i < src.components_.size(); ++i) {
                const Component& sc = *src.components_[i];
                Component& dc = dst.AddComponent(sc.Type());
                if (const CopyPlan* plan = PlanFor(sc)) {
                    char* into = reinterpret_cast<char*>(&dc);
                    const char* out = reinterpret_cast<const char*>(&sc);
                    // Reference fields still point into the original tree after this; the second
                    // pass changes them.
                    for (const CopyPlan::Step& step : plan->values) step.type->copy(into + step.offset, out + step.offset);
                } else {
                    for (const Field<Component>& f : sc.Type().Fields().All()) f.Copy(dc, sc);
                }
                // Written straight to the field, so no enable or disable handling is triggered.
                if (const auto* sb = sc.AsBehaviour()) static_cast<Behaviour&>(dc).enabled_ = sb->enabled_;
                scratch.map.emplace_back(&sc, &dc);
                scratch.cloned.emplace_back(&dc, &sc.Type());
            }
            for (const auto& child : src.children_) Copy(*child, &dst);
            return dst;
        }
    };
    GameObject& root = Copier{*this, scratch}.Copy(original, nullptr);
    // Looked up by address only; nothing is visited in that order.
    std::sort(scratch.map.begin(), scratch.map.end());
    // Binary search over the sorted map. nullptr says that the object is not part of the copied
    // tree.
    const ObjectMap remap = [&scratch](Object* o) -> Object* {
        const auto it = std::lower_bound(scratch.map.begin(), scratch.map.end(), o,
                                         [](const std::pair<const Object*, Object*>& e, const Object* key) { return e.first < key; });
        return it == scratch.map.end() || it->first != o ? nullptr : it->second;
    };
    for (const auto& [component, type] : scratch.cloned) {
        // Reads the table directly without growing it, so plan pointers stay good here. Without a
        // usable plan the loop below asks each field for its address.
        const CopyPlan* plan = type->Index() < copyPlans.size() ? &copyPlans[type->Index()] : nullptr;
        if (plan && plan->ready && std::type_index(typeid(*component)) == type->Id()) {
            char* at = reinterpret_cast<char*>(component);
            for (const CopyPlan::Step& step : plan->references) step.type->remap(at + step.offset, remap);
            continue;
        }
        for (const Field<Component>& f : type->Fields().All()) {
            if (f.type->HoldsReferences()) f.type->remap(f.Address(*component), remap);
        }
    }
    // activeSelf_ was written directly, after NewObject had computed the active flags.
    root.RecomputeActive();
    return root;
}

// Moves a finished copy out of the template space into the parent's scene, or into the active
// scene when there is no parent.
GameObject& World::Adopt(GameObject& templateRoot, GameObject* parent, const Vector3* position,
                         const Quaternion* rotation) {
    Scene& scene = parent ? *parent->scene_ : *activeScene_;
    Attach(Detach(templateRoot), scene, parent);
    Transform& t = templateRoot.GetTransform();
    // World pose, so it is set after Attach, when the parent is known, and before activation, so
    // that Awake already sees it.
    if (position) t.SetPosition(*position);
    if (rotation) t.SetRotation(*rotation);
    templateRoot.RecomputeActive();
    // Under a parent that is itself a template the copy simply becomes part of that template,
    // without slots or callbacks.
    if (scene.IsLive()) {
        Register(templateRoot);
        ApplyActivation(templateRoot, false);
    }
    return templateRoot;
}

GameObject& World::Instantiate(const GameObject& original, GameObject* parent) {
    return Instantiate(original, parent, CopyPreparer{});
}

GameObject& World::Instantiate(const GameObject& original, GameObject* parent, const CopyPreparer& prepare) {
    if (parent && parent->destroyed_) throw std::logic_error("Instantiate under an object being destroyed");
    GameObject& copy = CloneIntoTemplateSpace(original);
    copy.name_ += kCloneSuffix;
    // Runs while the copy is still in the template space, so values set here are in place before
    // Awake.
    if (prepare) prepare(copy);
    return Adopt(copy, parent, nullptr, nullptr);
}

GameObject& World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               GameObject* parent) {
    if (parent && parent->destroyed_) throw std::logic_error("Instantiate under an object being destroyed");
    GameObject& copy = CloneIntoTemplateSpace(original);
    copy.name_ += kCloneSuffix;
    return Adopt(copy, parent, &position, &rotation);
}

// ---- application --------------------------------------------------------------------------

void World::SetPaused(bool paused) {
    paused_ = paused;
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->awoken_ && !b->destroyed_ && b->GetGameObject().activeInHierarchy_) {
            Invoke(*b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
        }
    }
    FlushGraveyard();
}

void World::Quit() {
    if (quitting_) return;
    // Set before the callbacks, so an OnApplicationQuit that calls Quit does not start a second
    // round. Nothing is destroyed here.
    quitting_ = true;
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->awoken_ && !b->destroyed_ && b->GetGameObject().activeInHierarchy_) {
            Invoke(*b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
        }
    }
    FlushGraveyard();
}

// ---- routines -------------------------------------------------------------------------------

namespace detail {
void BeginWait(RoutinePromiseBase& promise, std::coroutine_handle<> leaf, WaitKind kind, double amount,
               std::function<bool()> predicate) {
    RoutineRecord* record = promise.record;
    // StartRoutine puts the record into the root's promise; without it there is nothing to resume
    // the wait later.
    if (!record) throw std::logic_error("a routine waits outside of World::StartRoutine");
    World& world = *record->world;
    record->leaf = leaf;
    record->kind = kind;
    record->waitFrame = world.frameCount_;
    record->predicate = std::move(predicate);
    switch (kind) {
        // Started in frame 10, a wait of 3 frames gives target 13.
        case WaitKind::Frames: record->target = world.frameCount_ + amount; break;
        case WaitKind::ScaledSeconds: record->target = world.time_ + amount; break;
        // Counted from startTime_, the same origin that ResumeRoutines compares with.
        case WaitKind::RealSeconds: record->target = world.clock_.Now() - world.startTime_ + amount; break;
        default: record->target = 0.0; break;
    }
}
}  // namespace detail

// Runs the routine up to its first wait before returning, so the handle may already belong to a
// finished one. A refused start returns an empty handle.
RoutineHandle World::StartRoutine(Routine routine, Behaviour* owner) {
    if (!routine.IsValid()) return {};
    if (owner) {
        const GameObject& go = owner->GetGameObject();
        if (!IsLive(go) || !go.activeInHierarchy_ || owner->IsDestroying()) {
            Logger::Error("routine of " + Label(*owner) + " not started: the object is inactive or being destroyed");
            return {};
        }
    }
    auto record = std::make_unique<RoutineRecord>();
    // Handles carry this number and not a pointer, so one that outlives its routine finds nothing
    // in routineById_.
    record->id = nextRoutineId_++;
    record->world = this;
    record->owner = owner;
    record->ownerLabel = owner ? Label(*owner) : "a routine";
    // The record now owns the coroutine frame; FinishRecord destroys it.
    record->root = routine.Release();
    record->root.promise().record = record.get();
    record->leaf = record->root;
    // Still valid after Resume even if the routine ends at once: records leave routines_ only in
    // CompactLists, which cannot run inside a callback.
    RoutineRecord& r = *record;
    routineById_[r.id] = &r;
    routines_.push_back(std::move(record));
    Resume(r);
    FlushGraveyard();
    return {r.id};
}

// Resumes the leaf until the next wait or the end. The old wait is cleared first, so a kind other
// than None afterwards means that BeginWait set a new one.
void World::Resume(RoutineRecord& record) {
    record.kind = WaitKind::None;
    record.predicate = nullptr;
    record.running = true;
    {
        const DepthGuard dispatching(dispatchDepth_);
        record.leaf.resume();
    }
    record.running = false;
    // The root is asked, not the leaf, because only the root's end finishes the whole routine. An
    // exception is kept in its promise and logged here, not passed on to the frame.
    if (record.root.done()) {
        if (record.root.promise().error) {
            try {
                std::rethrow_exception(record.root.promise().error);
            } catch (const std::exception& e) {
                Logger::Exception("routine of " + record.ownerLabel + " threw: " + e.what());
            } catch (...) {
                Logger::Exception("routine of " + record.ownerLabel + " threw");
            }
        }
        FinishRecord(record);
    } else if (record.stopRequested) {
        FinishRecord(record);
    }
}

void World::StopRecord(RoutineRecord& record) {
    if (record.ended) return;
    if (record.running) {
        record.stopRequested = true;  // ends at its next wait
        return;
    }
    FinishRecord(record);
}

// Destroying the frame runs the destructors of the routine's locals, which may call back into the
// World. The record is therefore marked ended, taken out of the map and cut from its root first,
// so a nested stop does nothing.
void World::FinishRecord(RoutineRecord& record) {
    if (record.ended) return;
    record.ended = true;
    routineById_.erase(record.id);
    Routine::Handle root = record.root;
    record.root = nullptr;
    record.predicate = nullptr;
    if (root) {
        const DepthGuard dispatching(dispatchDepth_);
        root.destroy();
    }
}

void World::StopRoutine(RoutineHandle handle) {
    const auto it = routineById_.find(handle.id);
    if (it != routineById_.end()) StopRecord(*it->second);
}

// FinishRecord may run destructors that start routines, so the loop uses an index and reads the
// size each time.
void World::StopRoutines(const Behaviour& owner) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineRecord& r = *routines_[i];
        if (r.owner == &owner && !r.ended) StopRecord(r);
    }
}

bool World::IsRunning(RoutineHandle handle) const {
    const auto it = routineById_.find(handle.id);
    // A routine asked to stop counts as no longer running, even while it is still on the stack.
    return it != routineById_.end() && !it->second->stopRequested;
}

void World::ResumeRoutines() {
    // Routines started during this pass lie past the count and have their first resume in a later
    // frame.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineRecord& r = *routines_[i];
        // A wait of 0 frames begun in frame 10 has target 10, but waitFrame is also 10, so it
        // resumes in frame 11.
        if (r.ended || r.running || r.kind == WaitKind::None || frameCount_ <= r.waitFrame) continue;
        if (r.owner && r.owner->IsDestroying()) continue;  // no resumes once Destroy was called
        bool due = false;
        switch (r.kind) {
            case WaitKind::Frames: due = frameCount_ >= r.target; break;
            // Wait lengths are floats: a microsecond of slack keeps 0.1f from missing 0.1 s.
            case WaitKind::ScaledSeconds: due = time_ + 1e-6 >= r.target; break;
            case WaitKind::RealSeconds: due = clock_.Now() - startTime_ + 1e-6 >= r.target; break;
            case WaitKind::Until: {
                // The predicate runs inside the routine's frame: a stop from inside it (its owner
                // deactivated, StopAllRoutines) is deferred until it returns, as in Resume.
                r.running = true;
                {
                    const DepthGuard dispatching(dispatchDepth_);
                    try {
                        due = r.predicate && r.predicate();
                    } catch (const std::exception& e) {
                        Logger::Exception("routine of " + r.ownerLabel + ": wait predicate threw: " + e.what());
                        // A throwing predicate ends the routine; otherwise it would be called and
                        // would throw again each frame.
                        r.stopRequested = true;
                    } catch (...) {
                        Logger::Exception("routine of " + r.ownerLabel + ": wait predicate threw");
                        r.stopRequested = true;
                    }
                }
                r.running = false;
                // Covers both a stop requested by the predicate and an exception; either wins over
                // a true result.
                if (r.stopRequested) {
                    FinishRecord(r);
                    due = false;
                }
                break;
            }
            case WaitKind::None: break;
        }
        if (due && !r.ended) Resume(r);
    }
    FlushGraveyard();
}

// ---- scenes -------------------------------------------------------------------------------

void World::SetActiveScene(Scene& scene) {
    if (&scene.GetWorld() != this || scene.kind_ != Scene::Kind::Loaded) {
        throw std::logic_error("SetActiveScene: not a loaded scene of this World");
    }
    activeScene_ = &scene;
}

// Names need not be unique; the first match in scenes_ is returned.
Scene* World::GetScene(std::string_view name) const {
    for (const auto& s : scenes_) {
        if (s->Name() == name) return s.get();
    }
    return nullptr;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_) out.push_back(s.get());
    return out;
}

// For messages only: without an asset store, or with a path the store rejects, it falls back to
// the path as given, so building an error text does not raise another error.
std::string World::FileLabel(std::string_view dottedPath) const {
    try {
        return assets_ ? assets_->FileOf(dottedPath).string() : std::string(dottedPath);
    } catch (const AssetPathError&) {
        return std::string(dottedPath);
    }
}

// Returns detached roots that belong to no scene until ActivateNow attaches them. The scene source
// is asked first; when it has no answer, the asset store is read.
std::vector<std::unique_ptr<GameObject>> World::ParseSceneFile(const std::string& name) {
    std::string path = options_.scenePathFormat;
    // With the format "Scenes/{0}" and the name "Intro" this gives "Scenes/Intro"; 3 is the length
    // of "{0}". Only the first occurrence is replaced.
    if (const auto at = path.find("{0}"); at != std::string::npos) path.replace(at, 3, name);
    if (sceneSource_) {
        if (std::optional<std::string> fromSource = sceneSource_(name)) {
            std::vector<std::unique_ptr<GameObject>> out;
            for (GameObject* root : BuildSceneObjects(*this, *fromSource, "scene bundle " + name)) {
                out.push_back(Detach(*root));
            }
            return out;
        }
    }
    if (!assets_) throw ContentError("scene \"" + name + "\": the World has no asset store");
    std::optional<std::string> text;
    try {
        text = assets_->LoadText(path);
    } catch (const AssetPathError& e) {
        // Turned into ContentError because that is the type AdvanceSceneLoads catches and reports
        // on the operation.
        throw ContentError("scene \"" + name + "\": " + e.what());
    }
    if (!text) throw ContentError(FileLabel(path) + ": scene file not found");
    std::vector<std::unique_ptr<GameObject>> out;
    for (GameObject* root : BuildSceneObjects(*this, *text, FileLabel(path))) out.push_back(Detach(*root));
    return out;
}

void World::DestroySceneObjects(Scene& scene) {
    // Objects made by destroy callbacks while the scene goes are destroyed too, within bounds.
    for (int pass = 0; pass < 100 && !scene.roots_.empty(); ++pass) {
        // Destroying takes roots out of scene.roots_, and callbacks may remove or add others, so
        // each pass walks a list of Refs of its own.
        std::vector<Ref<GameObject>> roots;
        for (const auto& r : scene.roots_) roots.emplace_back(r.get());
        for (const Ref<GameObject>& r : roots) {
            if (GameObject* go = r.Get()) DestroyObjectNow(*go);
        }
    }
    if (!scene.roots_.empty()) {
        Logger::Error("scene \"" + scene.Name() + "\": destroy callbacks keep making objects; dropped them");
        while (!scene.roots_.empty()) DropWithoutCallbacks(*scene.roots_.back());
    }
}

// The last resort that lets teardown end: the subtree is marked, unlinked and buried without
// OnDisable or OnDestroy, which might create more objects. Its routines are still stopped, since
// they point at their owners.
void World::DropWithoutCallbacks(GameObject& object) {
    object.VisitHierarchy([this](GameObject& o) {
        o.destroyed_ = true;
        for (const auto& c : o.components_) {
            c->destroyed_ = true;
            if (auto* b = c->AsBehaviour()) {
                StopRoutines(*b);
                if (b->slot_ < behaviours_.size()) {
                    behaviours_[b->slot_] = nullptr;
                    b->slot_ = static_cast<std::size_t>(-1);
                }
            }
            c->Invalidate();
        }
        o.Invalidate();
    });
    graveyard_.push_back(Detach(object));
}

void World::Retire(std::unique_ptr<Scene> scene) {
    // Destroyed objects still point at their scene until they are freed: free it with them.
    scene->Invalidate();
    graveyard_.push_back(std::move(scene));
}

// Holds loadDepth_ during the whole switch, so scenes asked for by callbacks are queued and
// nothing is freed midway; the flush comes after the guard is gone.
Scene& World::Activate(const std::string& name, LoadMode mode, std::vector<std::unique_ptr<GameObject>> objects,
                       std::unique_ptr<Scene> made) {
    Scene* loaded = nullptr;
    {
        const DepthGuard loading(loadDepth_);
        loaded = &ActivateNow(name, mode, std::move(objects), std::move(made));
    }
    FlushGraveyard();
    return *loaded;
}

Scene& World::ActivateNow(const std::string& name, LoadMode mode, std::vector<std::unique_ptr<GameObject>> objects,
                          std::unique_ptr<Scene> made) {
    beforeSceneLoad.Emit(name, mode);
    if (mode == LoadMode::Single) {
        // A destroy callback may make objects in a scene already emptied, or unload one: walk a
        // fresh list each pass until every scene is empty.
        for (int pass = 0; pass < 100; ++pass) {
            std::vector<Scene*> full;
            for (const auto& scene : scenes_) {
                if (!scene->roots_.empty()) full.push_back(scene.get());
            }
            if (full.empty()) break;
            for (Scene* scene : full) DestroySceneObjects(*scene);
        }
        // Objects still left after the passes go without callbacks, so each scene is empty when it
        // is retired.
        for (auto& scene : scenes_) {
            while (!scene->roots_.empty()) DropWithoutCallbacks(*scene->roots_.back());
            Retire(std::move(scene));
        }
        scenes_.clear();
    }
    // A queued load brings the Scene that LoadScene already returned to its caller, so that
    // reference becomes the loaded scene.
    if (!made) made.reset(new Scene(*this, name, Scene::Kind::Loaded));
    scenes_.push_back(std::move(made));
    Scene& scene = *scenes_.back();
    if (mode == LoadMode::Single) {
        // Switched before any Awake, so objects created there without naming a scene land in the
        // new one.
        activeScene_ = &scene;
        timeSinceLevelLoad_ = 0.0;
    }
    // All roots are attached before the first callback, so an Awake can find objects anywhere in
    // the new scene.
    std::vector<Ref<GameObject>> roots;
    for (auto& object : objects) {
        GameObject& go = *object;
        Attach(std::move(object), scene, nullptr);
        go.RecomputeActive();
        roots.emplace_back(&go);
    }
    // Loaded once, so the test and the calls use the same function even if another thread stores a
    // new one.
    if (const SceneObjectPreparer prepare = sceneObjectPreparer.load()) {
        for (const Ref<GameObject>& r : roots) {
            if (GameObject* go = r.Get()) prepare(*go);
        }
    }
    for (const Ref<GameObject>& r : roots) Register(*r);
    for (const Ref<GameObject>& r : roots) {
        // An earlier root's Awake may have destroyed this one, hence the test.
        if (GameObject* go = r.Get()) ApplyActivation(*go, false);
    }
    afterSceneLoaded.Emit(scene, mode);
    return scene;
}

void World::SetSceneObjectPreparer(SceneObjectPreparer prepare) { sceneObjectPreparer.store(prepare); }

// The file is parsed at once even when activation has to wait, so a bad scene throws to the
// caller.
Scene& World::LoadScene(std::string_view name, LoadMode mode) {
    const std::string n(name);
    auto objects = ParseSceneFile(n);
    if (dispatchDepth_ > 0 || loadDepth_ > 0) {
        // The returned scene is empty and not yet in scenes_, so GetScene does not find it until
        // the queue runs.
        std::unique_ptr<Scene> scene(new Scene(*this, n, Scene::Kind::Loaded));
        Scene& queued = *scene;
        queuedLoads_.push_back({n, mode, std::move(objects), std::move(scene)});
        return queued;
    }
    RunQueuedLoads(queuedLoads_.size());  // what was asked for earlier goes first
    return Activate(n, mode, std::move(objects));
}

void World::RunQueuedLoads(std::size_t count) {
    // Loads asked for while these run wait for the next scene step.
    std::vector<QueuedLoad> now;
    now.reserve(count);
    // All are moved out before the first one runs, because Activate's callbacks may append to
    // queuedLoads_ and reallocate it. `count` must not exceed its size.
    for (std::size_t i = 0; i < count; ++i) now.push_back(std::move(queuedLoads_[i]));
    queuedLoads_.erase(queuedLoads_.begin(), queuedLoads_.begin() + static_cast<std::ptrdiff_t>(count));
    for (QueuedLoad& load : now) Activate(load.name, load.mode, std::move(load.objects), std::move(load.scene));
}

// Reads nothing yet: a missing or bad file shows up later in the operation's error_ and its
// completed event, not as an exception here.
std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(std::string_view name, LoadMode mode) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name_ = std::string(name);
    op->mode_ = mode;
    sceneLoads_.push_back(op);
    return op;
}

// An operation is parsed in one call and activated in a later one, with at most one of them
// activated per call. Two loads requested during frame 5 are both parsed at its end; the first
// activates in frame 6, the second in frame 7.
void World::AdvanceSceneLoads() {
    RunQueuedLoads(queuedLoads_.size());
    // The completion handlers run inside the load: what they load is queued too.
    const DepthGuard loading(loadDepth_);
    bool activated = false;
    for (std::size_t i = 0; i < sceneLoads_.size();) {
        // A shared_ptr copy, so the operation survives its removal from sceneLoads_ below.
        const std::shared_ptr<SceneLoadOperation> op = sceneLoads_[i];
        if (!op->parsed_) {
            try {
                op->objects_ = ParseSceneFile(op->name_);
                op->parsed_ = true;
                op->progress_ = 0.9f;
            } catch (const ContentError& e) {
                op->error_ = e.what();
                // A failed load also counts as done and emits completed, so whoever waits for it
                // is told.
                op->done_ = true;
                Logger::Error(std::string("scene load failed: ") + e.what());
                // The next operation slides into position i, so the index is not raised.
                sceneLoads_.erase(sceneLoads_.begin() + static_cast<std::ptrdiff_t>(i));
                op->completed.Emit(*op);
                continue;
            }
            ++i;
            continue;
        }
        if (activated) {
            ++i;
            continue;
        }
        activated = true;
        sceneLoads_.erase(sceneLoads_.begin() + static_cast<std::ptrdiff_t>(i));
        Scene& scene = Activate(op->name_, op->mode_, std::move(op->objects_));
        // Set after Activate, so callbacks in the new scene still see the operation as unfinished.
        op->scene_ = &scene;
        op->progress_ = 1.0f;
        op->done_ = true;
        op->completed.Emit(*op);
    }
}

void World::UnloadScene(std::string_view name) {
    const auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s->Name() == name; });
    if (it == scenes_.end()) throw std::invalid_argument("no loaded scene \"" + std::string(name) + "\"");
    // activeScene_ must have a loaded scene left to point at.
    if (scenes_.size() == 1) throw std::logic_error("the last loaded scene cannot be unloaded");
    Scene* scene = it->get();
    DestroySceneObjects(*scene);
    // Destroy callbacks may unload scenes, this one included, which makes `it` invalid. The
    // pointer is only compared here, not followed.
    const auto again = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == scene; });
    if (again == scenes_.end()) return;
    // Takes the first remaining scene: from [A, B, C], unloading A makes B active and unloading B
    // makes A active.
    if (activeScene_ == scene) activeScene_ = (again == scenes_.begin() ? std::next(again) : scenes_.begin())->get();
    std::unique_ptr<Scene> owned = std::move(*again);
    scenes_.erase(again);
    Retire(std::move(owned));
    FlushGraveyard();
}

// ---- templates ------------------------------------------------------------------------------

GameObject& World::LoadTemplate(std::string_view dottedPath) {
    if (const auto it = templates_.find(dottedPath); it != templates_.end()) {
        // The cache holds a Ref, so a template destroyed in some other way reads as nullptr and is
        // built again.
        if (GameObject* t = it->second.Get()) return *t;
    }
    if (!assets_) throw ContentError("template \"" + std::string(dottedPath) + "\": the World has no asset store");
    std::optional<std::string> text;
    try {
        text = assets_->LoadText(dottedPath);
    } catch (const AssetPathError& e) {
        throw ContentError(std::string("template: ") + e.what());
    }
    if (!text) throw ContentError(FileLabel(dottedPath) + ": template file not found");
    GameObject& t = BuildTemplate(*this, *text, FileLabel(dottedPath));
    // insert_or_assign, because a dead entry for the path may still be there and a plain insert
    // would keep it.
    templates_.insert_or_assign(std::string(dottedPath), Ref<GameObject>(&t));
    return t;
}

// An unknown path is ignored. Templates are not live, so no callbacks run, and copies already made
// are separate objects that stay.
void World::UnloadTemplate(std::string_view dottedPath) {
    const auto it = templates_.find(dottedPath);
    if (it == templates_.end()) return;
    if (GameObject* t = it->second.Get()) DestroyObjectNow(*t);
    templates_.erase(it);
}

}  // namespace engine
