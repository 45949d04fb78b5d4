#pragma once
// Movement tasks: walking grid paths to a destination (toward the target, to a point, back to
// the start, among wander points, away from the target), following, pets and facing.
//
// Paths come from the world's path requests, answered at the start of the next tick unless
// isSync; a task waits (Running) while its request is outstanding. A task that ends keeps its
// request: the answer still lands on the task, in request order.

#include <optional>
#include <vector>

#include "battle/ai/tasks/AiTasks.h"

namespace battle::ai {

// Walks a path one node at a time; a node not reached by its deadline ends the move when it was
// the last one, else the path is asked for again. In shared mode the tree's path is walked
// (and kept for 3 s for every move task of the tree).
class MoveToBase : public AiTask<Action> {
public:
    static inline const sim::FP SharePathValidTime = sim::FP(3);
    static inline const sim::FP TolerateTime = sim::FP(1);
    static inline const sim::FP DistanceSqr = sim::FP::Half * sim::FP::Half;

    // Hands the node list's storage to the next new task.
    ~MoveToBase() override;

    void OnAwake() override;
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnEnd() override { pathFinderNodeList.clear(); }
    void VisitFields(FieldVisitor& v) override;

    bool sharePath = false;
    bool isSync = false;
    bool _isDirectlyPathGrid = false;  // read from the asset, unused
    int graphMask = 1;
    std::vector<sim::TDVector2> pathFinderNodeList;
    sim::FP nextNodeTolerateTime;
    int curPathFinderIndex = 0;
    bool isAsyncFinding = false;
    bool isFindPathAgain = false;

protected:
    // Computes the destination and requests a path, or answers at once with no nodes.
    virtual void SetPathAsync() = 0;
    virtual void SetPathAsyncCallBack(const std::optional<std::vector<sim::TDVector2>>& nodes);
    virtual void AfterPathFind();
    virtual void Move(sim::TDVector2 direction) { holder->Move(direction); }
    virtual void SetTolerateTime();

    void PathFind();
    // A request whose answer runs SetPathAsyncCallBack then AfterPathFind.
    void Request(AiPathKind kind, sim::TDVector2 start, sim::TDVector2 end, int searchLength = 0, int modifier = 0);
    // The answer, given now.
    void AnswerNow(const std::optional<std::vector<sim::TDVector2>>& nodes);
    // A request from start to end, or no nodes at once when they are within sqrt(nearSqr).
    void RequestUnlessNear(AiPathKind kind, sim::TDVector2 start, sim::TDVector2 end, sim::FP nearSqr);
    // Drops the first node when it is no nearer the end than the holder is.
    void TrimFirstNode();

private:
    TaskStatus WalkSharedPath();
};

// Moves toward the target holder (targetType 0) or the followed one.
class MoveToTargetBase : public MoveToBase {
public:
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;
    int targetType = 0;

protected:
    void SetPathAsync() override;
    virtual void FindPathAsync(sim::TDVector2 start, sim::TDVector2 end) = 0;
    virtual sim::TDVector2 GetVaildEndPoint(sim::TDVector2 start, sim::TDVector2 end) = 0;
    [[nodiscard]] IAiUnit* Target() const;
};

// To the target plus an offset: fixed (type 0; along the heading unless isAbsoluteOffset) or a
// drawn distance and angle (type 1).
class MoveToTarget : public MoveToTargetBase {
public:
    static inline const sim::FP DontUsePathFinderRangeSqr = sim::FP::Half * sim::FP::Half;
    void OnAwake() override;
    void VisitFields(FieldVisitor& v) override;
    bool isAbsoluteOffset = false;
    int offsetX = 0;
    int offsetY = 0;
    int type = 0;
    int beginDegree = 0;
    int endDegree = 0;
    sim::TDVector2 offset;
    int beginRandomDegree = 0;
    int endRandomDegree = 0;

protected:
    void FindPathAsync(sim::TDVector2 start, sim::TDVector2 end) override;
    sim::TDVector2 GetVaildEndPoint(sim::TDVector2 start, sim::TDVector2 end) override;
};

// A randomised A-to-B path (small deviation).
class MoveToTargetRandomPath : public MoveToTarget {
protected:
    void FindPathAsync(sim::TDVector2 start, sim::TDVector2 end) override;
};

// A random path leaning toward the destination (large deviation); always searched.
class MoveToTargetRandomPath2 : public MoveToTarget {
protected:
    void FindPathAsync(sim::TDVector2 start, sim::TDVector2 end) override;
};

// Away from the target, over a search length of `radius` (thousandths, passed unchanged).
class Escape : public MoveToTargetBase {
public:
    void VisitFields(FieldVisitor& v) override;
    int radius = 0;

protected:
    void FindPathAsync(sim::TDVector2 start, sim::TDVector2 end) override;
    sim::TDVector2 GetVaildEndPoint(sim::TDVector2 /*start*/, sim::TDVector2 end) override { return end; }
};

// Walks to a point: (x, y) or the tree's targetPosition, plus a random ring offset.
class MoveToTargetPosition : public MoveToBase {
public:
    void OnAwake() override;
    void VisitFields(FieldVisitor& v) override;
    bool isSetTartgetPosition = false;
    int x = 0;
    int y = 0;
    int minRadius = 0;
    int maxRadius = 0;
    int beginDegree = 0;
    int endDegree = 0;
    int beginRandomDegree = 0;
    int endRandomDegree = 0;
    sim::TDVector2 targetPos;

protected:
    void SetPathAsync() override;
    [[nodiscard]] sim::TDVector2 BasePoint() const;
    // Draws the destination (distance before angle) into targetPos.
    sim::TDVector2 DrawDestination();
};

// As MoveToTargetPosition, but moves the transform itself by speed x tick time per tick; with
// isDirectlyPathGrid it heads straight for the exact point.
class TDTransformMoveToTargetPosition : public MoveToTargetPosition {
public:
    void OnStart() override;
    void VisitFields(FieldVisitor& v) override;
    bool isDirectlyPathGrid = false;
    sim::FP moveDeltaTime;
    bool withColliderTransform = false;

protected:
    void SetPathAsync() override;
    void Move(sim::TDVector2 direction) override;
};

// Walks back to where the tree started and faces angle 0 there.
class BackToStartPointAction : public MoveToBase {
public:
    TaskStatus OnUpdate() override;

protected:
    void SetPathAsync() override;
};

// Wanders between points: its own ring of points around the start, or the walk-around tree's.
class MoveAround : public MoveToBase {
public:
    void OnAwake() override;
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;
    int speed = 3000;
    int autoSetMoveTargetMinRadius = 0;
    int autoSetMoveTargetMaxRadius = 0;
    int randomTargetNum = 3;
    sim::FP moveDeltaTime;
    int lastIndex = -1;
    sim::TDVector2 targetPos{sim::FP::MaxValue, sim::FP::MaxValue};
    sim::FP beginMoveTime;
    std::vector<sim::TDVector2> targetPosArray;

protected:
    void SetPathAsync() override;
    void Move(sim::TDVector2 direction) override;
};

// Walks a path to a point `radius` short of the target, re-planned every second; never ends.
class FollowTarget : public AiTask<Action> {
public:
    static inline const sim::FP RefreshPathDeltaTime = sim::FP(1);
    static inline const sim::FP DontUsePathFinderRangeSqr = sim::FP(4);
    void OnAwake() override;
    TaskStatus OnUpdate() override;
    void OnEnd() override;
    void VisitFields(FieldVisitor& v) override;
    bool isSync = false;
    int radius = 0;
    int graphMask = 1;
    sim::FP radiusFP;
    sim::FP radiusFPSqr;
    sim::FP nextRefreshPathTime;
    std::vector<sim::TDVector2> pathFinderNodeList;
    sim::FP nextNodeTime;
    sim::TDVector2 direction;
    bool isAsyncFinding = false;

private:
    void Replan();
};

// Heads straight at the target every tick; never ends.
class FollowTargetRealTime : public AiTask<Action> {
public:
    TaskStatus OnUpdate() override;
    void OnEnd() override {
        nextRefreshPathTime = sim::FP();
        direction = sim::TDVector2::zero;
    }
    sim::FP nextRefreshPathTime;
    sim::TDVector2 direction;
};

// Lines pets up behind their owner (the tree's followed holder), each in its own slot.
class PetMoveTo : public MoveToBase {
public:
    static inline const sim::FP PetLength = sim::FP(2);
    static inline const sim::FP FarEnoughSqr = sim::FP(9);
    static constexpr int DeltaDegree = 45;
    static constexpr int DeltaDegreeTime = 8;
    static inline const sim::FP IgnoreDistanceSqr = sim::FP::Half * sim::FP::Half;

