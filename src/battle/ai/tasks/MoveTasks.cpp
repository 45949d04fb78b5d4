/*
 * Walks characters along paths to targets, points, wander spots or owners, and turns them to face.
 * Most movers share one cycle: OnStart asks for a path through SetPathAsync, the answer fills the
 * node list, and OnUpdate steers node by node against a deadline. Derived tasks swap in their own
 * end point, search kind or way of stepping. While isAsyncFinding is set the walk waits for its
 * answer; with sharePath the nodes, index and expiry live in the tree instead. FollowTarget,
 * PetMoveTo2 and RotateToTarget run loops of their own.
 */
#include "battle/ai/tasks/MoveTasks.h"

#include <algorithm>
#include <string>

#include "battle/ai/tree/TaskRegistry.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/ScratchList.h"
#include "platform/log/Logger.h"

namespace battle::ai {

namespace {

sim::FP MilliFP(int v) { return core::Utils::ToMilliFP(v); }

bool IsAliveUnit(const IAiUnit* u) { return u && !u->IsDead() && !u->IsDisappear(); }

sim::FP HeadingDegrees(sim::TDVector2 from, sim::TDVector2 to) {
    const sim::TDVector2 d = to - from;
    return sim::FP::Atan2(d.y, d.x) * sim::FP::Rad2Deg;
}

// Brings a tenths-of-a-degree range into [0, 3600); a begin at or past the end runs
// counter-clockwise across 0.
void PrepareDegreeRange(int beginDegree, int endDegree, int& beginRandom, int& endRandom) {
    // The remainder of a negative number is negative in C++, hence the added 3600: -450 becomes
    // 3150. A range of -450 to 450 thus gives 3150 and 450, and the begin is then moved back to
    // -450. A range of 0 to 3600 gives 0 and 0 and ends as -3600 to 0, still the whole circle.
    auto normal = [](int tenths) { return ((tenths % 3600) + 3600) % 3600; };
    beginRandom = normal(beginDegree);
    endRandom = normal(endDegree);
    if (beginRandom >= endRandom) beginRandom -= 3600;
}

// Distance in thousandths, then angle in tenths of a degree.
int DrawDistance(ITreeContext& context, int minValue, int maxValue) {
    // Range leaves out its upper bound, so the added 1 makes maxValue reachable. Equal bounds
    // return at once and use up no random number.
    return minValue == maxValue ? minValue : context.Range(minValue, maxValue + 1);
}
int DrawTenths(ITreeContext& context, int beginDegree, int endDegree, int beginRandom, int endRandom) {
    // With equal ends the raw beginDegree is used, because the callers prepare beginRandom and
    // endRandom just for ranges whose ends differ.
    return beginDegree == endDegree ? beginDegree : context.Range(beginRandom, endRandom + 1);
}

sim::TDVector2 RingPoint(sim::TDVector2 base, int distanceMilli, sim::FP degrees) {
    if (distanceMilli == 0 && degrees == sim::FP(0)) return base;
    // A vector of the given length along the x axis is turned and added to the base: 2000 at 90
    // degrees gives the base plus (0, 2).
    return base + sim::TDVector2::RotateByPoint(sim::TDVector2(MilliFP(distanceMilli), sim::FP(0)), sim::TDVector2::zero, degrees);
}

// Compared with squared distances: 0.25 here means within half a unit.
const sim::FP kNearPointSqr = core::Utils::ToMilliFP(250);

void LogMissingOwner(const IAiUnit& pet, int ownerIndex) {
    engine::Logger::Error("PetMoveTo " + pet.Name() + " " + pet.RowId() + " targetHolderIndex为" + std::to_string(ownerIndex) +
                          " 不存在");
}

}  // namespace

void RegisterMoveTasks(TaskRegistry& registry) {
    // The strings are the names that tree assets use, so a class can be renamed freely as long as
    // its string stays the same.
    registry.Register<MoveToTarget>("MoveToTarget");
    registry.Register<MoveToTargetRandomPath>("MoveToTargetRandomPath");
    registry.Register<MoveToTargetRandomPath2>("MoveToTargetRandomPath2");
    registry.Register<Escape>("Escape");
    registry.Register<MoveToTargetPosition>("MoveToTargetPosition");
    registry.Register<TDTransformMoveToTargetPosition>("TDTransformMoveToTargetPosition");
    registry.Register<BackToStartPointAction>("BackToStartPointAction");
    registry.Register<MoveAround>("MoveAround");
    registry.Register<RotateToTarget>("RotateToTarget");
    registry.Register<FollowTarget>("FollowTarget");
    registry.Register<FollowTargetRealTime>("FollowTargetRealTime");
    registry.Register<PetMoveTo>("PetMoveTo");
    registry.Register<PetMoveTo2>("PetMoveTo2");
}

// ---------------------------------------------------------------- path walking

namespace {
using SpareNodeLists = engine::ThreadSpares<std::vector<sim::TDVector2>>;
constexpr std::size_t kMostSpareNodeLists = 4096;
// The path finder's own room for a path.
constexpr std::size_t kPathRoom = 16;
}  // namespace

void MoveToBase::OnAwake() {
    AiTask::OnAwake();
    // Room for a usual path now, a destroyed task's list when there is one: the first answer
    // then fills it without the heap.
    if (pathFinderNodeList.capacity() == 0 && !SpareNodeLists::Take(pathFinderNodeList)) {
        pathFinderNodeList.reserve(kPathRoom);
    }
    // A width of exactly 2 already selects mask 2. The width is read just here, so a character
    // that grows later keeps the mask it started with.
    if (holder && holder->ColliderWidth() >= sim::FP(2)) graphMask = 2;
}

void MoveToBase::VisitFields(FieldVisitor& v) {
    v.Bool("sharePath", sharePath);
    v.Bool("isSync", isSync);
    v.Bool("_isDirectlyPathGrid", _isDirectlyPathGrid);
}

void MoveToBase::OnStart() {
    if (!bt || !holder) return;
    isFindPathAgain = false;
    // A shared path that is still valid and has nodes left is taken over where the last walker
    // stopped, without a new search. Otherwise this task searches, and AfterPathFind publishes the
    // result for the tree.
    if (sharePath && bt->sharePathValidTime > bt->Now() &&
        bt->sharePathIndex < static_cast<int>(bt->sharePath.size())) {
        return;  // walk the tree's path
    }
    PathFind();
}

void MoveToBase::PathFind() {
    pathFinderNodeList.clear();
    // The flag has to be set before the call: SetPathAsync may answer on the spot, and
    // AfterPathFind then clears it. Set afterwards, it would stay on and OnUpdate would return
    // Running without end.
    isAsyncFinding = true;
    SetPathAsync();
}

void MoveToBase::Request(AiPathKind kind, sim::TDVector2 start, sim::TDVector2 end, int searchLength, int modifier) {
    AiPathRequest request{kind, start, end, searchLength, graphMask, isSync, modifier};
    // The callback holds a bare this, so it must stay wrapped in WhileAlive: an answer that
    // arrives after the behavior has completed is dropped instead of reaching a task that may be
    // gone.
    bt->world->RequestPath(request, WhileAlive([this](const std::optional<std::vector<sim::TDVector2>>& nodes) { AnswerNow(nodes); }));
}

void MoveToBase::AnswerNow(const std::optional<std::vector<sim::TDVector2>>& nodes) {
    // Nodes first, then the bookkeeping: AfterPathFind works out the first deadline or the shared
    // copy from the list this call has just filled.
    SetPathAsyncCallBack(nodes);
    AfterPathFind();
}

void MoveToBase::RequestUnlessNear(AiPathKind kind, sim::TDVector2 start, sim::TDVector2 end, sim::FP nearSqr) {
    // Close enough means no search but an answer without nodes. The list stays empty,
    // SetTolerateTime sets the deadline to zero, and the next OnUpdate finds the deadline past
    // with no node left and returns Success.
    if (sim::TDVector2::DistanceSquared(start, end) <= nearSqr) {
        AnswerNow(std::nullopt);
        return;
    }
    Request(kind, start, end);
}

void MoveToBase::TrimFirstNode() {
    if (pathFinderNodeList.size() < 2) return;
    const sim::TDVector2 last = pathFinderNodeList.back();
    // Drops a first node that would lead the character backward, meaning one at least as far from
    // the end as the character is. With the character at x = 1 and nodes at 0, 5 and 10, the
    // squares are 100 against 81, so node 0 goes. A path of a single node is kept, since that node
    // is the destination itself.
    if (sim::TDVector2::DistanceSquared(pathFinderNodeList.front(), last) >=
        sim::TDVector2::DistanceSquared(holder->Position(), last)) {
        pathFinderNodeList.erase(pathFinderNodeList.begin());
    }
}

MoveToBase::~MoveToBase() {
    // Hands the emptied list on so that a later OnAwake can reuse its memory. A list without
    // capacity has nothing worth keeping.
    if (pathFinderNodeList.capacity() == 0) return;
    pathFinderNodeList.clear();
    SpareNodeLists::Give(std::move(pathFinderNodeList), kMostSpareNodeLists);
}

void MoveToBase::SetPathAsyncCallBack(const std::optional<std::vector<sim::TDVector2>>& nodes) {
    if (!nodes || nodes->empty()) return;
    // Appending is enough because PathFind has emptied the list before asking. No answer, or an
    // empty one, leaves it empty, which OnUpdate treats as finished.
    pathFinderNodeList.insert(pathFinderNodeList.end(), nodes->begin(), nodes->end());
    TrimFirstNode();
}

void MoveToBase::AfterPathFind() {
    isAsyncFinding = false;
    if (!sharePath) {
        curPathFinderIndex = 0;
        SetTolerateTime();
        return;
    }
    // The tree gets a copy along with a fresh index and expiry. No node deadline is set, since
    // WalkSharedPath goes by the expiry of the whole path.
    bt->sharePath = pathFinderNodeList;
    bt->sharePathValidTime = bt->Now() + SharePathValidTime;
    bt->sharePathIndex = 0;
}

void MoveToBase::SetTolerateTime() {
    if (pathFinderNodeList.empty()) {
        // A zero deadline counts as already past, which is how an empty path ends the walk.
        nextNodeTolerateTime = sim::FP();
        return;
    }
    const std::size_t i = std::min(static_cast<std::size_t>(std::max(curPathFinderIndex, 0)), pathFinderNodeList.size() - 1);
    // The time allowed is the straight travel time plus a margin: 6 units at speed 3 give 2
    // seconds plus TolerateTime. It is measured from the present position, so it has to be set
    // again whenever the node changes.
    const sim::FP distance = sim::TDVector2::Distance(holder->Position(), pathFinderNodeList[i]);
    // A speed of 0 divides to -1: the deadline is about now and the node counts as missed.
    nextNodeTolerateTime = bt->Now() + distance / holder->Speed() + TolerateTime;
}

TaskStatus MoveToBase::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    if (isAsyncFinding) return TaskStatus::Running;
    const sim::FP now = bt->Now();
    // Reached when the answer to a repeated search came in on a later tick. If the new deadline is
    // past as well, for instance because no path was found, the task ends instead of searching
    // again on every tick.
    if (isFindPathAgain) {
        if (nextNodeTolerateTime <= now) return TaskStatus::Success;
        isFindPathAgain = false;
    }
    // Holding still does not stop the clock of the node. After a long hold the deadline may have
    // passed, and the walk then searches again, or ends if it was on its last node.
    if (bt->cannotRunMoveBehaviour) return TaskStatus::Running;
    if (sharePath) return WalkSharedPath();

