/*
 * Maps simulated positions to cells of the active core's graph 0 and answers area and walkability
 * questions from the cell found. Constructors and destructor share a list of standing finders, so
 * in whatever order they go, the instance is the newest one left. The origin is the finder's own
 * while the graph is looked up on each call, so the two match only while the core of the same
 * scene is active.
 */
#include "sim/pathfinding/AstarFindNode.h"

#include <vector>

#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/GridFile.h"
#include "sim/pathfinding/GridGraph.h"

namespace sim {

namespace {
AstarFindNode* g_instance = nullptr;
// Every finder that stands, oldest first: the latest is the instance, as with the cores.
std::vector<AstarFindNode*> g_standingFinders;
}  // namespace

AstarFindNode::AstarFindNode() {
    g_standingFinders.push_back(this);
    g_instance = this;
}

AstarFindNode::AstarFindNode(const AuthoredGrid& grid)
    : leftBottomNodePos(FP(grid.originThousandths.x) / FP(1000), FP(grid.originThousandths.z) / FP(1000)),
      miniMapSprite(grid.miniMapSprite),
      miniMapMinX(grid.miniMapMinX),
      miniMapMinY(grid.miniMapMinY) {
    g_standingFinders.push_back(this);
    g_instance = this;
}

AstarFindNode::~AstarFindNode() {
    std::erase(g_standingFinders, this);
    if (g_instance == this) g_instance = g_standingFinders.empty() ? nullptr : g_standingFinders.back();
}

AstarFindNode* AstarFindNode::Instance() noexcept { return g_instance; }

GridGraph* AstarFindNode::gridGraph() const noexcept {
    AstarPath* core = AstarPath::active();
    return core != nullptr ? core->gridGraph(0) : nullptr;
}

GridNode* AstarFindNode::GetNode(const TDVector2& pos) const noexcept {
    GridGraph* graph = gridGraph();
    if (graph == nullptr) return nullptr;
    // With the origin at x = -10, pos.x = -7.2 lies 2.8 from it and lands in cell 3.
    const int x = FP::Round(pos.x - leftBottomNodePos.x).AsInt();
    const int z = FP::Round(pos.y - leftBottomNodePos.y).AsInt();
    return graph->GetNode(x, z);
}

std::uint32_t AstarFindNode::GetPosArea(const TDVector2& pos) const noexcept {
    const GridNode* node = GetNode(pos);
    return node != nullptr ? node->Area() : NoArea;
}

// An update without a flood fill can leave a newly walkable cell at area 0; such a cell is refused
// here.
bool AstarFindNode::GetPosCanWalk(const TDVector2& pos) const noexcept {
    const GridNode* node = GetNode(pos);
    return node != nullptr && node->Walkable() && node->Area() != 0 && node->Area() <= MaxWalkArea;
}

}  // namespace sim
