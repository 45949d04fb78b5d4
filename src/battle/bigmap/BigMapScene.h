#pragma once
// What the map scene shows of the map data: a path piece per path cell and name, a decoration
// per board cell, a level object per open level, the box that bounds the camera, and the fog.
// Nothing here takes part in the simulation except through the fixed order of the seeded draws.
//
// The objects are kept as what the scene places (object name, cell, world position, drawn
// variant); the scene layer instantiates them from the settings' templates.

#include <cstdint>
#include <string>
#include <vector>

#include "battle/bigmap/BigMapData.h"
#include "battle/bigmap/BigMapGeneration.h"
#include "battle/bigmap/BigMapWalk.h"
#include "platform/engine/Math.h"
#include "platform/engine/Random.h"

namespace battle::bigmap {

inline constexpr engine::Vector3 PathNormalOffset{0.0f, 1.35f, 0.0f};

struct PathPiece {
    std::string name;  // GetPathName of the cell on one of its paths
    bool yellow = false;
    int sortingOrder = 0;
    engine::Vector3 position;
};

struct Placement {
    Cell cell;
    std::string object;
    engine::Vector3 position;
    int variant = -1;  // the sprite-variant draw in [0, 100), -1 without one
};

struct CameraBounds {
    engine::Vector3 min;
    engine::Vector3 max;
    [[nodiscard]] engine::Vector3 Center() const { return (min + max) * 0.5f; }
    [[nodiscard]] engine::Vector3 Size() const { return max - min; }
};

class BigMapPathPieces {
public:
    // Every piece of every path cell, then the walked cells coloured (moveNodeInfo: x0, y0, ...).
    void AddPathObj(const BigMapData& map, const std::vector<Cell>& moveNodeInfoList);
    // Colours the piece named for the neighbours, making it when missing; idempotent.
    void SetPathMovedSprite(const Cell& lastNode, const Cell& node, const Cell& nextNode);
    [[nodiscard]] const CellMap<std::vector<PathPiece>>& Pieces() const { return pathObjDic_; }

private:
    PathPiece& CreatePathObj(const Cell& cell, const std::string& name);
    CellMap<std::vector<PathPiece>> pathObjDic_;
};

// Reseeds with the first seed; one variant draw per placed object that has a sprite variant.
std::vector<Placement> AddStaticObj(const BigMapData& map, const BigMapSerializeData& settings, int32_t firstRandomSeed,
                                    engine::Random& rng);
// The open levels' objects; boss levels' cells also go to *portals.
std::vector<Placement> AddLevelObj(const BigMapData& map, const BigMapSerializeData& settings, std::vector<Cell>* portals);
CameraBounds SetCamrigBounds(const BigMapData& map);

// The fog over the board: per cell 0..3 a full cloud showing that sprite, 100 + s a thinned rim
// cloud showing sprite s (0..7), 255 cleared.
class BigMapCloudManager {
public:
    static constexpr std::uint8_t Cleared = 255;
    static constexpr double AnimationDeltaTime = 0.05;

    BigMapCloudManager();
    // Reseeds with the first seed, draws every cell's cloud, then clears around every path cell.
    void GenerateCloud(const BigMapData& map, int32_t firstRandomSeed, engine::Random& rng);
    // The 4-layer hexagon around the cell: interior cleared, rim thinned.
    void RemoveCloud(const Cell& cell, bool isNeedAnimation, engine::Random& rng, double sceneTime = 0.0);
    // Advances the frame animations to sceneTime; finished ones go back to the pool.
    void Update(double sceneTime);

    [[nodiscard]] std::uint8_t State(const Cell& c) const { return cloudDataMap_[c]; }
    // The sprite index the cell's cloud shows; -1 when none.
    [[nodiscard]] int Shown(const Cell& c) const { return shown_[c] == kNone ? -1 : shown_[c]; }
    [[nodiscard]] std::size_t RunningAnimations() const { return tasks_.size(); }
    [[nodiscard]] std::string Digest() const;

private:
    static constexpr std::uint8_t kNone = 255;
    struct AnimationTask {
        Cell cell;
        const std::vector<int>* frames = nullptr;
        double nextSetTime = 0.0;
        std::size_t curIndex = 0;
    };
    void Start(const Cell& c, const std::vector<int>& frames, double sceneTime);

    ByteBoard cloudDataMap_;
    ByteBoard shown_;
    std::vector<std::vector<int>> clearing_;  // by the shown sprite 0..7
    std::vector<std::vector<int>> thinning_;  // by the shown sprite 0..3
    std::vector<AnimationTask> tasks_;
    std::vector<AnimationTask> pool_;
};

// Plays a walk's sequence in view time: each move starts by clearing the fog around its cell
// (with animation) and turning the figures, then moves the party over 0.2 s; path pieces are
// coloured at their times. Completing it runs what is left at once, so the party's final place
// never depends on frame timing.
class BigMapWalkPlayer {
public:
    static constexpr double kMoveSeconds = 0.2;
    BigMapWalkPlayer(BigMapPathPieces& pieces, BigMapCloudManager& cloud, engine::Random& viewRandom)
        : pieces_(pieces), cloud_(cloud), random_(viewRandom) {}

    void Play(const WalkSequence& sequence, double sceneTime);
    void Update(double sceneTime);
    void Complete();
    // The party stands on a cell (no sequence).
    void Place(const Cell& cell);

    [[nodiscard]] bool Playing() const { return playing_; }
    [[nodiscard]] engine::Vector3 PartyPosition() const { return position_; }
    // The figures' facing (0 up, 1 level, 2 down) of the last move begun.
    [[nodiscard]] int Facing() const { return facing_; }

private:
    void RunUntil(double t);

    BigMapPathPieces& pieces_;
    BigMapCloudManager& cloud_;
    engine::Random& random_;
    WalkSequence sequence_;
    double start_ = 0.0;
    std::size_t movesBegun_ = 0;
    std::size_t colouringsDone_ = 0;
    bool playing_ = false;
    engine::Vector3 position_;
    int facing_ = 1;
};

}  // namespace battle::bigmap