    if (nextNodeTolerateTime <= now) {
        // Running out of time on the last node, or on an empty path, is a normal end. Success
        // therefore means the walk is over, not that the character has reached the point.
        if (curPathFinderIndex >= static_cast<int>(pathFinderNodeList.size()) - 1) return TaskStatus::Success;
        isFindPathAgain = true;
        PathFind();
        // The search may have been answered inside PathFind. In that case the walk goes on in this
        // same tick with the new nodes, unless their deadline is past too.
        if (isAsyncFinding) return TaskStatus::Running;
        isFindPathAgain = false;
        if (nextNodeTolerateTime <= now) return TaskStatus::Success;
    }
    const int count = static_cast<int>(pathFinderNodeList.size());
    if (curPathFinderIndex >= count) return TaskStatus::Success;
    sim::TDVector2 node = pathFinderNodeList[static_cast<std::size_t>(curPathFinderIndex)];
    if (sim::TDVector2::DistanceSquared(holder->Position(), node) <= DistanceSqr) {
        // At most one node is passed per tick. The next one gets its own deadline and is steered
        // for at once, so the character does not pause at corners.
        ++curPathFinderIndex;
        if (curPathFinderIndex == count) return TaskStatus::Success;
        SetTolerateTime();
        node = pathFinderNodeList[static_cast<std::size_t>(curPathFinderIndex)];
    }
    Move((node - holder->Position()).normalized());
    return TaskStatus::Running;
}

