#pragma once
// The rectangle broadphase: one dynamic AABB tree per group of layers, box casts for the first
// or every hit on a layer mask, and the two jobs that run item changes and casts beside the
// lockstep's physics task.
//
// Order of a pass. While the lockstep steps asynchronously, item changes and casts made in the
// tick's synced callbacks are queued in call order. RunJob() schedules the change job (every
// queued change, in order, on one worker) and then the cast job (one index per cast, batches of
// 20, any worker), so every cast of a pass sees the trees after all of its changes. Each cast
// writes only its own result list. UpdateAfterThread() (main thread) completes the jobs and calls
// the cast callbacks in queue order with the asynchronous flag off, so casts and changes made by
// the callbacks run at once; then the queues are empty again. When the lockstep is not stepping
// asynchronously (or during delivery, or for a cast with forceSync) a change runs at once and a
// cast calls its callback before it returns. UpdateAfterThread without a RunJob before it runs the
// pass on the calling thread first; work queued after RunJob waits for the next pass.
//
// Casts. Tree keys are searched in ascending numeric order, only keys that share a bit with the
// mask. Within a tree, leaves come in the tree's query order; disabled rectangles and rectangles
// whose layer bit is not in the mask are skipped; two unrotated rectangles overlap when their
// boxes do (touching counts), others by the GJK distance below ten times the physics epsilon.
// A single cast reports the first hit of the lowest key that has one, so it stops there.
// Results are data indexes, turned into items on delivery; an item destroyed in between is left
// out of its result.
//
// Layers. Every layer an item takes must be in one of the tree keys set at match start. A layer
// in none is a programming error: it asserts in debug builds (SIM_BROADPHASE_ASSERT, handler
// installable) and is logged as an error, and the item is not added to any tree.
//
// Threads: everything here is main-thread only; the jobs touch only the trees, the rectangles and
// the queues, and the main thread waits for them before it touches any of those again.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/engine/BlockPool.h"
#include "platform/engine/JobPool.h"
#include "sim/blitable/BlitableList.h"
#include "sim/broadphase/DynamicTreeStruct.h"
#include "sim/collections/InlineFunction.h"
#include "sim/broadphase/RectStruct.h"
#include "sim/lockstep/LockstepTypes.h"

namespace sim {

class FastPhysicsItem;
class IPhysicsLockstep;

enum class ExecuteType : int { None = 0, AddProxy = 1, RemoveProxy = 2, MoveProxy = 3, SetIsDisable = 4 };
enum class CastType : int { Single = 0, All = 1 };

// One queued item change.
struct ExecuteStruct {
    ExecuteType executeType = ExecuteType::None;
    TDVector2 displacement;
    ColliderType colliderType = ColliderType::None;
    RectStruct* colliderStructPtr = nullptr;
    bool isDisable = false;
    int returnInt = -1;  // the proxy id of an add
};

// One queued cast and its result (data indexes in hit order).
struct CollideStruct {
    CastType castType = CastType::Single;
    ColliderType colliderType = ColliderType::None;
    RectStruct rectStruct;
    int layerMask = 0;
    BlitableList<int> returnIntList;
};

// The items of an all-cast, valid during the callback only; empty when nothing was found.
using FastPhysicsItems = std::span<FastPhysicsItem* const>;
// The first hit, or null.
using BoxCastCallBack = InlineFunction<void(FastPhysicsItem*)>;
using BoxCastAllCallBack = InlineFunction<void(FastPhysicsItems)>;

class FastPhysicsManager {
public:
    static constexpr int InitialCapacity = 16;
    static constexpr int CastBatchSize = 20;

    // ---- life ------------------------------------------------------------------------------
    // Creates the instance (a running one is destroyed first).
    static void Init();
    // One empty tree per key, in the given order (the order layers are looked up in). Call it at
    // match start, before the first item starts; trees that already hold items are kept and the
    // call is refused with an error log.
    static void SetDynamicTreeDic(std::span<const int> keys);
    // Waits for the jobs, disposes trees and queues, and drops the instance. Harmless without one;
    // during delivery it happens when the delivery ends.
    static void Destroy();
    [[nodiscard]] static bool IsInitialized();
    [[nodiscard]] static FastPhysicsManager* instance();

