/*
 * Keeps the running broadphase of the simulation: rectangles go into trees keyed by layer mask,
 * and box casts walk those trees and answer with items. Under an asynchronous lockstep, changes
 * and casts are queued; RunJob hands both queues to jobs, changes before casts, and
 * UpdateAfterThread waits for them, calls the callbacks and moves later work to the front.
 * Otherwise, and while results are being delivered, the same calls act at once on the calling
 * thread. Methods that touch the queues or trees from outside a job first call WaitForJobs, since
 * the jobs use both without a lock. Casts report data indices, which are turned into items at
 * delivery, so an item that has gone meanwhile drops out.
 */
#include "sim/broadphase/FastPhysicsManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "sim/broadphase/BroadphaseAssert.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/LegalPosition.h"
#include "sim/physics/IPhysicsManager.h"

namespace sim {

namespace {

// Shared: a simulation swapped out (several in one process) keeps its own while another runs.
std::shared_ptr<FastPhysicsManager>& ManagerSlot() {
    // Null until Init fills it and again after Destroy, so callers of instance() have to test for
    // null.
    static std::shared_ptr<FastPhysicsManager> instance;
    return instance;
}

// Kept apart from the manager, so the wiring outlives Init and Destroy. The two pointers are
// borrowed: whoever sets them must keep the objects alive or set null again.
struct Wiring {
    IPhysicsLockstep* lockstep = nullptr;
    engine::JobPool* pool = nullptr;
    std::function<bool()> isChangingScene;
};

Wiring& Wires() {
    static Wiring wiring;
    return wiring;
}

// Which broadphase an item and its rectangle registered with: with several simulations in one
// process an item may go while another simulation's broadphase is the running one, and must
// leave its own.
// An item's entries are made and freed with it, from the engine's recycled blocks.
using OwnerMap = std::unordered_map<const void*, FastPhysicsManager*, std::hash<const void*>, std::equal_to<const void*>,
                                    engine::pool::Allocator<std::pair<const void* const, FastPhysicsManager*>>>;

// Holds two keys per registered item, the item and its rectangle, because ForgetRect knows only
// the rectangle. RegisterDataIndex writes them; RemoveDataIndex and the manager's destructor erase
// them.
OwnerMap& Owners() {
    static OwnerMap owners;
    return owners;
}

// An address that was not registered falls back to the running manager, so a result here is no
// proof of ownership. RemoveItem and RemoveDataIndex therefore still compare the stored item
// before they erase.
FastPhysicsManager* OwnerOf(const void* itemOrRect) {
    const auto& owners = Owners();
    const auto it = owners.find(itemOrRect);
    return it != owners.end() ? it->second : FastPhysicsManager::instance();
}

// The shared pointer keeps a swapped-out manager alive with its trees and queues. The scene change
// query is not part of the state and stays common to the simulations of the process.
struct SavedBroadphase final : ILockstepBroadphase::ProcessState {
    std::shared_ptr<FastPhysicsManager> instance;
    IPhysicsLockstep* lockstep = nullptr;
    engine::JobPool* pool = nullptr;
};

engine::JobPool& WiredJobPool() { return Wires().pool ? *Wires().pool : engine::JobPool::Shared(); }

// The mask keeps the shift within 0..31, as a shift by 32 or more is undefined. Layer 33 gives bit
// 1, and layer -1 gives bit 31.
std::uint32_t LayerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

// Tested as unsigned, so a mask that includes layer 31 (a negative int) works like the others.
bool MaskHasLayer(int layerMask, int layer) { return (static_cast<std::uint32_t>(layerMask) & LayerBit(layer)) != 0; }

// Has no state of its own: calls go through the static functions, so one adapter serves whichever
// manager is current after a swap or a new Init.
class StepJobsAdapter final : public ILockstepStepJobs {
public:
    void Schedule() override { FastPhysicsManager::RunJob(); }
    bool IsComplete() const override { return FastPhysicsManager::IsJobComplete(); }
    void RunAfter() override { FastPhysicsManager::UpdateAfterThread(); }
};

// Clears the asynchronous flag for a delivery and puts back what it was.
class AsyncFlagOff {
public:
    // The lockstep is remembered here rather than read again at the end: a callback may change the
    // wiring, and the flag must go back to the object it was taken from.
    AsyncFlagOff() : lockstep_(Wires().lockstep) {
        if (lockstep_) {
            previous_ = lockstep_->IsAsyncUpdate();
            lockstep_->SetAsyncUpdate(false);
        }
    }
    ~AsyncFlagOff() {
        if (lockstep_) lockstep_->SetAsyncUpdate(previous_);
    }
    // A copy would put the flag back a second time.
    AsyncFlagOff(const AsyncFlagOff&) = delete;
    AsyncFlagOff& operator=(const AsyncFlagOff&) = delete;

private:
    IPhysicsLockstep* lockstep_;
    bool previous_ = false;
};

}  // namespace

// ---- life ------------------------------------------------------------------------------------

FastPhysicsManager::FastPhysicsManager() {
    itemDic.reserve(InitialCapacity);
    dataItemDic.reserve(InitialCapacity);
    // Position 0 is taken by a null so that data index 0 can mean "no item", and so that an index
    // handed out by RegisterDataIndex is also its position in the list.
    dataItemDic.push_back(nullptr);
    executeStructAsyncList.reserve(InitialCapacity);
    collideStructAsyncList.reserve(InitialCapacity);
    collideCallBackList.reserve(InitialCapacity);
    collideStructSync_.returnIntList = BlitableList<int>(InitialCapacity, Allocator::Persistent);
}

FastPhysicsManager::~FastPhysicsManager() {
    // The jobs hold a raw pointer to this object and must end before its members go. A job's error
    // is logged, because an exception leaving a destructor would end the process.
    try {
        WaitForJobs();
    } catch (const std::exception& e) {
        engine::Logger::Exception(std::string("FastPhysicsManager: a job failed while the manager went away: ") + e.what());
    }
    for (FastPhysicsItem* item : dataItemDic) {
        if (!item) continue;
        // Rectangles outlive the trees; they must not keep leaf ids of trees that are gone.
        RectStruct* rect = item->RectPtr();
        if (rect) rect->proxyId = -1;
        auto& owners = Owners();
        // The entry is erased only while it still names this manager; an item that has since
        // registered with another one keeps its new owner.
        if (const auto it = owners.find(item); it != owners.end() && it->second == this) owners.erase(it);
        if (const auto it = owners.find(rect); it != owners.end() && it->second == this) owners.erase(it);
    }
    // Trees and result lists are raw memory and are disposed by hand here, after the jobs have
    // ended.
    for (TreeEntry& entry : dynamicTreeDic) entry.tree.Dispose();
    for (CollideStruct& c : collideStructAsyncList) c.returnIntList.Dispose();
    collideStructSync_.returnIntList.Dispose();
}

void FastPhysicsManager::Init() {
    // During delivery this manager's own UpdateAfterThread is still on the call stack, so it
    // cannot be replaced. The old manager and its trees stay as they are.
    if (FastPhysicsManager* m = instance(); m && m->delivering_) {
        engine::Logger::Error("FastPhysicsManager.Init: called while cast results are being delivered; ignored");
        return;
    }
    Destroy();
    ManagerSlot().reset(new FastPhysicsManager());
    // The spot search avoids the items of a mask through this; it lives below the broadphase.
    LegalPosition::collectFastPhysicsBoxes = [](const TDVector2& center, const TDVector2& size, int layerMask,
                                                std::vector<AABB>& out) {
        // Gone with the level (Destroy): no items left to avoid.
        if (!IsInitialized()) return;
        // The final true forces a synchronous cast: the callback has run before this returns,
        // which is what makes the reference to out valid and the boxes available to the caller at
        // once.
        BoxCastAllInThread(
            center, size,
            [&out](FastPhysicsItems items) {
                for (FastPhysicsItem* item : items) {
                    if (item) out.push_back(item->aabb());
                }
            },
            layerMask, true);
    };
}

void FastPhysicsManager::Destroy() {
    auto& instance = ManagerSlot();
    if (!instance) return;
    // Asked for from inside a cast callback, the destruction is put off: the flag is read at the
    // end of UpdateAfterThread, once the remaining callbacks have run.
    if (instance->delivering_) {
        instance->destroyRequested_ = true;
        return;
    }
    // Drops the slot's share only. A manager that a saved process state also holds lives on until
    // that state goes.
    instance.reset();
}

bool FastPhysicsManager::IsInitialized() { return ManagerSlot() != nullptr; }
FastPhysicsManager* FastPhysicsManager::instance() { return ManagerSlot().get(); }

void FastPhysicsManager::SetDynamicTreeDic(std::span<const int> keys) {
    FastPhysicsManager* m = instance();
    if (!m) return;
    // The change and cast jobs read the trees, the sorted list and the layer cache that are
    // rebuilt below.
    m->WaitForJobs();
    for (const TreeEntry& entry : m->dynamicTreeDic) {
        // Rectangles remember their leaf id and tree key, and both would point nowhere if a filled
        // tree were replaced.
        if (entry.tree.NodeCount() > 0) {
            engine::Logger::Error("FastPhysicsManager.SetDynamicTreeDic: the trees already hold items; keys not changed");
            return;
        }
    }
    for (TreeEntry& entry : m->dynamicTreeDic) entry.tree.Dispose();
    m->dynamicTreeDic.clear();
    // The sorted list and the layer cache hold pointers to the entries just cleared, so they are
    // emptied together with them.
    m->treesAscending_.clear();
    m->addLayerDic.fill(nullptr);
    for (int key : keys) {
        if (m->FindTree(key)) continue;  // a key given twice is one tree
        TreeEntry& entry = m->dynamicTreeDic.emplace_back();
        entry.key = key;
        entry.tree.Create();
        m->treesAscending_.push_back(&entry);
    }
    // Casts walk the trees in this order, so it decides which item a single cast reports. It is a
    // signed comparison: a key with bit 31 set is negative and comes first.
    std::sort(m->treesAscending_.begin(), m->treesAscending_.end(),
              [](const TreeEntry* a, const TreeEntry* b) { return a->key < b->key; });
    // The layer cache, filled up front so that the change job only ever reads it.
    for (int layer = 0; layer < 32; ++layer) {
        // The first key in the order given wins, not the lowest. With keys 6 and 2, layer 1 (bit
        // value 2) is in both and its items go to tree 6, although casts visit tree 2 first. A
        // layer in no key stays null, and adding to it is refused.
        for (TreeEntry& entry : m->dynamicTreeDic) {
            if (MaskHasLayer(entry.key, layer)) {
                m->addLayerDic[static_cast<std::size_t>(layer)] = &entry;
                break;
            }
        }
    }
}

// ---- wiring ----------------------------------------------------------------------------------

void FastPhysicsManager::SetLockstep(IPhysicsLockstep* lockstep) { Wires().lockstep = lockstep; }
IPhysicsLockstep* FastPhysicsManager::Lockstep() { return Wires().lockstep; }
void FastPhysicsManager::SetJobPool(engine::JobPool* pool) { Wires().pool = pool; }
void FastPhysicsManager::SetSceneChangeQuery(std::function<bool()> isChangingScene) {
    Wires().isChangingScene = std::move(isChangingScene);
}
bool FastPhysicsManager::IsChangingScene() {
    // No silent default: a running game always knows whether its scene is changing.
    if (!engine::RequiredHook(Wires().isChangingScene, "FastPhysicsManager.SceneChangeQuery", "match::InstallSceneChangeSeams")) return false;
    return Wires().isChangingScene();
}

// One adapter for the whole process, so the reference stays valid across Init and Destroy.
ILockstepStepJobs& FastPhysicsManager::StepJobs() {
    static StepJobsAdapter adapter;
    return adapter;
}

void FastPhysicsManager::LockstepHooks::Init(IPhysicsLockstep& lockstep) {
    FastPhysicsManager::Init();
    // Without keys the manager has no trees: adds are refused by CheckLayerCovered and casts find
    // nothing until SetDynamicTreeDic is called.
    if (!treeKeys.empty()) SetDynamicTreeDic(treeKeys);
    SetLockstep(&lockstep);
}

void FastPhysicsManager::LockstepHooks::Destroy() {
    // From here on IsAsyncUpdate answers false, so a manager whose destruction is put off runs
    // further calls at once instead of queueing them.
    SetLockstep(nullptr);
    FastPhysicsManager::Destroy();
}

std::shared_ptr<ILockstepBroadphase::ProcessState> FastPhysicsManager::LockstepHooks::SaveProcessState() {
    auto state = std::make_shared<SavedBroadphase>();
    // Takes a share and leaves the slot alone: the running simulation stays current until
    // LoadProcessState replaces it.
    state->instance = ManagerSlot();
    state->lockstep = Wires().lockstep;
    state->pool = Wires().pool;
    return state;
}

void FastPhysicsManager::LockstepHooks::LoadProcessState(const std::shared_ptr<ProcessState>& state) {
    // A null state, or one of another type, gives null here and leaves no manager, lockstep or
    // pool set. The manager replaced below goes away unless a saved state still holds it.
    const auto* saved = dynamic_cast<const SavedBroadphase*>(state.get());
    ManagerSlot() = saved ? saved->instance : nullptr;
    Wires().lockstep = saved ? saved->lockstep : nullptr;
    Wires().pool = saved ? saved->pool : nullptr;
}

FastPhysicsManager::LockstepHooks& FastPhysicsManager::Hooks() {
    static LockstepHooks hooks;
    return hooks;
}

// Without a lockstep the answer is false, so changes and casts run at once.
bool FastPhysicsManager::IsAsyncUpdate() { return Wires().lockstep && Wires().lockstep->IsAsyncUpdate(); }

// Delivery counts as immediate even if a callback turns the asynchronous flag on again. That keeps
// the queues from growing under Deliver, which holds references into them.
bool FastPhysicsManager::Immediate() const { return delivering_ || !IsAsyncUpdate(); }

// ---- jobs ------------------------------------------------------------------------------------

void FastPhysicsManager::WaitForJobs() {
    if (jobsFinished_) return;
    // Set before the waits, so a failure is thrown once, to the first caller that waits; later
    // calls return straight away.
    jobsFinished_ = true;
    // Both handles: a failed change job does not stop the cast job, and each keeps its error.
    std::exception_ptr error;
    // The cast job depends on the change job, but both are waited for even when the first wait
    // throws; otherwise a job could still be running when the caller goes on to touch the queues.
    // If both fail, the cast job's error is the one passed on.
    try {
        castHandle_.Complete();
    } catch (...) {
        error = std::current_exception();
    }
    try {
        changeHandle_.Complete();
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    changeHandle_ = {};
    castHandle_ = {};
    if (error) std::rethrow_exception(error);
}

void FastPhysicsManager::RunJob() {
    FastPhysicsManager* m = instance();
    if (!m) return;
    // UpdateAfterThread clears this flag through Compact. A second pass before that would
    // overwrite the scheduled counts and run the same entries again.
    if (m->passScheduled_) {
        engine::Logger::Warning("FastPhysicsManager.RunJob: the previous pass is not delivered yet; nothing scheduled");
        return;
    }
    m->passScheduled_ = true;
    // The counts are fixed now. Work queued later sits behind them and waits for the next pass;
    // with 3 changes scheduled and 2 more queued, the job runs entries 0 to 2 and Compact moves 3
    // and 4 to the front.
    m->scheduledChanges_ = m->executeStructAsyncListIndex;
    m->scheduledCasts_ = m->collideStructAsyncIndex;
    // An empty pass still counts as scheduled, so work queued between this and UpdateAfterThread
    // waits for the next RunJob just as it would after a full one.
    if (m->scheduledChanges_ == 0 && m->scheduledCasts_ == 0) return;
    m->jobsFinished_ = false;
    // A pass of one batch has nothing to spread over workers: on the shared pool it runs here,
    // now, as if a worker had done it at once (waking one costs more than such a pass). A pool
    // set from outside keeps its own way of running.
    const bool here = !Wires().pool && m->scheduledCasts_ <= CastBatchSize;
    static engine::JobPool onCaller(0);
    engine::JobPool& pool = here ? onCaller : WiredJobPool();
    const int changes = m->scheduledChanges_;
    // The count is copied into the job, since the live queue length goes on changing while later
    // work is added.
    m->changeHandle_ = pool.Schedule([m, changes] { m->RunChanges(changes); });
    // Made to depend on the change job, so the casts see trees with this pass's changes already in
    // them. The casts can share the trees because RunCast writes to nothing but its own slot.
    m->castHandle_ = pool.ScheduleParallelFor(
        m->scheduledCasts_, CastBatchSize,
        [m](int i) { m->RunCast(m->collideStructAsyncList[static_cast<std::size_t>(i)]); }, m->changeHandle_);
    if (here) pool.CompleteAll();  // a failure stays with its handle, for WaitForJobs
}

// Only asks and does not block; a job's error shows up later, in WaitForJobs. With no manager or
// nothing pending it answers true, so that a step is not held up.
bool FastPhysicsManager::IsJobComplete() {
    FastPhysicsManager* m = instance();
    if (!m || m->jobsFinished_) return true;
    return m->changeHandle_.IsCompleted() && m->castHandle_.IsCompleted();
}

void FastPhysicsManager::UpdateAfterThread() {
    FastPhysicsManager* m = instance();
    // A callback that calls this again during delivery returns here, and so cannot deliver the
    // same results twice.
    if (!m || m->delivering_) return;

    int changes = 0;
    int casts = 0;
    try {
        // A scheduled pass delivers just what was counted in RunJob, not what has been queued
        // since.
        if (m->passScheduled_) {
            changes = m->scheduledChanges_;
            casts = m->scheduledCasts_;
            m->WaitForJobs();
        } else {
            // No RunJob this step: run the pass here, in the same order.
            changes = m->executeStructAsyncListIndex;
            casts = m->collideStructAsyncIndex;
            m->RunChanges(changes);
            for (int i = 0; i < casts; ++i) m->RunCast(m->collideStructAsyncList[static_cast<std::size_t>(i)]);
        }
    } catch (...) {
        // A failed pass delivers nothing; the queues start over so the next pass is sound.
        m->Compact(changes, casts);
        // The callbacks of the failed pass have been dropped uncalled by now, and the scheduled
        // flag is cleared, so RunJob can start again after the caller has handled the error.
        throw;
    }

    {
        // The inner block ends before Compact and Destroy, so the flag is back to its earlier
        // value before either of them runs.
        AsyncFlagOff flagOff;
        m->delivering_ = true;
        // Callbacks run in the order the casts were queued, on the thread that called this.
        for (int i = 0; i < casts; ++i) m->Deliver(i);
        m->delivering_ = false;
    }
    m->Compact(changes, casts);
    // Comes last because it may delete m.
    if (m->destroyRequested_) Destroy();
}

// Slot and record share an index, as QueueCast adds one of each. The data indices are looked up
// only now, so items unregistered since the cast ran are left out.
void FastPhysicsManager::Deliver(int castIndex) {
    CollideStruct& cast = collideStructAsyncList[static_cast<std::size_t>(castIndex)];
    CallBackRecord& record = collideCallBackList[static_cast<std::size_t>(castIndex)];
    try {
        if (record.castType == CastType::Single) {
            // The callback also runs when nothing was hit, and then receives null.
            if (record.single) record.single(FirstItem(cast.returnIntList));
        } else if (record.all) {
            // A buffer is taken for the length of the callback. A cast made inside it takes the
            // next one and leaves this list untouched. Both ways out must lower the depth again,
            // or the buffer would stay in use.
            std::vector<FastPhysicsItem*>& items = TakeItemBuffer();
            FillItems(cast.returnIntList, items);
            try {
                record.all(FastPhysicsItems(items));
            } catch (...) {
                --itemBufferDepth_;
                throw;
            }
            --itemBufferDepth_;
        }
    } catch (const std::exception& e) {
        // One failing callback must not cost the others their results.
        engine::Logger::Exception(std::string("FastPhysicsManager: cast callback threw: ") + e.what());
    }
    // Releases what the callback captured right after its turn, also when it threw, instead of
    // holding it until Compact.
    record.single.Reset();
    record.all.Reset();
}

void FastPhysicsManager::Compact(int changesDone, int castsDone) {
    // Work queued after RunJob moves to the front and goes with the next pass.
    const int changeRest = executeStructAsyncListIndex - changesDone;
    for (int i = 0; i < changeRest; ++i) {
        executeStructAsyncList[static_cast<std::size_t>(i)] =
            executeStructAsyncList[static_cast<std::size_t>(changesDone + i)];
    }
    // RunChanges stops at the first None, so the cleared tail marks the end of the live entries.
    for (int i = std::max(changeRest, 0); i < executeStructAsyncListIndex; ++i) {
        executeStructAsyncList[static_cast<std::size_t>(i)].executeType = ExecuteType::None;
    }
    executeStructAsyncListIndex = std::max(changeRest, 0);

    const int castRest = collideStructAsyncIndex - castsDone;
    for (int i = 0; i < castRest; ++i) {
        // Swapped, where changes are copied: a slot carries a result list that later casts reuse
        // and the destructor disposes, so slots trade places and no list gets lost.
        std::swap(collideStructAsyncList[static_cast<std::size_t>(i)],
                  collideStructAsyncList[static_cast<std::size_t>(castsDone + i)]);
    }
    for (int i = std::max(castRest, 0); i < collideStructAsyncIndex; ++i) {
        collideStructAsyncList[static_cast<std::size_t>(i)].colliderType = ColliderType::None;
    }
    collideStructAsyncIndex = std::max(castRest, 0);
    // Records are erased from the front while slots are reused in place. Removing as many as were
    // done keeps record i with slot i for the casts that wait, and lets the next emplace_back in
    // QueueCast land at the right index.
    collideCallBackList.erase(collideCallBackList.begin(),
                              collideCallBackList.begin() + std::min<std::ptrdiff_t>(
                                                                castsDone, static_cast<std::ptrdiff_t>(
                                                                               collideCallBackList.size())));

    passScheduled_ = false;
    scheduledChanges_ = 0;
    scheduledCasts_ = 0;
}

// ---- changes ---------------------------------------------------------------------------------

FastPhysicsManager::TreeEntry* FastPhysicsManager::FindTree(int key) {
    // The whole key has to match. This finds a tree by its identity; finding the tree for a layer
    // is the job of addLayerDic.
    for (TreeEntry& entry : dynamicTreeDic) {
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

// Called when an add is requested, on the calling side, where the object's name can still be
// looked up for the message. The job itself just skips a layer without a tree.
bool FastPhysicsManager::CheckLayerCovered(const RectStruct& rect) {
    if (addLayerDic[static_cast<std::size_t>(static_cast<unsigned>(rect.layer) & 31u)]) return true;
    std::string name = "?";
    if (FastPhysicsItem* item = GetItemByDataIndex(rect.dataIndex)) name = item->GetGameObject().Name();
    // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on literal + string.
    std::string message = "FastPhysicsItem of \"";
    message += name;
    message += "\": layer ";
    message += std::to_string(rect.layer);
    message += " is in no broadphase tree key; the item is not added";
    SIM_BROADPHASE_ASSERT(false, message);
    engine::Logger::Error(message);
    return false;
}

void FastPhysicsManager::Enqueue(const ExecuteStruct& entry) {
    WaitForJobs();  // the change job may still be reading the queue
    // Entries past the index are leftovers of earlier passes and are overwritten first; the list
    // grows only when it is full.
    if (executeStructAsyncListIndex < static_cast<int>(executeStructAsyncList.size())) {
        executeStructAsyncList[static_cast<std::size_t>(executeStructAsyncListIndex)] = entry;
    } else {
        executeStructAsyncList.push_back(entry);
    }
    ++executeStructAsyncListIndex;
}

// Runs inside the change job or directly on the caller. In both cases nothing else may be using
// the trees.
void FastPhysicsManager::ExecuteChange(ExecuteStruct& e) {
    if (e.colliderType != ColliderType::Rect) throw std::logic_error("没有实现 " + ColliderTypeName(e.colliderType));
    RectStruct& rect = *e.colliderStructPtr;
    // The box comes from the rectangle's position and size as they are now, not as they were when
    // the change was queued. Two queued moves of one rectangle thus both use the latest position,
    // while the displacement is the one stored with its entry.
    rect.ComputeAABB();
    switch (e.executeType) {
        case ExecuteType::AddProxy: {
            // Adding a rectangle that is still in a tree moves it: two leaves for one rectangle
            // would leave one behind when it goes away.
            if (rect.proxyId != -1) {
                // The old tree is found by the key stored at insertion, not by the layer: SetLayer
                // writes the new layer before it queues the removal, so the layer may already name
                // another tree.
                if (TreeEntry* old = FindTree(rect.dynamicTreeLayerMask)) old->tree.RemoveProxy(rect.proxyId);
                rect.proxyId = -1;
            }
            TreeEntry* entry = addLayerDic[static_cast<std::size_t>(static_cast<unsigned>(rect.layer) & 31u)];
            if (!entry) {
                e.returnInt = -1;  // refused when it was queued
                break;
            }
            // Must be stored along with the leaf id: later moves and removals need both to find
            // the leaf.
            rect.dynamicTreeLayerMask = entry->key;
            const int id = entry->tree.AddProxy(rect.aabb);
            TreeNodeData& node = entry->tree.Node(id);
            node.colliderType = e.colliderType;
            // The leaf points at the rectangle itself, so a cast reads its current layer, size and
            // disabled flag. ForgetRect has to take the leaf out before the rectangle is given
            // back.
            node.colliderStructPtr = &rect;
            node.UserDataIndex = rect.dataIndex;
            rect.proxyId = id;
            e.returnInt = id;
            break;
        }
        case ExecuteType::RemoveProxy:
            // A rectangle in no tree is skipped, so removing twice or removing before the first
            // add does nothing.
            if (rect.proxyId != -1) {
                if (TreeEntry* entry = FindTree(rect.dynamicTreeLayerMask)) entry->tree.RemoveProxy(rect.proxyId);
                rect.proxyId = -1;
            }
            break;
        case ExecuteType::MoveProxy:
            if (rect.proxyId != -1) {
                if (TreeEntry* entry = FindTree(rect.dynamicTreeLayerMask)) {
                    // The result is not needed: the leaf keeps its id whether or not it was
                    // inserted anew, so proxyId stays valid.
                    entry->tree.MoveProxy(rect.proxyId, rect.aabb, e.displacement);
                }
            }
            break;
        case ExecuteType::SetIsDisable:
            // The leaf stays where it is and LeafHit passes over it, so enabling the rectangle
            // again needs no insertion.
            rect.isDisable = e.isDisable;
            break;
        case ExecuteType::None:
            break;
    }
}

// Runs strictly in queue order. A layer change depends on that: it queues a removal and then an
// add, and the other way round would leave the rectangle in no tree.
void FastPhysicsManager::RunChanges(int count) {
    for (int i = 0; i < count; ++i) {
        ExecuteStruct& e = executeStructAsyncList[static_cast<std::size_t>(i)];
        if (e.executeType == ExecuteType::None) break;
        ExecuteChange(e);
    }
}

// Gives the leaf id when the add ran at once. When it is queued the answer is -1, the same as for
// a refusal, and the id appears in rect->proxyId once the pass has run.
int FastPhysicsManager::AddProxyInThread(ColliderType type, RectStruct* rect) {
    FastPhysicsManager* m = instance();
    if (!m || !rect) return -1;
    if (type == ColliderType::Rect && !m->CheckLayerCovered(*rect)) return -1;
    ExecuteStruct e{ExecuteType::AddProxy, TDVector2{}, type, rect, false, -1};
    if (m->Immediate()) {
        m->WaitForJobs();
        m->ExecuteChange(e);
        return e.returnInt;
    }
    m->Enqueue(e);
    return -1;
}

// Takes the entry by mutable reference because ExecuteChange may write a result into it. An
// immediate change waits first, as the jobs may still be walking the trees.
void FastPhysicsManager::RunOrEnqueue(ExecuteStruct& entry) {
    if (Immediate()) {
        WaitForJobs();
        ExecuteChange(entry);
    } else {
        Enqueue(entry);
    }
}

void FastPhysicsManager::RemoveProxyInThread(ColliderType type, RectStruct* rect) {
    FastPhysicsManager* m = instance();
    if (!m || !rect) return;
    ExecuteStruct e{ExecuteType::RemoveProxy, TDVector2{}, type, rect, false, -1};
    m->RunOrEnqueue(e);
}

void FastPhysicsManager::MoveProxyInThread(ColliderType type, RectStruct* rect, const TDVector2& displacement) {
    FastPhysicsManager* m = instance();
    if (!m || !rect) return;
    ExecuteStruct e{ExecuteType::MoveProxy, displacement, type, rect, false, -1};
    m->RunOrEnqueue(e);
}

void FastPhysicsManager::SetIsDisableInThread(ColliderType type, RectStruct* rect, bool isDisable) {
    FastPhysicsManager* m = instance();
    if (!m || !rect) return;
    ExecuteStruct e{ExecuteType::SetIsDisable, TDVector2{}, type, rect, isDisable, -1};
    m->RunOrEnqueue(e);
}

void FastPhysicsManager::ForgetRect(RectStruct* rect) {
    FastPhysicsManager* m = OwnerOf(rect);
    if (!m || !rect) return;
    // Reached from the item's destructor, so a job's error is logged rather than thrown, and the
    // clean-up below still takes place.
    try {
        m->WaitForJobs();
    } catch (const std::exception& e) {
        engine::Logger::Exception(std::string("FastPhysicsManager: a job failed: ") + e.what());
    }
    // Changes not yet run that name the rectangle go; the rest keep their order.
    auto& q = m->executeStructAsyncList;
    // Entries of the scheduled pass have already run and Compact still counts them by position, so
    // they stay. With 3 scheduled of 5 and entry 3 naming the rectangle, entry 4 moves to 3 and
    // the length becomes 4.
    const int first = m->passScheduled_ ? m->scheduledChanges_ : 0;
    int kept = first;
    for (int i = first; i < m->executeStructAsyncListIndex; ++i) {
        if (q[static_cast<std::size_t>(i)].colliderStructPtr == rect) continue;
        q[static_cast<std::size_t>(kept++)] = q[static_cast<std::size_t>(i)];
    }
    for (int i = kept; i < m->executeStructAsyncListIndex; ++i) q[static_cast<std::size_t>(i)].executeType = ExecuteType::None;
    m->executeStructAsyncListIndex = kept;
    // Removed directly instead of through the queue, because the caller hands the rectangle back
    // to its pool right afterwards.
    if (rect->proxyId != -1) {
        if (TreeEntry* entry = m->FindTree(rect->dynamicTreeLayerMask)) entry->tree.RemoveProxy(rect->proxyId);
        rect->proxyId = -1;
    }
}

// ---- casts -----------------------------------------------------------------------------------

namespace {

// Casts throw without a manager, unlike changes and registrations, which quietly do nothing then.
FastPhysicsManager& Require() {
    FastPhysicsManager* m = FastPhysicsManager::instance();
    if (!m) throw std::logic_error("FastPhysicsManager is not initialised (Init first)");
    return *m;
}

}  // namespace

// The angle is in degrees. Only position, rotation and size are filled in; RunCast computes the
// bounding box before it walks the trees.
RectStruct FastPhysicsManager::CastRect(const TDVector2& center, const TDVector2& size, FP rotateAngle, bool rotated) {
    RectStruct r;
    r.tra.p = center;
    r.tra.q = rotated ? pm::Rot::FromAngle(rotateAngle * FP::Deg2Rad) : pm::Rot::Identity();
    r.size = size;
    return r;
}

// The point is the middle of the edge the box starts from, and the box extends from there along
// the angle. With point (10, 5), size (4, 2) and angle 0 the offset is (2, 0) and the centre (12,
// 5).
TDVector2 FastPhysicsManager::EdgeAnchoredCentre(const TDVector2& point, const TDVector2& size, FP rotateAngle) {
    return point + TDVector2::RotateByPoint(TDVector2(size.x * FP::Half, FP::Zero), TDVector2::zero, rotateAngle);
}

__attribute__((noinline)) bool FastPhysicsManager::LeafHit(const TreeNodeData& node, const RectStruct& shape,
                                                           int layerMask) {
    if (node.colliderType != ColliderType::Rect) {
        throw std::logic_error("CollideJob没有实现 " + ColliderTypeName(node.colliderType));
    }
    const RectStruct& rect = *node.colliderStructPtr;
    // The layer is tested again per rectangle, as a tree may cover more layers than the cast asks
    // for: mask 2 visits tree 6 because they share a bit, but a rectangle on layer 2 (bit value 4)
    // must not count. These cheap tests come before the exact overlap test, which is needed
    // because the tree compares only widened boxes.
    if (rect.isDisable || !MaskHasLayer(layerMask, rect.layer)) return false;
    return RectsOverlap(shape, rect);
}

void FastPhysicsManager::RunCast(CollideStruct& cast) const {
    // Cleared before the early return, so a reused slot cannot report the hits of its previous
    // cast.
    cast.returnIntList.Clear();
    if (cast.colliderType == ColliderType::None) return;
    if (cast.colliderType != ColliderType::Rect) {
        throw std::logic_error("CollideJob没有实现 " + ColliderTypeName(cast.colliderType));
    }
    RectStruct& shape = cast.rectStruct;
    shape.ComputeAABB();
    const int layerMask = cast.layerMask;
    const bool single = cast.castType == CastType::Single;
    BlitableList<int>& results = cast.returnIntList;
    for (const TreeEntry* entry : treesAscending_) {
        // A tree that shares no layer with the mask is skipped whole.
        if ((entry->key & layerMask) == 0) continue;
        // The leaf test stays out of line: the walk's loop runs far more often and keeps its
        // registers that way.
        auto visit = [&](int, const TreeNodeData& node) {
            if (!LeafHit(node, shape, layerMask)) return true;
            // Stores the index and not the item: the item may be gone by the time the result is
            // delivered, and then its index resolves to null.
            results.Add(node.colliderStructPtr->dataIndex);
            // True goes on with the walk and false ends it, so a single cast stops at its first
            // hit. That is the first in walk order, not the nearest.
            return !single;
        };
        if (single) {
            entry->tree.QueryUntil(shape.aabb, visit);
            // Only the first hit of the lowest key is ever reported, so later trees cannot
            // change a single cast's answer.
            if (results.Length() > 0) return;
        } else {
            entry->tree.Query(shape.aabb, visit);
        }
    }
}

FastPhysicsItem* FastPhysicsManager::ItemOfDataIndex(int id) const {
    // Zero, negative numbers and numbers past the end give null. The upper check matters for an
    // index from another manager, which may lie beyond this list.
    return id > 0 && id < static_cast<int>(dataItemDic.size()) ? dataItemDic[static_cast<std::size_t>(id)] : nullptr;
}

FastPhysicsItem* FastPhysicsManager::FirstItem(const BlitableList<int>& results) const {
    for (int i = 0; i < results.Length(); ++i) {
        if (FastPhysicsItem* item = ItemOfDataIndex(results[i])) return item;
    }
    return nullptr;
}

void FastPhysicsManager::FillItems(const BlitableList<int>& results, std::vector<FastPhysicsItem*>& out) const {
    // The buffers are reused, so the previous answer has to go first. The walk order is kept, and
    // the list may come out shorter than results, or empty.
    out.clear();
    const int n = results.Length();
    const int* ids = results.Elements();
    for (int i = 0; i < n; ++i) {
        if (FastPhysicsItem* item = ItemOfDataIndex(ids[i])) out.push_back(item);
    }
}

// The buffers work as a stack: the depth counts those in use, and whoever takes one must lower it
// by one when done. A cast inside a callback at depth 1 gets the second buffer. Buffers keep their
// capacity between uses.
std::vector<FastPhysicsItem*>& FastPhysicsManager::TakeItemBuffer() {
    if (itemBufferDepth_ == static_cast<int>(itemBuffers_.size())) {
        // Room for a crowd's answer: a new peak mid-battle took a block.
        constexpr std::size_t kItemRoom = 512;
        itemBuffers_.emplace_back().reserve(kItemRoom);
    }
    return itemBuffers_[static_cast<std::size_t>(itemBufferDepth_++)];
}

CollideStruct& FastPhysicsManager::NextCastSlot() {
    WaitForJobs();  // the cast job may still be reading the slots
    // Slots before the index belong to waiting casts; those behind it are free and still have
    // their result list. A new slot with its own list is made only when none is free.
    if (collideStructAsyncIndex == static_cast<int>(collideStructAsyncList.size())) {
        CollideStruct slot;
        slot.returnIntList = BlitableList<int>(InitialCapacity, Allocator::Persistent);
        collideStructAsyncList.push_back(slot);
    }
    return collideStructAsyncList[static_cast<std::size_t>(collideStructAsyncIndex++)];
}

// Adds a slot and a record together, so both get the same index. The rectangle is copied, so the
// caller's may be a temporary; the caller then moves its callback into the returned record.
FastPhysicsManager::CallBackRecord& FastPhysicsManager::QueueCast(const RectStruct& rect, int layerMask,
                                                                 CastType castType) {
    CollideStruct& slot = NextCastSlot();
    slot.castType = castType;
    slot.colliderType = ColliderType::Rect;
    slot.rectStruct = rect;
    slot.layerMask = layerMask;
    CallBackRecord& record = collideCallBackList.emplace_back();
    record.castType = castType;
    return record;
}

void FastPhysicsManager::CastSingle(const RectStruct& rect, int layerMask, BoxCastCallBack&& callBack) {
    if (Immediate()) {
        // Here the callback runs before the method returns, whereas a queued cast calls it from
        // UpdateAfterThread. Callers cannot rely on either order.
        FastPhysicsItem* item = CastSingleNow(rect, layerMask);
        if (callBack) callBack(item);
        return;
    }
    QueueCast(rect, layerMask, CastType::Single).single = std::move(callBack);
}

void FastPhysicsManager::CastAll(const RectStruct& rect, int layerMask, BoxCastAllCallBack&& callBack, bool forceSync) {
    if (forceSync || Immediate()) {
        std::vector<FastPhysicsItem*>& items = TakeItemBuffer();
        // Lowers the depth on the way out, also when the cast or the callback throws.
        struct Release {
            int& depth;
            ~Release() { --depth; }
        } release{itemBufferDepth_};
        CastAllNow(rect, layerMask, items);
        if (callBack) callBack(FastPhysicsItems(items));
        return;
    }
    QueueCast(rect, layerMask, CastType::All).all = std::move(callBack);
}

void FastPhysicsManager::BoxCastInThread(const TDVector2& center, const TDVector2& size, BoxCastCallBack callBack,
                                         int layerMask) {
    Require().CastSingle(CastRect(center, size, FP::Zero, false), layerMask, std::move(callBack));
}

void FastPhysicsManager::BoxCastInThread(const TDVector2& center, const TDVector2& size, FP rotateAngle,
                                         BoxCastCallBack callBack, int layerMask) {
    Require().CastSingle(CastRect(center, size, rotateAngle, true), layerMask, std::move(callBack));
}

void FastPhysicsManager::BoxCast2InThread(const TDVector2& point, const TDVector2& size, FP rotateAngle,
                                          BoxCastCallBack callBack, int layerMask) {
    Require().CastSingle(CastRect(EdgeAnchoredCentre(point, size, rotateAngle), size, rotateAngle, true), layerMask,
                         std::move(callBack));
}

void FastPhysicsManager::BoxCastAllInThread(const TDVector2& center, const TDVector2& size,
                                            BoxCastAllCallBack callBack, int layerMask, bool forceSync) {
    Require().CastAll(CastRect(center, size, FP::Zero, false), layerMask, std::move(callBack), forceSync);
}

void FastPhysicsManager::BoxCastAllInThread(const TDVector2& center, const TDVector2& size, FP rotateAngle,
                                            BoxCastAllCallBack callBack, int layerMask) {
    // No forceSync for rotated casts: they are queued whenever the lockstep is asynchronous and
    // nothing is being delivered.
    Require().CastAll(CastRect(center, size, rotateAngle, true), layerMask, std::move(callBack), false);
}

void FastPhysicsManager::BoxCastAll2InThread(const TDVector2& point, const TDVector2& size, FP rotateAngle,
                                             BoxCastAllCallBack callBack, int layerMask) {
    Require().CastAll(CastRect(EdgeAnchoredCentre(point, size, rotateAngle), size, rotateAngle, true), layerMask,
                      std::move(callBack), false);
}

FastPhysicsItem* FastPhysicsManager::CastSingleNow(const RectStruct& rect, int layerMask) {
    // The cast sees the trees as the last finished changes left them. Changes that are queued but
    // not scheduled yet are not applied first.
    WaitForJobs();
    CollideStruct& c = collideStructSync_;
    c.castType = CastType::Single;
    c.colliderType = ColliderType::Rect;
    c.rectStruct = rect;
    c.layerMask = layerMask;
    RunCast(c);
    // A single cast holds at most one result.
    return c.returnIntList.Length() > 0 ? ItemOfDataIndex(c.returnIntList[0]) : nullptr;
}

void FastPhysicsManager::CastAllNow(const RectStruct& rect, int layerMask, std::vector<FastPhysicsItem*>& out) {
    WaitForJobs();
    CollideStruct& c = collideStructSync_;
    c.castType = CastType::All;
    c.colliderType = ColliderType::Rect;
    c.rectStruct = rect;
    c.layerMask = layerMask;
    RunCast(c);
    // The hits are copied out before any callback runs, so a nested cast may overwrite the shared
    // synchronous slot.
    FillItems(c.returnIntList, out);
}

// The BoxCast and BoxCastAll forms without a callback run at once even during an asynchronous
// update, waiting for a running pass if there is one.
FastPhysicsItem* FastPhysicsManager::BoxCast(const TDVector2& center, const TDVector2& size, int layerMask) {
    return Require().CastSingleNow(CastRect(center, size, FP::Zero, false), layerMask);
}

FastPhysicsItem* FastPhysicsManager::BoxCast(const TDVector2& center, const TDVector2& size, FP rotateAngle,
                                             int layerMask) {
    return Require().CastSingleNow(CastRect(center, size, rotateAngle, true), layerMask);
}

FastPhysicsItem* FastPhysicsManager::BoxCast2(const TDVector2& point, const TDVector2& size, FP rotateAngle,
                                              int layerMask) {
    return Require().CastSingleNow(CastRect(EdgeAnchoredCentre(point, size, rotateAngle), size, rotateAngle, true),
                                   layerMask);
}

std::vector<FastPhysicsItem*> FastPhysicsManager::BoxCastAll(const TDVector2& center, const TDVector2& size,
                                                             int layerMask) {
    // A vector of the caller's own, which later casts do not touch, unlike the buffers used for
    // callbacks.
    std::vector<FastPhysicsItem*> out;
    Require().CastAllNow(CastRect(center, size, FP::Zero, false), layerMask, out);
    return out;
}

std::vector<FastPhysicsItem*> FastPhysicsManager::BoxCastAll(const TDVector2& center, const TDVector2& size,
                                                             FP rotateAngle, int layerMask) {
    std::vector<FastPhysicsItem*> out;
    Require().CastAllNow(CastRect(center, size, rotateAngle, true), layerMask, out);
    return out;
}

std::vector<FastPhysicsItem*> FastPhysicsManager::BoxCastAll2(const TDVector2& point, const TDVector2& size,
                                                              FP rotateAngle, int layerMask) {
    std::vector<FastPhysicsItem*> out;
    Require().CastAllNow(CastRect(EdgeAnchoredCentre(point, size, rotateAngle), size, rotateAngle, true), layerMask,
                         out);
    return out;
}

// ---- registration ----------------------------------------------------------------------------

int FastPhysicsManager::RegisterDataIndex(FastPhysicsItem* item) {
    FastPhysicsManager* m = instance();
    // Zero means no manager; OnSyncedStart of the item sees it and tries again.
    if (!m) return 0;
    // Counted up together with the push below, so that number and position agree. Numbers are not
    // handed out again by the same manager.
    const int id = ++m->dataIndex;
    m->dataItemDic.push_back(item);
    if (item) {
        Owners()[item] = m;
        // The rectangle is recorded only if the item has one by now, which is why Awake takes it
        // from the pool before registering.
        if (item->RectPtr()) Owners()[item->RectPtr()] = m;
    }
    return id;
}

void FastPhysicsManager::RemoveDataIndex(FastPhysicsItem* item) {
    FastPhysicsManager* m = OwnerOf(item);
    if (!m || !item || !item->RectPtr()) return;
    const int id = item->RectPtr()->dataIndex;
    // Only its own entry: an item that outlived an earlier manager may hold a number reused here.
    if (m->ItemOfDataIndex(id) == item) {
        // Set to null rather than erased, because the positions behind it are the data indices of
        // other items.
        m->dataItemDic[static_cast<std::size_t>(id)] = nullptr;
        Owners().erase(item);
        Owners().erase(item->RectPtr());
    }
}

int FastPhysicsManager::GetIndex() {
    FastPhysicsManager* m = instance();
    return m ? ++m->index : 0;
}

void FastPhysicsManager::RegisterItem(FastPhysicsItem* item) {
    FastPhysicsManager* m = instance();
    if (!m || !item) return;
    // The item's index must be set before this call, as it is the key; an item already stored
    // under that number is replaced.
    m->itemDic[item->index] = item;
}

void FastPhysicsManager::RemoveItem(FastPhysicsItem* item) {
    FastPhysicsManager* m = OwnerOf(item);
    if (!m || !item) return;
    auto it = m->itemDic.find(item->index);
    // The stored item is compared too, since another manager may have given the same number to a
    // different item.
    if (it != m->itemDic.end() && it->second == item) m->itemDic.erase(it);
}

FastPhysicsItem* FastPhysicsManager::GetItem(int index) {
    FastPhysicsManager* m = instance();
    if (!m) return nullptr;
    auto it = m->itemDic.find(index);
    return it == m->itemDic.end() ? nullptr : it->second;
}

FastPhysicsItem* FastPhysicsManager::GetItemByDataIndex(int dataIndex) {
    FastPhysicsManager* m = instance();
    return m ? m->ItemOfDataIndex(dataIndex) : nullptr;
}

// ---- inspection ------------------------------------------------------------------------------

std::vector<int> FastPhysicsManager::TreeKeys() {
    std::vector<int> keys;
    if (FastPhysicsManager* m = instance()) {
        for (const TreeEntry* e : m->treesAscending_) keys.push_back(e->key);
    }
    return keys;
}

// The key has to match exactly. The pointer is good until the keys are set anew or the manager
// goes, and reading through it needs the jobs to be finished.
const DynamicTreeStruct* FastPhysicsManager::Tree(int key) {
    FastPhysicsManager* m = instance();
    if (!m) return nullptr;
    TreeEntry* e = m->FindTree(key);
    return e ? &e->tree : nullptr;
}

// Empty when there is no manager or when no key covers the layer. Layers wrap at 32 here as they
// do when adding.
std::optional<int> FastPhysicsManager::TreeKeyOfLayer(int layer) {
    FastPhysicsManager* m = instance();
    if (!m) return std::nullopt;
    const TreeEntry* e = m->addLayerDic[static_cast<std::size_t>(static_cast<unsigned>(layer) & 31u)];
    if (!e) return std::nullopt;
    return e->key;
}

// Includes the changes of a scheduled pass, even after its job has finished, until
// UpdateAfterThread removes them.
int FastPhysicsManager::QueuedChangeCount() {
    FastPhysicsManager* m = instance();
    return m ? m->executeStructAsyncListIndex : 0;
}

int FastPhysicsManager::QueuedCastCount() {
    FastPhysicsManager* m = instance();
    return m ? m->collideStructAsyncIndex : 0;
}

}  // namespace sim
