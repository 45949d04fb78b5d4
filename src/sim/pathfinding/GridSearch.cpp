#include "sim/pathfinding/GridSearch.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "sim/pathfinding/PathRandom.h"

namespace sim {

GridSearch::GridSearch(PathHandlerStruct& handler, const GridView& grid, HeuristicKind kind, FP scale) noexcept
    : handler_(handler),
      pathNodes_(handler.pathNodeArray.data()),
      heap_(handler.binaryHeapStruct),
      grid_(grid),
      kind_(kind),
      scale_(scale),
      plainManhattan_(grid.lattice.regular && kind == HeuristicKind::ScaledManhattan && scale == FP::One),
      row_(grid.width) {}

bool GridSearch::IsSuitable(Int2 cell, std::uint32_t area) const noexcept {
    const int index = grid_.GetNodeIndex(cell);
    if (index < 0) return false;
    const GridNodeStruct& node = grid_.nodes[index];
    if (!node.Walkable()) return false;
    return area == 0 ? node.Area() != 0 : node.Area() == area;
}

int GridSearch::FindRightNodeIndex(Int2 cell, Int2 toward, int range, std::uint32_t area) const noexcept {
    if (IsSuitable(cell, area)) return grid_.GetNodeIndex(cell);
    const int sx = toward.x >= cell.x ? 1 : -1;
    const int sz = toward.z >= cell.z ? 1 : -1;
    for (int i = 0; i < range; ++i) {
        for (int j = 0; j < range; ++j) {
            if (i == 0 && j == 0) continue;
            const Int2 c{cell.x + i * sx, cell.z + j * sz};
            if (IsSuitable(c, area)) return grid_.GetNodeIndex(c);
        }
    }
    return -1;
}

int GridSearch::FindExistNodeIndex(Int2 cell, Int2 toward) const noexcept {
    const int direct = grid_.GetNodeIndex(cell);
    if (direct >= 0) return direct;
    const int sx = toward.x >= cell.x ? 1 : -1;
    const int sz = toward.z >= cell.z ? 1 : -1;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            if (i == 0 && j == 0) continue;
            const int index = grid_.GetNodeIndex(Int2{cell.x + i * sx, cell.z + j * sz});
            if (index >= 0) return index;
        }
    }
    return -1;
}

void GridSearch::SetGoal(int goalIndex) noexcept {
    goalIndex_ = goalIndex;
    goalPosition_ = grid_.nodes[goalIndex].position;
    goalCell_ = {goalIndex % grid_.width, goalIndex / grid_.width};
}

std::uint32_t GridSearch::LatticeH(int x, int z) const noexcept {
    if (kind_ == HeuristicKind::ScaledManhattan) {
        const int manhattan = (std::abs(x - goalCell_.x) + std::abs(z - goalCell_.z)) * grid_.lattice.step;
        // FP(m) * One is exactly FP(m).
        if (scale_ == FP::One) return static_cast<std::uint32_t>(manhattan);
        return static_cast<std::uint32_t>(FP::Floor(FP(manhattan) * scale_).AsInt());
    }
    const int dx = std::abs(x - goalCell_.x);
    const int dz = std::abs(z - goalCell_.z);
    const auto lo = static_cast<std::uint32_t>(std::min(dx, dz));
    const auto hi = static_cast<std::uint32_t>(std::max(dx, dz));
    return lo * grid_.neighbourCosts[4] + (hi - lo) * grid_.neighbourCosts[0];
}

std::uint32_t GridSearch::H(int index) const noexcept {
    if (grid_.lattice.regular) return LatticeH(index % grid_.width, index / grid_.width);
    if (kind_ == HeuristicKind::ScaledManhattan) {
        const Int3& p = grid_.nodes[index].position;
        const int manhattan = std::abs(p.x - goalPosition_.x) + std::abs(p.y - goalPosition_.y);
        return static_cast<std::uint32_t>(FP::Floor(FP(manhattan) * scale_).AsInt());
    }
    const int dx = std::abs(index % grid_.width - goalCell_.x);
    const int dz = std::abs(index / grid_.width - goalCell_.z);
    const auto lo = static_cast<std::uint32_t>(std::min(dx, dz));
    const auto hi = static_cast<std::uint32_t>(std::max(dx, dz));
    return lo * grid_.neighbourCosts[4] + (hi - lo) * grid_.neighbourCosts[0];
}