    // ---- wiring (process-wide, kept across Init/Destroy) -----------------------------------
    // Several simulations in one process each keep their own instance, lockstep and pool: their
    // managers swap them through LockstepHooks::Save/LoadProcessState.
    // The lockstep's asynchronous flag (the lockstep engine or its manager); without one every
    // operation runs at once.
    static void SetLockstep(IPhysicsLockstep* lockstep);
    [[nodiscard]] static IPhysicsLockstep* Lockstep();
    // Null selects the engine's shared pool.
    static void SetJobPool(engine::JobPool* pool);
    // The application state's scene-change flag, read when an item is destroyed. Required:
    // asked with none set it reports itself unfilled and answers false.
    static void SetSceneChangeQuery(std::function<bool()> isChangingScene);
    [[nodiscard]] static bool IsChangingScene();
    // What the lockstep drives every step: Schedule is RunJob, IsComplete is IsJobComplete,
    // RunAfter is UpdateAfterThread. Register it in MyDefaultLockstep::stepJobs, first.
    [[nodiscard]] static ILockstepStepJobs& StepJobs();
    // The broadphase as the lockstep manager drives it (LockstepServices::broadphase): Init is
    // Init, SetDynamicTreeDic(treeKeys) and SetLockstep; Destroy is SetLockstep(null) and
    // Destroy. The match set-up fills treeKeys before the manager starts.
    class LockstepHooks final : public ILockstepBroadphase {
    public:
        std::vector<int> treeKeys;
        void Init(IPhysicsLockstep& lockstep) override;
        [[nodiscard]] ILockstepStepJobs& StepJobs() override { return FastPhysicsManager::StepJobs(); }
        void Destroy() override;
        // The instance, its lockstep and its job pool.
        [[nodiscard]] std::shared_ptr<ProcessState> SaveProcessState() override;
        void LoadProcessState(const std::shared_ptr<ProcessState>& state) override;
    };
    [[nodiscard]] static LockstepHooks& Hooks();
    [[nodiscard]] static bool IsAsyncUpdate();

    // ---- item changes ----------------------------------------------------------------------
    // Run at once (AddProxy then gives the proxy id) or are queued for the change job (-1).
    // An add whose layer is in no tree key is refused (-1), see the header.
    static int AddProxyInThread(ColliderType type, RectStruct* rect);
    static void RemoveProxyInThread(ColliderType type, RectStruct* rect);
    static void MoveProxyInThread(ColliderType type, RectStruct* rect, const TDVector2& displacement);
    static void SetIsDisableInThread(ColliderType type, RectStruct* rect, bool isDisable);

    // ---- casts with callbacks ----------------------------------------------------------------
    // Axis-aligned box centred on center, first hit.
    static void BoxCastInThread(const TDVector2& center, const TDVector2& size, BoxCastCallBack callBack, int layerMask);
    // The box turned by rotateAngle degrees about its centre.
    static void BoxCastInThread(const TDVector2& center, const TDVector2& size, FP rotateAngle, BoxCastCallBack callBack,
                                int layerMask);
    // A turned box whose near edge has its midpoint at point.
    static void BoxCast2InThread(const TDVector2& point, const TDVector2& size, FP rotateAngle, BoxCastCallBack callBack,
                                 int layerMask);
    // All hits; forceSync runs it at once even while the lockstep steps asynchronously.
    static void BoxCastAllInThread(const TDVector2& center, const TDVector2& size, BoxCastAllCallBack callBack,
                                   int layerMask, bool forceSync = false);
    static void BoxCastAllInThread(const TDVector2& center, const TDVector2& size, FP rotateAngle,
                                   BoxCastAllCallBack callBack, int layerMask);
    static void BoxCastAll2InThread(const TDVector2& point, const TDVector2& size, FP rotateAngle,
                                    BoxCastAllCallBack callBack, int layerMask);

    // ---- immediate casts -------------------------------------------------------------------
    [[nodiscard]] static FastPhysicsItem* BoxCast(const TDVector2& center, const TDVector2& size, int layerMask);
    [[nodiscard]] static FastPhysicsItem* BoxCast(const TDVector2& center, const TDVector2& size, FP rotateAngle,
                                                  int layerMask);
    [[nodiscard]] static FastPhysicsItem* BoxCast2(const TDVector2& point, const TDVector2& size, FP rotateAngle,
                                                   int layerMask);
    // Empty when nothing was found.
    [[nodiscard]] static std::vector<FastPhysicsItem*> BoxCastAll(const TDVector2& center, const TDVector2& size,
                                                                  int layerMask);
    [[nodiscard]] static std::vector<FastPhysicsItem*> BoxCastAll(const TDVector2& center, const TDVector2& size,
                                                                  FP rotateAngle, int layerMask);
    [[nodiscard]] static std::vector<FastPhysicsItem*> BoxCastAll2(const TDVector2& point, const TDVector2& size,
                                                                   FP rotateAngle, int layerMask);

    // ---- the pass --------------------------------------------------------------------------
    static void RunJob();
    [[nodiscard]] static bool IsJobComplete();
    static void UpdateAfterThread();

    // ---- registration ----------------------------------------------------------------------
    // The next data index (from 1), with the item entered under it; 0 without an instance.
    static int RegisterDataIndex(FastPhysicsItem* item);
    static void RemoveDataIndex(FastPhysicsItem* item);
    // The next index (from 1), shared by items and triggers; 0 without an instance.
    static int GetIndex();
    static void RegisterItem(FastPhysicsItem* item);
    static void RemoveItem(FastPhysicsItem* item);
    [[nodiscard]] static FastPhysicsItem* GetItem(int index);
    [[nodiscard]] static FastPhysicsItem* GetItemByDataIndex(int dataIndex);

