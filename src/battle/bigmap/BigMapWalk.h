#pragma once
// The party's walk over the adventure map, in simulation time, and the commands that steer it.
//
// Every peer runs the same walk: from its cell along a path to the next level cell or junction,
// where the deciding player (the first active one of the lockstep) chooses the next path or
// enters the level. Choices travel as other messages of the per-tick input record:
// "1_<pathIndex>_<pathPosIndex>_<commandId>" (move), "2_<commandId>" (enter) and "7" (the
// sender confirmed its card package). A command id guards against stale or repeated messages.
//
// Every receiver checks the sender before anything else, and a move is taken only when it names
// a choice offered at the current arrival, so a forged or stale command is ignored on every peer
// alike. Timers run on the simulation clock (milliseconds) the owner advances each tick.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/bigmap/BigMapData.h"
#include "platform/engine/Random.h"

namespace battle::bigmap {

// The walking sequence of one walk, played in view time by the scene: the party moves 0.2 s
// per cell; the fog clears and the figures turn as each move starts; path pieces are coloured
// at the given times.
struct WalkSequence {
    struct Move {
        Cell to;
        int direction = 1;  // 0 up, 1 level, 2 down (SetCharacterDirection)
    };
    struct Colouring {
        double at = 0.0;  // seconds into the sequence
        Cell last, node, next;
    };
    Cell from;
    std::vector<Move> moves;
    std::vector<Colouring> colourings;
    friend bool operator==(const WalkSequence&, const WalkSequence&) = default;
};

// The level the party enters, for the deciding client's room writes.
struct BigMapLevelEntry {
    Cell target;  // (path, cell) to come back to; (-1, -1) after a boss
    std::string reward;
    std::string sceneName;
    bool boss = false;
};

// A junction's offer: index 0 keeps to the current path.
struct PathChoice {
    int pathIndex = 0;
    int pathPosIndex = 0;
    std::string message;
    std::string objectName;  // the first cell of the choice as "x_y"
    int direction = 0;
};

// What the walk reaches outside the simulation: the map's tandem walk fills the lockstep's
// reads and the local input, the client's map phase (app::BigMapPhase) the rest. Required:
// setLocalOtherMessage, showCardPackage, hideCardPackage and enterLevel (called empty each
// reports itself unfilled). Optional, each, doing nothing unset: the view's (an undrawn map on a
// headless peer), the HUD's events (no HUD), portalAnimates (no portal plays), replayNextLevel
// (no replay watched).
struct BigMapWalkServices {
    // The local player's other message (sent on every tick until replaced).
    std::function<void(const std::string&)> setLocalOtherMessage;
    std::function<int()> smallestAndActiveId;
    std::function<bool()> isArbitrationPlayer;
    // Lockstep indices of the players, in lockstep order.
    std::function<std::vector<int>()> lockstepPlayers;
    std::function<std::string()> activeSceneName;
    // The room's scenes entered in this run.
    std::function<std::vector<std::string>()> enteredScenes;
    // The view: the walking sequence starts; the running one completes; the party stands on a cell.
    std::function<void(const WalkSequence&)> playSequence;
    std::function<void()> completeSequence;
    std::function<void(const Cell&)> placeParty;
    std::function<void(bool free)> setCameraFree;
    std::function<void()> hideParty;
    // Events of the map's HUD.
    std::function<void()> onHidePathBtn;
    std::function<void(const std::vector<PathChoice>&)> onShowPathBtn;
    std::function<void(const std::string& sceneName, const std::string& enterMessage, const Cell&)> onShowLevelInfo;
    std::function<void(int trueIndex)> onPlayerSelect;
    // The card-package step: opened with the intro's delay; hidden when everyone chose.
    std::function<void(double delay)> showCardPackage;
    std::function<void()> hideCardPackage;
    // A boss portal with an animated "Sprite" child plays its disappearance first.
    std::function<bool(const Cell&)> portalAnimates;
    // Replaying a recorded match: true when the replay moved on to its next level (stop there).
    std::function<bool()> replayNextLevel;
    // The deciding client writes the room and changes the scene.
    std::function<void(const BigMapLevelEntry&)> enterLevel;
};

// How a map start goes on.
struct BigMapStart {
    int pathIndex = 0;
    int pathPosIndex = 0;
    std::vector<int32_t> moveNodeInfo;     // the room's walked cells, x0, y0, ...
    bool levelPassed = false;              // the room's levelInfo is present and not empty
    bool showAnimation = true;
    bool longMap = false;                  // the room names a long-map row
    double longMapIntroSeconds = 0.0;      // the intro's length when longMap
    bool newCardPackageChosen = false;     // the first player's new card package is already in the room
    int64_t serverGameStartBeginMs = 0;
    int32_t randomSeed = 0;                // the room's seed of the level draws
};

class BigMapWalk {
public:
    static constexpr int64_t kAutoSendMs = 60000;
    static constexpr int64_t kCellMs = 200;
    static constexpr int64_t kArrivalSlackMs = 250;