TaskStatus MoveToBase::WalkSharedPath() {
    const int count = static_cast<int>(bt->sharePath.size());
    // The index belongs to the tree, so progress carries over between tasks that share the path.
    // There is no deadline per node: an expired path ends the walk with Success, wherever the
    // character stands.
    if (bt->Now() >= bt->sharePathValidTime || bt->sharePathIndex >= count) return TaskStatus::Success;
    sim::TDVector2 node = bt->sharePath[static_cast<std::size_t>(bt->sharePathIndex)];
    if (sim::TDVector2::DistanceSquared(holder->Position(), node) <= DistanceSqr) {
        ++bt->sharePathIndex;
        if (bt->sharePathIndex == count) return TaskStatus::Success;
        node = bt->sharePath[static_cast<std::size_t>(bt->sharePathIndex)];
    }
    Move((node - holder->Position()).normalized());
    return TaskStatus::Running;
}

// ---------------------------------------------------------------- toward the target

IAiUnit* MoveToTargetBase::Target() const {
    // Any targetType other than 0 selects the followed unit. The lookup is repeated on each call,
    // so a change of target during the walk is noticed.
    return bt ? bt->world->Holder(targetType == 0 ? bt->targetIndex : bt->followTargetIndex) : nullptr;
}

void MoveToTargetBase::VisitFields(FieldVisitor& v) {
    MoveToBase::VisitFields(v);
    v.Int("targetType", targetType);
}

void MoveToTargetBase::SetPathAsync() {
    IAiUnit* target = Target();
    if (!IsAliveUnit(target)) {
        AnswerNow(std::nullopt);
        return;
    }
    const sim::TDVector2 start = holder->Position();
    // The two steps are separate so that a derived task can change where to go through
    // GetVaildEndPoint and how to search through FindPathAsync. The target's position is read once
    // per search; the path does not bend after a target that moves on.
    FindPathAsync(start, GetVaildEndPoint(start, target->Position()));
}

