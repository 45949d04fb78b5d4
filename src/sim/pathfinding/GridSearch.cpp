#include "sim/pathfinding/GridSearch.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "sim/pathfinding/PathRandom.h"

namespace sim {

GridSearch::GridSearch(PathHandlerStruct& handler, const GridView& grid, HeuristicKind kind, FP scale) noexcept
    : handler_(handler),
      pathNodes_(handler.pathNodeArray.data()),
      links_(handler.links.data()),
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
    if (grid_.lattice.regular) {
        const int z = row_(index);
        return LatticeH(index - z * grid_.width, z);
    }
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
    handler_.Touch(startIndex);  // no parent, g 0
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
    std::uint8_t* const links = links_;
    const std::int16_t pathId = handler_.pathId;
    const std::uint32_t g = nodes[index].g;
    const int z = row_(index);
    const int x = index - z * grid_.width;
    const int dxGoal = x - goalCell_.x;
    const int dzGoal = z - goalCell_.z;
    const int step = grid_.lattice.step;
    bool parented = false;
    const auto& offsets = grid_.neighbourOffsets;
    const auto& costs = grid_.neighbourCosts;
    // First every connected walkable neighbour's state, without a branch: untouched by this
    // search, or reached more cheaply from here. Whether a neighbour is untouched cannot be
    // predicted, and most touched ones need nothing.
    unsigned fresh = 0;
    unsigned cheaper = 0;
    for (unsigned mask = grid_.openMask[index]; mask != 0; mask &= mask - 1) {
        const auto dir = static_cast<unsigned>(std::countr_zero(mask));
        const PathNodeStruct& pn = nodes[index + offsets[dir]];
        fresh |= static_cast<unsigned>(pn.pathID != pathId) << dir;
        cheaper |= static_cast<unsigned>(g + costs[dir] < pn.g) << dir;
    }
    cheaper &= ~fresh;
    // Then those in direction order, as one pass would take them. An update below can lower a
    // later neighbour's g (it may lie under an earlier one), so a cheaper path is checked again
    // when its turn comes; an untouched neighbour stays untouched until then, and one that was
    // not cheaper cannot become so (g only falls).
    const unsigned act = fresh | cheaper;
    for (unsigned mask = act; mask != 0; mask &= mask - 1) {
        const auto dir = static_cast<std::size_t>(std::countr_zero(mask));
        const int other = index + offsets[dir];
        const std::uint32_t cost = costs[dir];
        PathNodeStruct& pn = nodes[other];
        if ((fresh >> dir) & 1u) {
            // First touch: the fields PathHandlerStruct::Touch resets, written once (the open
            // list writes the position).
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
            pn.g = ng;
            pn.pathID = pathId;
            links[other] = PathLink::From(static_cast<int>(dir));
            heap_.AddNew(other, ng, ng + h);
            if (pn.heapIndex == 0) PrefetchAround(other);  // the likely next node to open
        } else if (g + cost < pn.g) {
            // The new parent; whether the node has children of its own stays.
            links[other] = static_cast<std::uint8_t>((links[other] & PathLink::Parented) | PathLink::From(static_cast<int>(dir)));
            UpdateRecursive<Mode>(other);
        } else {
            continue;
        }
        parented = true;
    }
    if (parented) links[index] |= PathLink::Parented;
}

template <GridSearch::HMode Mode>
std::uint32_t GridSearch::HWith(int index) const noexcept {
    if constexpr (Mode == HMode::PlainManhattan) {
        const int z = row_(index);
        const int x = index - z * grid_.width;
        return static_cast<std::uint32_t>((std::abs(x - goalCell_.x) + std::abs(z - goalCell_.z)) * grid_.lattice.step);
    } else if constexpr (Mode == HMode::Lattice) {
        const int z = row_(index);
        return LatticeH(index - z * grid_.width, z);
    } else {
        return H(index);
    }
}