    BigMapWalk(BigMapData& map, BigMapWalkServices services, engine::Random& rng);

    bool isAutoSend = true;
    bool showAnimation = true;

    // The first simulated tick of the map.
    void Begin(const BigMapStart& start, int64_t nowMs);
    // Runs the timers due at the simulation time.
    void Tick(int64_t nowMs);

    // One player's other message, read in the first synced pass of the tick.
    void OnOtherMessage(int ownerId, int trueIndex, const std::string& text);
    void PlayerSelect(int trueIndex);
    void AutoMoveToNextImportantNode(int nextPathIndex, int nextPathPosIndex);
    void ResendOtherMessage();

    [[nodiscard]] int CommandId() const { return commandId_; }
    [[nodiscard]] int PathIndex() const { return pathIndex_; }
    [[nodiscard]] int PathPosIndex() const { return pathPosIndex_; }
    [[nodiscard]] Cell PartyCell() const { return party_; }
    [[nodiscard]] const std::vector<int32_t>& MoveNodeInfoCopy() const { return moveNodeInfoCopy_; }
    [[nodiscard]] const std::vector<PathChoice>& Offered() const { return offered_; }
    [[nodiscard]] bool AtLevel() const { return static_cast<bool>(enterScene_); }
    [[nodiscard]] const std::set<int>& PlayerSelectSet() const { return playerSelectSet_; }
    [[nodiscard]] std::size_t PendingTimers() const { return timers_.size(); }
    // The simulated state, for comparing peers.
    [[nodiscard]] std::string StateText() const;

    static double CalculateSetMoveSpriteInsertTime(int moveTime) { return moveTime * 0.2 + 0.1; }
    // 0 when cur.y < next.y, 1 when equal, 2 when cur.y > next.y.
    static int CharacterDirection(const Cell& cur, const Cell& next);

private:
    struct Timer {
        int64_t at = 0;
        int64_t seq = 0;
        std::function<void()> fn;
    };
    int64_t SetTimer(int64_t delayMs, std::function<void()> fn);
    void Arrive(int nextPathIndex, int newPathPosIndex);
    void ArriveAtLevel(int nextPathIndex, int newPathPosIndex, const Cell& moveToPos);
    void ArriveAtJunction(int nextPathIndex, int newPathPosIndex, const Cell& moveToPos);
    void Enter(const Cell& moveToPos, const BigMapLevelEntry& entry);
    std::string DrawScene(int type);
    void Local(const std::string& message) const;

    BigMapData& map_;
    BigMapWalkServices s_;
    engine::Random& rng_;
    int pathIndex_ = 0;
    int pathPosIndex_ = 0;
    int commandId_ = 0;
    Cell party_;
    bool walking_ = false;
    int64_t now_ = 0;
    int64_t seq_ = 0;
    int64_t autoSendTimerIndex_ = -1;
    int32_t randomSeed_ = 0;
    std::vector<Timer> timers_;
    std::vector<int32_t> moveNodeInfoCopy_;
    std::vector<PathChoice> offered_;
    std::function<void()> enterScene_;
    std::set<int> playerSelectSet_;
};

// The map figure of one player: acts on each new tick key of its owner's record once.
struct BigMapCharacter {
    static constexpr std::uint8_t OtherMessageKey = 0;
    static constexpr std::uint8_t OtherMessageTickKey = 1;
    static constexpr int kAbsentTick = std::numeric_limits<int>::max();
    int otherMessageTickKey = 0;
    // The owner's record of this tick: its tick key and text.
    void Read(BigMapWalk& walk, int ownerId, int trueIndex, int tickKey, const std::string& text);
    // Where a figure stands in the party by its owner's lockstep index.
    static engine::Vector3 LocalPosition(int trueIndex);
};

}  // namespace battle::bigmap
