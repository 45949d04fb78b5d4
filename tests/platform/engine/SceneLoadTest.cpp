// Scene loads asked for while a load or a callback runs, the routines, actions and files that
// used to leave the World holding freed memory or unable to run another frame, and the preparer
// a new scene's objects go through before they wake.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Probe.h"

namespace engine::test {
namespace {

// Loads the scene named in its field when it wakes: scene files that load other scenes.
class SceneLoader : public Behaviour {
public:
    std::string target;
    static void DescribeFields(FieldList<SceneLoader>& f) { f.Add("target", &SceneLoader::target); }

protected:
    void Awake() override {
        Journal().push_back(GetGameObject().Name() + ".Awake");
        if (!target.empty()) World::Current().LoadScene(target);
    }
};

class SceneLoads : public WorldTest {
protected:
    SceneLoads() {
        ComponentRegistry::Global().Register<Probe>();
        ComponentRegistry::Global().Register<SceneLoader>();
        world.SetAssetStore(&store);
        world.beforeSceneLoad.Connect([](const std::string& name, LoadMode) { Journal().push_back("before " + name); });
        world.afterSceneLoaded.Connect([](Scene& s, LoadMode) { Journal().push_back("after " + s.Name()); });
        WriteScene("B", R"({"objects": [{"name": "InB", "components": [{"type": "Probe"}]}]})");
        WriteScene("C", R"({"objects": [{"name": "InC", "components": [{"type": "Probe"}]}]})");
        WriteScene("Outer", R"({"objects": [{"name": "Opener", "components": [{"type": "SceneLoader",
                                "fields": {"target": "B"}}]}, {"name": "Second", "components": [{"type": "Probe"}]}]})");
    }
    void WriteScene(const std::string& name, const std::string& text) {
        dir.Write("Assets/Scenes/" + name + ".scene", text);
    }
    std::vector<std::string> SceneNames() const {
        std::vector<std::string> out;
        for (Scene* s : world.LoadedScenes()) out.push_back(s->Name());
        return out;
    }

    testcommon::TempFolder dir{"engine_test"};
    AssetStore store{dir.Path()};
};

// A single load from inside Update used to free the scene that the destroyed objects still
// pointed at, before the callback returned.
TEST_F(SceneLoads, LoadFromAnUpdateIsQueuedToTheSceneStepAndReturnsTheSceneItFills) {
    GameObject& here = world.CreateObject("Here");
    Probe& probe = here.AddComponent<Probe>();
    TakeJournal();
    Scene& first = world.ActiveScene();
    Scene* asked = nullptr;
    probe.hook = [&](Probe& p, const char* what) {
        if (std::string(what) != "Update" || asked) return;
        asked = &World::Current().LoadScene("B");
        // Nothing has changed yet, so the caller's own object and scene are as they were.
        EXPECT_EQ(p.GetGameObject().GetScene(), &first);
        EXPECT_EQ(asked->RootCount(), 0u);
        EXPECT_EQ(World::Current().GetScene("B"), nullptr);
    };
    Frame();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(&world.ActiveScene(), asked);
    EXPECT_EQ(asked->RootCount(), 1u);
    EXPECT_EQ(SceneNames(), (Lines{"B"}));
    EXPECT_EQ(TakeJournal(), (Lines{"Here.Start", "Here.Update", "Here.LateUpdate", "before B", "Here.OnDisable",
                                    "Here.OnDestroy", "InB.Awake", "InB.OnEnable", "after B"}));
}