TaskStatus MoveToTargetBase::OnUpdate() {
    // A target that is gone leaves nothing to walk to: never move toward a stale position.
    if (bt && !IsAliveUnit(Target())) return TaskStatus::Failure;
    return MoveToBase::OnUpdate();
}

void MoveToTarget::OnAwake() {
    MoveToTargetBase::OnAwake();
    offset = sim::TDVector2(MilliFP(offsetX), MilliFP(offsetY));
    if (type == 1 && beginDegree != endDegree) PrepareDegreeRange(beginDegree, endDegree, beginRandomDegree, endRandomDegree);
}

void MoveToTarget::VisitFields(FieldVisitor& v) {
    MoveToTargetBase::VisitFields(v);
    v.Bool("isAbsoluteOffset", isAbsoluteOffset);
    v.Int("offsetX", offsetX);
    v.Int("offsetY", offsetY);
    v.Int("type", type);
    v.Int("beginDegree", beginDegree);
    v.Int("endDegree", endDegree);
}

// For type 0 the offset is a vector, by default turned along the line from start to target. From
// (0, 0) to a target at (0, 5) the heading is 90 degrees, so an offset of (-1, 0) becomes (0, -1)
// and the end is (0, 4), one unit short. For other types offsetX and offsetY are the smallest and
// largest distance of a random point around the target.
sim::TDVector2 MoveToTarget::GetVaildEndPoint(sim::TDVector2 start, sim::TDVector2 end) {
    if (type == 0) {
        if (offset == sim::TDVector2::zero) return end;
        if (isAbsoluteOffset) return end + offset;
        return end + sim::TDVector2::RotateByPoint(offset, sim::TDVector2::zero, HeadingDegrees(start, end));
    }
    const int distance = DrawDistance(*bt->context, offsetX, offsetY);
    const int tenths = DrawTenths(*bt->context, beginDegree, endDegree, beginRandomDegree, endRandomDegree);
    sim::FP degrees = sim::FP(tenths) * sim::FP::EN1;
    if (!isAbsoluteOffset) degrees = degrees + HeadingDegrees(start, end);
    return RingPoint(end, distance, degrees);
}

void MoveToTarget::FindPathAsync(sim::TDVector2 start, sim::TDVector2 end) {
    RequestUnlessNear(AiPathKind::AB, start, end, DontUsePathFinderRangeSqr);
}

void MoveToTargetRandomPath::FindPathAsync(sim::TDVector2 start, sim::TDVector2 end) {
    RequestUnlessNear(AiPathKind::ABRandom, start, end, DontUsePathFinderRangeSqr);
}

// Unlike its siblings it sends the request even when the target is close.
void MoveToTargetRandomPath2::FindPathAsync(sim::TDVector2 start, sim::TDVector2 end) { Request(AiPathKind::Random, start, end); }

void Escape::VisitFields(FieldVisitor& v) {
    MoveToTargetBase::VisitFields(v);
    v.Int("radius", radius);
}

// The radius goes into the request as the search length, unconverted.
void Escape::FindPathAsync(sim::TDVector2 start, sim::TDVector2 end) { Request(AiPathKind::Flee, start, end, radius); }

// ---------------------------------------------------------------- to a point

void MoveToTargetPosition::OnAwake() {
    MoveToBase::OnAwake();
    if (beginDegree != endDegree) PrepareDegreeRange(beginDegree, endDegree, beginRandomDegree, endRandomDegree);
}

void MoveToTargetPosition::VisitFields(FieldVisitor& v) {
    MoveToBase::VisitFields(v);
    v.Bool("isSetTartgetPosition", isSetTartgetPosition);
    v.Int("x", x);
    v.Int("y", y);
    v.Int("minRadius", minRadius);
    v.Int("maxRadius", maxRadius);
    v.Int("beginDegree", beginDegree);
    v.Int("endDegree", endDegree);
}

sim::TDVector2 MoveToTargetPosition::BasePoint() const {
    return isSetTartgetPosition ? sim::TDVector2(MilliFP(x), MilliFP(y)) : bt->targetPosition;
}

sim::TDVector2 MoveToTargetPosition::DrawDestination() {
    const int distance = DrawDistance(*bt->context, minRadius, maxRadius);
    const int tenths = DrawTenths(*bt->context, beginDegree, endDegree, beginRandomDegree, endRandomDegree);
    // Angles here are absolute, with 0 along the x axis. A fresh point is drawn for each search,
    // so a repeated search after a missed node may head somewhere else in the ring.
    targetPos = RingPoint(BasePoint(), distance, sim::FP(tenths) * sim::FP::EN1);
    return targetPos;
}

void MoveToTargetPosition::SetPathAsync() {
    const sim::TDVector2 end = DrawDestination();
    RequestUnlessNear(AiPathKind::AB, holder->Position(), end, kNearPointSqr);
}

void TDTransformMoveToTargetPosition::VisitFields(FieldVisitor& v) {
    MoveToTargetPosition::VisitFields(v);
    v.Bool("isDirectlyPathGrid", isDirectlyPathGrid);
}

