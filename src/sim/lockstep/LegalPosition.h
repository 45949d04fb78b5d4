#pragma once
// Free spots near a position for objects about to be made (skills, spawners, chests, gathered
// players), and the path-graph update when a collider makes its area walkable or blocked.
//
// Spot search, with P the origin, S its size, C the new object's size and
// cell = max(S, C + (0.1, 0.1)) per axis:
//   1. with a fast-physics mask, the items of that mask in the 3-cell box at P are avoided;
//   2. area = the grid area under P (unless given); area 0 (P on no walkable area) gives N
//      copies of P;
//   3. obstacles = the non-trigger colliders of layerMask overlapping the 3-cell box at P;
//   4. a candidate box C at centre c is taken when it touches no obstacle's box (nor, when
//      there is an obstacle, an avoided item's box) and the area under c is the area of P;
//   5. candidates: P itself when canCenter, then the eight neighbour cells in the order of
//      the facing's 45-degree sector (kNeighbourOrder), until N are found;
//   6. the rest is filled with copies of P.
// While the lockstep steps asynchronously the search is queued on the physics task: there a
// candidate is also refused when it touches a box handed out by another search of the same
// step (the world's used-box list), and the callback runs on the main thread after the step.
//
// Simulation code: FP only; results reach callers only through the callback.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "sim/math/TDVector2.h"
#include "sim/physics/AABB.h"
#include "sim/physics/TDPhysics2D.h"

namespace sim {

class TDCollider2D;

// For each facing sector k (angles in [45k, 45k + 45)), the trial order of the neighbours.
inline constexpr std::array<std::array<std::array<int, 2>, 8>, 8> kNeighbourOrder{{
    {{{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}}},
    {{{1, 1}, {0, 1}, {1, 0}, {-1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}}},
    {{{0, 1}, {-1, 1}, {-1, 0}, {1, 1}, {-1, -1}, {1, 0}, {0, -1}, {1, -1}}},
    {{{-1, 1}, {-1, 0}, {0, 1}, {1, 1}, {-1, -1}, {1, 0}, {0, -1}, {1, -1}}},
    {{{-1, 0}, {-1, -1}, {0, -1}, {-1, 1}, {1, -1}, {0, 1}, {1, 0}, {1, 1}}},
    {{{-1, -1}, {0, -1}, {-1, 0}, {1, -1}, {-1, 1}, {1, 0}, {0, 1}, {1, 1}}},
    {{{0, -1}, {1, -1}, {1, 0}, {-1, -1}, {1, 1}, {-1, 0}, {0, 1}, {-1, 1}}},
    {{{1, -1}, {1, 0}, {0, -1}, {1, 1}, {-1, -1}, {0, 1}, {-1, 0}, {-1, 1}}},
}};

using LegalPositionCallBack = std::function<void(std::span<const TDVector2> spots)>;

struct LegalPositionRequest {
    static constexpr std::uint32_t LookUpArea = 0xFFFFFFFF;

    TDVector2 playerPosition;
    TDVector2 playerSize;
    FP playerRotation;  // degrees, in (-360, 360)
    TDVector2 createObjSize;
    int createNum = 1;
    int layerMask = 0;
    bool canCenter = false;
    std::uint32_t playerPosArea = LookUpArea;
    std::vector<AABB> checkAABBList;  // boxes of fast-physics items to avoid
};

// The queued form of one search.
class TandemCalculateLegalPositionExecuteData final : public TandemBaseExecuteData, public TandemMainThreadResult {
public:
    LegalPositionRequest request;
    LegalPositionCallBack callBack;
    std::vector<TDVector2> createObjPosList;

    void Execute(TDPhysics2D& physics2D) override;
    void ExecuteInMainThread() override;
};

class LegalPosition {
public:
    // Called after a walkability change: the area shadows (when the change opened cells) and
    // every character's area (when the areas were refilled). Set by the layers above.
    static inline std::function<void()> updateShadow;
    static inline std::function<void()> updateArea;
    // The boxes of the fast-physics items of a mask in a box, at once; the broadphase installs it
    // when it starts (without one no items are avoided).
    static inline std::function<void(const TDVector2& center, const TDVector2& size, int layerMask, std::vector<AABB>& out)>
        collectFastPhysicsBoxes;

    // Exactly createNum spots reach the callback. checkFastPhysicsLayerMask 0: no items avoided.
    // std::out_of_range for a rotation of 360 or more.
    static void CalculateLegalPosition(const TDVector2& playerPosition, const TDVector2& playerSize, FP playerRotation,
                                       const TDVector2& createObjSize, int createNum, LegalPositionCallBack callBack,
                                       int layerMask, bool forceSync, bool canCenter, std::uint32_t playerPosArea,
                                       int checkFastPhysicsLayerMask);
    // Jobs for count queued searches at once, their lists with room for room spots and boxes
    // (a level's load: a search then takes no block).
    static void StockJobs(std::size_t count, std::size_t room);
    // The search itself, at once. used: the step's handed-out boxes (queued searches), or null.
    static void Search(const TDPhysics2D* physics, const LegalPositionRequest& request, std::vector<AABB>* used,
                       std::vector<TDVector2>& out);

    // Floors the lower and raises the upper bound to whole numbers, in place.
    static void GetDeterminedBounds(AABB& box);
    // Marks the cells under the collider's box walkable or not 0.1 s later on the simulation
    // clock; a box of zero size does nothing. Without a running lockstep nothing is scheduled.
    static void UpdatePathFinderGraph(const TDCollider2D* col, bool canWalk, bool requiresFloodFill);
    static void UpdatePathFinderGraph(AABB box, bool canWalk, bool requiresFloodFill);
    // The graph update itself (what the timer runs).
    static void ApplyPathFinderGraph(const AABB& bounds, bool canWalk, bool requiresFloodFill);

    static void ResetPoolForTesting();
};

}  // namespace sim