    void OnAwake() override;
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnEnd() override;
    [[nodiscard]] IAiUnit* GetHolder() const { return holder; }

    int targetHolderIndex = 0;
    sim::TDVector2 endPos;
    sim::TDVector2 lastTargetHolderPos;
    bool isNeedLockRotate = false;
    bool isFarEnough = false;
    int petIndex = 0;

protected:
    void SetPathAsync() override;
    void SetPathAsyncCallBack(const std::optional<std::vector<sim::TDVector2>>& nodes) override;
    void SetTolerateTime() override;

private:
    [[nodiscard]] IAiUnit* Owner() const;
    // The owner whose line the task joined: the task leaves that line at its end, even when the
    // owner's holder index has passed to a character made in its place (a hero swapped in).
    IAiUnit* joinedOwner_ = nullptr;
};

// Glides the pet's transform into the slot behind its owner's movement direction.
class PetMoveTo2 : public AiTask<Action> {
public:
    static inline const sim::FP PetLength = sim::FP(2);
    static constexpr int DeltaTimeFactor = 5;
    void OnAwake() override;
    TaskStatus OnUpdate() override;
    int targetHolderIndex = 0;
};

// Turns the character toward its target (or its movement) in steps every 0.1 s.
class RotateToTarget : public AiTask<Action> {
public:
    static inline const sim::FP RotateDeltaTime = sim::FP::EN1;
    void OnAwake() override;
    void OnStart() override { nextRotateTime = sim::FP(); }
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;
    bool isNeedTarget = false;
    bool isRotateImmediately = false;
    int rotateSpeed = 90000;
    bool runOneTime = false;
    bool rotateTarget = false;
    sim::FP rotationPerTick;
    sim::FP nextRotateTime;
};

// The free slot at `spacing` behind an owner facing `facingDegrees`, trying the 8 compass
// directions from the nearest one when that is blocked; none when all are.
[[nodiscard]] std::optional<sim::TDVector2> FindPetSlot(const IAiWorld& world, sim::TDVector2 ownerPos,
                                                        sim::FP facingDegrees, sim::FP spacing);

void RegisterMoveTasks(TaskRegistry& registry);

}  // namespace battle::ai