void GridSearch::Start(int startIndex) {
    PathNodeStruct& start = handler_.Touch(startIndex);
    start.parentNodeIndex = -1;
    start.SetCost(0);
    start.g = 0;
    start.h = H(startIndex);
    Open(startIndex);
    if (heap_.isEmpty()) throw PathFindError(PathFindErrors::HeapEmpty);
}

void GridSearch::Open(int index) {
    if (plainManhattan_) {
        OpenWith<HMode::PlainManhattan>(index);
    } else if (grid_.lattice.regular) {
        OpenWith<HMode::Lattice>(index);
    } else {
        OpenWith<HMode::Positions>(index);
    }
}

template <GridSearch::HMode Mode>
void GridSearch::OpenWith(int index) {
    ++expansions_;
    // Everything the loop reads is copied to locals first: the node writes could otherwise alias
    // the members, which would be reloaded on every neighbour.
    PathNodeStruct* const nodes = pathNodes_;
    std::int16_t* const pathIds = handler_.pathIds.data();
    const std::int16_t pathId = handler_.pathId;
    const std::uint32_t g = nodes[index].g;
    const int z = row_(index);
    const int x = index - z * grid_.width;
    const int dxGoal = x - goalCell_.x;
    const int dzGoal = z - goalCell_.z;
    const int step = grid_.lattice.step;
    bool parented = false;
    // Connected directions whose neighbour is walkable, in ascending order.
    for (unsigned mask = grid_.openMask[index]; mask != 0; mask &= mask - 1) {
        const auto dir = static_cast<std::size_t>(std::countr_zero(mask));
        const int other = index + grid_.neighbourOffsets[dir];
        const std::uint32_t cost = grid_.neighbourCosts[dir];
        PathNodeStruct& pn = nodes[other];
        if (pathIds[other] != pathId) {
            // First touch: the fields PathHandlerStruct::Touch resets, written once.
            std::uint32_t h;
            if constexpr (Mode == HMode::PlainManhattan) {
                h = static_cast<std::uint32_t>(
                    (std::abs(dxGoal + GridDirections::Dx[dir]) + std::abs(dzGoal + GridDirections::Dz[dir])) * step);
            } else if constexpr (Mode == HMode::Lattice) {
                h = LatticeH(x + GridDirections::Dx[dir], z + GridDirections::Dz[dir]);
            } else {
                h = H(other);
            }
            const std::uint32_t ng = cost + g;
            pathIds[other] = pathId;
            pn.parentNodeIndex = index;
            pn.flags = cost;  // SetCost on cleared flags
            pn.g = ng;
            pn.h = h;
            parented = true;
            heap_.AddNew(other, ng, ng + h);  // sets the node's heap index
            if (heap_.HeapIndex(other) == 0) PrefetchAround(other);  // the likely next node to open
        } else if (g + cost < pn.g) {
            pn.SetCost(cost);
            pn.parentNodeIndex = index;
            parented = true;
            UpdateRecursive(other);
        }
    }
    if (parented) nodes[index].SetFlag2(true);
}

bool GridSearch::UpdateOne(int index) {
    PathNodeStruct& pn = pathNodes_[index];
    pn.UpdateG(pathNodes_);
    heap_.Add(index);
    // Only a node that was ever made a parent in this search can have children.
    return pn.flag2();
}

void GridSearch::PushChildren(int index, std::vector<int>& stack) const {
    // Children are touched, hence walkable, so the open mask finds all of them. Pushed in
    // reverse, they are visited in direction order.
    const unsigned mask = grid_.openMask[index];
    for (int dir = GridDirections::Count - 1; dir >= 0; --dir) {
        if (((mask >> dir) & 1u) == 0) continue;
        const int other = index + grid_.neighbourOffsets[static_cast<std::size_t>(dir)];
        if (pathNodes_[other].parentNodeIndex == index && handler_.IsTouched(other)) stack.push_back(other);
    }
}

void GridSearch::UpdateRecursive(int index) {
    // Depth first, children in direction order, as a recursion would visit them; an explicit
    // stack because the parent tree of a long search can be deeper than a thread's stack. Most
    // nodes reached more cheaply have no children yet and need no stack.
    if (!UpdateOne(index)) return;
    std::vector<int>& stack = handler_.updateStack;
    stack.clear();
    PushChildren(index, stack);
    while (!stack.empty()) {
        const int current = stack.back();
        stack.pop_back();
        if (UpdateOne(current)) PushChildren(current, stack);
    }
}