void TDTransformMoveToTargetPosition::OnStart() {
    // A zero step marks the first start. The distance per tick is fixed then, for example speed 5
    // and ticks of 0.02 seconds give 0.1, and later changes of speed do not alter it.
    if (bt && holder && moveDeltaTime == sim::FP(0)) {
        moveDeltaTime = holder->Speed() * bt->tickTime;
        holder->MarkTransformNotStatic();
        withColliderTransform = holder->HolderType() == 1;
    }
    MoveToTargetPosition::OnStart();
}

void TDTransformMoveToTargetPosition::SetPathAsync() {
    if (!isDirectlyPathGrid) {
        MoveToTargetPosition::SetPathAsync();
        return;
    }
    // The direct mode makes a path of one node at the base point. The radius and degree settings
    // are ignored and no random number is drawn.
    targetPos = BasePoint();
    AnswerNow(std::vector<sim::TDVector2>{targetPos});
}

void TDTransformMoveToTargetPosition::Move(sim::TDVector2 direction) {
    // Shifts the transform by a full step per tick instead of handing a direction to the
    // character's own movement.
    holder->MoveTransform(direction * moveDeltaTime, withColliderTransform);
}

void BackToStartPointAction::SetPathAsync() { RequestUnlessNear(AiPathKind::AB, holder->Position(), bt->startPos, kNearPointSqr); }

TaskStatus BackToStartPointAction::OnUpdate() {
    const TaskStatus status = MoveToBase::OnUpdate();
    // The holder needs no test here, because the base returns Failure without one. The turn to 0
    // degrees also happens when the walk ended by running out of time.
    if (status == TaskStatus::Success) holder->RotateDirection1(sim::FP(0), false);
    return status;
}

// ---------------------------------------------------------------- wandering

void MoveAround::OnAwake() {
    MoveToBase::OnAwake();
    // Without a tree a tick of 1/50 second is assumed. A speed of 1500 then gives 1.5 * 0.02 =
    // 0.03 units per tick.
    moveDeltaTime = MilliFP(speed) * (bt ? bt->tickTime : sim::FP(1) / 50);
    if (autoSetMoveTargetMaxRadius != 0 && holder && bt) {
        const sim::TDVector2 centre = holder->Position();
        targetPosArray.clear();
        // The points surround the position held on waking and stay fixed for later runs. Each
        // starts to the right of the centre and is turned about it: centre (3, 3), radius 2000 and
        // angle 90 give (3, 5). Swapping the two draws would change the points that a given random
        // sequence produces.
        for (int i = 0; i < randomTargetNum; ++i) {
            const int angle = bt->context->Range(0, 361);
            const int radiusMilli = bt->context->Range(autoSetMoveTargetMinRadius, autoSetMoveTargetMaxRadius + 1);
            const sim::TDVector2 point = centre + sim::TDVector2(MilliFP(radiusMilli), sim::FP(0));
            targetPosArray.push_back(sim::TDVector2::RotateByPoint(point, centre, sim::FP(angle)));
        }
    }
}

void MoveAround::OnStart() {
    if (!bt || !holder) return;
    const std::vector<sim::TDVector2>& points = autoSetMoveTargetMaxRadius != 0 ? targetPosArray : bt->walkAroundPoints;
    const int n = static_cast<int>(points.size());
    if (n == 0) return;
    int k = 0;
    if (lastIndex < 0) {
        k = bt->context->Range(0, n);
    } else if (n > 1) {
        // Picks any point but the last one with equal chances, without drawing again. With 4
        // points and lastIndex 1, the draws 0, 1 and 2 stand for 0, 3 and 2.
        k = bt->context->Range(0, n - 1);
        if (k == lastIndex) k = n - 1;
    }
    lastIndex = k;
    targetPos = points[static_cast<std::size_t>(k)];
    beginMoveTime = bt->Now() + sim::FP::EN1;
    MoveToBase::OnStart();
}

TaskStatus MoveAround::OnUpdate() {
    // MaxValue in x stands for having no destination, so the task finishes instead of walking.
    if (targetPos.x == sim::FP::MaxValue) return TaskStatus::Success;
    return MoveToBase::OnUpdate();
}

void MoveAround::VisitFields(FieldVisitor& v) {
    MoveToBase::VisitFields(v);
    v.Int("speed", speed);
    v.Int("autoSetMoveTargetMinRadius", autoSetMoveTargetMinRadius);
    v.Int("autoSetMoveTargetMaxRadius", autoSetMoveTargetMaxRadius);
    v.Int("randomTargetNum", randomTargetNum);
}

void MoveAround::SetPathAsync() {
    if (targetPos.x == sim::FP::MaxValue) {
        AnswerNow(std::nullopt);
        return;
    }
    RequestUnlessNear(AiPathKind::ABRandom, holder->Position(), targetPos, kNearPointSqr);
}

void MoveAround::Move(sim::TDVector2 direction) {
    holder->Move(direction);
    // For the first tenth of a second only the direction is given; after that the position is also
    // advanced by the fixed step.
    if (bt->Now() >= beginMoveTime) holder->SetPosition(holder->Position() + direction * moveDeltaTime);
}

