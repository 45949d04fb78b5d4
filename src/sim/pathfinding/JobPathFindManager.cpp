#include "sim/pathfinding/JobPathFindManager.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/engine/JobPool.h"
#include "platform/engine/Logger.h"
#include "platform/engine/ScratchList.h"
#include "sim/math/TDRandom.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/GridSearch.h"

namespace sim {

namespace {

constexpr int ResultListCapacity = 16;
// Slots, queue room and delivered paths made at Init: more requests than a crowd of 200 queues
// at once, so a battle's busiest tick takes them from here instead of the heap.
constexpr std::size_t StockedSlots = 64;

// Work spaces lent to running searches: at most one per thread that searches at once.
class WorkSpaces {
public:
    std::unique_ptr<PathHandlerStruct> Take(int nodeCount) {
        {
            std::lock_guard lock(mutex_);
            while (!free_.empty()) {
                auto w = std::move(free_.back());
                free_.pop_back();
                if (w->NodeLength() >= nodeCount) return w;  // smaller ones predate a grown grid
            }
        }
        return std::make_unique<PathHandlerStruct>(nodeCount);
    }
    void Give(std::unique_ptr<PathHandlerStruct> w) {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(w));
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        free_.clear();
    }
    // At least `count` spaces of `nodeCount` cells kept, with room for as many given back: the
    // first tick whose searches run on every thread at once takes none from the heap.
    void Stock(std::size_t count, int nodeCount) {
        std::lock_guard lock(mutex_);
        std::erase_if(free_, [nodeCount](const auto& w) { return w->NodeLength() < nodeCount; });
        if (free_.capacity() < 2 * count) free_.reserve(2 * count);
        while (free_.size() < count) free_.push_back(std::make_unique<PathHandlerStruct>(nodeCount));
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<PathHandlerStruct>> free_;
};

struct State {
    bool created = false;  // the slot lists exist (between Init and Destroy)
    std::vector<GridGraphStruct> gridGraphArray;
    // Slot i belongs to callback i while i < pathFindAsyncIndex; slots beyond are free.
    std::vector<std::unique_ptr<PathFindDataStruct>> pathFindAsyncList;
    // Never-used slots made at Init, handed out as the list grows past its largest size so far.
    std::vector<std::unique_ptr<PathFindDataStruct>> spareSlots;
    int pathFindAsyncIndex = 0;
    std::vector<PathCallBack> pathFindAsyncExecuteList;
    std::unique_ptr<PathFindDataStruct> pathFindSync;
    std::unique_ptr<PathHandlerStruct> syncWorkSpace;
    WorkSpaces workSpaces;  // for the queued searches
    int workSpaceCells = 0;   // cells of the largest graph: every work space has at least these
    engine::JobHandle pathFindJobHandle;
    // The slots the running (or last) job searches: the first scheduledCount queued requests.
    std::vector<PathFindDataStruct*> jobSlots;
    int scheduledCount = 0;
    // The paths of the last delivery: each keeps its storage for the next one.
    std::vector<std::optional<std::vector<TDVector2>>> deliveredPaths;
    std::vector<bool> deliveredFound;
    bool delivering = false;
};

// The state of the core holding the path finder; a parked core keeps its own aside.
std::unique_ptr<State> g_state;
long long g_expanded = 0;

State& S() {
    if (!g_state) g_state = std::make_unique<State>();
    return *g_state;
}

IPathFindHost* g_host = nullptr;
engine::JobPool* g_pool = nullptr;

engine::JobPool& Pool() { return g_pool != nullptr ? *g_pool : engine::JobPool::Shared(); }

// A work space serves a search on any graph, the boss grid included, which may be the larger.
int LargestGraphCells(const State& s) {
    std::size_t cells = 0;
    for (const GridGraphStruct& g : s.gridGraphArray) cells = std::max(cells, g.gridNodeArray.size());
    return static_cast<int>(cells);
}

void SizeWorkSpaces(State& s) {
    s.workSpaceCells = LargestGraphCells(s);
    if (!s.syncWorkSpace || s.syncWorkSpace->NodeLength() < s.workSpaceCells) {
        s.syncWorkSpace = std::make_unique<PathHandlerStruct>(s.workSpaceCells);
    }
    if (s.pathFindSync) s.pathFindSync->pathHandler = s.syncWorkSpace.get();
}

std::unique_ptr<PathFindDataStruct> NewSlot() {
    auto slot = std::make_unique<PathFindDataStruct>();
    slot->returnList.reserve(ResultListCapacity);
    return slot;
}

// Lends a work space to one search and takes it back afterwards.
class Borrowed {
public:
    Borrowed(WorkSpaces& pool, PathFindDataStruct& slot, int nodeCount)
        : pool_(pool), slot_(slot), work_(pool.Take(nodeCount)) {
        slot_.pathHandler = work_.get();
    }
    ~Borrowed() {
        slot_.pathHandler = nullptr;
        pool_.Give(std::move(work_));
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

private:
    WorkSpaces& pool_;
    PathFindDataStruct& slot_;
    std::unique_ptr<PathHandlerStruct> work_;
};

// A search raised inside a job ends without points; the error is logged when it is delivered.
void ExecuteQueued(State& s, PathFindDataStruct& slot) noexcept {
    try {
        const Borrowed work(s.workSpaces, slot, s.workSpaceCells);
        PathJob::Execute(slot, s.gridGraphArray);
    } catch (const std::exception& e) {
        slot.returnList.clear();
        slot.error = e.what();
    } catch (...) {
        slot.returnList.clear();
        slot.error = "path search failed";
    }
}

void WaitForJob(State& s) {
    try {
        s.pathFindJobHandle.Complete();
    } catch (const std::exception& e) {
        engine::Logger::Exception(e.what());
    }
}

class PathStepJobs final : public IPathFindStepJobs {
public:
    void RunJob() override { JobPathFindManager::RunJob(); }
    void RunAfterJob() override { JobPathFindManager::RunAfterJob(); }
    [[nodiscard]] bool IsComplete() const override { return JobPathFindManager::IsComplete(); }
};

}  // namespace

struct ParkedPathFinder {
    virtual ~ParkedPathFinder() = default;
};

namespace {
struct ParkedState final : ParkedPathFinder {
    explicit ParkedState(std::unique_ptr<State> parked) : state(std::move(parked)) {}
    // Its queued requests get no answer, as when a core goes.
    ~ParkedState() override {
        if (state) WaitForJob(*state);
    }
    std::unique_ptr<State> state;
};
}  // namespace

void ParkedPathFinderDelete::operator()(ParkedPathFinder* parked) const noexcept { delete parked; }

void JobPathFindManager::Init() {
    State& s = S();
    if (s.created) {
        engine::Logger::Error("JobPathFindManager.pathFindList没有正常释放");
        return;
    }
    s.created = true;
    s.pathFindAsyncList.clear();
    s.pathFindAsyncList.reserve(std::max<std::size_t>(InitialSlotCapacity, StockedSlots));
    s.pathFindAsyncExecuteList.clear();
    s.pathFindAsyncExecuteList.reserve(std::max<std::size_t>(InitialSlotCapacity, StockedSlots));
    s.spareSlots.clear();
    s.spareSlots.reserve(StockedSlots);
    for (std::size_t i = 0; i < StockedSlots; ++i) s.spareSlots.push_back(NewSlot());
    s.jobSlots.reserve(StockedSlots);
    s.deliveredFound.reserve(StockedSlots);
    if (s.deliveredPaths.size() < StockedSlots) s.deliveredPaths.resize(StockedSlots);
    for (std::optional<std::vector<TDVector2>>& path : s.deliveredPaths) {
        if (!path) path.emplace();
        path->reserve(ResultListCapacity);
    }
    s.gridGraphArray.clear();
    if (AstarPath* core = AstarPath::active()) {
        const AstarFindNode* finder = AstarFindNode::Instance();
        for (std::size_t i = 0; i < core->graphs().size(); ++i) {
            const GridGraph* grid = core->gridGraph(i);
            const TDVector2 leftBottom =
                finder != nullptr ? finder->leftBottomNodePos : (grid != nullptr ? grid->OriginPosition() : TDVector2{});
            s.gridGraphArray.emplace_back(*core->graphs()[i], leftBottom);
        }
    }
    s.pathFindSync = NewSlot();
    s.syncWorkSpace.reset();
    SizeWorkSpaces(s);
    // A search on each worker and one on the scheduling thread.
    if (s.workSpaceCells > 0) s.workSpaces.Stock(Pool().WorkerCount() + 1, s.workSpaceCells);
    s.pathFindAsyncIndex = 0;
    s.scheduledCount = 0;
    s.jobSlots.clear();
}

void JobPathFindManager::UpdateGridGraph() {
    State& s = S();
    if (!s.created) {
        engine::Logger::Error("JobGridGraph没有初始化");
        return;
    }
    // The copies are read by jobs; nothing may write them while one runs.
    WaitForJob(s);
    AstarPath* core = AstarPath::active();
    if (core == nullptr) return;
    for (std::size_t i = 0; i < s.gridGraphArray.size() && i < core->graphs().size(); ++i) {
        s.gridGraphArray[i].Refresh(*core->graphs()[i]);
    }
    SizeWorkSpaces(s);
}

void JobPathFindManager::Destroy() {
    State& s = S();
    WaitForJob(s);
    s.pathFindJobHandle = {};
    s.jobSlots.clear();
    s.scheduledCount = 0;
    s.pathFindAsyncList.clear();
    s.spareSlots.clear();
    s.pathFindAsyncExecuteList.clear();
    s.pathFindAsyncIndex = 0;
    s.pathFindSync.reset();
    s.syncWorkSpace.reset();
    s.workSpaces.Clear();
    s.workSpaceCells = 0;
    s.gridGraphArray.clear();
    s.created = false;
}

ParkedPathFinderPtr JobPathFindManager::Park() {
    State& s = S();
    if (!s.created) return nullptr;
    // The job's results stay in the slots, delivered once the core has the path finder back.
    WaitForJob(s);
    return ParkedPathFinderPtr(new ParkedState(std::move(g_state)));
}

void JobPathFindManager::Resume(ParkedPathFinderPtr parked) {
    auto* own = static_cast<ParkedState*>(parked.get());
    if (own == nullptr || !own->state) return;
    if (S().created) {
        engine::Logger::Error("JobPathFindManager.pathFindList没有正常释放");
        return;
    }
    g_state = std::move(own->state);
    UpdateGridGraph();
}

void JobPathFindManager::StartPath(const TDVector2& start, const TDVector2& end, int graphMask, bool isSync,
                                   PathCallBack callBack, int modifier) {
    PathFind(PathType::ABPath, start, end, 0, graphMask, isSync, std::move(callBack), modifier);
}

void JobPathFindManager::StartABRandomPath(const TDVector2& start, const TDVector2& end, int graphMask, bool isSync,
                                           PathCallBack callBack, int modifier) {
    PathFind(PathType::ABRandomPath, start, end, 0, graphMask, isSync, std::move(callBack), modifier);
}

void JobPathFindManager::StartRandomPath(const TDVector2& start, const TDVector2& end, int graphMask, bool isSync,
                                         PathCallBack callBack, int modifier) {
    PathFind(PathType::RandomPath, start, end, 0, graphMask, isSync, std::move(callBack), modifier);
}

void JobPathFindManager::FleePath(const TDVector2& start, const TDVector2& end, int searchLength, int graphMask,
                                  bool isSync, PathCallBack callBack, int modifier) {
    PathFind(PathType::FleePath, start, end, searchLength, graphMask, isSync, std::move(callBack), modifier);
}

void JobPathFindManager::PathFind(PathType type, const TDVector2& start, const TDVector2& end, int searchLength,
                                  int graphMask, bool isSync, PathCallBack callBack, int modifier) {
    State& s = S();
    if (!s.created) throw std::logic_error("JobPathFindManager: path request before Init (no path-finding core)");

    const auto fill = [&](PathFindDataStruct& slot) {
        slot.pathType = type;
        slot.startPos = start;
        slot.endPos = end;
        slot.graphIndex = (graphMask & 1) != 0 ? 0 : 1;
        slot.seek = 0;
        if (type != PathType::ABPath) slot.seek = static_cast<std::uint32_t>(TDRandom::Range(0, 100000, RandomSeedType::Normal));
        slot.searchLength = searchLength;
        slot.modifier = modifier;
    };

    const bool async = g_host != nullptr && g_host->IsAsyncUpdate();
    if (!async || isSync) {
        PathFindDataStruct& slot = *s.pathFindSync;
        fill(slot);
        try {
            PathJob::Execute(slot, s.gridGraphArray);
        } catch (...) {
            slot.pathType = PathType::None;
            g_expanded += slot.expandedNodes;
            throw;
        }
        slot.pathType = PathType::None;
        g_expanded += slot.expandedNodes;
        // A copy: the callback may place another request at once, which refills the slot.
        std::optional<std::vector<TDVector2>> result;
        if (!slot.returnList.empty()) result = slot.returnList;
        if (callBack) callBack(result);
        return;
    }

    if (s.pathFindAsyncIndex == static_cast<int>(s.pathFindAsyncList.size())) {
        if (s.spareSlots.empty()) {
            s.pathFindAsyncList.push_back(NewSlot());
        } else {
            s.pathFindAsyncList.push_back(std::move(s.spareSlots.back()));
            s.spareSlots.pop_back();
        }
    }
    PathFindDataStruct& slot = *s.pathFindAsyncList[static_cast<std::size_t>(s.pathFindAsyncIndex)];
    fill(slot);
    ++s.pathFindAsyncIndex;
    s.pathFindAsyncExecuteList.push_back(std::move(callBack));
}

void JobPathFindManager::RunJob() {
    State& s = S();
    if (s.gridGraphArray.empty()) return;
    if (!s.pathFindJobHandle.IsCompleted()) {
        engine::Logger::Error("pathFindJobHandle还在运行");
        return;
    }
    WaitForJob(s);  // completed: only collects a failure of the last job
    s.scheduledCount = s.pathFindAsyncIndex;
    s.jobSlots.clear();
    for (int i = 0; i < s.scheduledCount; ++i) s.jobSlots.push_back(s.pathFindAsyncList[static_cast<std::size_t>(i)].get());
    if (s.scheduledCount == 0) {
        s.pathFindJobHandle = {};
        return;
    }
    State* state = &s;
    s.pathFindJobHandle = Pool().ScheduleParallelFor(s.scheduledCount, BatchSize, [state](int index) {
        ExecuteQueued(*state, *state->jobSlots[static_cast<std::size_t>(index)]);
    });
}

void JobPathFindManager::RunAfterJob() {
    State& s = S();
    if (s.gridGraphArray.empty()) return;
    WaitForJob(s);
    s.pathFindJobHandle = {};
    const int n = s.scheduledCount;
    s.scheduledCount = 0;
    s.jobSlots.clear();
    if (n == 0) return;

    // Results first, so that callbacks placing new requests may reuse the delivered slots. The
    // lists keep their storage from one delivery to the next (a delivery started from inside
    // another's callback gets lists of its own).
    std::vector<std::optional<std::vector<TDVector2>>> nestedPaths;
    std::vector<bool> nestedFound;
    const bool nested = s.delivering;
    std::vector<std::optional<std::vector<TDVector2>>>& results = nested ? nestedPaths : s.deliveredPaths;
    std::vector<bool>& found = nested ? nestedFound : s.deliveredFound;
    engine::ScratchList<std::string> errorList;
    engine::ScratchList<PathCallBack> callBackList;
    std::vector<std::string>& errors = errorList.list;
    std::vector<PathCallBack>& callBacks = callBackList.list;
    if (results.size() < static_cast<std::size_t>(n)) results.resize(static_cast<std::size_t>(n));
    found.assign(static_cast<std::size_t>(n), false);
    errors.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        PathFindDataStruct& slot = *s.pathFindAsyncList[static_cast<std::size_t>(i)];
        if (!slot.returnList.empty()) {
            std::optional<std::vector<TDVector2>>& path = results[static_cast<std::size_t>(i)];
            if (!path) {
                // As much room as the slots' own lists: a longer path than any before is rare.
                path.emplace();
                path->reserve(ResultListCapacity);
            }
            path->assign(slot.returnList.begin(), slot.returnList.end());
            found[static_cast<std::size_t>(i)] = true;
        }
        errors[static_cast<std::size_t>(i)] = std::move(slot.error);
        g_expanded += slot.expandedNodes;
        slot.pathType = PathType::None;
    }
    callBacks.assign(std::make_move_iterator(s.pathFindAsyncExecuteList.begin()),
                     std::make_move_iterator(s.pathFindAsyncExecuteList.begin() + n));
    s.pathFindAsyncExecuteList.erase(s.pathFindAsyncExecuteList.begin(), s.pathFindAsyncExecuteList.begin() + n);
    // Requests the job did not search keep their order at the front; the delivered slots go free.
    std::rotate(s.pathFindAsyncList.begin(), s.pathFindAsyncList.begin() + n,
                s.pathFindAsyncList.begin() + s.pathFindAsyncIndex);
    s.pathFindAsyncIndex -= n;

