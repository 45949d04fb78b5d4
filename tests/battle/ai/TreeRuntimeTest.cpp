/*
 * Checks tick by tick how the manager runs a tree: which tasks end, in what order and with what
 * status. Load puts a tree from JSON into the host, and each Tick advances it once and returns the
 * events recorded since the last Take as "name:status". Leaves are steered from outside through
 * their scripts, through flags behind FlagConditional and through the clock in the context. Some
 * cases add a second manager with the same seed, or several hosts on one manager. The later groups
 * cover tasks that refer to other tasks and trees that refer to other trees.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "battle/ai/TreeTestSupport.h"
#include "battle/ai/tree/Composites.h"
#include "common/LogCapture.h"
#include "core/utils/UtilsMath.h"

using namespace aitest;
using battle::ai::TaskStatus;

namespace {

// Script entries are task statuses by number: 1 is failure, 2 success and 3 running.
const std::string kSuccessScript = "\"List`1script\":[2]";
// A script of one entry can be ticked again and again and goes on giving that status.
const std::string kRunningScript = "\"List`1script\":[3]";

class TreeRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTasks();
        // The manager holds a plain pointer, and both are members of the fixture. A second manager
        // made by a test records nothing until it gets an observer of its own.
        manager.observer = &recorder;
    }

    // Loads a root task JSON into the host and enables it (the root is pushed, nothing runs).
    void Load(const std::string& root) {
        // A test may call this several times to try tree after tree on one host. Tasks should be
        // looked up with Find again after each call, as they belong to the tree loaded at the
        // time.
        host.asset = TreeAsset::FromJson("test", "{\"RootTask\":" + root + "}");
        host.behavior.SetExternalBehavior(&host.asset);
        host.behavior.EnableBehavior();
        // Whatever enabling recorded is thrown away, so the first Tick returns only its own
        // events.
        recorder.Take();
    }
    std::vector<std::string> Tick() {
        manager.Tick(&host.behavior);
        return recorder.Take();
    }
    template <class T>
    T* Find(const std::string& name) {
        return FindTask<T>(manager, host.behavior, name);
    }

    BehaviorManager manager;
    Recorder recorder;
    ManualContext context{42};
    // Declared last, so the host goes first while the manager, the recorder and the context it
    // uses still exist.
    Host host{manager, context};
};

using Log = std::vector<std::string>;

TEST_F(TreeRuntimeTest, SequenceOfInstantActionsFinishesInOneTickAndRestartsOnTheNext) {
    Load(T(RT("Sequence"), "seq", "",
           T("ScriptAction", "a", kSuccessScript) + "," + T("ScriptAction", "b", kSuccessScript) + "," +
               T("ScriptAction", "c", kSuccessScript)));
    // Instant children pass straight on to the next, so one tick runs all three, and the parent
    // ends after its last child.
    EXPECT_EQ(Tick(), (Log{"a:Success", "b:Success", "c:Success", "seq:Success"}));
    // Restarted: the root runs again only on the next tick.
    EXPECT_EQ(Find<ScriptAction>("a")->updates, 1);
    EXPECT_EQ(Tick(), (Log{"a:Success", "b:Success", "c:Success", "seq:Success"}));
}

TEST_F(TreeRuntimeTest, SelectorStaysOnItsRunningChild) {
    Load(T(RT("Selector"), "sel", "",
           T("ScriptAction", "fail", "\"List`1script\":[1]") + "," + T("ScriptAction", "run", kRunningScript)));
    EXPECT_EQ(Tick(), (Log{"fail:Failure"}));
    // The running child is resumed directly. The failed one is not tried again, so its count stays
    // at 1 while the other reaches 2.
    EXPECT_EQ(Tick(), Log{});
    EXPECT_EQ(Find<ScriptAction>("fail")->updates, 1);
    EXPECT_EQ(Find<ScriptAction>("run")->updates, 2);
}

TEST_F(TreeRuntimeTest, NonInstantActionIsPoppedAtItsNextRun) {
    Load(T(RT("Sequence"), "seq", "", T("ScriptAction", "slow", kSuccessScript + ",\"Instant\":false")));
    // The action has already succeeded in this tick, but one that is not instant stays on the
    // stack and reports on the next.
    EXPECT_EQ(Tick(), Log{});
    EXPECT_EQ(Tick(), (Log{"slow:Success", "seq:Success"}));
}

TEST_F(TreeRuntimeTest, LowerPriorityAbortReentersTheHigherBranchInTheSameTick) {
    Load(T(RT("Selector"), "sel", "",
           T(RT("Sequence"), "guarded", "\"AbortTypeabortType\":\"LowerPriority\"",
             T("FlagConditional", "cond") + "," + T("ScriptAction", "attack", kRunningScript)) +
               "," + T("ScriptAction", "idle", kRunningScript)));
    bool flag = false;
    // The task reads the flag through this pointer at each check, so the flag has to outlive the
    // ticks and the pointer has to be set before the first.
    Find<FlagConditional>("cond")->flag = &flag;
    EXPECT_EQ(Tick(), (Log{"cond:Failure", "guarded:Failure"}));
    // The failed conditional is still watched while idle runs, and nothing is logged as long as
    // its result stays the same.
    EXPECT_EQ(Tick(), Log{});
    flag = true;
    // The change pops idle with a failure and enters the guarded branch. That sequence is not in
    // the log because it is still running attack, whose count of 1 shows that it started in this
    // same tick.
    EXPECT_EQ(Tick(), (Log{"idle:Failure", "cond:Success"}));
    EXPECT_EQ(Find<ScriptAction>("attack")->updates, 1);
}

TEST_F(TreeRuntimeTest, SelfAbortRestartsTheSequenceAtItsConditional) {
    Load(T(RT("Sequence"), "seq", "\"AbortTypeabortType\":\"Self\"",
           T("FlagConditional", "cond") + "," + T("ScriptAction", "work", kRunningScript)));
    bool flag = true;
    Find<FlagConditional>("cond")->flag = &flag;
    EXPECT_EQ(Tick(), (Log{"cond:Success"}));
    flag = false;
    // The conditional is checked again while work runs. Its change pops work, and the sequence
    // starts over at the conditional, which now fails and takes the sequence down with it.
    EXPECT_EQ(Tick(), (Log{"work:Failure", "cond:Failure", "seq:Failure"}));
}

TEST_F(TreeRuntimeTest, PausedWaitFinishesLaterByThePausedSpan) {
    Load(T(RT("Sequence"), "seq", "", T(RT("Wait"), "wait", "\"Int32waitTime\":1000")));
    context.now = sim::FP(10);
    Tick();
    // With true the tree is paused and keeps its tasks and their progress. With false they are
    // popped and the tree ends.
    host.behavior.DisableBehavior(true);
    EXPECT_TRUE(manager.IsBehaviorPaused(host.behavior));
    context.now = sim::FP(12);
    host.behavior.EnableBehavior();
    // The wait began at 10 and was paused at once until 12, so its second runs from 12 to 13. At
    // 12.5 only half of it has passed, though the clock is already 2.5 beyond the start.
    context.now = sim::FP(12) + sim::FP::Half;
    EXPECT_EQ(Tick(), Log{});
    context.now = sim::FP(13);
    EXPECT_EQ(Tick(), (Log{"wait:Success", "seq:Success"}));
}

TEST_F(TreeRuntimeTest, RandomWaitDrawsTheSameDurationOnTwoPeers) {
    const std::string root = T(RT("Sequence"), "seq", "",
                               T(RT("Wait"), "wait",
                                 "\"BooleanrandomWait\":true,\"Int32randomWaitMin\":300,\"Int32randomWaitMax\":500"));
    Load(root);
    BehaviorManager other;
    // The peer has its own context with the same seed. On a shared one the second draw would come
    // later in the stream and could differ.
    ManualContext otherContext{42};
    Host peer{other, otherContext};
    peer.asset = TreeAsset::FromJson("test", "{\"RootTask\":" + root + "}");
    peer.behavior.SetExternalBehavior(&peer.asset);
    peer.behavior.EnableBehavior();
    Tick();
    other.Tick(&peer.behavior);
    auto* mine = Find<Wait>("wait");
    auto* theirs = FindTask<Wait>(other, peer.behavior, "wait");
    // Raw values are compared because peers have to agree to the last bit, not just closely.
    EXPECT_EQ(mine->waitDuration.RawValue(), theirs->waitDuration.RawValue());
    EXPECT_GE(mine->waitDuration, core::Utils::ToMilliFP(300));
    EXPECT_LE(mine->waitDuration, core::Utils::ToMilliFP(500));
}

TEST_F(TreeRuntimeTest, RandomProbabilityBounds) {
    // The chance is out of a thousand, so 0 must fail and 1000 must succeed on every draw.
    for (auto [p, expected] : {std::pair{0, "Failure"}, std::pair{1000, "Success"}}) {
        Load(T(RT("Sequence"), "seq", "",
               T(RT("RandomProbability"), "p", "\"Int32successProbability\":" + std::to_string(p))));
        // The first event is the conditional's own, since the sequence around it ends later.
        for (int i = 0; i < 20; ++i) EXPECT_EQ(Tick().front(), std::string("p:") + expected);
    }
}

TEST_F(TreeRuntimeTest, RandomSelectorOrderComesFromTheSimulatedStream) {
    const std::string children = T("ScriptAction", "a", "\"List`1script\":[1]") + "," +
                                 T("ScriptAction", "b", "\"List`1script\":[1]") + "," +
                                 T("ScriptAction", "c", "\"List`1script\":[1]") + "," +
                                 T("ScriptAction", "d", "\"List`1script\":[1]");
    const std::string root = T(RT("RandomSelector"), "rs", "", children);
    Load(root);
    BehaviorManager other;
    Recorder otherRecorder;
    other.observer = &otherRecorder;
    ManualContext otherContext{42};
    Host peer{other, otherContext};
    peer.asset = TreeAsset::FromJson("test", "{\"RootTask\":" + root + "}");
    peer.behavior.SetExternalBehavior(&peer.asset);
    peer.behavior.EnableBehavior();
    std::vector<Log> mine, theirs;
    // Each tick runs the tree from start to end, so five ticks compare five separate orders and
    // not just the first.
    for (int i = 0; i < 5; ++i) {
        mine.push_back(Tick());
        other.Tick(&peer.behavior);
        theirs.push_back(otherRecorder.Take());
    }
    EXPECT_EQ(mine, theirs);
    // All four children fail, so the selector tries every one and then fails itself: five events.
    EXPECT_EQ(mine[0].size(), 5u);
    EXPECT_NE(mine[0], mine[1]);  // a new order on every start (seed 42)
}

TEST_F(TreeRuntimeTest, ParallelRunsEveryChildOnItsOwnStack) {
    Load(T(RT("Parallel"), "par", "",
           T("ScriptAction", "a", kRunningScript) + "," + T("ScriptAction", "b", "\"List`1script\":[3,2]")));
    EXPECT_EQ(Tick(), Log{});
    // The parallel task and its two children, each child on a stack of its own.
    EXPECT_EQ(manager.GetActiveTasks(host.behavior).size(), 3u);
    EXPECT_EQ(Tick(), (Log{"b:Success"}));
    // The script is replaced while the action runs, so its next update fails. The success of b one
    // tick earlier did not end the parallel task, because a was still running.
    Find<ScriptAction>("a")->script = {TaskStatus::Failure};
    EXPECT_EQ(Tick(), (Log{"a:Failure", "par:Failure"}));
}

TEST_F(TreeRuntimeTest, DecoratorsTransformTheirChild) {
    struct Case {
        const char* decorator;
        int childStatus;
        const char* expected;
    };
    for (const Case& c : {Case{"Inverter", 2, "dec:Failure"}, Case{"Inverter", 1, "dec:Success"},
                          Case{"ReturnSuccess", 1, "dec:Success"}, Case{"ReturnFailure", 2, "dec:Failure"}}) {
        Load(T(RT(c.decorator), "dec", "",
               T("ScriptAction", "child", "\"List`1script\":[" + std::to_string(c.childStatus) + "]")));
        // The decorator ends after its child, so its own result is the last event of the tick.
        EXPECT_EQ(Tick().back(), c.expected) << c.decorator;
    }
    Load(T(RT("Repeater"), "dec", "\"Int32count\":3", T("ScriptAction", "child", kSuccessScript)));
    // Each repetition takes a tick of its own. The first two are not checked, and on the third the
    // count is reached and the repeater ends with its child.
    Tick();
    Tick();
    EXPECT_EQ(Tick(), (Log{"child:Success", "dec:Success"}));
    EXPECT_EQ(Find<ScriptAction>("child")->updates, 3);
}

TEST_F(TreeRuntimeTest, DisablingPopsEveryTaskAndEnablingBuildsANewInstance) {
    Load(T(RT("Sequence"), "seq", "", T("ScriptAction", "run", kRunningScript)));
    Tick();
    host.behavior.DisableBehavior(false);
    // The child is popped before its parent, and both report the status given by the disabling,
    // although the action was still running.
    EXPECT_EQ(recorder.Take(), (Log{"run:Success", "seq:Success"}));
    EXPECT_FALSE(manager.IsBehaviorEnabled(host.behavior));
    host.behavior.EnableBehavior();
    EXPECT_TRUE(manager.IsBehaviorEnabled(host.behavior));
    // Enabling only pushes the root. The action below it becomes active with the first tick.
    EXPECT_EQ(manager.GetActiveTasks(host.behavior).size(), 1u);
}

// Many hosts on one manager, as a crowd level has: a tick advances its own host's tree only,
// a paused tree none, and a host whose tree was taken back finds a new one when enabled again
// (the taken-back instance serving whichever host asks next).
TEST_F(TreeRuntimeTest, EachHostTicksItsOwnTreeWhilePeersArePausedOrRebuilt) {
    const std::string root = T(RT("Sequence"), "seq", "", T("ScriptAction", "run", kRunningScript));
    std::vector<std::unique_ptr<Host>> hosts;
    for (int i = 0; i < 3; ++i) {
        hosts.push_back(std::make_unique<Host>(manager, context));
        hosts.back()->asset = TreeAsset::FromJson("test", "{\"RootTask\":" + root + "}");
        hosts.back()->behavior.SetExternalBehavior(&hosts.back()->asset);
        hosts.back()->behavior.EnableBehavior();
    }
    Behavior& a = hosts[0]->behavior;
    Behavior& b = hosts[1]->behavior;
    Behavior& c = hosts[2]->behavior;
    const auto updates = [&](Behavior& behavior) {
        ScriptAction* run = FindTask<ScriptAction>(manager, behavior, "run");
        return run ? run->updates : -1;  // -1: no running tree
    };
    manager.Tick(&a);
    manager.Tick(&b);
    manager.Tick(&b);
    EXPECT_EQ(updates(a), 1);
    EXPECT_EQ(updates(b), 2);
    // Enabled but never ticked, so its tree exists and has not run.
    EXPECT_EQ(updates(c), 0);

    b.DisableBehavior(true);
    c.DisableBehavior(false);
    // Only a counts: b is paused and c has been taken back. A paused tree is neither enabled nor
    // running.
    EXPECT_EQ(manager.RunningCount(), 1);
    EXPECT_TRUE(manager.IsBehaviorPaused(b));
    EXPECT_FALSE(manager.IsBehaviorEnabled(b));
    EXPECT_FALSE(manager.IsBehaviorEnabled(c));
    EXPECT_FALSE(manager.IsBehaviorPaused(c));
    // Ticking a paused or a taken-back behaviour must do nothing, so only the count of a goes up.
    manager.Tick(&b);
    manager.Tick(&c);
    manager.Tick(&a);
    EXPECT_EQ(updates(a), 2);

    c.EnableBehavior();
    manager.Tick(&c);
    // Taken back and enabled again, c starts over and counts from 1.
    EXPECT_EQ(updates(c), 1);
    b.EnableBehavior();
    EXPECT_FALSE(manager.IsBehaviorPaused(b));
    manager.Tick(&b);
    // The paused tree kept its count of 2, so its next tick makes it 3.
    EXPECT_EQ(updates(b), 3);
    EXPECT_EQ(updates(a), 2);
    EXPECT_EQ(manager.RunningCount(), 3);

    // A paused tree taken back leaves nothing behind for its host.
    a.DisableBehavior(true);
    // The second call meets a tree that is already paused. It has to clear the pause as well, or
    // the host would still look paused with no tree behind it.
    a.DisableBehavior(false);
    EXPECT_FALSE(manager.IsBehaviorEnabled(a));
    EXPECT_FALSE(manager.IsBehaviorPaused(a));
    EXPECT_EQ(manager.RunningCount(), 2);
    recorder.Take();
}

// A tree taken back gives its instance, child lists and lookup entry to the next tree enabled
// (a talk's tree comes and goes): the next tree, of another shape on another host, runs as a
// fresh one, with none of the first tree's children, conditionals or aborts.
TEST_F(TreeRuntimeTest, ATreeEnabledAfterAnotherWasTakenBackKeepsNothingOfIt) {
    const std::string guarded =
        T(RT("Selector"), "sel", "",
          T(RT("Sequence"), "guarded", "\"AbortTypeabortType\":\"LowerPriority\"",
            T("FlagConditional", "cond") + "," + T("ScriptAction", "attack", kRunningScript)) +
              "," + T("ScriptAction", "idle", kRunningScript));
    const std::string selfAbort = T(RT("Sequence"), "seq", "\"AbortTypeabortType\":\"Self\"",
                                    T("FlagConditional", "check") + "," + T("ScriptAction", "work", kRunningScript));
    Host first(manager, context);
    first.asset = TreeAsset::FromJson("first", "{\"RootTask\":" + guarded + "}");
    first.behavior.SetExternalBehavior(&first.asset);
    first.behavior.EnableBehavior();
    bool firstFlag = false;
    // Each conditional gets its flag through a lookup in its own behaviour, so the two hosts
    // cannot steer each other.
    FindTask<FlagConditional>(manager, first.behavior, "cond")->flag = &firstFlag;
    manager.Tick(&first.behavior);
    first.behavior.DisableBehavior(false);
    EXPECT_FALSE(manager.IsBehaviorEnabled(first.behavior));
    EXPECT_FALSE(manager.IsBehaviorPaused(first.behavior));
    // Drops what the disabling recorded, so the logs below hold only events of the second tree.
    recorder.Take();

    Host second(manager, context);
    second.asset = TreeAsset::FromJson("second", "{\"RootTask\":" + selfAbort + "}");
    second.behavior.SetExternalBehavior(&second.asset);
    second.behavior.EnableBehavior();
    recorder.Take();
    // The first host must not look enabled again just because another tree now runs on the same
    // manager.
    EXPECT_FALSE(manager.IsBehaviorEnabled(first.behavior));
    EXPECT_TRUE(manager.IsBehaviorEnabled(second.behavior));
    Log names;
    // The list goes from parent to child in running order. Any of the first tree's five tasks left
    // in a reused list would show up here.
    for (Task* t : manager.GetTaskList(second.behavior)) names.push_back(t->friendlyName);
    EXPECT_EQ(names, (Log{"seq", "check", "work"}));
    bool flag = true;
    FindTask<FlagConditional>(manager, second.behavior, "check")->flag = &flag;
    manager.Tick(&second.behavior);
    EXPECT_EQ(recorder.Take(), (Log{"check:Success"}));
    flag = false;
    manager.Tick(&second.behavior);
    // An abort set up for the first tree would add events of its own. Only the second tree's self
    // abort may show, ending work before its conditional and the sequence.
    EXPECT_EQ(recorder.Take(), (Log{"work:Failure", "check:Failure", "seq:Failure"}));

    // The first host enabled again builds its own tree anew, beside the second.
    first.behavior.EnableBehavior();
    FindTask<FlagConditional>(manager, first.behavior, "cond")->flag = &firstFlag;
    recorder.Take();
    manager.Tick(&first.behavior);
    EXPECT_EQ(recorder.Take(), (Log{"cond:Failure", "guarded:Failure"}));
    EXPECT_EQ(manager.RunningCount(), 2);
    first.behavior.DisableBehavior(false);
    second.behavior.DisableBehavior(false);
    recorder.Take();
}

TEST_F(TreeRuntimeTest, BadTreesLeaveTheBehaviourDisabledWithAMessage) {
    testcommon::LogCapture logs;
    // T without children gives a sequence with nothing below it, which is refused when the
    // behaviour is enabled.
    Load(T(RT("Sequence"), "empty"));
    // The child is fine here. It is the disabled root that leaves the tree nothing to run.
    Load(T(RT("Sequence"), "root", "\"Disabled\":true", T("ScriptAction", "a")));
    EXPECT_FALSE(manager.IsBehaviorEnabled(host.behavior));
    auto entries = logs.Entries();
    // One message for each bad tree, in the order they were loaded.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].second.find("parent task (TreeWright.Runtime.Tasks.Sequence, index 0) with no children"),
              std::string::npos);
    EXPECT_NE(entries[1].second.find("root task which is disabled"), std::string::npos);
    EXPECT_NE(entries[1].second.find("This behavior will be disabled."), std::string::npos);
}

}  // namespace

namespace {

class TreeReferenceTest : public TreeRuntimeTest {};

// References name tasks by ID: 2 is the Interrupt and 3 the action below it. The tree uses the IDs
// 1 to 6, and the case that builds a larger tree around it takes 10 to 12, so that the references
// still mean the same tasks.
const std::string kInterruptTree =
    T(RT("Parallel"), "par", "\"ID\":1",
      T(RT("Interrupt"), "int", "\"ID\":2", T("ScriptAction", "work", "\"ID\":3," + kRunningScript)) + "," +
          T(RT("Sequence"), "later", "\"ID\":4",
            T(RT("Wait"), "wait", "\"ID\":5,\"Int32waitTime\":100") + "," +
                T(RT("PerformInterruption"), "stop", "\"ID\":6,\"Interrupt[]interruptTasks\":[2,3],\"BooleaninterruptSuccess\":true")));

TEST_F(TreeReferenceTest, PerformInterruptionStopsTheReferencedInterruptOnTheNextTick) {
    Load(kInterruptTree);
    auto* stop = Find<PerformInterruption>("stop");
    ASSERT_EQ(stop->interruptTasks.size(), 1u);  // id 3 is not an Interrupt: dropped
    EXPECT_EQ(stop->interruptTasks[0], Find<battle::ai::Interrupt>("int"));
    for (int i = 1; i <= 5; ++i) {
        // Each tick is 20 milliseconds. The wait of 100 starts on the first tick at 20 and is over
        // at 120, which is the sixth, so the five ticks here stay silent.
        context.now = sim::FP(i) / 50;
        EXPECT_EQ(Tick(), Log{}) << i;
    }
    // The later stack runs first: the interrupt stack unwinds at its own turn in the same tick,
    // the interrupted child popped with the unwinding status, the Interrupt with the stored one.
    context.now = sim::FP(6) / 50;
    EXPECT_EQ(Tick(), (Log{"wait:Success", "stop:Success", "later:Success", "work:Inactive", "int:Success", "par:Success"}));
}

TEST_F(TreeReferenceTest, ReferencesAndInspectedTasksSurviveTheBinaryForm) {
    Load(T(RT("Sequence"), "seq", "\"ID\":10",
           T(RT("ConditionalEvaluator"), "eval",
             "\"ID\":11,\"Conditionalconditional"
             "Task\":{\"Type\":\"TreeWright.Runtime.Tasks.RandomProbability\",\"Int32successProbability\":1000}",
             T("ScriptAction", "guarded", "\"ID\":12," + kSuccessScript)) +
               "," + kInterruptTree));
    // References have to be written in a form that can be resolved again, as the tasks read back
    // are other objects than the ones written.
    const TaskSerializationData data = WriteBinary(host.behavior, "1.5.12");
    Host bin{manager, context};
    bin.asset = TreeAsset::FromBinary("b", data);
    bin.behavior.SetExternalBehavior(&bin.asset);
    testcommon::LogCapture logs;
    bin.behavior.EnableBehavior();
    // Any message while enabling means that part of the data did not read back, so each one is
    // reported as a failure with its text.
    for (const auto& [type, text] : logs.Entries()) ADD_FAILURE() << text;
    auto* stop = FindTask<PerformInterruption>(manager, bin.behavior, "stop");
    ASSERT_NE(stop, nullptr);
    ASSERT_EQ(stop->interruptTasks.size(), 1u);
    // The reference has to lead to the Interrupt in the tree just read, not to the one in the
    // host's tree.
    EXPECT_EQ(stop->interruptTasks[0], FindTask<battle::ai::Interrupt>(manager, bin.behavior, "int"));
    auto* eval = FindTask<ConditionalEvaluator>(manager, bin.behavior, "eval");
    ASSERT_NE(eval, nullptr);
    // The inspected task is held by the evaluator itself and is not one of its children, so it is
    // reached through this member and not by name.
    auto* cond = dynamic_cast<RandomProbability*>(eval->conditionalTask.get());
    ASSERT_NE(cond, nullptr);
    EXPECT_EQ(cond->successProbability, 1000);
}

TEST_F(TreeReferenceTest, ConditionalEvaluatorGuardsItsChildAndReevaluates) {
    Load(T(RT("ConditionalEvaluator"), "eval",
           "\"Booleanreevaluate\":true,\"Conditionalconditional"
           "Task\":{\"Type\":\"FlagConditional\"}",
           T("ScriptAction", "work", kRunningScript)));
    auto* eval = Find<ConditionalEvaluator>("eval");
    bool flag = false;
    static_cast<FlagConditional*>(eval->conditionalTask.get())->flag = &flag;
    // Reevaluated before the tick (interrupted), then entered again: both fail.
    EXPECT_EQ(Tick(), (Log{"eval:Failure", "eval:Failure"}));
    flag = true;
    EXPECT_EQ(Tick(), Log{});
    EXPECT_EQ(Find<ScriptAction>("work")->updates, 1);
    flag = false;  // reevaluated before the tick: the decorator is interrupted
    // The interruption pops work without a result and fails the evaluator. It is then entered
    // again in the same tick, finds the flag still false and fails a second time.
    EXPECT_EQ(Tick(), (Log{"work:Inactive", "eval:Failure", "eval:Failure"}));
}

TEST_F(TreeReferenceTest, LinkedTaskGuardsLetOneChildRunAtATime) {
    // Each guard names the other by ID, so whichever enters first holds back its partner. The
    // first child gets its turn first, so a runs and b waits.
    Load(T(RT("Parallel"), "par", "",
           T(RT("TaskGuard"), "g1", "\"ID\":2,\"TaskGuard[]linkedTaskGuards\":[3]", T("ScriptAction", "a", kRunningScript)) + "," +
               T(RT("TaskGuard"), "g2", "\"ID\":3,\"TaskGuard[]linkedTaskGuards\":[2]", T("ScriptAction", "b", kRunningScript))));
    Tick();
    Tick();
    EXPECT_EQ(Find<ScriptAction>("a")->updates, 2);
    EXPECT_EQ(Find<ScriptAction>("b")->updates, 0);  // waiting for the guard
    // When a ends, its guard lets go. Two ticks are allowed for b to begin, and the check does not
    // depend on which of them it was.
    Find<ScriptAction>("a")->script = {TaskStatus::Success};
    Tick();
    Tick();
    EXPECT_GE(Find<ScriptAction>("b")->updates, 1);
}

}  // namespace

namespace {

TEST_F(TreeReferenceTest, UtilitySelectorRunsTheMostUsefulChildAndSwitchesWhenAnotherBecomesBetter) {
    Load(T(RT("UtilitySelector"), "util", "",
           T("ScriptAction", "low", kRunningScript) + "," + T("ScriptAction", "high", kRunningScript)));
    Find<ScriptAction>("low")->utility = 1.0f;
    Find<ScriptAction>("high")->utility = 2.0f;
    // The tasks keep the utilities just written through the restart, so the selector now has
    // different values to choose by.
    host.behavior.DisableBehavior(false);
    host.behavior.EnableBehavior();  // started again with the utilities set
    recorder.Take();
    Tick();
    EXPECT_EQ(Find<ScriptAction>("high")->updates, 1);
    EXPECT_EQ(Find<ScriptAction>("low")->updates, 0);
    // Now 3 is above the 2 of the running child. Two ticks are given for the switch, and the check
    // only asks that low has run by then.
    Find<ScriptAction>("low")->utility = 3.0f;
    Tick();  // reevaluated: the running child is interrupted
    Tick();
    EXPECT_GE(Find<ScriptAction>("low")->updates, 1);
    // A failing child leaves the candidates; with none left the selector fails.
    Find<ScriptAction>("low")->script = {TaskStatus::Failure};
    Find<ScriptAction>("high")->script = {TaskStatus::Failure};
    Log all;
    // The events of all six ticks go into one list, so the test does not depend on the tick in
    // which the last candidate fails.
    for (int i = 0; i < 6; ++i) {
        auto log = Tick();
        all.insert(all.end(), log.begin(), log.end());
    }
    EXPECT_NE(std::find(all.begin(), all.end(), "util:Failure"), all.end());
}

}  // namespace

namespace {

TEST_F(TreeReferenceTest, SelectorEvaluatorTriesEarlierChildrenEveryTickAndHandsOver) {
    Load(T(RT("SelectorEvaluator"), "sel", "",
           T("FlagConditional", "first") + "," + T("ScriptAction", "second", kRunningScript)));
    bool flag = false;
    Find<FlagConditional>("first")->flag = &flag;
    // The first fails; the second runs on its own stack.
    EXPECT_EQ(Tick(), (Log{"first:Failure"}));
    EXPECT_EQ(Find<ScriptAction>("second")->updates, 1);
    // Tried again before the tick: it fails again and the second keeps running.
    EXPECT_EQ(Tick(), (Log{"first:Failure"}));
    EXPECT_EQ(Find<ScriptAction>("second")->updates, 2);
    flag = true;  // now the first succeeds: the second is interrupted and the selector succeeds
    // Several tasks end in this tick. The checks ask only that each event is there and leave their
    // order open.
    const Log handover = Tick();
    EXPECT_NE(std::find(handover.begin(), handover.end(), "first:Success"), handover.end());
    EXPECT_NE(std::find(handover.begin(), handover.end(), "second:Inactive"), handover.end());
    EXPECT_NE(std::find(handover.begin(), handover.end(), "sel:Success"), handover.end());
    // The count has not moved, so the interrupted child was not updated once more in the tick that
    // handed over.
    EXPECT_EQ(Find<ScriptAction>("second")->updates, 2);
}

}  // namespace

namespace {

TEST_F(TreeReferenceTest, BehaviorReferenceSplicesTheNamedTreeAndRefusesAMissingOne) {
    // The source below returns pointers into this map, whose elements stay in place when others
    // are added.
    std::map<std::string, TreeAsset> assets;
    assets.emplace("sub", TreeAsset::FromJson("sub", "{\"RootTask\":" +
                                                         T(RT("Sequence"), "subSeq", "",
                                                           T("ScriptAction", "x", kSuccessScript) + "," +
                                                               T(RT("BehaviorTreeReference"), "ref2", "\"StringexternalBehavior\":\"leaf\"")) +
                                                         "}"));
    assets.emplace("leaf", TreeAsset::FromJson("leaf", "{\"RootTask\":" + T("ScriptAction", "y", kSuccessScript) + "}"));
    assets.emplace("self", TreeAsset::FromJson("self", "{\"RootTask\":" +
                                                           T(RT("BehaviorReference"), "me", "\"StringexternalBehavior\":\"self\"") + "}"));
    manager.externalTreeSource = [&assets](const std::string& path) -> const TreeAsset* {
        auto it = assets.find(path);
        return it == assets.end() ? nullptr : &it->second;
    };
    // The sequence from "sub" takes the place of ref, and the action from "leaf" the place of ref2
    // inside it. The references themselves are gone, so neither name is in the log.
    Load(T(RT("Sequence"), "seq", "",
           T(RT("BehaviorReference"), "ref", "\"StringexternalBehavior\":\"sub\"") + "," + T("ScriptAction", "z", kSuccessScript)));
    // Nested references are spliced too.
    EXPECT_EQ(Tick(), (Log{"x:Success", "y:Success", "subSeq:Success", "z:Success", "seq:Success"}));

    struct Case {
        const char* path;
        const char* says;
    };
    // The tree "self" contains only a reference to itself, so splicing would never end without the
    // limit on depth.
    for (const Case& c : {Case{"missing", "whose external tree \"missing\" cannot be found"},
                          Case{"self", "nested more than 16 deep"}}) {
        SCOPED_TRACE(c.path);
        Host other{manager, context};
        other.asset = TreeAsset::FromJson("bad", "{\"RootTask\":" + T(RT("BehaviorReference"), "r",
                                                                        std::string("\"StringexternalBehavior\":\"") + c.path + "\"") +
                                                     "}");
        other.behavior.SetExternalBehavior(&other.asset);
        testcommon::LogCapture logs;
        other.behavior.EnableBehavior();
        EXPECT_FALSE(manager.IsBehaviorEnabled(other.behavior));
        // Exactly one message is expected, even for the tree that was nested many times before it
        // was refused.
        ASSERT_EQ(logs.Entries().size(), 1u);
        EXPECT_NE(logs.Entries()[0].second.find(c.says), std::string::npos) << logs.Entries()[0].second;
        EXPECT_NE(logs.Entries()[0].second.find("This behavior will be disabled."), std::string::npos);
    }
}

}  // namespace
