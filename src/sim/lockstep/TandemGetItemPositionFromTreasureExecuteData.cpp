/*
 * Looks for free spots around a chest in up to three widening searches, stopping at the first that
 * yields enough. Each search makes one overlap query for its whole box, then filters the candidate
 * offsets against those obstacles and the grid area before drawing at random. Execute stores the
 * result and queues the job, and ExecuteInMainThread hands it out. The working lists are members
 * reused between searches, so a job can run only one calculation at a time.
 */
#include "sim/lockstep/TandemGetItemPositionFromTreasureExecuteData.h"

#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDColliderBounds.h"
#include "sim/math/TDRandom.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/physics/Collider2D.h"

namespace sim {

namespace {

// The area of the grid node at pos, NoArea without one (or without a grid).
std::uint32_t AreaIdAt(const TDVector2& pos) {
    const AstarFindNode* finder = AstarFindNode::Instance();
    return finder ? finder->GetPosArea(pos) : AstarFindNode::NoArea;
}

}  // namespace

TandemGetItemPositionFromTreasureExecuteData::TandemGetItemPositionFromTreasureExecuteData() {
    itemPositionList.reserve(BaseItemPostionList.size());
    posList.reserve(BaseItemPostionList.size());
    delivered_.reserve(BaseItemPostionList.size());
}

void TandemGetItemPositionFromTreasureExecuteData::Execute(TDPhysics2D& physics2D) {
    physics_ = &physics2D;
    // Copied, because Calculate returns a reference to itemPositionList, which the next
    // calculation clears.
    delivered_ = Calculate(0);
    physics_ = nullptr;
    physics2D.AddMainThreadResult(this);
}

void TandemGetItemPositionFromTreasureExecuteData::ExecuteInMainThread() {
    if (callBack) callBack(delivered_);
    // Must stay the last step: the owner may take the job back into its pool here, so no member is
    // touched afterwards.
    if (onDelivered) onDelivered(*this);
}

const std::vector<TDVector2>& TandemGetItemPositionFromTreasureExecuteData::Calculate(int) {
    const FP d = GetItemDeltaDistance();
    const TDVector2 p = treasurePos;
    const int n = itemNum;
    itemPositionList.clear();
    if (n < 4) {
        SetItemPositionFromTreasure(AABB(TDVector2(p.x, p.y - d), d * FP(3), d), p, n, 3, itemPositionList, false,
                                    defaultArea, nullptr, 0);
    }
    if (static_cast<int>(itemPositionList.size()) < n && n < 9) {
        SetItemPositionFromTreasure(AABB(p, d * FP(3), d * FP(3)), p, n, 8, itemPositionList, false, defaultArea,
                                    nullptr, 0);
    }
    // Nine or more items come straight here. As this search is forced, a crowded chest still
    // yields a spot for each item.
    if (static_cast<int>(itemPositionList.size()) < n) {
        SetItemPositionFromTreasure(AABB(p, d * FP(5), d * FP(5)), p, n, 24, itemPositionList, true, NoArea, nullptr,
                                    0);
    }
    return itemPositionList;
}

void TandemGetItemPositionFromTreasureExecuteData::SetItemPositionFromTreasure(
    const AABB& colliderBox, const TDVector2& treasure, int items, int baseItemPositionRange,
    std::vector<TDVector2>& out, bool forceAdd, std::uint32_t area, std::vector<AABB>* usedAABBList, int) {
    obstacles_.clear();
    if (TDPhysics2D* physics = physics_ ? physics_ : TDPhysics2D::Instance()) {
        physics->OverlapBoxAllNow(colliderBox.Center(), colliderBox.Size(), FP::Zero, ObstacleLayerMask, obstacles_);
    }
    std::erase_if(obstacles_, [](const Collider2D* c) { return c == nullptr || c->isTrigger(); });

    // This fills the list even in an unforced search, so Calculate finds it complete and skips the
    // wider ones.
    const std::uint32_t originArea = AreaIdAt(treasure);
    if (originArea == AstarFindNode::NoArea || originArea == 0) {
        for (int i = 0; i < items; ++i) out.push_back(treasure);
        return;
    }

    const FP d = GetItemDeltaDistance();
    const FP unit = GetOffsetUnit();
    const std::span<const std::array<int, 2>> offsets = GetBaseItemPostionList();
    posList.clear();
    for (int i = 0; i < baseItemPositionRange && i < static_cast<int>(offsets.size()); ++i) {
        const auto& o = offsets[static_cast<std::size_t>(i)];
        const TDVector2 c = TDVector2(FP(o[0]) * unit, FP(o[1]) * unit) + treasure;
        // A given area stands in for every candidate's own, so the test below then passes or
        // rejects them all alike; NoArea looks each one up.
        const std::uint32_t candidateArea = area != NoArea ? area : AreaIdAt(c);
        if (candidateArea != originArea) continue;
        const AABB box(c, d, d);
        bool blocked = false;
        for (const Collider2D* obstacle : obstacles_) {
            if (IsCollide(box, dynamic_cast<const TDCollider2D*>(obstacle->Owner()), nullptr)) {
                blocked = true;
                break;
            }
        }
        if (blocked) continue;
        if (usedAABBList) {
            bool used = false;
            for (const AABB& u : *usedAABBList) {
                if (AABB::TestOverlap(box, u)) {
                    used = true;
                    break;
                }
            }
            if (used) continue;
            // Recorded when kept, before the draw, so later candidates of this same search must
            // also clear this box.
            usedAABBList->push_back(box);
        }
        posList.push_back(c);
    }

    // Leaves out untouched, so the next search starts from nothing: with 3 items and only 2 free
    // spots in the row below, all 3 are placed by the wider search.
    if (static_cast<int>(posList.size()) < items && !forceAdd) return;
    for (int i = 0; i < items; ++i) {
        // Drawn spots are removed, so none is given twice. Five items with three candidates take
        // three draws, then two land on the chest without using the random stream.
        if (posList.empty()) {
            out.push_back(treasure);
            continue;
        }
        const int k = TDRandom::Range(0, static_cast<int>(posList.size()), RandomSeedType::Normal);
        out.push_back(posList[static_cast<std::size_t>(k)]);
        // erase keeps the remaining order, which decides the spot that each later draw selects.
        posList.erase(posList.begin() + k);
    }
}

}  // namespace sim