// Until a single load ends, the objects it destroyed and the scenes it dropped stay readable:
// the load's own events may still reach them (their scene, activation, routines).
TEST_F(SceneLoads, ObjectsDestroyedByALoadAndTheirSceneStayReadableUntilItEnds) {
    GameObject& old = world.CreateObject("Old");
    Probe& probe = old.AddComponent<Probe>();
    Scene& first = world.ActiveScene();
    int checked = 0;
    world.afterSceneLoaded.Connect([&](Scene&, LoadMode) {
        ++checked;
        EXPECT_TRUE(old.IsDestroying());
        EXPECT_EQ(old.GetScene(), &first);
        old.SetActive(false);
        old.SetActive(true);
        Logger::SetConsoleOutput(false);
        EXPECT_FALSE(probe.StartRoutine([]() -> Routine { co_await WaitFrames{1}; }()).IsValid());
        Logger::SetConsoleOutput(true);
    });
    Frame();
    const Ref<Scene> firstRef(&first);
    Scene& b = world.LoadScene("B");
    EXPECT_EQ(checked, 1);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(&world.ActiveScene(), &b);
    Frame();
}

// A scene whose Awake loaded another used to make the outer load announce and return a scene
// already freed by the inner one.
TEST_F(SceneLoads, AwakeThatLoadsAnotherSceneLetsTheOuterLoadFinishFirst) {
    Scene& outer = world.LoadScene("Outer");
    const Ref<Scene> outerRef(&outer);
    EXPECT_EQ(outer.Name(), "Outer");
    EXPECT_EQ(&world.ActiveScene(), &outer);
    EXPECT_EQ(TakeJournal(), (Lines{"before Outer", "Opener.Awake", "Second.Awake", "Second.OnEnable", "after Outer"}));
    Frame();
    EXPECT_FALSE(outerRef);
    EXPECT_EQ(SceneNames(), (Lines{"B"}));
    EXPECT_EQ(TakeJournal(), (Lines{"Second.Start", "Second.Update", "Second.LateUpdate", "before B", "Second.OnDisable",
                                    "Second.OnDestroy", "InB.Awake", "InB.OnEnable", "after B"}));
}

// The preparer every World's loads run: each root of the new scene goes through it once, after
// the old scene has gone and before anything of the new one wakes, for a direct, a queued and an
// asynchronous load alike; a root that is inactive is prepared too.
TEST_F(SceneLoads, EveryLoadPutsTheNewScenesRootsThroughThePreparerBeforeAnythingWakes) {
    WriteScene("Two", R"({"objects": [{"name": "First", "components": [{"type": "Probe"}]},
                                     {"name": "Asleep", "active": false, "children": [{"name": "Inner", "components": [{"type": "Probe"}]}]}]})");
    World::SetSceneObjectPreparer([](GameObject& root) { Journal().push_back("prepare " + root.Name()); });
    struct Reset {
        ~Reset() { World::SetSceneObjectPreparer(nullptr); }
    } reset;
    world.LoadScene("Two");
    EXPECT_EQ(TakeJournal(), (Lines{"before Two", "prepare First", "prepare Asleep", "First.Awake", "First.OnEnable", "after Two"}));
    world.LoadScene("Outer");
    Frame();  // Outer's opener asked for B while Outer loaded: B's load ran at the scene step
    const Lines outerThenB = TakeJournal();
    const Lines expected{"before Outer", "First.OnDisable", "First.OnDestroy", "prepare Opener", "prepare Second", "Opener.Awake", "Second.Awake", "Second.OnEnable",
                         "after Outer", "Second.Start", "Second.Update", "Second.LateUpdate", "before B", "Second.OnDisable",
                         "Second.OnDestroy", "prepare InB", "InB.Awake", "InB.OnEnable", "after B"};
    EXPECT_EQ(outerThenB, expected);
    const auto op = world.LoadSceneAsync("C");
    Frame();
    Frame();
    ASSERT_TRUE(op->IsDone());
    const Lines async = TakeJournal();
    const auto at = [&](const std::string& line) { return std::find(async.begin(), async.end(), line) - async.begin(); };
    ASSERT_EQ(std::count(async.begin(), async.end(), "prepare InC"), 1) << testing::PrintToString(async);
    EXPECT_LT(at("InB.OnDestroy"), at("prepare InC"));
    EXPECT_LT(at("prepare InC"), at("InC.Awake"));
    World::SetSceneObjectPreparer(nullptr);
    world.LoadScene("B");
    EXPECT_EQ(TakeJournal(), (Lines{"before B", "InC.OnDisable", "InC.OnDestroy", "InB.Awake", "InB.OnEnable", "after B"}))
        << "no preparer, nothing prepared";
}