// ---------------------------------------------------------------- following

void FollowTarget::OnAwake() {
    AiTask::OnAwake();
    if (holder && holder->ColliderWidth() > sim::FP(2)) graphMask = 2;
    radiusFP = sim::FP(radius) * sim::FP::EN3;
    radiusFPSqr = radiusFP * radiusFP;
}

void FollowTarget::VisitFields(FieldVisitor& v) {
    v.Bool("isSync", isSync);
    v.Int("radius", radius);
}

void FollowTarget::Replan() {
    pathFinderNodeList.clear();
    IAiUnit* target = bt->world->Holder(bt->targetIndex);
    if (!IsAliveUnit(target)) return;  // nothing to follow: stand
    const sim::TDVector2 start = holder->Position();
    const sim::TDVector2 to = target->Position();
    // Stands still when the squared distance exceeds the squared radius by no more than the range
    // constant. The margin keeps the follower from asking for tiny paths at the edge of the
    // circle.
    if (sim::TDVector2::DistanceSquared(start, to) - DontUsePathFinderRangeSqr <= radiusFPSqr) return;
    const sim::FP length = sim::TDVector2::Distance(start, to);
    // Ends the path one radius short of the target: from (0, 0) to (10, 0) with a radius of 2 the
    // factor is 1 - 2/10, which gives (8, 0).
    const sim::TDVector2 end = start + (to - start) * (sim::FP(1) - radiusFP / length);
    isAsyncFinding = true;
    const AiPathRequest request{AiPathKind::AB, start, end, 0, graphMask, isSync, 0};
    bt->world->RequestPath(request, WhileAlive([this, start, end](const std::optional<std::vector<sim::TDVector2>>& nodes) {
                               isAsyncFinding = false;
                               if (nodes) {
                                   pathFinderNodeList.assign(nodes->begin(), nodes->end());
                               } else {
                                   pathFinderNodeList.clear();
                               }
                               // Skips a first node that is no nearer the end than the start was.
                               // The start is the one captured with the request, not where the
                               // character stands when the answer arrives.
                               if (!pathFinderNodeList.empty() &&
                                   sim::TDVector2::DistanceSquared(pathFinderNodeList.front(), end) >=
                                       sim::TDVector2::DistanceSquared(start, end)) {
                                   pathFinderNodeList.erase(pathFinderNodeList.begin());
                               }
                           }));
}

TaskStatus FollowTarget::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    const sim::FP now = bt->Now();
    // Replans at a fixed interval, since the target keeps moving. Clearing nextNodeTime makes the
    // first node of the new path take effect as soon as it is there, instead of after the leg of
    // the old path.
    if (nextRefreshPathTime <= now) {
        Replan();
        nextNodeTime = sim::FP();
        nextRefreshPathTime = now + RefreshPathDeltaTime;
    }
    if (isAsyncFinding) return TaskStatus::Running;
    if (nextNodeTime <= now) {
        if (!pathFinderNodeList.empty()) {
            const sim::TDVector2 v = pathFinderNodeList.front() - holder->Position();
            // Nodes are passed by time, not by arrival: 3 units at speed 2 keep this direction for
            // 1.5 seconds. With no node left the direction becomes zero and the follower stands
            // until the next plan. The task itself stays Running until something else ends it.
            nextNodeTime = now + v.magnitude() / holder->Speed();
            direction = v.normalized();
            pathFinderNodeList.erase(pathFinderNodeList.begin());
        } else {
            direction = sim::TDVector2::zero;
        }
    }
    holder->Move(direction);
    return TaskStatus::Running;
}

void FollowTarget::OnEnd() {
    // Makes the next run plan on its first tick instead of waiting out the old interval.
    nextRefreshPathTime = sim::FP();
    pathFinderNodeList.clear();
    nextNodeTime = sim::FP();
    direction = sim::TDVector2::zero;
}

TaskStatus FollowTargetRealTime::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    IAiUnit* target = bt->world->Holder(bt->targetIndex);
    // A missing target leaves the follower standing rather than heading for a stale point.
    direction = IsAliveUnit(target) ? (target->Position() - holder->Position()).normalized() : sim::TDVector2::zero;
    holder->Move(direction);
    return TaskStatus::Running;
}

// ---------------------------------------------------------------- pets

