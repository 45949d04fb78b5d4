/*
 * Drives the AI move tasks through a headless scene and checks what each one asks of the path
 * finder, when the unit moves and how the task ends. A test builds a small JSON tree, hands it to
 * a unit through GiveIn or Give, ticks the scene and reads the popped tasks, the recorded path
 * requests and the unit's position. Trees start while they are being handed over, so targets and
 * owners have to be known by then, and the first path request can exist before the first tick.
 * Positions are fixed point, so many expected values repeat the task's own arithmetic in order to
 * match exactly. The last test swaps the scripted path answers for the process-wide job path
 * finder and compares two runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/ai/AiSceneTestSupport.h"
#include "battle/ai/HeadlessAiScene.h"
#include "battle/ai/TreeTestSupport.h"
#include "battle/ai/tasks/MoveTasks.h"
#include "core/utils/UtilsMath.h"

using namespace aitest;
using battle::ai::AiPathKind;
using battle::ai::AiPathRequest;
using battle::ai::HeadlessAiScene;
using battle::ai::HeadlessAiUnit;
using sim::FP;
using sim::TDVector2;

namespace {

constexpr int kPlayerCamp = 8;
constexpr int kEnemyCamp = 10;
using Log = std::vector<std::string>;
using Nodes = std::optional<std::vector<TDVector2>>;

// Whole units; tree parameters such as Int32x are in thousandths instead, so 5000 there is At(5,
// 0) here.
TDVector2 At(int x, int y) { return TDVector2(FP(x), FP(y)); }
FP Milli(int v) { return core::Utils::ToMilliFP(v); }

// A controller whose tree knows its target and followed holder when it starts (tasks start when
// the tree is enabled).
battle::ai::BaseAIController& GiveIn(HeadlessAiScene& s, HeadlessAiUnit& unit, const std::string& root, int target = 0,
                                     int follow = 0) {
    // The asset path is built from the unit's name, so units sharing a scene need different names:
    // "mover" gives Assets.Resources.AITree.Test.mover.asset.
    const std::string path = "Assets.Resources.AITree.Test." + unit.name + ".asset";
    s.AddTreeAsset(path, TreeAsset::FromJson(path, "{\"RootTask\":" + root + "}"));
    auto c = std::make_unique<battle::ai::BaseAIController>(unit, s, s, s.context, s.manager);
    // Both indices go in before AdoptController, because adopting starts the tree and a move task
    // may send its request right there. Set afterwards, they would come too late for that first
    // request.
    c->behaviorTree.targetIndex = target;
    c->behaviorTree.followTargetIndex = follow;
    return s.AdoptController(unit, std::move(c), path);
}

class MoveTasksTest : public AiSceneTest {
protected:
    // Ticks until something pops; the ticks taken.
    int RunUntilLog(Log& log, int limit = 400) {
        // The log is cleared first, or entries left from an earlier run would end the loop after 0
        // ticks. If nothing pops, the result equals the limit and the log stays empty, so callers
        // check the log as well as the count.
        int ticks = 0;
        log.clear();
        while (log.empty() && ticks < limit) {
            log = Tick();
            ++ticks;
        }
        return ticks;
    }
};

// The destination of each target-relative variant, as its request carries it.
TEST_F(MoveTasksTest, TargetRelativeDestinationsAndRequestKinds) {
    // One row per task variant. The expected end is a function rather than a value because the
    // drawn ring has to replay the scene's random draws.
    struct Case {
        const char* name;
        std::string task;
        AiPathKind kind;
        // Expected end from the mover at (0, 0) toward the target at (4, 0); draws mirrored.
        std::function<TDVector2(StreamTreeContext&)> end;
        // Stays 0 for every row but the escape, whose radius of 6000 reaches the request as it is,
        // not converted to units.
        int searchLength = 0;
    };
    const std::vector<Case> cases{
        {"plain", T("MoveToTarget", "m"), AiPathKind::AB, [](StreamTreeContext&) { return At(4, 0); }},
        {"offset along the heading", T("MoveToTarget", "m", "\"Int32offsetX\":-1000,\"Int32offsetY\":1000"),
         AiPathKind::AB, [](StreamTreeContext&) {
             // The heading from (0, 0) to (4, 0) is 0 degrees, so the offset (-1, 1) lands at
             // about (3, 1). It still goes through the rotation so that any rounding matches the
             // task's result.
             return At(4, 0) + TDVector2::RotateByPoint(TDVector2(Milli(-1000), Milli(1000)), TDVector2::zero, FP(0));
         }},
        {"absolute offset",
         T("MoveToTarget", "m", "\"BooleanisAbsoluteOffset\":true,\"Int32offsetX\":0,\"Int32offsetY\":-2000"),
         AiPathKind::AB, [](StreamTreeContext&) { return At(4, 0) + TDVector2(FP(0), Milli(-2000)); }},
        {"type 1 fixed ring",
         T("MoveToTarget", "m", "\"Int32type\":1,\"Int32offsetX\":2000,\"Int32offsetY\":2000,\"Int32beginDegree\":900,"
                                "\"Int32endDegree\":900,\"BooleanisAbsoluteOffset\":true"),
         AiPathKind::AB, [](StreamTreeContext&) {
             // Equal bounds shrink the ring to one point: distance 2 at 900 tenths, which is 90
             // degrees, so the end is about (4, 2) and no draw has to be mirrored.
             return At(4, 0) + TDVector2::RotateByPoint(TDVector2(Milli(2000), FP(0)), TDVector2::zero, FP(900) * FP::EN1);
         }},
        {"type 1 drawn ring across 0",
         T("MoveToTarget", "m", "\"Int32type\":1,\"Int32offsetX\":1000,\"Int32offsetY\":3000,\"Int32beginDegree\":3000,"
                                "\"Int32endDegree\":600"),
         AiPathKind::AB, [](StreamTreeContext& mirror) {
             // Both draws come from one stream, so swapping these two lines would give other
             // numbers. The offsets serve as the nearest and farthest distance here, in
             // thousandths.
             const int distance = mirror.Range(1000, 3001);  // distance first
             // The begin angle 3000 is larger than the end angle 600, so a full turn of 3600 is
             // taken off it, giving -600. A draw of -450, for example, means -45 degrees, the same
             // direction as 315.
             const int tenths = mirror.Range(-600, 601);      // 300 degrees to 60 runs across 0
             const FP degrees = FP(tenths) * FP::EN1 + FP(0);  // heading 0 added
             return At(4, 0) + TDVector2::RotateByPoint(TDVector2(Milli(distance), FP(0)), TDVector2::zero, degrees);
         }},
        {"randomised path", T("MoveToTargetRandomPath", "m"), AiPathKind::ABRandom,
         [](StreamTreeContext&) { return At(4, 0); }},
        {"random path", T("MoveToTargetRandomPath2", "m"), AiPathKind::Random, [](StreamTreeContext&) { return At(4, 0); }},
        {"escape", T("Escape", "m", "\"Int32radius\":6000"), AiPathKind::Flee, [](StreamTreeContext&) { return At(4, 0); },
         6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each row keeps the request list and the random stream from carrying
        // over between variants.
        HeadlessAiScene s(7);
        auto& target = s.AddUnit("target", At(4, 0), kPlayerCamp);
        auto& mover = s.AddUnit("mover", At(0, 0), kEnemyCamp);
        GiveIn(s, mover, c.task, target.index);
        // No tick has run yet: the request was made while GiveIn started the tree.
        ASSERT_EQ(s.pathRequests.size(), 1u);
        // Takes the same seed as the scene and has drawn nothing yet, so its first draws equal the
        // task's. Any draw the tree made before the task's own would put the two out of step.
        StreamTreeContext mirror(7);
        const AiPathRequest& r = s.pathRequests[0];
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.start, At(0, 0));
        EXPECT_EQ(r.end, c.end(mirror));
        EXPECT_EQ(r.searchLength, c.searchLength);
        EXPECT_FALSE(r.isSync);
    }
}

TEST_F(MoveTasksTest, PathIsAnsweredOnTheNextTickAndAnImmediateRequestMovesAtOnce) {
    // The same tree runs twice, first with an ordinary request, then with an immediate one, and
    // the positions should differ by exactly one tick of walking.
    for (const bool sync : {false, true}) {
        SCOPED_TRACE(sync);
        HeadlessAiScene s(7);
        auto& target = s.AddUnit("target", At(4, 0), kPlayerCamp);
        auto& mover = s.AddUnit("mover", At(0, 0), kEnemyCamp);
        // The move starts in the second tick, after the wait.
        GiveIn(s, mover,
               T(RT("Sequence"), "seq", "",
                 T(RT("Wait"), "wait", "\"Int32waitTime\":10") + "," +
                     T("MoveToTarget", "m", sync ? "\"BooleanisSync\":true" : "")),
               target.index);
        s.Tick();
        s.Tick();
        // 3 units per second for 0.02 s.
        const FP speed = FP(3) * s.tickTime;
        // 3 * 0.02 = 0.06 units. The heading is normalised as the move does it, because the
        // fixed-point result need not be exactly 1.
        const FP step = At(4, 0).normalized().x * speed;
        // The request goes out in the second tick. An ordinary one has no answer yet, so the mover
        // stands still; the immediate one is answered within the tick and already gives a step.
        EXPECT_EQ(mover.pos.x, sync ? step : FP(0));
        s.Tick();
        // The second step is normalised from the shorter remaining way, 4 - 0.06 = 3.94, since its
        // rounding may differ from the first. After three ticks the immediate mover is at about
        // 0.12 and the other at about 0.06.
        const FP second = (At(4, 0) - TDVector2(step, FP(0))).normalized().x * speed;
        EXPECT_EQ(mover.pos.x, sync ? step + second : step);
    }
}

TEST_F(MoveTasksTest, NearDestinationEndsWithoutASearch) {
    // The squared distance from the mover is 0.0625 + 0.0625 = 0.125, within the 0.25 that other
    // tests here accept as arrived.
    auto& target = scene.AddUnit("target", TDVector2(FP::Quarter, FP::Quarter), kPlayerCamp);
    auto& mover = scene.AddUnit("mover", At(0, 0), kEnemyCamp);
    GiveIn(scene, mover, T(RT("Sequence"), "seq", "", T("MoveToTarget", "m") + "," + T("MoveToTargetRandomPath2", "r")),
           target.index);
    // Only the first task pops. The sequence reaches the second in the same tick, and that one is
    // left waiting for its path.
    EXPECT_EQ(Tick(), (Log{"m:Success"}));
    // The random path searches even so.
    ASSERT_EQ(scene.pathRequests.size(), 1u);
    // The one recorded request is of the random kind, so it belongs to the second task and the
    // first asked for nothing.
    EXPECT_EQ(scene.pathRequests[0].kind, AiPathKind::Random);
    EXPECT_EQ(mover.pos, At(0, 0));
}

// A missed deadline on an earlier node asks again; an empty answer to that ends the move.
TEST_F(MoveTasksTest, MissedDeadlineRepathsAndAnEmptyRepathEnds) {
    auto& mover = scene.AddUnit("mover", At(0, 0), kEnemyCamp);
    mover.speed = FP(0);  // stuck: every deadline is missed at once
    int answered = 0;
    scene.pathAnswerer = [&](const AiPathRequest& r) -> Nodes {
        ++answered;
        // The first answer has nodes between start and end, so the move is not yet on its last
        // node when the deadline passes. That is what makes it ask again; the next test covers the
        // last node.
        if (answered == 1) return std::vector<TDVector2>{r.start, At(1, 0), At(2, 0), r.end};
        return std::nullopt;
    };
    Give(mover, T("MoveToTargetPosition", "go", "\"BooleanisSetTartgetPosition\":true,\"Int32x\":5000"));
    auto* task = FindTask<battle::ai::MoveToTargetPosition>(scene.manager, *mover.tree, "go");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(scene.pathRequests.size(), 1u);  // asked when the tree started
    // Nothing pops: the missed deadline keeps the task running while it asks for a new path.
    EXPECT_EQ(Tick(), Log{});
    for (auto& r : scene.pathRequests) std::printf("REQ %s %s\n", r.start.ToString().c_str(), r.end.ToString().c_str());  // answered; the deadline (now + -1 + 1) is missed: asked again
    EXPECT_EQ(scene.pathRequests.size(), 2u);
    // Both flags stay set while the second request is outstanding, which sets it apart from the
    // first search.
    EXPECT_TRUE(task->isFindPathAgain);
    EXPECT_TRUE(task->isAsyncFinding);
    // A move that gives up this way reports Success, not Failure, although the mover has not left
    // (0, 0). A tree cannot read Success as arrival.
    EXPECT_EQ(Tick(), (Log{"go:Success"}));  // the empty answer leaves a passed deadline
    EXPECT_EQ(scene.pathRequests.size(), 3u);  // the restarted tree asks anew
}

TEST_F(MoveTasksTest, MissedDeadlineOnTheLastNodeEndsWithoutASearch) {
    // The same stuck mover as before, but without a pathAnswerer, so the scene gives its own
    // two-node answer and no node is left before the last one.
    auto& mover = scene.AddUnit("mover", At(0, 0), kEnemyCamp);
    mover.speed = FP(0);
    Give(mover, T("MoveToTargetPosition", "go", "\"BooleanisSetTartgetPosition\":true,\"Int32x\":5000"));
    EXPECT_EQ(Tick(), (Log{"go:Success"}));  // [start, end] trimmed to [end]: the last node
    EXPECT_EQ(scene.pathRequests.size(), 2u);  // no re-path: the second is the restarted tree's
}

TEST_F(MoveTasksTest, SharedPathServesTheTreesMoveTasksForThreeSeconds) {
    auto& target = scene.AddUnit("target", At(20, 0), kPlayerCamp);
    auto& mover = scene.AddUnit("mover", At(0, 0), kEnemyCamp);
    // The short nodes at 1, 2 and 3 let the first task pass one of them before it is stopped, so
    // the shared index has something to show.
    scene.pathAnswerer = [](const AiPathRequest& r) -> Nodes {
        return std::vector<TDVector2>{r.start, At(1, 0), At(2, 0), At(3, 0), r.end};
    };
    // The first walks until its wait runs out (about 1.1 units); the second takes over.
    auto& ai = GiveIn(scene, mover,
                      T(RT("Sequence"), "seq", "",
                        T(RT("ParallelSelector"), "par", "",
                          T("MoveToTarget", "first", "\"BooleansharePath\":true") + "," +
                              T(RT("Wait"), "wait", "\"Int32waitTime\":400")) +
                            "," + T("MoveToTarget", "second", "\"BooleansharePath\":true")),
                      target.index);
    Log log;
    RunUntilLog(log);
    // The wait finishes the parallel selector, which stops the move still running beside it; the
    // stopped task is logged as Failure.
    EXPECT_EQ(log, (Log{"wait:Success", "par:Success", "first:Failure"}));
    EXPECT_EQ(scene.pathRequests.size(), 1u);
    EXPECT_EQ(ai.behaviorTree.sharePath.size(), 4u);  // start trimmed
    // With the start trimmed, the nodes are (1, 0), (2, 0), (3, 0) and (20, 0). After about 1.1
    // units the first is behind the mover, so index 1 points at (2, 0), and the second task goes
    // on from there.
    EXPECT_EQ(ai.behaviorTree.sharePathIndex, 1);
    Tick();
    EXPECT_EQ(scene.pathRequests.size(), 1u);  // the second reuses it
    // The shared path is valid until 3 s after its answer at tick 1 (t = 3.02): tick 151.
    const int ticks = RunUntilLog(log, 400);
    // Success again without arrival: 3 seconds at 3 units per second cover about 9 of the 20
    // units. The move ends because the shared path has run out of time.
    EXPECT_EQ(log, (Log{"second:Success", "seq:Success"}));
    // The 21 stands for the 20 ticks of the 400 ms wait plus the single Tick above, which leaves
    // 130 for this run.
    EXPECT_EQ(21 + ticks, 151);
}

TEST_F(MoveTasksTest, AnAnswerToAnEndedTaskStillLandsInRequestOrder) {
    auto& mover = scene.AddUnit("mover", At(0, 0), kEnemyCamp);
    int answered = 0;
    scene.pathAnswerer = [&](const AiPathRequest&) -> Nodes {
        ++answered;
        // The y coordinate carries the answer's number, 1 or 2, so the list shows which answer
        // each node came from.
        return std::vector<TDVector2>{At(0, answered), At(5, answered)};
    };
    Give(mover, T("MoveToTargetPosition", "go", "\"BooleanisSetTartgetPosition\":true,\"Int32x\":5000"));
    auto* go = FindTask<battle::ai::MoveToTargetPosition>(scene.manager, *mover.tree, "go");
    ASSERT_NE(go, nullptr);
    // The task is ended and restarted by hand, without a tick between, so that two requests are
    // outstanding when the next tick answers them.
    go->OnEnd();
    go->OnStart();  // asks again while the first request is outstanding
    Tick();
    EXPECT_EQ(answered, 2);
    // Both answers appended to the current list, in order.
    ASSERT_EQ(go->pathFinderNodeList.size(), 4u);
    // Index 0 opens the first answer and index 2 the second. The answer to the ended run is not
    // dropped, so the list holds the nodes of both.
    EXPECT_EQ(go->pathFinderNodeList[0], At(0, 1));
    EXPECT_EQ(go->pathFinderNodeList[2], At(0, 2));
}

// A new task's first path goes into the list a destroyed task left: the list holds exactly the
// answer's nodes, none of the old task's.
TEST_F(MoveTasksTest, ANewTasksPathInADestroyedTasksListIsExactlyItsAnswer) {
    {
        // The inner block destroys this task before the tree creates the new one, so its list is
        // free to be taken over.
        auto old = std::make_unique<battle::ai::MoveToTargetPosition>();
        // Nine nodes against the answer's two, all at x = 9, a value the answer does not contain:
        // any leftover would show in both length and content.
        for (int i = 0; i < 9; ++i) old->pathFinderNodeList.push_back(At(9, i));
    }
    auto& mover = scene.AddUnit("mover", At(0, 0), kEnemyCamp);
    scene.pathAnswerer = [&](const AiPathRequest&) -> Nodes { return std::vector<TDVector2>{At(0, 1), At(5, 1)}; };
    Give(mover, T("MoveToTargetPosition", "go", "\"BooleanisSetTartgetPosition\":true,\"Int32x\":5000"));
    auto* go = FindTask<battle::ai::MoveToTargetPosition>(scene.manager, *mover.tree, "go");
    ASSERT_NE(go, nullptr);
    Tick();
    EXPECT_EQ(go->pathFinderNodeList, (std::vector<TDVector2>{At(0, 1), At(5, 1)}));
}

TEST_F(MoveTasksTest, TransformMoveHeadsStraightForThePointWhenDirect) {
    auto& mover = scene.AddUnit("mover", At(0, 0), kEnemyCamp);
    mover.holderType = 1;
    // The ring radii and angles are filled in on purpose: with BooleanisDirectlyPathGrid set they
    // must have no effect on the destination.
    Give(mover, T("TDTransformMoveToTargetPosition", "go",
                  "\"BooleanisSetTartgetPosition\":true,\"Int32x\":3000,\"Int32y\":0,\"Int32minRadius\":500,\"Int32maxRadius\":"
                  "900,\"Int32beginDegree\":0,\"Int32endDegree\":900,\"BooleanisDirectlyPathGrid\":true"));
    Tick();
    EXPECT_TRUE(scene.pathRequests.empty());  // the exact point, no ring, no search
    EXPECT_FALSE(mover.transformStatic);
    // One full step of 0.06 units falls in the first tick, since there is no path answer to wait
    // for.
    const TDVector2 step = At(3, 0).normalized() * (FP(3) * scene.tickTime);
    EXPECT_EQ(mover.pos, step);
    // The collider offset has to move by the same step as the position, or the two would drift
    // apart.
    EXPECT_EQ(mover.colliderOffsetMoves, step);
    EXPECT_EQ(mover.moveDirection, TDVector2::zero);  // past the physics controller
    Log log;
    RunUntilLog(log);
    EXPECT_EQ(log, (Log{"go:Success"}));
    EXPECT_LE(TDVector2::DistanceSquared(mover.pos, At(3, 0)), FP::Quarter);
}

TEST_F(MoveTasksTest, BackToStartFacesAngleZeroOnArrival) {
    auto& mover = scene.AddUnit("mover", At(2, 0), kEnemyCamp);
    auto& ai = Give(mover, T("BackToStartPointAction", "back"));
    // Set after the tree has started, so the first run still ends at the old start, (2, 0). Only
    // the restarted tree picks up (0, 0) and has a way to walk.
    ai.behaviorTree.startPos = At(0, 0);
    Log log;
    EXPECT_EQ(Tick(), (Log{"back:Success"}));  // started at the old start: no search
    // Turned away from 0 so that the final check means something. The walk from (2, 0) to (0, 0)
    // heads at 180 degrees, so 0 cannot be left over from walking either.
    mover.facing = FP(90);
    RunUntilLog(log);  // the restarted tree walks back
    EXPECT_EQ(log, (Log{"back:Success"}));
    EXPECT_EQ(mover.facing, FP(0));
    EXPECT_LE(TDVector2::DistanceSquared(mover.pos, At(0, 0)), FP::Quarter);
}

TEST(PetSlotTest, SlotsBehindTheOwnerAndTheCompassOrderAroundBlocks) {
    struct Case {
        const char* name;
        int facingTenths;
        int queue;  // pet index
        std::vector<std::pair<int, int>> blocked;
        FP expectedDegrees;  // direction of the slot from the owner
    };
    // Behind is the facing plus 180 degrees. Facing 20 degrees points the slot at 200, about
    // (-1.88, -0.68), in the blocked cell (-2, -1); of the eight compass directions 180 is 20 away
    // and 225 is 25 away, so 180 is tried first. Facing 22.5 points at 202.5, halfway between the
    // two, and the tie goes to 225.
    const std::vector<Case> cases{
        {"facing up: pet 0 below", 900, 0, {}, FP(270)},
        {"facing up: pet 1 below", 900, 1, {}, FP(270)},
        {"blocked at 200: 180 first", 200, 0, {{-2, -1}}, FP(180)},
        {"blocked at 202.5: 225 first", 225, 0, {{-2, -1}}, FP(225)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessAiScene s(1);
        for (auto cell : c.blocked) s.blockedCells.insert(cell);
        const FP facing = FP(c.facingTenths) * FP::EN1;
        // Each place in the queue adds one PetLength, so pet 0 stands one length behind the owner
        // and pet 1 two lengths.
        const FP spacing = battle::ai::PetMoveTo::PetLength * FP(c.queue + 1);
        const auto slot = battle::ai::FindPetSlot(s, At(0, 0), facing, spacing);
        ASSERT_TRUE(slot.has_value());
        const TDVector2 expected =
            TDVector2::RotateByPoint(TDVector2(FP(1), FP(0)), TDVector2::zero, c.expectedDegrees) * spacing;
        EXPECT_EQ(*slot, expected);
    }
    HeadlessAiScene walled(1);
    // Blocks each cell around the owner except its own, (0, 0). From (0.5, 0.5) a slot 2 units
    // away lies between -1.5 and 2.5 on both axes, so every direction ends in a blocked cell and
    // no slot is returned.
    for (int x = -3; x <= 2; ++x) {
        for (int y = -3; y <= 2; ++y) {
            if (x != 0 || y != 0) walled.blockedCells.insert({x, y});
        }
    }
    EXPECT_FALSE(battle::ai::FindPetSlot(walled, TDVector2(FP::Half, FP::Half), FP(0), FP(2)).has_value());
}

TEST_F(MoveTasksTest, PetsQueueBehindTheOwnerAndMoveUpWhenOneLeaves) {
    auto& owner = scene.AddUnit("owner", At(0, 0), kPlayerCamp);
    owner.facing = FP(90);
    auto& pet1 = scene.AddUnit("pet1", At(3, 0), kPlayerCamp);
    auto& pet2 = scene.AddUnit("pet2", At(-3, 0), kPlayerCamp);
    // The gates keep pointers to these two flags, so they must outlive the last Tick of the test.
    bool keep1 = true;
    bool keep2 = true;
    auto give = [&](HeadlessAiUnit& pet, bool& keep) {
        // With the Self abort the sequence rechecks its gate while PetMoveTo runs, so clearing the
        // flag stops that task in the middle of following.
        GiveIn(scene, pet,
               T(RT("Sequence"), "seq", "\"AbortTypeabortType\":\"Self\"",
                 T("FlagConditional", "gate") + "," + T("PetMoveTo", "pet")),
               0, owner.index);
        FindTask<FlagConditional>(scene.manager, *pet.tree, "gate")->flag = &keep;
    };
    // The order of these two calls decides the queue: pet1 gets the place at (0, -2) and pet2 the
    // one at (0, -4), behind an owner facing up.
    give(pet1, keep1);
    give(pet2, keep2);
    for (int i = 0; i < 200; ++i) Tick();
    ASSERT_TRUE(owner.petMoveToList.has_value());
    ASSERT_EQ(owner.petMoveToList->size(), 2u);
    EXPECT_TRUE(pet1.isPet);
    EXPECT_EQ(pet1.petOwner, owner.index);
    EXPECT_LE(TDVector2::DistanceSquared(pet1.pos, At(0, -2)), FP::Quarter);
    EXPECT_LE(TDVector2::DistanceSquared(pet2.pos, At(0, -4)), FP::Quarter);
    // Stopping pet1's task must take it off the owner's list and clear its follow speed. Pet2 then
    // becomes first and moves up from (0, -4) to (0, -2).
    keep1 = false;
    for (int i = 0; i < 200; ++i) Tick();
    ASSERT_EQ(owner.petMoveToList->size(), 1u);
    EXPECT_FALSE(pet1.useFollowSpeed);
    EXPECT_TRUE(pet2.useFollowSpeed);
    EXPECT_LE(TDVector2::DistanceSquared(pet2.pos, At(0, -2)), FP::Quarter);
}

TEST_F(MoveTasksTest, PetMoveToFailsWithoutItsOwner) {
    auto& pet = scene.AddUnit("pet", At(0, 0), kPlayerCamp);
    // The scene holds a single unit and the test relies on index 9 naming none, so the owner
    // lookup finds nothing and the task fails in the first tick.
    GiveIn(scene, pet, T("PetMoveTo", "pet"), 0, 9);
    EXPECT_EQ(Tick(), (Log{"pet:Failure"}));
}

TEST_F(MoveTasksTest, PetMoveTo2EasesIntoTheSlotBehindTheMovement) {
    scene.tickTime = FP(5) / 100;
    auto& owner = scene.AddUnit("owner", At(0, 0), kPlayerCamp);
    // This task takes its direction from the owner's moveRotationZ; the owner's facing is not set
    // here.
    owner.moveRotationZ = FP(0);  // moving right: slot at (-2, 0)
    auto& pet = scene.AddUnit("pet", At(-6, 0), kPlayerCamp);
    GiveIn(scene, pet, T("PetMoveTo2", "pet"), 0, owner.index);
    Tick();
    // t = 0.25: 0.4375 of the remaining 4 units.
    const FP t = scene.tickTime * FP(5);
    // 0.05 * 5 = 0.25 and 0.25 * 1.75 = 0.4375, so the pet covers 1.75 of the 4 units between -6
    // and -2 and stands at -4.25 after one tick.
    EXPECT_EQ(pet.pos.x, FP(-6) + FP(4) * (t * (FP(2) - t)));
}

}  // namespace

#include "platform/engine/JobPool.h"
#include "sim/math/TDRandom.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/JobPathFindManager.h"
#include "sim/pathfinding/PathTestGrid.h"

namespace {

// A minimal host that reports asynchronous updates, so the job path finder runs in that mode
// without a real lockstep behind it.
class AsyncLockstep final : public sim::IPathFindHost {
public:
    [[nodiscard]] bool IsAsyncUpdate() const override { return true; }
};

// One peer on the lockstep's job path finder: a chaser walks around a wall to its target and a
// wanderer takes randomised paths. The finder is process-wide, so the peers run one after the
// other over the same inputs.
std::vector<std::int64_t> RunJobPathPeer(int seed) {
    // The wall fills column 5 in rows 1 to 5, leaving only rows 0 and 6 open, so the way from
    // column 1 to column 10 has to go round one of its ends.
    const sim::test::AsciiGrid grid = sim::test::MakeGrid({
        "............",
        ".....#......",
        ".....#......",
        ".....#......",
        ".....#......",
        ".....#......",
        "............",
    });
    // The process-wide finder is given pointers to this host and pool, so both must live until
    // they are detached at the end of the function.
    AsyncLockstep host;
    engine::JobPool pool{2};
    sim::JobPathFindManager::SetHost(&host);
    sim::JobPathFindManager::SetJobPool(&pool);
    // The random source is shared by the whole process too. Seeding it before Init at the start of
    // each run gives the second peer the same draws as the first.
    sim::TDRandom::RandomSeed = seed;
    sim::TDRandom::Init();
    std::vector<std::int64_t> trace;
    {
        sim::AstarFindNode finder(grid.authored);
        sim::AstarPath core(grid.authored);
        HeadlessAiScene s(seed);
        s.useJobPathFinder = true;
        auto& target = s.AddUnit("target", sim::test::Centre({10, 3}), kPlayerCamp);
        auto& chaser = s.AddUnit("chaser", sim::test::Centre({1, 3}), kEnemyCamp);
        auto& wanderer = s.AddUnit("wanderer", sim::test::Centre({8, 5}), kEnemyCamp);
        GiveIn(s, chaser, T("MoveToTarget", "chase"), target.index);
        GiveIn(s, wanderer, T("MoveToTargetRandomPath", "wander"), target.index);
        bool roundTheWall = false;
        for (int i = 0; i < 300; ++i) {
            s.Tick();
            for (const auto* u : {&chaser, &wanderer}) {
                // Raw fixed-point values make the comparison exact to the last bit. With two units
                // and two axes, 300 ticks give 1200 entries.
                trace.push_back(u->pos.x.RawValue());
                trace.push_back(u->pos.y.RawValue());
            }
            // Around the wall's ends, not through it.
            roundTheWall |= chaser.pos.y > FP(5) || chaser.pos.y < FP(2);
        }
        EXPECT_TRUE(roundTheWall);
        // Squared distance against half a unit squared. 300 ticks at 3 units per second allow 18
        // units of walking, enough for the 9 columns plus the detour.
        EXPECT_LE(TDVector2::DistanceSquared(chaser.pos, target.pos), FP::Half * FP::Half);
        sim::JobPathFindManager::RunAfterJob();  // nothing outstanding past the scene
    }
    // Detached after the scene's block has closed and before host and pool go out of scope;
    // otherwise the finder would be left with pointers to dead locals when the next peer or test
    // begins.
    sim::JobPathFindManager::SetHost(nullptr);
    sim::JobPathFindManager::SetJobPool(nullptr);
    return trace;
}

TEST(MoveTasksJobPathTest, TwoPeersWalkTheSameGridPathsAroundAWall) {
    const auto a = RunJobPathPeer(99);
    const auto b = RunJobPathPeer(99);
    // Two empty traces would compare equal, so this makes sure that there is something to compare.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

}  // namespace