TEST_F(SceneLoads, AsyncLoadWhoseAwakeLoadsAnotherCompletesWithItsOwnScene) {
    const auto op = world.LoadSceneAsync("Outer");
    std::string completedWith;
    op->completed.Connect([&](SceneLoadOperation& o) { completedWith = o.GetScene() ? o.GetScene()->Name() : "none"; });
    Frame();
    Frame();
    EXPECT_EQ(completedWith, "Outer");
    EXPECT_EQ(world.ActiveScene().Name(), "Outer");
    Frame();
    EXPECT_EQ(world.ActiveScene().Name(), "B");
    EXPECT_EQ(op->GetScene(), nullptr);  // the outer scene is gone now, and reads as none
}

// A load asked for by a destroy callback of a single load used to clear the scene list while
// the outer load walked it.
TEST_F(SceneLoads, LoadFromADestroyCallbackOfASingleLoadRunsAfterIt) {
    for (const char* name : {"One", "Two"}) {
        Probe& probe = world.CreateObject(name).AddComponent<Probe>();
        probe.hook = [](Probe&, const char* what) {
            if (std::string(what) == "OnDestroy") World::Current().LoadScene("C");
        };
    }
    TakeJournal();
    Scene& b = world.LoadScene("B");
    EXPECT_EQ(&world.ActiveScene(), &b);
    EXPECT_EQ(TakeJournal(), (Lines{"before B", "One.OnDisable", "One.OnDestroy", "Two.OnDisable", "Two.OnDestroy",
                                    "InB.Awake", "InB.OnEnable", "after B"}));
    Frame();
    // Both requests run, in order: the second single load of C replaces the first.
    EXPECT_EQ(SceneNames(), (Lines{"C"}));
    const Lines journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "after C"), 2);
}

TEST_F(SceneLoads, QueuedLoadsRunInTheOrderAskedAndEarlierOnesGoBeforeALaterDirectLoad) {
    world.MainQueue().Post([] {
        World::Current().LoadScene("B", LoadMode::Additive);
        World::Current().LoadScene("C", LoadMode::Additive);
    });
    Frame();
    EXPECT_EQ(SceneNames(), (Lines{"Untitled", "B", "C"}));

    // Asked for outside a frame by a load's Awake, then a direct load: the queued one first.
    world.LoadScene("Outer");
    TakeJournal();
    world.LoadScene("C", LoadMode::Additive);
    EXPECT_EQ(SceneNames(), (Lines{"B", "C"}));
}

// A missing file still fails at the call, also when the load itself would be queued.
TEST_F(SceneLoads, QueuedLoadOfAMissingSceneFailsAtOnce) {
    bool threw = false;
    world.MainQueue().Post([&] {
        try {
            World::Current().LoadScene("Missing");
        } catch (const ContentError&) {
            threw = true;
        }
    });
    Frame();
    EXPECT_TRUE(threw);
    EXPECT_EQ(SceneNames(), (Lines{"Untitled"}));
}

// Objects that destroy callbacks keep making while a scene goes are dropped after a bound; they
// used to stay in the update list after they were freed.
void SpawnAnother(Probe&, const char* what) {
    if (std::string(what) != "OnDestroy") return;
    Probe& next = World::Current().CreateObject("Spawner").AddComponent<Probe>();
    next.hook = SpawnAnother;
}

TEST_F(SceneLoads, ObjectsMadeByDestroyCallbacksWithoutEndAreDroppedFromTheUpdateList) {
    world.CreateObject("Spawner").AddComponent<Probe>().hook = SpawnAnother;
    Frame();
    Logger::SetConsoleOutput(false);
    std::vector<std::string> errors;
    const auto hook = Logger::AddHook([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });
    world.LoadScene("B");
    Logger::RemoveHook(hook);
    Logger::SetConsoleOutput(true);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("destroy callbacks keep making objects"), std::string::npos);
    TakeJournal();
    Frame();
    EXPECT_EQ(TakeJournal(), (Lines{"InB.Start", "InB.Update", "InB.LateUpdate"}));
}

