/*
 * Finds free spots around a player for objects about to be created, and updates the path-finding
 * grid when a collider's cells open or close. CalculateLegalPosition either searches at once or
 * queues a pooled job: Execute runs the search, ExecuteInMainThread delivers the spots to the
 * callback and returns the job to the pool. Grid changes are rounded to whole units and applied a
 * little later through the SyncTimer.
 */
#include "sim/lockstep/LegalPosition.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDColliderBounds.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDMath.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/GraphUpdateObject.h"
#include "sim/pathfinding/JobPathFindManager.h"
#include "sim/physics/Collider2D.h"

namespace sim {

namespace {

const FP kTenth = FP(1) / FP(10);

std::uint32_t AreaAt(const TDVector2& pos) {
    const AstarFindNode* finder = AstarFindNode::Instance();
    return finder ? finder->GetPosArea(pos) : AstarFindNode::NoArea;
}

// Spacing between candidate centres. The extra tenth keeps neighbouring boxes from touching: for a
// 1 x 1 player and a 2 x 0.5 object the cell is 2.1 x 1, leaving 0.1 between two objects side by
// side.
TDVector2 Cell(const LegalPositionRequest& r) {
    return TDVector2(TDMath::Max(r.playerSize.x, r.createObjSize.x + kTenth),
                     TDMath::Max(r.playerSize.y, r.createObjSize.y + kTenth));
}

// Index of the 45-degree sector the player faces, which picks a row of kNeighbourOrder. Only one
// turn is added to a negative angle: -30 becomes 330 and gives 7, but -400 becomes -40 and throws,
// as does 360 itself.
int Sector(FP rotation) {
    if (rotation < FP::Zero) rotation += FP(360);
    const int k = TDMath::Floor(rotation / FP(45)).AsInt();
    if (k < 0 || k >= 8) throw std::out_of_range("spot search: facing " + rotation.ToString() + " is not below 360");
    return k;
}

// Main-thread pool of queued searches.
std::vector<std::unique_ptr<TandemCalculateLegalPositionExecuteData>>& Pool() {
    static std::vector<std::unique_ptr<TandemCalculateLegalPositionExecuteData>> pool;
    return pool;
}

// The caller owns the returned job until it goes back through GiveBack.
TandemCalculateLegalPositionExecuteData* TakeJob() {
    auto& pool = Pool();
    if (pool.empty()) return new TandemCalculateLegalPositionExecuteData();
    TandemCalculateLegalPositionExecuteData* job = pool.back().release();
    pool.pop_back();
    return job;
}

// Dropping the callback releases whatever it captured; the cleared vectors keep their capacity for
// the next search.
void GiveBack(TandemCalculateLegalPositionExecuteData* job) {
    job->callBack = nullptr;
    job->request.checkAABBList.clear();
    job->createObjPosList.clear();
    Pool().emplace_back(job);
}

}  // namespace

void TandemCalculateLegalPositionExecuteData::Execute(TDPhysics2D& physics2D) {
    createObjPosList.clear();
    // Passing the shared usedAABBPosList keeps queued searches from choosing spots that overlap
    // one another's.
    LegalPosition::Search(&physics2D, request, &physics2D.usedAABBPosList, createObjPosList);
    physics2D.AddMainThreadResult(this);
}

// GiveBack comes last because it empties the result list and lets another search take this job. A
// callback that needs the spots later must copy them.
void TandemCalculateLegalPositionExecuteData::ExecuteInMainThread() {
    if (callBack) callBack(createObjPosList);
    GiveBack(this);
}

void LegalPosition::ResetPoolForTesting() { Pool().clear(); }

// Tops the pool up to count idle jobs. Jobs already in it count towards the total and do not have
// their room enlarged.
void LegalPosition::StockJobs(std::size_t count, std::size_t room) {
    auto& pool = Pool();
    pool.reserve(count);
    while (pool.size() < count) {
        auto job = std::make_unique<TandemCalculateLegalPositionExecuteData>();
        job->request.checkAABBList.reserve(room);
        job->createObjPosList.reserve(room);
        pool.push_back(std::move(job));
    }
}

// Leaves exactly n positions in out, which must arrive empty since its size is the count of spots
// found. Shortfalls are filled with the player's own position: with n = 3 and two free spots, the
// third entry is p. A caller therefore can't tell a filler from a spot found at the centre.
void LegalPosition::Search(const TDPhysics2D* physics, const LegalPositionRequest& r, std::vector<AABB>* used,
                           std::vector<TDVector2>& out) {
    const TDVector2 p = r.playerPosition;
    const int n = r.createNum;
    const TDVector2 cell = Cell(r);
    const int k = Sector(r.playerRotation);
    const std::uint32_t area = r.playerPosArea == LegalPositionRequest::LookUpArea ? AreaAt(p) : r.playerPosArea;
    // Area 0 skips the search, so every entry becomes the player's position.
    if (area != 0) {
        std::vector<Collider2D*> found;
        // One query covers the surroundings of all candidates, so tryAt doesn't go back to the
        // physics for each.
        if (physics) physics->OverlapBoxAllNow(p, cell * FP(3), FP::Zero, r.layerMask, found);
        std::vector<const TDCollider2D*> obstacles;
        for (Collider2D* c : found) {
            const auto* col = c ? dynamic_cast<const TDCollider2D*>(c->Owner()) : nullptr;
            // Triggers, and colliders whose owner is not a TDCollider2D, do not block a spot.
            if (col && !col->isTrigger) obstacles.push_back(col);
        }
        const auto tryAt = [&](const TDVector2& centre) {
            const AABB box(centre, r.createObjSize.x, r.createObjSize.y);
            // Requiring the player's own area rejects spots that are free but lie in a region
            // separate from the player's.
            if (AreaAt(centre) != area) return;
            for (const TDCollider2D* col : obstacles) {
                if (IsCollide(box, col, &r.checkAABBList)) return;
            }
            if (used) {
                for (const AABB& u : *used) {
                    if (AABB::TestOverlap(box, u)) return;
                }
                // Recorded only after every test has passed, so a rejected spot reserves nothing.
                used->push_back(box);
            }
            out.push_back(centre);
        };
        if (r.canCenter) tryAt(p);
        // A third has no exact fixed-point form, so 3 * cell * third can differ from cell in its
        // last bits. Simplifying the product would change the raw positions, which peers must
        // compute alike.
        const FP third = FP::One / FP(3);
        for (int i = 0; i < 8 && static_cast<int>(out.size()) < n; ++i) {
            const auto& d = kNeighbourOrder[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
            tryAt(TDVector2(FP(d[0]) * (FP(3) * cell.x) * third, FP(d[1]) * (FP(3) * cell.y) * third) + p);
        }
    }
    while (static_cast<int>(out.size()) < n) out.push_back(p);
    // Needed when canCenter adds p although n is 0; a negative n also ends as an empty list.
    if (static_cast<int>(out.size()) > n) out.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
}

void LegalPosition::CalculateLegalPosition(const TDVector2& playerPosition, const TDVector2& playerSize, FP playerRotation,
                                           const TDVector2& createObjSize, int createNum, LegalPositionCallBack callBack,
                                           int layerMask, bool forceSync, bool canCenter, std::uint32_t playerPosArea,
                                           int checkFastPhysicsLayerMask) {
    LegalPositionRequest r;
    r.playerPosition = playerPosition;
    r.playerSize = playerSize;
    r.playerRotation = playerRotation;
    r.createObjSize = createObjSize;
    r.createNum = createNum;
    r.layerMask = layerMask;
    r.canCenter = canCenter;
    r.playerPosArea = playerPosArea;
    (void)Sector(playerRotation);  // fail here, on the caller's thread
    TDPhysics2D* physics = TDPhysics2D::Instance();
    // Decides when the callback runs: before this function returns for a direct search, later from
    // ExecuteInMainThread for a queued one. Callers must cope with both unless they pass
    // forceSync.
    const bool queued = physics && physics->ShouldQueue() && !forceSync;
    std::unique_ptr<TandemCalculateLegalPositionExecuteData> taken(queued ? TakeJob() : nullptr);
    // A queued search collects into its job's box list, which keeps its room from search to search.
    if (taken) r.checkAABBList.swap(taken->request.checkAABBList);
    // Boxes are collected here, before queueing, so the job searches against the state at the time
    // of the call.
    if (checkFastPhysicsLayerMask != 0 && collectFastPhysicsBoxes) {
        collectFastPhysicsBoxes(playerPosition, Cell(r) * FP(3), checkFastPhysicsLayerMask, r.checkAABBList);
    }
    if (taken) {
        TandemCalculateLegalPositionExecuteData* job = taken.release();
        // The move also hands the borrowed box list back to the job. After AddExecuteInThread the
        // job must not be touched here.
        job->request = std::move(r);
        job->callBack = std::move(callBack);
        physics->AddExecuteInThread(job);
        return;
    }
    std::vector<TDVector2> out;
    // With no used list, a direct search neither avoids nor reserves the spots of queued ones.
    Search(physics, r, nullptr, out);
    if (callBack) callBack(out);
}

// Rounds outward to whole units, so a partly covered cell counts as covered: (-0.5, 1.2) to (1.7,
// 2) becomes (-1, 1) to (2, 2).
void LegalPosition::GetDeterminedBounds(AABB& box) {
    box.LowerBound = TDVector2(TDMath::Floor(box.LowerBound.x), TDMath::Floor(box.LowerBound.y));
    box.UpperBound = TDVector2(TDMath::Ceiling(box.UpperBound.x), TDMath::Ceiling(box.UpperBound.y));
}

void LegalPosition::UpdatePathFinderGraph(const TDCollider2D* col, bool canWalk, bool requiresFloodFill) {
    const AABB box = GetTDCollider2DAABB(col);
    if (box.Size() == TDVector2::zero) return;
    UpdatePathFinderGraph(box, canWalk, requiresFloodFill);
}

// The timer captures the rounded box by value, so the collider may move or vanish before the
// change is applied. Without a timer the change is dropped.
void LegalPosition::UpdatePathFinderGraph(AABB box, bool canWalk, bool requiresFloodFill) {
    GetDeterminedBounds(box);
    SyncTimer* timer = TandemManager::Timer();
    if (!timer) return;
    timer->SetTimer([box, canWalk, requiresFloodFill](int) { ApplyPathFinderGraph(box, canWalk, requiresFloodFill); },
                    kTenth);
}

void LegalPosition::ApplyPathFinderGraph(const AABB& bounds, bool canWalk, bool requiresFloodFill) {
    AstarPath* astar = AstarPath::active();
    if (!astar) return;
    GraphUpdateObject first;
    first.bounds = GridBounds{bounds.LowerBound, bounds.UpperBound};
    first.modifyWalkability = true;
    first.setWalkability = canWalk;
    first.updatePhysics = false;
    first.requiresFloodFill = requiresFloodFill;
    // The ring around the cells is rechecked (opened) or closed too.
    GraphUpdateObject second;
    // One unit wider on each side: cells (0, 0) to (2, 2) give a second update over (-1, -1) to
    // (3, 3).
    second.bounds = GridBounds{bounds.LowerBound - TDVector2(FP::One, FP::One), bounds.UpperBound + TDVector2(FP::One, FP::One)};
    second.requiresFloodFill = requiresFloodFill;
    // Closing marks the whole wider box unwalkable. Opening leaves walkability alone here and asks
    // for a physics recheck instead, so that cells still blocked by something else are not simply
    // opened.
    second.modifyWalkability = !canWalk;
    second.setWalkability = false;
    second.updatePhysics = canWalk;
    // The link is the address of a local, so both updates have to be flushed before this function
    // returns.
    first.nextGraphUpdateObject = &second;
    astar->UpdateGraphs(first);
    astar->FlushGraphUpdates();
    if (canWalk && updateShadow) updateShadow();
    if (requiresFloodFill && updateArea) updateArea();
    // Comes after the flush so that the job path finder is refreshed from the changed graph.
    JobPathFindManager::UpdateGridGraph();
}

}  // namespace sim
