#include "sim/pathfinding/AstarPath.h"

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Logger.h"
#include "sim/pathfinding/JobPathFindManager.h"

namespace sim {

namespace {
AstarPath* g_active = nullptr;
// Every core that stands, oldest first: the next battle is built before the last one goes.
std::vector<AstarPath*> g_standingCores;

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

AstarPath::AstarPath(const AuthoredGrid& grid) : realTime_(SteadySeconds) {
    for (std::size_t i = 0; i < grid.graphs.size(); ++i) {
        data_.graphs.push_back(
            std::make_unique<GridGraph>(static_cast<std::uint32_t>(i), grid.graphs[i], grid.originThousandths));
    }
    FloodFill();
    // The job path finder holds the standing core's graphs: the new core takes it over, and the
    // older core keeps its own aside, so its queued requests are answered on its own graphs.
    if (g_active != nullptr && JobPathFindManager::IsInitialized()) {
        g_active->parkedPathFinder_ = JobPathFindManager::Park();
    }
    g_standingCores.push_back(this);
    g_active = this;
    JobPathFindManager::Init();
}

AstarPath::~AstarPath() {
    std::erase(g_standingCores, this);
    // Only the holder stops the job path finder; a newer core keeps it. When the holder goes
    // first, the core built before it gets its own path finder back: the node finder standing
    // now may be the newer battle's, with another grid origin.
    if (g_active != this) return;
    JobPathFindManager::Destroy();
    g_active = g_standingCores.empty() ? nullptr : g_standingCores.back();
    if (g_active == nullptr) return;
    if (g_active->parkedPathFinder_) {
        JobPathFindManager::Resume(std::move(g_active->parkedPathFinder_));
    } else {
        JobPathFindManager::Init();
    }
}

AstarPath* AstarPath::active() noexcept { return g_active; }

AuthoredGrid AstarPath::LoadGrid(const engine::AssetStore& assets, std::string_view sceneName) {
    const std::string path = GridAssetPath(sceneName);
    const auto text = assets.LoadText(path);
    if (!text) throw GridFileError("grid file " + path + " not found");
    try {
        return ParseGridFile(*text);
    } catch (const GridFileError& e) {
        throw GridFileError(path + ": " + e.what());
    }
}

GridGraph* AstarPath::gridGraph(std::size_t index) noexcept {
    if (index >= data_.graphs.size()) return nullptr;
    return dynamic_cast<GridGraph*>(data_.graphs[index].get());
}

void AstarPath::UpdateGraphs(const GraphUpdateObject& update) {
    for (const GraphUpdateObject* u = &update; u != nullptr; u = u->nextGraphUpdateObject) {
        GraphUpdateObject copy = *u;
        copy.nextGraphUpdateObject = nullptr;
        queue_.push_back(copy);
        // A follow-up chain that loops back would never end.
        if (queue_.size() > 1u << 16) {
            queue_.clear();
            throw std::invalid_argument("GraphUpdateObject chain does not end");
        }
    }
    if (batchGraphUpdates && realTime_() - lastBatchTime_ < graphUpdateBatchingInterval) return;
    ApplyQueued();
}

void AstarPath::FlushGraphUpdates() {
    if (!queue_.empty()) ApplyQueued();
}

void AstarPath::ApplyQueued() {
    lastBatchTime_ = realTime_();
    bool floodFill = false;
    // Taken out first: a recheck that queues another update lands in the next batch.
    std::vector<GraphUpdateObject> batch;
    batch.swap(queue_);
    for (const GraphUpdateObject& update : batch) {
        for (auto& graph : data_.graphs) {
            if (auto* grid = dynamic_cast<GridGraph*>(graph.get())) grid->UpdateArea(update, recheck_);
        }
        floodFill = floodFill || update.requiresFloodFill;
    }
    if (floodFill) FloodFill();
}

void AstarPath::FloodFill() {
    std::uint32_t area = 0;
    bool reportedOverflow = false;
    std::deque<int> open;
    for (auto& graph : data_.graphs) {
        auto* grid = dynamic_cast<GridGraph*>(graph.get());
        if (grid == nullptr) continue;
        for (GridNode& n : grid->nodes) n.SetArea(0);
        for (std::size_t seed = 0; seed < grid->nodes.size(); ++seed) {
            GridNode& first = grid->nodes[seed];
            if (!first.Walkable() || first.Area() != 0) continue;
            if (area < GridNode::MaxArea) {
                ++area;
            } else if (!reportedOverflow) {
                // Further regions share the last number rather than wrapping to "no area".
                engine::Logger::Error("path grid has more than " + std::to_string(GridNode::MaxArea) + " connected areas");
                reportedOverflow = true;
            }
            first.SetArea(area);
            open.push_back(static_cast<int>(seed));
            while (!open.empty()) {
                const int i = open.front();
                open.pop_front();
                const GridNode& n = grid->nodes[static_cast<std::size_t>(i)];
                for (int dir = 0; dir < GridDirections::Count; ++dir) {
                    if (!n.HasConnectionInDirection(dir)) continue;
                    GridNode& other = grid->nodes[static_cast<std::size_t>(i + grid->neighbourOffsets[static_cast<std::size_t>(dir)])];
                    if (!other.Walkable() || other.Area() != 0) continue;
                    other.SetArea(area);
                    open.push_back(i + grid->neighbourOffsets[static_cast<std::size_t>(dir)]);
                }
            }
        }
    }
}

}  // namespace sim