template <GridSearch::HMode Mode>
bool GridSearch::UpdateOne(int index) {
    // Called for nodes with a parent only: g is the step's cost plus the parent's g.
    const std::uint8_t link = links_[index];
    const auto dir = static_cast<std::size_t>(PathLink::Direction(link));
    PathNodeStruct& pn = pathNodes_[index];
    pn.g = grid_.neighbourCosts[dir] + pathNodes_[index - grid_.neighbourOffsets[dir]].g;
    // h is the cell's own: found again rather than kept, which keeps the work space small.
    heap_.Add(index, pn.g, pn.g + HWith<Mode>(index));
    // Only a node that was ever made a parent in this search can have children.
    return (link & PathLink::Parented) != 0;
}

int GridSearch::Parent(int index) const noexcept {
    const std::uint8_t link = links_[index];
    if ((link & PathLink::HasParent) == 0) return -1;
    return index - grid_.neighbourOffsets[static_cast<std::size_t>(PathLink::Direction(link))];
}

void GridSearch::PushChildren(int index, std::vector<int>& stack) const {
    // Children are touched, hence walkable, so the open mask finds all of them. Pushed in
    // reverse, they are visited in direction order. A neighbour is a child when it was reached
    // by the step in that direction: two connections of one cell never lead to the same cell.
    const unsigned mask = grid_.openMask[index];
    constexpr std::uint8_t linkBits = PathLink::HasParent | PathLink::DirectionMask;
    for (int dir = GridDirections::Count - 1; dir >= 0; --dir) {
        if (((mask >> dir) & 1u) == 0) continue;
        const int other = index + grid_.neighbourOffsets[static_cast<std::size_t>(dir)];
        if ((links_[other] & linkBits) == PathLink::From(dir) && handler_.IsTouched(other)) stack.push_back(other);
    }
}

template <GridSearch::HMode Mode>
void GridSearch::UpdateRecursive(int index) {
    // Depth first, children in direction order, as a recursion would visit them; an explicit
    // stack because the parent tree of a long search can be deeper than a thread's stack. Most
    // nodes reached more cheaply have no children yet and need no stack.
    if (!UpdateOne<Mode>(index)) return;
    std::vector<int>& stack = handler_.updateStack;
    stack.clear();
    PushChildren(index, stack);
    while (!stack.empty()) {
        const int current = stack.back();
        stack.pop_back();
        if (UpdateOne<Mode>(current)) PushChildren(current, stack);
    }
}

void GridSearch::PrefetchNext() const noexcept {
    // The next node to open is most often the top of the open list: fetch its neighbours' path
    // nodes while the current one is opened.
    if (!heap_.isEmpty()) PrefetchAround(heap_.TupleAt(0).index);
}

void GridSearch::PrefetchAround(int next) const noexcept {
    const int w = grid_.width;
    __builtin_prefetch(&grid_.openMask[next], 0);
    for (const int row : {next - w, next, next + w}) {
        if (row - 1 < 0 || row + 1 >= grid_.NodeCount()) continue;
        // Three 8-byte records span at most two cache lines; links are written on a first touch.
        __builtin_prefetch(&pathNodes_[row - 1], 1);
        __builtin_prefetch(&pathNodes_[row + 1], 1);
        __builtin_prefetch(&links_[row], 1);
    }
}

int GridSearch::RunAB(int startIndex, int goalIndex, int maxCount) {
    SetGoal(goalIndex);
    Start(startIndex);
    int best = startIndex;
    std::uint32_t bestH = H(startIndex);
    // A node's h is its entry's F less its g (F was placed as g + h), so it is not found again.
    BinaryHeapStruct::Tuple top = heap_.TupleAt(0);
    int current = heap_.Remove();
    int count = 0;
    for (;;) {
        if (current == goalIndex) return current;
        if (const std::uint32_t h = top.F - top.g; h < bestH) {
            best = current;
            bestH = h;
        }
        Open(current);
        if (heap_.isEmpty()) throw PathFindError(PathFindErrors::HeapEmpty);
        top = heap_.TupleAt(0);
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
    for (int i = node, steps = 0; i >= 0 && steps <= grid_.NodeCount(); i = Parent(i), ++steps) {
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
    for (int i = node, steps = 0; i >= 0 && steps <= grid_.NodeCount(); i = Parent(i), ++steps) {
        out.push_back(i);
    }
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

}  // namespace sim
