/*
 * Pins down the order in which a world calls its behaviours, from creation through frames to
 * destruction. Probe components write lines such as "A.Update" into a shared journal; a case
 * changes the world, steps it with Frame(), and compares what TakeJournal() hands over and
 * empties. Probe hooks let a case act in the middle of a callback, and Ref and LinkedRef show the
 * moment at which an object counts as gone. The last part of the world's life is tested with a
 * World of its own, because two cannot exist together.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Probe.h"

namespace engine::test {
namespace {

class Lifecycle : public WorldTest {};

TEST_F(Lifecycle, OrderFromCreationToDestroy) {
    GameObject& a = world.CreateObject("A");
    Probe& probe = a.AddComponent<Probe>();
    // On an active object AddComponent itself runs Awake and OnEnable; Start waits for the next
    // frame, where it comes before the first Update.
    EXPECT_EQ(TakeJournal(), (Lines{"A.Awake", "A.OnEnable"}));
    Frame();
    EXPECT_EQ(TakeJournal(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
    Frame();
    EXPECT_EQ(TakeJournal(), (Lines{"A.Update", "A.LateUpdate"}));

    a.SetActive(false);
    Frame();
    a.SetActive(true);
    // The frame in between leaves no line, because an inactive object gets no Update or
    // LateUpdate.
    EXPECT_EQ(TakeJournal(), (Lines{"A.OnDisable", "A.OnEnable"}));  // no second Awake or Start
    probe.SetEnabled(false);
    Frame();
    probe.SetEnabled(true);
    EXPECT_EQ(TakeJournal(), (Lines{"A.OnDisable", "A.OnEnable"}));

    world.SetPaused(true);
    world.SetPaused(false);
    // Quit() just sends the callback: the world still works afterwards, as the destroy below
    // shows.
    world.Quit();
    EXPECT_EQ(TakeJournal(), (Lines{"A.Pause", "A.Resume", "A.Quit"}));

    world.Destroy(a);
    EXPECT_EQ(TakeJournal(), Lines{});  // deferred
    Frame();
    // The marked object gets neither Update nor LateUpdate in this frame; its teardown comes at
    // the frame's end, OnDisable before OnDestroy.
    EXPECT_EQ(TakeJournal(), (Lines{"A.OnDisable", "A.OnDestroy"}));  // no Update once marked
}

// Behaviours that leave one pass to the empty default: the frame loop stops calling that pass,
// never the one the class (or a base between) fills in.
class LateOnly : public Behaviour {
protected:
    void LateUpdate() override { Journal().push_back(GetGameObject().Name() + ".LateUpdate"); }
};
// Inherits LateUpdate from the class between and adds Update, so both passes have to be called for
// it. A check that looked just at the functions this class itself overrides would lose LateUpdate.
class UpdateOnTopOfLateOnly final : public LateOnly {
protected:
    void Update() override { Journal().push_back(GetGameObject().Name() + ".Update"); }
};
class NeitherPass final : public Behaviour {};

TEST_F(Lifecycle, APassLeftEmptyIsSkippedTheOthersRunEveryFrame) {
    world.CreateObject("L").AddComponent<LateOnly>();
    world.CreateObject("N").AddComponent<NeitherPass>();
    GameObject& u = world.CreateObject("U");
    u.AddComponent<UpdateOnTopOfLateOnly>();
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        // One pass goes over all objects before the next begins, so U.Update comes before
        // L.LateUpdate although L was created first.
        EXPECT_EQ(TakeJournal(), (Lines{"U.Update", "L.LateUpdate", "U.LateUpdate"})) << "frame " << frame;
    }
    // Marked objects are still destroyed at the end of the frame, skipped passes or not.
    world.Destroy(u);
    Frame();
    EXPECT_EQ(TakeJournal(), (Lines{"L.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectsCreatedDuringUpdateStartNextFrame) {
    GameObject& a = world.CreateObject("A");
    Probe& pa = a.AddComponent<Probe>();
    pa.hook = [this](Probe&, const char* what) {
        // The count is 1 during the first Frame(). Without this test A would create another B in
        // the second frame too.
        if (std::string(what) == "Update" && world.FrameCount() == 1) {
            world.CreateObject("B").AddComponent<Probe>();
        }
    };
    world.CreateObject("Z").AddComponent<Probe>();
    TakeJournal();
    Frame();
    // B wakes inside A's Update, at the moment it is created, but its Start, Update and LateUpdate
    // wait for the next frame even though this frame's passes are still running.
    EXPECT_EQ(TakeJournal(), (Lines{"A.Start", "Z.Start", "A.Update", "B.Awake", "B.OnEnable", "Z.Update",
                                    "A.LateUpdate", "Z.LateUpdate"}));
    Frame();
    // B.Start comes before any Update of the frame; in the passes B goes last, as the newest
    // object.
    EXPECT_EQ(TakeJournal(), (Lines{"B.Start", "A.Update", "Z.Update", "B.Update", "A.LateUpdate", "Z.LateUpdate",
                                    "B.LateUpdate"}));
}

TEST_F(Lifecycle, ActivatingASubtreeGoesDepthFirstAndSkipsInactiveBranches) {
    GameObject& p = world.CreateObject("P");
    // Switched off before the children and probes are attached, so that the later SetActive(true)
    // is the first time any of them can wake.
    p.SetActive(false);
    GameObject& c1 = world.CreateObject("C1");
    c1.SetParent(&p);
    GameObject& g = world.CreateObject("G");
    g.SetParent(&c1);
    GameObject& c2 = world.CreateObject("C2");
    c2.SetParent(&p);
    c2.SetActive(false);
    GameObject& c3 = world.CreateObject("C3");
    c3.SetParent(&p);
    for (GameObject* go : {&p, &c1, &g, &c2, &c3}) go->AddComponent<Probe>();
    Probe& second = c1.AddComponent<Probe>();
    // By default a probe writes its object's name; the label tells C1's second probe from its
    // first.
    second.label = "C1b";
    EXPECT_EQ(TakeJournal(), Lines{});  // nothing awakes under an inactive parent

    p.SetActive(true);
    // Each behaviour is woken and enabled before the next one is touched. An object's own
    // components come first, then its children in sibling order, so G under C1 precedes C3. C2 is
    // left out because its own switch is off.
    EXPECT_EQ(TakeJournal(), (Lines{"P.Awake", "P.OnEnable", "C1.Awake", "C1.OnEnable", "C1b.Awake", "C1b.OnEnable",
                                    "G.Awake", "G.OnEnable", "C3.Awake", "C3.OnEnable"}));
    EXPECT_FALSE(c2.ActiveInHierarchy());
    p.SetActive(false);
    EXPECT_EQ(TakeJournal(), (Lines{"P.OnDisable", "C1.OnDisable", "C1b.OnDisable", "G.OnDisable", "C3.OnDisable"}));
}

TEST_F(Lifecycle, DeferredDestroyOfAParentTakesItsChildrenAtTheEndOfTheFrame) {
    GameObject& p = world.CreateObject("P");
    GameObject& c = world.CreateObject("C");
    c.SetParent(&p);
    GameObject& other = world.CreateObject("O");
    for (GameObject* go : {&p, &c, &other}) go->AddComponent<Probe>();
    Frame();
    TakeJournal();

    const Ref<GameObject> refP(p);
    const Ref<GameObject> refC(c);
    const Ref<Probe> refProbe(c.GetComponent<Probe>());
    world.Destroy(p);
    // Marking reaches the child at once, but references stay set until the objects are really torn
    // down at the frame's end.
    EXPECT_TRUE(refP && refC && refProbe);
    EXPECT_TRUE(c.IsDestroying());
    Frame();
    // The whole subtree is disabled before the first OnDestroy, so a parent's OnDestroy runs when
    // its children are already disabled.
    EXPECT_EQ(TakeJournal(), (Lines{"O.Update", "O.LateUpdate", "P.OnDisable", "C.OnDisable", "P.OnDestroy",
                                    "C.OnDestroy"}));
    EXPECT_FALSE(refP);
    EXPECT_FALSE(refC);
    EXPECT_FALSE(refProbe);
    EXPECT_EQ(refProbe.Get(), nullptr);
    // Using a reference whose object is gone throws instead of touching freed storage.
    EXPECT_THROW(refC->Name(), NullReferenceError);
    Frame();
    EXPECT_EQ(TakeJournal(), (Lines{"O.Update", "O.LateUpdate"}));  // nothing after destroy
    EXPECT_EQ(world.ActiveScene().RootCount(), 1u);
}

TEST_F(Lifecycle, DestroyDuringUpdateSkipsTheRestOfTheFrameImmediateRunsAtOnce) {
    GameObject& a = world.CreateObject("A");
    GameObject& b = world.CreateObject("B");
    GameObject& c = world.CreateObject("C");
    for (GameObject* go : {&a, &b, &c}) go->AddComponent<Probe>();
    Frame();
    TakeJournal();
    const Ref<GameObject> refB(b);
    const Ref<GameObject> refC(c);
    a.GetComponent<Probe>()->hook = [&](Probe&, const char* what) {
        if (std::string(what) != "Update") return;
        // The references are tested first because the hook would run again in a later frame, when
        // both objects are gone.
        if (refB) world.Destroy(*refB);
        if (refC) world.DestroyImmediate(*refC);
    };
    Frame();
    // C is torn down inside A's Update, before the call returns. B is marked there, misses its
    // Update and LateUpdate of this frame, and is torn down after A.LateUpdate.
    EXPECT_EQ(TakeJournal(), (Lines{"A.Update", "C.OnDisable", "C.OnDestroy", "A.LateUpdate", "B.OnDisable",
                                    "B.OnDestroy"}));
    EXPECT_FALSE(refB);
    EXPECT_FALSE(refC);
}

TEST_F(Lifecycle, ComponentDestroyLeavesTheObjectAndInterfaceRefsReadNull) {
    // An interface that is no component itself: both the lookup and the Ref have to work through
    // it, and the Ref has to notice the end of the component behind it.
    struct IHit {
        virtual ~IHit() = default;
        virtual int Hits() const = 0;
    };
    struct Target : Behaviour, IHit {
        int Hits() const override { return 7; }
    };
    GameObject& a = world.CreateObject("A");
    Target& target = a.AddComponent<Target>();
    const Ref<IHit> hit(a.GetComponent<IHit>());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Hits(), 7);
    EXPECT_EQ(target.TypeName(), "Target");
    world.Destroy(target);
    EXPECT_TRUE(hit);
    Frame();
    EXPECT_FALSE(hit);
    EXPECT_EQ(a.GetComponent<IHit>(), nullptr);
    EXPECT_EQ(a.ComponentCount(), 1u);  // the transform stays
    // The transform cannot be destroyed apart from its object; the attempt throws.
    EXPECT_THROW(world.Destroy(a.GetTransform()), std::logic_error);
}

TEST_F(Lifecycle, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    Logger::SetConsoleOutput(false);
    std::vector<std::string> logged;
    const auto hook = Logger::AddHook([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Exception) logged.push_back(m);
    });
    GameObject& a = world.CreateObject("A");
    a.AddComponent<Probe>().hook = [](Probe&, const char* what) {
        if (std::string(what) == "Update") throw std::runtime_error("bad update");
    };
    world.CreateObject("B").AddComponent<Probe>();
    TakeJournal();
    Frame();
    // The hook writes to the local vector, so it has to be removed before that vector goes out of
    // scope. Console output is switched back on for the tests that follow.
    Logger::RemoveHook(hook);
    Logger::SetConsoleOutput(true);
    // The probe writes its line before it calls the hook, so A.Update appears although it threw. A
    // still gets its LateUpdate: one failure does not switch a behaviour off.
    EXPECT_EQ(TakeJournal(), (Lines{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Probe on \"A\": Update threw: bad update");
}

TEST_F(Lifecycle, MainQueueDrainsAtTheStartOfTheFrameInPostingOrder) {
    world.CreateObject("A").AddComponent<Probe>();
    TakeJournal();
    JobPool pool(2);
    const JobHandle job = pool.Schedule([this] {
        for (int i = 0; i < 3; ++i) world.MainQueue().Post([i] { Journal().push_back("job result " + std::to_string(i)); });
    });
    // All three posts are in the queue once the job is complete, so the next frame finds them
    // together. Their bodies touch the unlocked journal just when the main thread drains them.
    job.Complete();
    EXPECT_EQ(TakeJournal(), Lines{});  // nothing runs off the main thread's frame
    Frame();
    // Posted actions run even before Start, so a frame's Start and Update already see their
    // effects.
    EXPECT_EQ(TakeJournal(), (Lines{"job result 0", "job result 1", "job result 2", "A.Start", "A.Update",
                                    "A.LateUpdate"}));
}

TEST_F(Lifecycle, TemplatesNeverWakeAndOneWorldExistsAtATime) {
    GameObject& t = world.CreateTemplate("T");
    t.AddComponent<Probe>();
    Frame();
    EXPECT_EQ(TakeJournal(), Lines{});
    EXPECT_TRUE(t.IsTemplate());
    // A template belongs to no scene, and so no frame reaches it.
    EXPECT_EQ(t.GetScene(), nullptr);
    {
        ManualClock c2;
        // The fixture's world is still alive here, so the second constructor has to throw.
        EXPECT_THROW(World second(c2), std::logic_error);  // one World at a time
    }
}

TEST(WorldLifetime, DestructionDisablesAndDestroysEveryObjectKeptOnesLast) {
    // The journal outlives a single test, so lines left by earlier ones are cleared first.
    Journal().clear();
    Ref<GameObject> ref;
    {
        ManualClock clock;
        World world(clock);
        GameObject& kept = world.CreateObject("K");
        kept.AddComponent<Probe>();
        world.KeepAcrossLoads(kept);
        world.CreateObject("S").AddComponent<Probe>();
        // Declared outside the block on purpose: the reference outlives the world and must then
        // read null.
        ref = &kept;
        Journal().clear();
    }
    EXPECT_FALSE(ref);
    // K was created first but is torn down last, because kept objects go after those of the loaded
    // scene.
    EXPECT_EQ(Journal(), (Lines{"S.OnDisable", "S.OnDestroy", "K.OnDisable", "K.OnDestroy"}));
    Journal().clear();
    EXPECT_EQ(World::TryCurrent(), nullptr);
}


// A LinkedRef must read null at the same moment as a Ref to the same object, whichever way the
// object goes: still set while destroy callbacks run, null once they are over.
TEST_F(Lifecycle, LinkedRefsReadNullWhenRefsDo) {
    enum class Way { DestroyComponent, DestroyObject, DestroyParent, ImmediateComponent, ImmediateObject };
    for (const Way way : {Way::DestroyComponent, Way::DestroyObject, Way::DestroyParent, Way::ImmediateComponent,
                          Way::ImmediateObject}) {
        SCOPED_TRACE(static_cast<int>(way));
        GameObject& parent = world.CreateObject("P");
        GameObject& o = world.CreateObject("O");
        o.SetParent(&parent);
        Probe& target = o.AddComponent<Probe>();
        Probe& watcher = world.CreateObject("W").AddComponent<Probe>();
        target.label = "target";
        const Ref<Probe> ref(target);
        const Ref<GameObject> parentRef(parent);
        LinkedRef<Probe> linked;
        linked = &target;
        auto early = std::make_unique<LinkedRef<Probe>>();  // gone before its object
        *early = &target;
        early.reset();
        std::vector<std::pair<bool, bool>> seen;  // (Ref, LinkedRef) at each callback
        target.hook = [&](Probe&, const char* what) {
            if (std::string(what) == "OnDestroy") seen.emplace_back(ref.Get() != nullptr, linked.Get() != nullptr);
        };
        Frame();
        switch (way) {
        case Way::DestroyComponent: world.Destroy(target); break;
        case Way::DestroyObject: world.Destroy(o); break;
        case Way::DestroyParent: world.Destroy(parent); break;
        case Way::ImmediateComponent: world.DestroyImmediate(target); break;
        case Way::ImmediateObject: world.DestroyImmediate(o); break;
        }
        // Compared with each other, not with a fixed value: after the three deferred ways both are
        // still set, after the two immediate ones both are already null.
        EXPECT_EQ(static_cast<bool>(linked), static_cast<bool>(ref));
        Frame();
        // One entry means OnDestroy ran exactly once, and both references were still set during
        // it, also when the destroy came from the parent.
        EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, true}}));
        EXPECT_FALSE(ref);
        EXPECT_FALSE(linked);
        EXPECT_EQ(linked.Get(), nullptr);
        linked = &watcher;  // points again, at a live object
        EXPECT_EQ(linked.Get(), &watcher);
        // The parent survives every way but DestroyParent, where its reference is already null.
        // Removing it and the watcher keeps objects from piling up for the next way.
        if (GameObject* p = parentRef.Get()) world.DestroyImmediate(*p);
        world.DestroyImmediate(watcher.GetGameObject());
        EXPECT_FALSE(linked);
        TakeJournal();
    }
}

}  // namespace
}  // namespace engine::test