// ---- routines and actions ----

// A WaitUntil predicate that stopped its own routine used to destroy the routine's frame, and
// the predicate with it, while the predicate still ran.
TEST_F(SceneLoads, WaitUntilPredicateThatStopsItsOwnRoutineEndsItAfterReturning) {
    for (const bool deactivate : {true, false}) {
        GameObject& go = world.CreateObject(deactivate ? "Deactivates" : "Stops");
        Probe& probe = go.AddComponent<Probe>();
        auto token = std::make_shared<int>(0);
        bool resumed = false;
        const auto waiter = [&](std::shared_ptr<int> held) -> Routine {
            WaitUntil stopsItself{[&go, &probe, deactivate, held] {
                if (deactivate) {
                    go.SetActive(false);
                } else {
                    probe.StopAllRoutines();
                }
                return *held == 0;  // reads the predicate's own capture after the stop
            }};
            co_await stopsItself;
            resumed = true;
        };
        const RoutineHandle h = probe.StartRoutine(waiter(token));
        EXPECT_EQ(token.use_count(), 4);  // the routine's argument, the wait and the predicate
        Frame();
        EXPECT_FALSE(resumed);
        EXPECT_FALSE(world.IsRunning(h));
        EXPECT_EQ(token.use_count(), 1);
        Frame();
        EXPECT_FALSE(resumed);
    }
}

struct NotAnException {};

// A throw of something that is no std::exception used to escape the frame and leave the World
// refusing every later frame ("called from inside a callback").
TEST_F(SceneLoads, ThrowsOfAnyKindAreLoggedAndTheNextFrameRuns) {
    Logger::SetConsoleOutput(false);
    std::vector<std::string> logged;
    const auto hook = Logger::AddHook([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Exception) logged.push_back(m);
    });
    int ran = 0;
    world.MainQueue().Post([] { throw NotAnException{}; });
    world.MainQueue().Post([&] { ++ran; });
    const RoutineHandle h = world.StartRoutine([]() -> Routine {
        co_await WaitUntil{[]() -> bool { throw 7; }};
    }());
    EXPECT_NO_THROW(Frame());
    world.MainQueue().Post([&] { ++ran; });
    EXPECT_NO_THROW(Frame());
    Logger::RemoveHook(hook);
    Logger::SetConsoleOutput(true);
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(world.IsRunning(h));
    EXPECT_EQ(logged, (Lines{"main-thread action failed: it threw something that is no std::exception",
                             "routine of a routine: wait predicate threw"}));
}

// ---- deep files ----

std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
    text += R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

// Files nested a few thousand levels deep used to overflow the stack.
TEST_F(SceneLoads, DeeplyNestedFilesAreRefusedWithAClearError) {
    GameObject& fine = BuildTemplate(world, Nested(255), "Fine.prefab");
    std::size_t depth = 0;
    for (GameObject* go = &fine; go->ChildCount() > 0; go = &go->Child(0)) ++depth;
    EXPECT_EQ(depth, 255u);

    for (const int levels : {256, 5000}) {
        try {
            BuildTemplate(world, Nested(levels), "Deep.prefab");
            ADD_FAILURE() << levels << " levels built";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("Deep.prefab: object under \"n/n/n/"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("objects nest deeper than 256 levels"), std::string::npos) << e.what();
        }
    }
    WriteScene("Deep", R"({"objects": [)" + Nested(5000) + "]}");
    EXPECT_THROW(world.LoadScene("Deep"), ContentError);
    EXPECT_EQ(SceneNames(), (Lines{"Untitled"}));
}

}  // namespace
}  // namespace engine::test
