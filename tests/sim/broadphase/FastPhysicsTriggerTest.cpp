// Triggers: enter, stay and exit across ticks, the swept box, disabled items and triggers, and
// answers that arrive for a trigger that was reused in the meantime.

#include "sim/broadphase/BroadphaseWorld.h"

namespace sim::test {
namespace {

// Follows what a trigger reports from tick to tick. On its synced update a trigger casts its box,
// and the answer is compared with the items already inside to give Enter, Stay and Exit, which a
// recorder notes down. Most cases let Tick run the whole cycle; those about timing call
// OnSyncedUpdate themselves and then run or skip the pass. Take hands over the events since the
// last call, so each check sees only what is new.
constexpr int Layer8 = 1 << 8;

class Triggers : public BroadphaseWorld {};

TEST_F(Triggers, EnterAndStayThenStayThenExit) {
    auto& a = Item("a", 8, V(10, 0), V(1, 1));
    Trigger("area", V(0, 0), V(4, 4), Layer8, true);
    Tick();
    EXPECT_TRUE(recorder->Take().empty());

    PoseOf(a).SetPosition(V(0, 0));
    Tick();
    // The tick of entry reports Stay as well; the tick of exit further down reports Exit alone.
    EXPECT_EQ(recorder->Take(), (Names{"Enter:a", "Stay:a"}));
    Tick();
    EXPECT_EQ(recorder->Take(), (Names{"Stay:a"}));
    PoseOf(a).SetPosition(V(10, 0));
    Tick();
    EXPECT_EQ(recorder->Take(), (Names{"Exit:a"}));
    Tick();
    EXPECT_TRUE(recorder->Take().empty());
}

TEST_F(Triggers, EntersComeBeforeStaysAndStaysBeforeExits) {
    auto& a = Item("a", 8, V(0, 0), V(1, 1));
    auto& b = Item("b", 8, VQ(1, 0, 2), V(1, 1));
    auto& c = Item("c", 8, V(10, 0), V(1, 1));
    auto& trigger = Trigger("area", V(0, 0), V(4, 4), Layer8, true);
    (void)a;
    (void)b;
    auto order = [](const std::vector<FastPhysicsItem*>& items) { return NamesOf(items); };
    // The order within a group is the broadphase's own, so it is read from a direct cast over the
    // same box and not assumed.
    const Names first = order(FastPhysicsManager::BoxCastAll(V(0, 0), V(4, 4), Layer8));
    ASSERT_EQ(first.size(), 2u);
    Tick();
    EXPECT_EQ(recorder->Take(), (Names{"Enter:" + first[0], "Enter:" + first[1], "Stay:" + first[0],
                                       "Stay:" + first[1]}));

    PoseOf(a).SetPosition(V(10, 10));
    PoseOf(c).SetPosition(V(-1, 0));
    Tick();
    // Cast after the tick, when the trees hold the new positions: a has left, c has come in and b
    // has stayed.
    const Names second = order(FastPhysicsManager::BoxCastAll(V(0, 0), V(4, 4), Layer8));
    ASSERT_EQ(second.size(), 2u);
    Names expected;
    for (const std::string& n : second) {
        if (n == "c") expected.push_back("Enter:c");
    }
    for (const std::string& n : second) expected.push_back("Stay:" + n);
    expected.push_back("Exit:a");
    EXPECT_EQ(recorder->Take(), expected);
    EXPECT_EQ(trigger.stayItemList.size(), 2u);

    // Destroy reports the exits itself, without waiting for a tick. Their order is left open,
    // hence the sort, and the tick after it must not report them again.
    trigger.Destroy();
    Names exits = recorder->Take();
    std::sort(exits.begin(), exits.end());
    EXPECT_EQ(exits, (Names{"Exit:b", "Exit:c"}));
    EXPECT_TRUE(trigger.isDisable);
    Tick();
    EXPECT_TRUE(recorder->Take().empty());
}

TEST_F(Triggers, DisabledItemsAreNotReportedAndADisabledTriggerCastsNothing) {
    auto& a = Item("a", 8, V(0, 0), V(1, 1));
    a.SetIsDisable(true);
    auto& trigger = Trigger("area", V(0, 0), V(4, 4), Layer8, true);
    Tick();
    Tick();
    EXPECT_TRUE(recorder->Take().empty());

    // Enabled and reported within one tick, because the pass applies the change before it runs the
    // trigger's cast.
    Tick([&] { a.SetIsDisable(false); });
    EXPECT_EQ(recorder->Take(), (Names{"Enter:a", "Stay:a"}));

    trigger.isDisable = true;
    lockstep.async = true;
    // Called directly with the flag on and no pass run: the exit has to come from the update
    // itself, and no cast may be queued.
    trigger.OnSyncedUpdate();
    EXPECT_EQ(FastPhysicsManager::QueuedCastCount(), 0);
    EXPECT_EQ(recorder->Take(), (Names{"Exit:a"}));
    Tick();
    EXPECT_TRUE(recorder->Take().empty());
}

TEST_F(Triggers, AMovingTriggerSweepsOverAThinItem) {
    Item("wire", 8, V(5, 0), TDVector2(FP::EN1, FP(2)));  // 0.1 wide, between the two positions
    struct Case {
        const char* name;
        bool isStatic;
        Names crossing;
    };
    // At 0 and at 10 the box covers -0.5 to 0.5 and 9.5 to 10.5, and the wire spans 4.95 to 5.05.
    // Neither end position touches it, so only a box stretched over the path can report it.
    const Case cases[] = {
        {"sweeping", false, {"Enter:wire", "Stay:wire"}},
        {"static", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& trigger = Trigger(std::string("blade ") + c.name, V(0, 0), V(1, 1), Layer8, c.isStatic);
        // Settles the trigger at 0 first, which gives the sweep a position to start from.
        Tick();
        EXPECT_TRUE(recorder->Take().empty());
        PoseOf(trigger).SetPosition(V(10, 0));
        Tick();
        EXPECT_EQ(recorder->Take(), c.crossing);
        Tick();  // standing still at 10: the box is back to its own size
        EXPECT_EQ(recorder->Take(), c.isStatic ? Names{} : Names{"Exit:wire"});
        trigger.Destroy();
    }
}

TEST_F(Triggers, ASweepDoesNotStartFromWhereTheTriggerWasBeforeItWasDisabled) {
    Item("wire", 8, V(5, 0), TDVector2(FP::EN1, FP(2)));
    auto& trigger = Trigger("blade", V(0, 0), V(1, 1), Layer8, false);
    Tick();
    trigger.isDisable = true;
    // A tick passes while the trigger is disabled, and the move comes before it is enabled again.
    // A sweep from the old position 0 would cross the wire at 5 and report it.
    Tick();
    PoseOf(trigger).SetPosition(V(10, 0));
    trigger.isDisable = false;
    Tick();
    EXPECT_TRUE(recorder->Take().empty());
}

TEST_F(Triggers, AnAnswerForAReusedTriggerChangesNothing) {
    Item("a", 8, V(0, 0), V(1, 1));
    auto& trigger = Trigger("area", V(0, 0), V(4, 4), Layer8, true);
    struct Case {
        const char* name;
        std::function<void()> between;
    };
    // Two ways for an answer to go stale between the cast and its delivery. Item a lies inside the
    // box in both, so an accepted answer would show up as an Enter.
    const Case cases[] = {
        {"returned to its pool and started again",
         [&] {
             trigger.ResetObj();
             trigger.PoolStart();
             trigger.OnSyncedStart();
         }},
        {"disabled", [&] { trigger.isDisable = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trigger.isDisable = false;
        const int index = trigger.index;
        lockstep.async = true;
        trigger.OnSyncedUpdate();  // the cast is queued with this index
        c.between();
        FastPhysicsManager::RunJob();
        FastPhysicsManager::UpdateAfterThread();
        EXPECT_TRUE(recorder->Take().empty());
        EXPECT_TRUE(trigger.stayItemList.empty());
        // Only the restart hands out a new index, which sets the old answer apart from the new
        // use. In the other case the index proves nothing and the disabled state has to stop the
        // answer.
        if (!trigger.isDisable) {
            EXPECT_NE(trigger.index, index);
        }
    }
    trigger.isDisable = false;
    // The a that was ignored above now enters as new, so the stale answers left no trace in the
    // trigger.
    Tick();
    EXPECT_EQ(recorder->Take(), (Names{"Enter:a", "Stay:a"}));
}

TEST_F(Triggers, ReceiversLiveInChildrenAndMayDestroyTheTriggerFromACallback) {
    Item("a", 8, V(0, 0), V(1, 1));
    Item("b", 8, VQ(1, 0, 2), V(1, 1));
    engine::GameObject& go = world.CreateObject("area");
    go.AddComponent<TDTransform2D>();
    engine::GameObject& child = world.CreateObject("ears");
    child.SetParent(&go);
    auto& inChild = child.AddComponent<Recorder>();
    auto& trigger = go.AddComponent<FastPhysicsTrigger>();
    trigger.size = V(4, 4);
    trigger.layerMask = Layer8;
    trigger.isStatic = true;
    // Started only after the child has its recorder, since the receivers are already expected in
    // processArray right after the start.
    trigger.OnSyncedStart();
    ASSERT_EQ(trigger.processArray.size(), 1u);
    int enters = 0;
    inChild.hook = [&](const std::string& what, FastPhysicsItem&) {
        if (what == "Enter" && ++enters == 1) trigger.Destroy();
    };
    // With the flag off the callbacks run inside OnSyncedUpdate, so the trigger is destroyed in
    // the middle of its own update.
    lockstep.async = false;
    trigger.OnSyncedUpdate();  // answered at once; the first Enter destroys the trigger
    const Names heard = inChild.Take();
    // Only the first event is fixed. How many more are heard after the trigger destroys itself is
    // left open.
    ASSERT_GE(heard.size(), 1u);
    EXPECT_EQ(heard[0].rfind("Enter:", 0), 0u);
    EXPECT_TRUE(trigger.isDisable);
    trigger.OnSyncedUpdate();  // disabled: everything still inside leaves
    trigger.OnSyncedUpdate();
    EXPECT_TRUE(trigger.stayItemList.empty());
}

TEST_F(Triggers, RotatedStaticTriggersTurnTheirOffsetAndBox) {
    Item("north", 8, V(0, 3), VQ(1, 1, 2));
    auto& trigger = Trigger("arm", V(0, 0), TDVector2(FP(2), FP::Half), Layer8, true);
    trigger.offset = V(3, 0);
    trigger.isRotate = true;
    Tick();
    EXPECT_TRUE(recorder->Take().empty());
    // Unturned, the box lies around (3, 0), spans 2 to 4 in x and misses the item. A turn of 90
    // degrees carries the offset to (0, 3), right onto it.
    PoseOf(trigger).SetRotation(FP(90));
    Tick();
    EXPECT_EQ(recorder->Take(), (Names{"Enter:north", "Stay:north"}));
}

}  // namespace
}  // namespace sim::test
