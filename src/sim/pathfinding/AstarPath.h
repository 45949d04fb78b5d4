#pragma once
// The path-finding core of a level scene: its grid graphs (graph 0 for ordinary walkers, the
// optional graph 1 for large ones), graph updates and the connected areas.
//
// Constructing the core makes it the active one and starts the job path finder on its graphs,
// taking both over from a core that still stands (the next battle is built before the last one
// goes); that core keeps its path finder aside, queued requests and all. Destroying the active
// core stops the job path finder and hands both back to the newest core still standing, which
// goes on with its own path finder, so its requests are answered on its own graphs and grid
// origin; destroying any other core leaves them alone and drops its queued requests.
//
// Graph updates change the graphs inside the lockstep tick, between two path jobs; after
// FlushGraphUpdates the caller copies the grid into the job path finder
// (JobPathFindManager::UpdateGridGraph).
//
// Areas: every walkable cell gets the number of its connected region, counted from 1 over the
// graphs in order and the cells of each graph in index order (x + z * width), so the numbering
// is the same on every peer. Unwalkable cells get 0.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "sim/pathfinding/GraphUpdateObject.h"
#include "sim/pathfinding/GridFile.h"
#include "sim/pathfinding/GridGraph.h"
#include "sim/pathfinding/JobPathFindManager.h"
#include "sim/pathfinding/NavGraph.h"

namespace engine {
class AssetStore;
}

namespace sim {

struct AstarData {
    std::vector<std::unique_ptr<NavGraph>> graphs;
};

class AstarPath {
public:
    // Builds the graphs of an authored grid, fills the areas, becomes active and starts the job
    // path finder.
    explicit AstarPath(const AuthoredGrid& grid);
    ~AstarPath();
    AstarPath(const AstarPath&) = delete;
    AstarPath& operator=(const AstarPath&) = delete;

    // The active core, or null.
    [[nodiscard]] static AstarPath* active() noexcept;

    // The grid file of a scene from the asset store; throws GridFileError when it is missing or
    // malformed.
    [[nodiscard]] static AuthoredGrid LoadGrid(const engine::AssetStore& assets, std::string_view sceneName);

    [[nodiscard]] AstarData& data() noexcept { return data_; }
    [[nodiscard]] std::vector<std::unique_ptr<NavGraph>>& graphs() noexcept { return data_.graphs; }
    // Graph `index` as a grid graph, or null.
    [[nodiscard]] GridGraph* gridGraph(std::size_t index) noexcept;

    // Queues an update (and its follow-ups, copied now). With batching on and less real time
    // than the batching interval since the last applied batch, it waits for FlushGraphUpdates or
    // a later UpdateGraphs; otherwise the queue is applied at once.
    void UpdateGraphs(const GraphUpdateObject& update);
    // Applies whatever is queued, now.
    void FlushGraphUpdates();
    [[nodiscard]] bool IsAnyGraphUpdateQueued() const noexcept { return !queue_.empty(); }

    // Recomputes the areas of every graph.
    void FloodFill();

    // The scene's answer to "is this cell walkable now", asked by updates with updatePhysics.
    // Without one such updates keep the cells' walkability.
    void SetCellRecheck(GridGraph::CellRecheck recheck) { recheck_ = std::move(recheck); }

    bool batchGraphUpdates = false;
    double graphUpdateBatchingInterval = 0.2;  // real seconds
    // Real time in seconds for update batching; steady clock by default.
    void SetRealTimeSource(std::function<double()> source) { realTime_ = std::move(source); }

private:
    void ApplyQueued();

    AstarData data_;
    std::vector<GraphUpdateObject> queue_;
    GridGraph::CellRecheck recheck_;
    std::function<double()> realTime_;
    double lastBatchTime_ = -1e300;
    // This core's job path finder while a newer core holds it.
    ParkedPathFinderPtr parkedPathFinder_;
};

}  // namespace sim