void GridSearch::PrefetchNext() const noexcept {
    // The next node to open is most often the top of the open list: fetch its neighbours' path
    // nodes while the current one is opened.
    if (!heap_.isEmpty()) PrefetchAround(heap_.TupleAt(0).index);
}

void GridSearch::PrefetchAround(int next) const noexcept {
    const int w = grid_.width;
    const std::int16_t* const pathIds = handler_.pathIds.data();
    __builtin_prefetch(&grid_.openMask[next], 0);
    for (const int row : {next - w, next, next + w}) {
        if (row - 1 < 0 || row + 1 >= grid_.NodeCount()) continue;
        // Three 16-byte nodes span at most two cache lines; their search marks are read first.
        __builtin_prefetch(&pathNodes_[row - 1], 1);
        __builtin_prefetch(&pathNodes_[row + 1], 1);
        __builtin_prefetch(&pathIds[row], 1);
    }
}

int GridSearch::RunAB(int startIndex, int goalIndex, int maxCount) {
    SetGoal(goalIndex);
    Start(startIndex);
    int best = startIndex;
    int current = heap_.Remove();
    int count = 0;
    for (;;) {
        if (current == goalIndex) return current;
        if (pathNodes_[current].h < pathNodes_[best].h) best = current;
        Open(current);
        if (heap_.isEmpty()) throw PathFindError(PathFindErrors::HeapEmpty);
        current = heap_.Remove();
        if (++count > maxCount) return best;
        PrefetchNext();
    }
}

int GridSearch::RunRandom(int startIndex, int goalIndex, std::int64_t budget, std::int64_t spread,
                          std::uint32_t state, int maxCount) {
    SetGoal(goalIndex);
    Start(startIndex);
    FP n = FP::Zero;
    std::int64_t maxG = 0;
    int chosen = -1;
    int farthest = -1;
    int current = heap_.Remove();
    int count = 1;
    for (;;) {
        const std::int64_t g = pathNodes_[current].g;
        if (g < budget) {
            if (g > maxG) {
                farthest = current;
                maxG = g;
            }
        } else if (g > budget + spread) {
            return chosen >= 0 ? chosen : current;
        } else {
            // Reservoir choice: the k-th node of the band replaces the choice with chance 1/k.
            n = n + FP::One;
            const FP r = FP(static_cast<int>(PathRandom::Scale(state, 1001))) * FP::EN3;
            state = PathRandom::XorShift(state);
            if (r <= FP::One / n) chosen = current;
        }
        Open(current);
        if (count > maxCount || heap_.isEmpty()) {
            if (chosen >= 0) return chosen;
            if (farthest >= 0) return farthest;
            throw PathFindError(PathFindErrors::NoNodeFound);
        }
        current = heap_.Remove();
        ++count;
        PrefetchNext();
    }
}

void GridSearch::Trace(int node, std::vector<TDVector2>& out) const {
    const std::size_t first = out.size();
    // A parent chain never repeats a node, so it is at most one node per cell long.
    for (int i = node, steps = 0; i >= 0 && steps <= grid_.NodeCount(); i = pathNodes_[i].parentNodeIndex, ++steps) {
        out.push_back(PositionOf(i));
    }
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

TDVector2 GridSearch::PositionOf(int index) const noexcept {
    if (!grid_.lattice.regular) return grid_.nodes[index].tandemWorldPosition();
    const int z = static_cast<int>(static_cast<unsigned>(index) / static_cast<unsigned>(grid_.width));
    const int x = index - z * grid_.width;
    const int px = grid_.lattice.originX + x * grid_.lattice.step;
    const int py = grid_.lattice.originY + z * grid_.lattice.step;
    return {FP(px) * FP::EN3, FP(py) * FP::EN3};
}

void GridSearch::TraceIndices(int node, std::vector<int>& out) const {
    const std::size_t first = out.size();
    for (int i = node, steps = 0; i >= 0 && steps <= grid_.NodeCount(); i = pathNodes_[i].parentNodeIndex, ++steps) {
        out.push_back(i);
    }
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

}  // namespace sim