    static const std::optional<std::vector<TDVector2>> kNoPath;
    struct Delivering {
        bool& flag;
        bool before;
        ~Delivering() { flag = before; }
    } delivering{s.delivering, s.delivering};
    s.delivering = true;
    for (int i = 0; i < n; ++i) {
        if (!errors[static_cast<std::size_t>(i)].empty()) engine::Logger::Error(errors[static_cast<std::size_t>(i)]);
        PathCallBack& cb = callBacks[static_cast<std::size_t>(i)];
        if (cb) cb(found[static_cast<std::size_t>(i)] ? results[static_cast<std::size_t>(i)] : kNoPath);
        cb = nullptr;
    }
}

bool JobPathFindManager::IsComplete() { return S().pathFindJobHandle.IsCompleted(); }

IPathFindStepJobs& JobPathFindManager::StepJobs() {
    static PathStepJobs jobs;
    return jobs;
}

void JobPathFindManager::SetHost(IPathFindHost* host) { g_host = host; }
IPathFindHost* JobPathFindManager::Host() { return g_host; }
void JobPathFindManager::SetJobPool(engine::JobPool* pool) { g_pool = pool; }
bool JobPathFindManager::IsInitialized() { return S().created; }
int JobPathFindManager::QueuedCount() { return S().pathFindAsyncIndex; }
int JobPathFindManager::SlotCount() { return static_cast<int>(S().pathFindAsyncList.size()); }
long long JobPathFindManager::ExpandedNodeCount() { return g_expanded; }

}  // namespace sim