std::optional<sim::TDVector2> FindPetSlot(const IAiWorld& world, sim::TDVector2 ownerPos, sim::FP facingDegrees,
                                          sim::FP spacing) {
    // The preferred slot is right behind the owner: facing 0 gives 180 degrees, so the pet goes to
    // the owner's position minus spacing on x. A position whose area is 0 is rejected.
    const sim::FP angle = core::Utils::NormalDegree360(facingDegrees + sim::FP(180));
    auto candidate = [&](sim::FP degrees) {
        return ownerPos + sim::TDVector2::RotateByPoint(sim::TDVector2(sim::FP(1), sim::FP(0)), sim::TDVector2::zero, degrees) * spacing;
    };
    const sim::TDVector2 first = candidate(angle);
    if (world.GetPosArea(first) != 0) return first;
    // Rounds to the nearest multiple of DeltaDegree and tries upward from there. If the step were
    // 30, an angle of 100 would give k = 3 and the tries 90, 120, 150 and so on. The first
    // accepted position wins; after DeltaDegreeTime tries there is no slot.
    const sim::FP k = sim::FP::Floor(angle / sim::FP(PetMoveTo::DeltaDegree) + sim::FP::Half);
    for (int i = 0; i < PetMoveTo::DeltaDegreeTime; ++i) {
        const sim::TDVector2 p = candidate((k + sim::FP(i)) * sim::FP(PetMoveTo::DeltaDegree));
        if (world.GetPosArea(p) != 0) return p;
    }
    return std::nullopt;
}

IAiUnit* PetMoveTo::Owner() const { return bt ? bt->world->Holder(targetHolderIndex) : nullptr; }

void PetMoveTo::OnAwake() {
    MoveToBase::OnAwake();
    if (!bt || !holder) return;
    targetHolderIndex = bt->followTargetIndex;
    holder->SetUseFollowHolderIndexSpeed(true);
}

void PetMoveTo::OnStart() {
    IAiUnit* ownerUnit = Owner();
    if (!ownerUnit || !holder) return;
    if (!ownerUnit->petMoveToList) ownerUnit->petMoveToList.emplace();
    // The place in the owner's list sets the distance in SetPathAsync: the first pet stands one
    // PetLength away, the third three. Joining must therefore come before the base OnStart, which
    // already searches. The list holds bare pointers, so OnEnd has to take this task out again.
    petIndex = static_cast<int>(ownerUnit->petMoveToList->size());
    ownerUnit->petMoveToList->push_back(this);
    joinedOwner_ = ownerUnit;
    holder->SetPetOf(ownerUnit->Index());
    MoveToBase::OnStart();
}

void PetMoveTo::SetPathAsync() {
    IAiUnit* ownerUnit = Owner();
    std::optional<sim::TDVector2> slot;
    if (ownerUnit) {
        slot = FindPetSlot(*bt->world, ownerUnit->Position(), ownerUnit->FacingDegrees(), PetLength * sim::FP(petIndex + 1));
    } else {
        LogMissingOwner(*holder, targetHolderIndex);
    }
    if (!slot) {
        // Without an owner or a free slot the path is emptied and closed directly, so the pet has
        // nothing to walk along.
        endPos = sim::TDVector2(sim::FP::MaxValue, sim::FP::MaxValue);
        pathFinderNodeList.clear();
        AfterPathFind();
    } else {
        endPos = *slot;
        if (sim::TDVector2::DistanceSquared(holder->Position(), endPos) <= IgnoreDistanceSqr) {
            SetPathAsyncCallBack(std::vector<sim::TDVector2>{endPos});
            AfterPathFind();
        } else {
            Request(AiPathKind::AB, holder->Position(), endPos, 0, 1);
        }
    }
    if (ownerUnit) holder->RotateDirection1(ownerUnit->FacingDegrees(), false);
}

void PetMoveTo::SetPathAsyncCallBack(const std::optional<std::vector<sim::TDVector2>>& nodes) {
    isNeedLockRotate = false;
    holder->SetRotateState(-sim::FP::EN2);
    if (!nodes) return;  // no path: walk the old one again
    // Replaces rather than appends, because OnUpdate searches again without clearing the path
    // still being walked.
    pathFinderNodeList = *nodes;
    IAiUnit* ownerUnit = Owner();
    if (ownerUnit && isFarEnough && lastTargetHolderPos == ownerUnit->Position() && !pathFinderNodeList.empty()) {
        const sim::TDVector2 v = (ownerUnit->Position() - endPos).normalized();
        if (v != sim::TDVector2::zero) {
            // Approach from the ownerUnit's side and back into the slot.
            pathFinderNodeList.insert(pathFinderNodeList.end() - 1, endPos + v * sim::FP(2));
            isNeedLockRotate = true;
            isFarEnough = false;
        }
    }
    TrimFirstNode();
}

void PetMoveTo::SetTolerateTime() {
    // The base must run first: the time handed to SetRotateState on the last leg is what remains
    // until the deadline it computes.
    MoveToBase::SetTolerateTime();
    if (isNeedLockRotate && curPathFinderIndex == static_cast<int>(pathFinderNodeList.size()) - 1) {
        holder->SetRotateState(nextNodeTolerateTime - bt->Now());
    }
}