    // An item going away: waits for the jobs, drops its queued changes and takes its rectangle
    // out of its tree, so that nothing keeps pointing at the rectangle.
    static void ForgetRect(RectStruct* rect);

    // ---- inspection (tests, debug views) ---------------------------------------------------
    // Tree keys in ascending order.
    [[nodiscard]] static std::vector<int> TreeKeys();
    [[nodiscard]] static const DynamicTreeStruct* Tree(int key);
    // The key of the tree that takes items of this layer, or nothing.
    [[nodiscard]] static std::optional<int> TreeKeyOfLayer(int layer);
    [[nodiscard]] static int QueuedChangeCount();
    [[nodiscard]] static int QueuedCastCount();

    FastPhysicsManager(const FastPhysicsManager&) = delete;
    FastPhysicsManager& operator=(const FastPhysicsManager&) = delete;
    ~FastPhysicsManager();

private:
    FastPhysicsManager();

    struct TreeEntry {
        int key = 0;
        DynamicTreeStruct tree;
    };
    struct CallBackRecord {
        CastType castType = CastType::Single;
        BoxCastCallBack single;
        BoxCastAllCallBack all;
    };

    [[nodiscard]] bool Immediate() const;
    void WaitForJobs();
    void Enqueue(const ExecuteStruct& entry);
    void ExecuteChange(ExecuteStruct& entry);
    void RunOrEnqueue(ExecuteStruct& entry);
    void RunChanges(int count);
    void RunCast(CollideStruct& cast) const;
    static bool LeafHit(const TreeNodeData& node, const RectStruct& shape, int layerMask);
    [[nodiscard]] TreeEntry* FindTree(int key);
    [[nodiscard]] bool CheckLayerCovered(const RectStruct& rect);

    static RectStruct CastRect(const TDVector2& center, const TDVector2& size, FP rotateAngle, bool rotated);
    static TDVector2 EdgeAnchoredCentre(const TDVector2& point, const TDVector2& size, FP rotateAngle);
    FastPhysicsItem* CastSingleNow(const RectStruct& rect, int layerMask);
    void CastAllNow(const RectStruct& rect, int layerMask, std::vector<FastPhysicsItem*>& out);
    void CastSingle(const RectStruct& rect, int layerMask, BoxCastCallBack&& callBack);
    void CastAll(const RectStruct& rect, int layerMask, BoxCastAllCallBack&& callBack, bool forceSync);
    CollideStruct& NextCastSlot();
    CallBackRecord& QueueCast(const RectStruct& rect, int layerMask, CastType castType);
    [[nodiscard]] FastPhysicsItem* ItemOfDataIndex(int id) const;
    FastPhysicsItem* FirstItem(const BlitableList<int>& results) const;
    std::vector<FastPhysicsItem*>& TakeItemBuffer();
    void FillItems(const BlitableList<int>& results, std::vector<FastPhysicsItem*>& out) const;
    void Deliver(int castIndex);
    void Compact(int changesDone, int castsDone);

    // Trees in the order the keys were given (a deque: entries stay put and lie close together),
    // and by ascending key for casts.
    std::deque<TreeEntry> dynamicTreeDic;
    std::vector<TreeEntry*> treesAscending_;
    // addLayerDic: layer -> the tree that takes it, or null.
    std::array<TreeEntry*, 32> addLayerDic{};

    // Looked up only, never iterated; an item's entry is made and freed with it, from the
    // engine's recycled blocks.
    std::unordered_map<int, FastPhysicsItem*, std::hash<int>, std::equal_to<int>,
                       engine::pool::Allocator<std::pair<const int, FastPhysicsItem*>>>
        itemDic;
    // Items by data index (slot 0 unused, null once given back). Data indexes are never reused and
    // an item keeps its own for life, pooled reuse included, so this grows with the items made.
    std::vector<FastPhysicsItem*> dataItemDic;
    int index = 0;
    int dataIndex = 0;

    std::vector<ExecuteStruct> executeStructAsyncList;
    int executeStructAsyncListIndex = 0;
    std::vector<CollideStruct> collideStructAsyncList;
    int collideStructAsyncIndex = 0;
    CollideStruct collideStructSync_;  // scratch of immediate casts
    std::vector<CallBackRecord> collideCallBackList;
    // Result buffers of callbacks by nesting depth: a callback may cast again at once.
    std::deque<std::vector<FastPhysicsItem*>> itemBuffers_;
    int itemBufferDepth_ = 0;

    engine::JobHandle changeHandle_;
    engine::JobHandle castHandle_;
    bool passScheduled_ = false;  // RunJob ran and UpdateAfterThread has not delivered yet
    bool jobsFinished_ = true;
    int scheduledChanges_ = 0;
    int scheduledCasts_ = 0;
    bool delivering_ = false;
    bool destroyRequested_ = false;
};

}  // namespace sim