TaskStatus PetMoveTo::OnUpdate() {
    IAiUnit* ownerUnit = Owner();
    if (!ownerUnit || !holder) return TaskStatus::Failure;
    if (!isFarEnough && sim::TDVector2::DistanceSquared(ownerUnit->Position(), holder->Position()) >= FarEnoughSqr) {
        isFarEnough = true;
    }
    (void)MoveToBase::OnUpdate();
    if (!isAsyncFinding && ownerUnit->petMoveToList) {
        const auto& list = *ownerUnit->petMoveToList;
        // The place shrinks when a pet ahead leaves: if the first of three ends, the third goes
        // from index 2 to 1 and its slot from three lengths to two. A changed place or a moved
        // owner starts a new search.
        const int place = static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
        if (lastTargetHolderPos != ownerUnit->Position() || place != petIndex) {
            petIndex = place;
            SetPathAsync();  // the running path stays in use until the answer replaces it
        }
    }
    if (curPathFinderIndex >= static_cast<int>(pathFinderNodeList.size())) holder->SetMoveRotationZ(ownerUnit->MoveRotationZ());
    // Stored after the comparison above, which would otherwise find no movement. The path callback
    // also reads it to tell whether the owner is standing still.
    lastTargetHolderPos = ownerUnit->Position();
    return TaskStatus::Running;
}

void PetMoveTo::OnEnd() {
    MoveToBase::OnEnd();
    if (!holder) return;
    holder->SetUseFollowHolderIndexSpeed(false);
    // Leaves the list of the owner it joined, even if the index now leads to another unit. A task
    // that joined none falls back to the lookup, and if it is not in that list either the error is
    // logged.
    IAiUnit* ownerUnit = joinedOwner_ ? joinedOwner_ : Owner();
    joinedOwner_ = nullptr;
    if (!ownerUnit) return;
    bool removed = false;
    if (ownerUnit->petMoveToList) {
        auto& list = *ownerUnit->petMoveToList;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            list.erase(it);
            removed = true;
        }
    }
    if (!removed) {
        engine::Logger::Error(holder->Name() + " " + holder->RowId() + " targetHolder:" + ownerUnit->Name() + " " + ownerUnit->RowId() +
                              " PetMoveTo没有正确移除");
    }
}

void PetMoveTo2::OnAwake() {
    AiTask::OnAwake();
    if (bt) targetHolderIndex = bt->followTargetIndex;
}

TaskStatus PetMoveTo2::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    IAiUnit* ownerUnit = bt->world->Holder(targetHolderIndex);
    if (!ownerUnit) {
        LogMissingOwner(*holder, targetHolderIndex);
        return TaskStatus::Running;
    }
    const std::optional<sim::TDVector2> slot = FindPetSlot(*bt->world, ownerUnit->Position(), ownerUnit->MoveRotationZ(), PetLength);
    if (!slot) return TaskStatus::Running;
    const sim::TDVector2 p = holder->Position();
    const sim::FP t = bt->tickTime * sim::FP(DeltaTimeFactor);
    // Covers a share t * (2 - t) of the remaining gap: t = 0.2 gives 0.36, so the pet starts fast
    // and slows as it closes in. The position is set directly, without a path.
    holder->SetPosition(p + (*slot - p) * (t * (sim::FP(2) - t)));
    return TaskStatus::Running;
}

// ---------------------------------------------------------------- facing

void RotateToTarget::OnAwake() {
    AiTask::OnAwake();
    // The turn allowed per step: a rotateSpeed of 90000 gives 90 * 0.1 = 9 degrees. Steps are
    // RotateDeltaTime apart, as nextRotateTime below ensures.
    rotationPerTick = MilliFP(rotateSpeed) * sim::FP::EN1;
}

void RotateToTarget::VisitFields(FieldVisitor& v) {
    v.Bool("isNeedTarget", isNeedTarget);
    v.Bool("isRotateImmediately", isRotateImmediately);
    v.Int("rotateSpeed", rotateSpeed);
    v.Bool("runOneTime", runOneTime);
    v.Bool("rotateTarget", rotateTarget);
}

TaskStatus RotateToTarget::OnUpdate() {
    if (!bt || !holder) return TaskStatus::Failure;
    const sim::FP now = bt->Now();
    if (holder->HasPhysicsController() && now >= nextRotateTime) {
        if (isNeedTarget) {
            IAiUnit* target = bt->world->Holder(bt->targetIndex);
            if (target) {
                sim::TDVector2 origin = holder->Position();
                (void)holder->WeaponPosition(origin);  // keeps the holder's own position without a weapon
                const sim::FP desired = HeadingDegrees(origin, target->Position());
                sim::FP angle = desired;
                if (!isRotateImmediately) {
                    const sim::FP current = holder->FacingDegrees();
                    const sim::FP diff = desired - current;
                    // Turns by at most one step and lands exactly on the goal once it is within
                    // reach: from 10 toward 50 with a step of 9 gives 19, while from 45 it gives
                    // 50.
                    if (sim::FP::Abs(diff) > rotationPerTick) angle = current + (diff > sim::FP(0) ? rotationPerTick : -rotationPerTick);
                }
                holder->RotateDirection1(angle, rotateTarget);
            }
        } else {
            // When no target is needed the character faces the way it is moving.
            holder->RotateDirection1(holder->MoveRotationZ(), false);
        }
        nextRotateTime = now + RotateDeltaTime;
    }
    // With runOneTime the task succeeds after a single update, even if the turn is unfinished or
    // was not yet due.
    return runOneTime ? TaskStatus::Success : TaskStatus::Running;
}

}  // namespace battle::ai
