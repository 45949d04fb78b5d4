/*
 * Checks how JSON files become game objects: templates built from text or loaded by path, copies
 * made by Instantiate, and whole scenes loaded directly or over several frames. The link between
 * file and component is the field list in each class's DescribeFields, which serves both reading a
 * file and copying a component. The Content fixture registers the component classes under the
 * names that files use and points the world at a temporary folder, which tests fill before they
 * load. Results are read from the objects, from the journal that Probe writes its callbacks to,
 * and from Counted::alive, which reveals components left over after a failed load.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Probe.h"
#include "common/TempFolder.h"

namespace engine::test {
namespace {

// Counts live instances of the classes that derive from it. The copy constructor has to count as
// well: an implicit one would add nothing while the copy's destructor still subtracts 1, and the
// total would drift below the truth.
struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    Counted(const Counted&) { ++alive; }
    ~Counted() { --alive; }
};

// Files give the number, not the name: "team": 2 reads as Blue. The one-byte underlying type also
// has the field code handle an enum that is narrower than int.
enum class Team : std::int8_t { Red = 1, Blue = 2 };

// Holds one member for each kind of value a file can give here: number, string, list, enum,
// vector, reference to an object, reference to a component, and list of references.
class Health : public Behaviour, public Counted {
public:
    int hp = 10;
    float speed = 1.5f;
    std::string title;
    std::vector<int> drops;
    Team team = Team::Red;
    Vector3 offset;
    Ref<GameObject> target;
    Ref<Health> buddy;
    std::vector<Ref<GameObject>> marks;

    // The names are the keys a file may use under "fields"; any other key makes the load fail.
    // Instantiate goes by the same list, so a member left out here would keep its default in a
    // copy.
    static void DescribeFields(FieldList<Health>& f) {
        f.Add("hp", &Health::hp)
            .Add("speed", &Health::speed)
            .Add("title", &Health::title)
            .Add("drops", &Health::drops)
            .Add("team", &Health::team)
            .Add("offset", &Health::offset)
            .Add("target", &Health::target)
            .Add("buddy", &Health::buddy)
            .Add("marks", &Health::marks);
    }
};

// Derives from Component rather than Behaviour and so has no enabled flag; a file that gives it
// one is refused. The one-byte code tests the range check: 200 fits, 256 does not.
class Marker : public Component, public Counted {
public:
    std::uint8_t code = 0;
    static void DescribeFields(FieldList<Marker>& f) { f.Add("code", &Marker::code); }
};

// Records how many children its object has at the moment it wakes, which tells whether the
// hierarchy was already complete. The value is static because the test has no pointer to the copy
// until Instantiate returns, when Awake has already run.
class ChildCounter : public Behaviour {
public:
    static inline std::size_t seen = 0;

protected:
    void Awake() override { seen = GetGameObject().ChildCount(); }
};

// References are written as ids, and "weapon" is used before the object that carries it appears,
// so the reader must also resolve ids from further down the file. The field "speed" is absent to
// show that a default survives.
constexpr const char* kHero = R"({
  "name": "Hero", "id": "hero", "tag": "Player", "layer": 9,
  "transform": {"position": [1, 2, 0], "rotation": [0, 0, 90], "scale": [2, 2, 1]},
  "components": [
    {"type": "Probe", "fields": {"label": "hero"}},
    {"type": "Health", "fields": {"hp": 30, "title": "勇者", "drops": [1, 2], "team": 2, "offset": [0, 1, 0],
                                  "target": "hero", "buddy": "weapon", "marks": ["weapon", null]}}
  ],
  "children": [
    {"name": "Weapon", "id": "weapon",
     "components": [{"type": "Health", "enabled": false, "fields": {"hp": 5, "target": "hero"}},
                    {"type": "Marker", "fields": {"code": 200}}]},
    {"name": "Shadow", "active": false, "components": [{"type": "Probe", "fields": {"label": "shadow"}}]}
  ]
})";

class Content : public WorldTest {
protected:
    // The fixture is built anew for each test while the registry is global, so registering the
    // same class repeatedly has to be harmless.
    Content() {
        ComponentRegistry::Global().Register<Probe>();
        ComponentRegistry::Global().Register<Health>();
        ComponentRegistry::Global().Register<Marker>();
        world.SetAssetStore(&store);
    }
    // The file name is what LoadScene goes by: "Level1" is read from Assets/Scenes/Level1.scene
    // under the temporary folder.
    void WriteScene(const std::string& name, const std::string& text) {
        dir.Write("Assets/Scenes/" + name + ".scene", text);
    }
    // Must be declared before store, whose initializer calls dir.Path(); members are initialized
    // in the order of declaration.
    testcommon::TempFolder dir{"engine_test"};
    AssetStore store{dir.Path()};
};

TEST_F(Content, TemplateFileBuildsAnInertHierarchyWithItsFields) {
    GameObject& hero = BuildTemplate(world, kHero, "Hero.prefab");
    Frame();
    EXPECT_EQ(TakeJournal(), Lines{});  // templates never wake
    EXPECT_TRUE(hero.IsTemplate());
    EXPECT_EQ(hero.Tag(), "Player");
    EXPECT_EQ(hero.Layer(), 9);
    EXPECT_EQ(hero.GetTransform().LocalPosition(), (Vector3{1, 2, 0}));
    EXPECT_NEAR(hero.GetTransform().LocalEulerAngles().z, 90.0f, 1e-3f);
    const Health& h = *hero.GetComponent<Health>();
    EXPECT_EQ(h.hp, 30);
    EXPECT_EQ(h.speed, 1.5f);  // not in the file: default kept
    EXPECT_EQ(h.title, "勇者");
    EXPECT_EQ(h.drops, (std::vector<int>{1, 2}));
    EXPECT_EQ(h.team, Team::Blue);
    EXPECT_EQ(h.target.Get(), &hero);
    GameObject& weapon = *hero.Find("Weapon");
    // The file names an object, but the field is a Ref<Health>, so the id leads to the Health on
    // that object.
    EXPECT_EQ(h.buddy.Get(), weapon.GetComponent<Health>());
    ASSERT_EQ(h.marks.size(), 2u);
    EXPECT_EQ(h.marks[0].Get(), &weapon);
    EXPECT_EQ(h.marks[1].Get(), nullptr);
    EXPECT_FALSE(weapon.GetComponent<Health>()->Enabled());
    EXPECT_EQ(weapon.GetComponent<Marker>()->code, 200);
    EXPECT_FALSE(hero.Find("Shadow")->ActiveSelf());
}

TEST_F(Content, InstantiateCopiesDeepNamesTheCopyAndPointsInnerReferencesIntoIt) {
    GameObject& hero = BuildTemplate(world, kHero, "Hero.prefab");
    GameObject& outside = world.CreateObject("Outside");
    hero.Find("Weapon")->GetComponent<Health>()->buddy = nullptr;
    // The list is now weapon, null, Outside, which is why the copy's outer reference is checked at
    // index 2.
    hero.GetComponent<Health>()->marks.push_back(&outside);
    hero.GetComponent<Probe>()->label = "clone";
    hero.AddComponent<ChildCounter>();  // the copy is complete before any of it wakes

    // The position and rotation given here replace those of the template instead of adding to
    // them: the copy ends at 45 degrees, not 90 + 45. The scale is not given and stays (2, 2, 1).
    GameObject& copy = world.Instantiate(hero, {5, 0, 0}, Quaternion::Euler(0, 0, 45));
    EXPECT_EQ(TakeJournal(), (Lines{"clone.Awake", "clone.OnEnable"}));  // Shadow is inactive
    // Weapon and Shadow, the inactive one included, were attached before Awake ran.
    EXPECT_EQ(ChildCounter::seen, 2u);
    EXPECT_EQ(copy.Name(), "Hero(Clone)");
    EXPECT_EQ(copy.Find("Weapon")->Name(), "Weapon");
    EXPECT_FALSE(copy.IsTemplate());
    EXPECT_EQ(copy.GetScene(), &world.ActiveScene());
    EXPECT_EQ(copy.GetTransform().Position(), (Vector3{5, 0, 0}));
    EXPECT_NEAR(copy.GetTransform().EulerAngles().z, 45.0f, 1e-3f);
    EXPECT_EQ(copy.GetTransform().LocalScale(), (Vector3{2, 2, 1}));

    Health& h = *copy.GetComponent<Health>();
    EXPECT_EQ(h.hp, 30);
    EXPECT_EQ(h.target.Get(), &copy);  // inner reference: into the copy
    EXPECT_EQ(h.buddy.Get(), copy.Find("Weapon")->GetComponent<Health>());
    EXPECT_EQ(h.marks[0].Get(), copy.Find("Weapon"));
    EXPECT_EQ(h.marks[2].Get(), &outside);  // outer reference: unchanged
    EXPECT_FALSE(copy.Find("Weapon")->GetComponent<Health>()->Enabled());
    EXPECT_EQ(copy.Find("Weapon")->GetComponent<Marker>()->code, 200);
    EXPECT_FALSE(copy.Find("Shadow")->ActiveSelf());

    // Changing the copy and then looking at the template shows that the two share no data, the
    // vector's storage included.
    h.hp = 1;
    h.drops.push_back(3);
    EXPECT_EQ(hero.GetComponent<Health>()->hp, 30);  // the template is untouched
    EXPECT_EQ(hero.GetComponent<Health>()->drops.size(), 2u);

    // Copying a scene object works the same way, under a parent.
    GameObject& second = world.Instantiate(copy, &outside);
    // The suffix goes onto the name of whatever was copied, so a copy of a copy carries it twice.
    // Children keep their names.
    EXPECT_EQ(second.Name(), "Hero(Clone)(Clone)");
    EXPECT_EQ(second.Parent(), &outside);
    EXPECT_EQ(second.GetComponent<Health>()->hp, 1);
    EXPECT_EQ(second.GetComponent<Health>()->target.Get(), &second);
    EXPECT_EQ(second.GetTransform().LocalPosition(), copy.GetTransform().LocalPosition());
}

// Fields described by a base class, in a component whose Component part sits after other data.
struct Ballast {
    virtual ~Ballast() = default;  // dynamic, so it comes first in the object, before the Component part
    double weight[3] = {1.0, 2.0, 3.0};
};
// With Ballast as the first base, a Component pointer to this object does not hold the address
// where the object starts. Code that reaches fields from a Component pointer must adjust it, or it
// would write ammo and holder at the wrong place.
class Armed : public Ballast, public Behaviour {
public:
    int ammo = 3;
    Ref<GameObject> holder;
    static void DescribeFields(FieldList<Armed>& f) { f.Add("ammo", &Armed::ammo).Add("holder", &Armed::holder); }
};
class Sniper : public Armed {
public:
    float range = 9.0f;
    std::string scope;
    std::vector<Ref<Health>> spotters;
    // Inherit brings in ammo and holder. Without it the file's "ammo" would be an unknown field,
    // and copies would not get the template's values for either.
    static void DescribeFields(FieldList<Sniper>& f) {
        f.template Inherit<Armed>().Add("range", &Sniper::range).Add("scope", &Sniper::scope).Add("spotters", &Sniper::spotters);
    }
};

TEST_F(Content, EveryCopyOfAClassWithInheritedFieldsAtAnOffsetHasTheTemplatesValues) {
    ComponentRegistry::Global().Register<Sniper>();
    GameObject& nest = BuildTemplate(world, R"({"name": "Nest", "id": "nest",
        "components": [{"type": "Health", "fields": {"hp": 4}}],
        "children": [{"name": "Rifle", "components": [{"type": "Sniper", "enabled": false,
            "fields": {"ammo": 7, "holder": "nest", "range": 120.5, "scope": "x8", "spotters": ["nest", null]}}]}]})",
                                     "Nest.prefab");
    GameObject& outside = world.CreateObject("Outside");
    nest.Find("Rifle")->GetComponent<Sniper>()->weight[1] = 5.0;  // no field: a copy keeps its own default
    // Several copies of one template, so that the second and third are checked as strictly as the
    // first.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        GameObject& copy = world.Instantiate(nest, &outside);
        const Sniper& s = *copy.Find("Rifle")->GetComponent<Sniper>();
        // Guards the premise of the test: dynamic_cast to void* gives the start of the complete
        // object, and if the Component part began there too, the checks below would no longer
        // cover an offset.
        ASSERT_NE(static_cast<const void*>(static_cast<const Component*>(&s)), dynamic_cast<const void*>(&s));
        EXPECT_EQ(s.ammo, 7);
        EXPECT_EQ(s.holder.Get(), &copy);
        EXPECT_EQ(s.range, 120.5f);
        EXPECT_EQ(s.scope, "x8");
        ASSERT_EQ(s.spotters.size(), 2u);
        EXPECT_EQ(s.spotters[0].Get(), copy.GetComponent<Health>());
        EXPECT_EQ(s.spotters[1].Get(), nullptr);
        EXPECT_FALSE(s.Enabled());
        EXPECT_EQ(s.weight[0], 1.0);
        EXPECT_EQ(s.weight[1], 2.0);
        EXPECT_EQ(copy.GetComponent<Health>()->hp, 4);
    }
    // Pointing a copy's references into the copy must not alter the source: after three rounds the
    // template still refers to its own objects.
    const Sniper& original = *nest.Find("Rifle")->GetComponent<Sniper>();
    EXPECT_EQ(original.holder.Get(), &nest);
    EXPECT_EQ(original.spotters[0].Get(), nest.GetComponent<Health>());
}

TEST_F(Content, BadTemplateFilesNameTheFileAndTheProblemAndLeaveNothing) {
    struct Case {
        const char* json;
        // A fragment that the error message must contain. An empty string marks the one case that
        // has to load.
        const char* problem;
    };
    const Case cases[] = {
        {R"({"name": "A", "components": [)", "not valid JSON"},
        {R"([1, 2])", "root object: expected an object, got a list"},
        {R"({"components": []})", "root object: needs a \"name\" string"},
        {R"({"name": "A", "colour": 1})", "object \"A\": unknown key \"colour\""},
        {R"({"name": "A", "components": [{"type": "Nope"}]})", "component 0 (Nope): unknown component class \"Nope\""},
        {R"({"name": "A", "components": [{"type": "Health", "fields": {"mana": 1}}]})", "unknown field \"mana\""},
        {R"({"name": "A", "components": [{"type": "Health", "fields": {"hp": "x"}}]})",
         "object \"A\", component 0 (Health), field \"hp\": expected an integer, got a string"},
        {R"({"name": "A", "components": [{"type": "Marker", "fields": {"code": 256}}]})", "out of range"},
        {R"({"name": "A", "components": [{"type": "Health", "fields": {"drops": [1, "2"]}}]})", "item 1: expected an integer"},
        {R"({"name": "A", "components": [{"type": "Health", "fields": {"target": "ghost"}}]})", "no object with id \"ghost\""},
        {R"({"name": "A", "id": "a", "components": [{"type": "Health", "fields": {"buddy": "a"}}], "children": [{"name": "B", "id": "b"}]})",
         ""},
        {R"({"name": "A", "children": [{"name": "B", "id": "b", "components": [{"type": "Health", "fields": {"buddy": "c"}}]}, {"name": "C", "id": "c"}]})",
         "object \"c\" has no Health"},
        {R"({"name": "A", "id": "x", "children": [{"name": "B", "id": "x"}]})", "object \"A/B\": id \"x\" is used twice"},
        {R"({"name": "A", "layer": 32})", "\"layer\" must be an integer from 0 to 31"},
        {R"({"name": "A", "components": [{"type": "Marker", "enabled": true}]})", "Marker has no enabled flag"},
        {R"({"name": "A", "components": [{"type": "Transform"}]})", "the transform is given by"},
        {R"({"name": "A", "transform": {"position": [1, 2]}})", "transform \"position\": expected a list of 3 numbers"},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so that components left behind by one case are not blamed on
        // the next.
        const int before = Counted::alive;
        if (std::string(c.problem).empty()) {
            // A well-formed file (buddy refers to its own object, which has a Health) loads.
            GameObject& ok = BuildTemplate(world, c.json, "ok.prefab");
            world.DestroyImmediate(ok);
            continue;
        }
        try {
            BuildTemplate(world, c.json, "Assets/Resources/Prefab/Bad.prefab");
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const ContentError& e) {
            const std::string message = e.what();
            // A search that may match at position 0 alone, in other words a test that the message
            // starts with the file's path.
            EXPECT_EQ(message.rfind("Assets/Resources/Prefab/Bad.prefab: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        }
        // A file can fail after some of its components exist, for instance on an id that no object
        // has. Those components must be gone by the time the exception arrives here.
        EXPECT_EQ(Counted::alive, before) << "left components behind: " << c.json;
    }
}

TEST_F(Content, TemplatesLoadByDottedPathOnceAndMissingOnesFail) {
    dir.Write("Assets/Resources/Prefab/Hero.prefab", kHero);
    // The dots stand for folder separators, except the last one, which belongs to the extension:
    // this reads Assets/Resources/Prefab/Hero.prefab.
    GameObject& a = world.LoadTemplate("Assets.Resources.Prefab.Hero.prefab");
    GameObject& b = world.LoadTemplate("Assets.Resources.Prefab.Hero.prefab");
    EXPECT_EQ(&a, &b);
    const Ref<GameObject> ref(a);
    // Unloading destroys the template at once, without waiting for a frame, so the Ref reads as
    // empty right after and the references a and b must not be used any more.
    world.UnloadTemplate("Assets.Resources.Prefab.Hero.prefab");
    EXPECT_FALSE(ref);
    try {
        world.LoadTemplate("Assets.Resources.Prefab.Villain.prefab");
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Villain.prefab: template file not found"), std::string::npos);
    }
}

// These probes have no label, so their journal lines carry the names of their objects. The scene
// holds three of them, a number the additive test counts on.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Spawn", "components": [{"type": "Probe"}],
   "children": [{"name": "Point", "components": [{"type": "Probe"}]}]},
  {"name": "Boss", "id": "boss", "components": [{"type": "Probe"}, {"type": "Health", "fields": {"target": "boss"}}]}
]})";

TEST_F(Content, SingleLoadKeepsKeptObjectsDestroysTheRestAndRaisesItsEventsInOrder) {
    WriteScene("Level1", kLevel);
    GameObject& kept = world.CreateObject("Kept");
    kept.AddComponent<Probe>();
    world.KeepAcrossLoads(kept);
    GameObject& old = world.CreateObject("Old");
    old.AddComponent<Probe>();
    const Ref<GameObject> oldRef(old);
    world.beforeSceneLoad.Connect([](const std::string& name, LoadMode) { Journal().push_back("before " + name); });
    world.afterSceneLoaded.Connect([](Scene& s, LoadMode) { Journal().push_back("after " + s.Name()); });
    // Lets the Start callbacks pass before the journal is cleared, and puts time on the clock, so
    // that a level time of 0 after the load shows a reset.
    Frame(0.5);
    TakeJournal();

    const auto op = world.LoadSceneAsync("Level1");
    std::vector<float> progress{op->Progress()};
    op->completed.Connect([](SceneLoadOperation& o) { Journal().push_back("completed " + o.SceneName()); });
    // The first frame gets the load to 0.9 but leaves the old scene active; the switch to the new
    // scene comes in the second. Handlers connected to completed between the call and that frame
    // are therefore not too late.
    Frame();
    progress.push_back(op->Progress());
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(world.ActiveScene().Name(), "Untitled");
    Frame();
    progress.push_back(op->Progress());
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.9f, 1.0f}));
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Error().empty());
    // The switch follows the LateUpdates of its frame. The old objects are gone before the first
    // new one wakes, and the operation completes after the scene's own event. Kept gets neither
    // OnDisable nor OnDestroy.
    EXPECT_EQ(TakeJournal(), (Lines{"Kept.Update", "Old.Update", "Kept.LateUpdate", "Old.LateUpdate",  // frame 1
                                    "Kept.Update", "Old.Update", "Kept.LateUpdate", "Old.LateUpdate",  // frame 2
                                    "before Level1", "Old.OnDisable", "Old.OnDestroy", "Spawn.Awake", "Spawn.OnEnable",
                                    "Point.Awake", "Point.OnEnable", "Boss.Awake", "Boss.OnEnable", "after Level1",
                                    "completed Level1"}));
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(world.ActiveScene().Name(), "Level1");
    EXPECT_EQ(op->GetScene(), &world.ActiveScene());
    EXPECT_EQ(world.TimeSinceLevelLoad(), 0.0f);
    EXPECT_EQ(world.Find("Kept"), &kept);
    GameObject& boss = *world.Find("Boss");
    EXPECT_EQ(boss.GetComponent<Health>()->target.Get(), &boss);
    Frame(0.25);
    EXPECT_EQ(world.TimeSinceLevelLoad(), 0.25f);
    // The new objects start one frame after they woke. Kept is older than they are and comes first
    // in both update passes.
    EXPECT_EQ(TakeJournal(), (Lines{"Spawn.Start", "Point.Start", "Boss.Start", "Kept.Update", "Spawn.Update",
                                    "Point.Update", "Boss.Update", "Kept.LateUpdate", "Spawn.LateUpdate",
                                    "Point.LateUpdate", "Boss.LateUpdate"}));
}

TEST_F(Content, AdditiveLoadAddsAScene) {
    WriteScene("Level1", kLevel);
    WriteScene("Extra", R"({"objects": [{"name": "Bonus", "components": [{"type": "Probe"}]}]})");
    // A single load replaces the initial scene, so with Extra added there are two scenes, and 3 +
    // 1 = 4 probes.
    world.LoadScene("Level1");
    Scene& extra = world.LoadScene("Extra", LoadMode::Additive);
    EXPECT_EQ(world.ActiveScene().Name(), "Level1");
    EXPECT_EQ(world.LoadedScenes().size(), 2u);
    EXPECT_EQ(world.FindComponents<Probe>().size(), 4u);
    EXPECT_EQ(extra.RootCount(), 1u);
    // From here on extra refers to a scene that has been unloaded, so the checks that follow look
    // it up by name.
    world.UnloadScene("Extra");
    EXPECT_EQ(world.GetScene("Extra"), nullptr);
    EXPECT_EQ(world.FindComponents<Probe>().size(), 3u);
}

TEST_F(Content, BadOrMissingSceneChangesNothing) {
    WriteScene("Broken", R"({"objects": [{"name": "X", "components": [{"type": "Health", "fields": {"hp": 1.5}}]}]})");
    GameObject& here = world.CreateObject("Here");
    here.AddComponent<Probe>();
    TakeJournal();
    Logger::SetConsoleOutput(false);
    const auto op = world.LoadSceneAsync("Broken");
    // One frame is enough for a bad file: the operation ends with an error text and a progress
    // below 1, without reaching the switch. The direct loads further down report the same problem
    // by throwing.
    Frame();
    Logger::SetConsoleOutput(true);
    EXPECT_TRUE(op->IsDone());
    EXPECT_LT(op->Progress(), 1.0f);
    EXPECT_NE(op->Error().find("Broken.scene: object \"X\", component 0 (Health), field \"hp\": expected an integer"),
              std::string::npos)
        << op->Error();
    EXPECT_EQ(world.ActiveScene().Name(), "Untitled");
    EXPECT_EQ(world.Find("Here"), &here);
    EXPECT_THROW(world.LoadScene("Missing"), ContentError);
    EXPECT_THROW(world.LoadScene("Broken"), ContentError);
    // The expected count is absolute, so it also relies on the worlds of earlier tests having
    // destroyed their components.
    EXPECT_EQ(Counted::alive, 0);
    // Here goes through an ordinary frame and is neither disabled nor destroyed by any of the
    // three failed loads.
    EXPECT_EQ(TakeJournal(), (Lines{"Here.Start", "Here.Update", "Here.LateUpdate"}));
}

// ---- the field-description facility itself ----

struct Row {
    int id = 0;
    std::string name;
    static void DescribeFields(FieldList<Row>& f) { f.Add("id", &Row::id).Add("name", &Row::name); }
};
// A plain struct, no component, to show that field lists do not depend on the engine's classes.
// Inherited fields come first, which fixes the order in the dump: id, name, weight.
struct WideRow : Row {
    double weight = 0.5;
    static void DescribeFields(FieldList<WideRow>& f) { f.Inherit<Row>().Add("weight", &WideRow::weight); }
};

TEST(Fields, DescribedOnceServeBindingByNameAndDumps) {
    WideRow row;
    const auto& fields = FieldsOf<WideRow>();
    ASSERT_EQ(fields.All().size(), 3u);
    fields.Find("id")->Read(row, 7);
    fields.Find("name")->Read(row, "boss");
    EXPECT_EQ(row.id, 7);
    EXPECT_EQ(fields.Find("name")->type->name, "string");
    // Compares addresses: fields of the same C++ type share one type description.
    EXPECT_EQ(fields.Find("weight")->type, &FieldTypeOf<double>());
    EXPECT_EQ(DumpFields(row), "id=7, name=\"boss\", weight=0.5");
    EXPECT_EQ(fields.Find("missing"), nullptr);
    EXPECT_THROW(fields.Find("id")->Read(row, 1.5), FieldError);
    // Three thousand million is a whole number but exceeds the 2147483647 that a 32-bit int can
    // hold, so it must be refused rather than wrapped around.
    EXPECT_THROW(fields.Find("id")->Read(row, 3000000000LL), FieldError);
    FieldList<Row> twice;
    twice.Add("id", &Row::id);
    // Names are the lookup key, so a second field called "id" is rejected as a programming error
    // when the list is built.
    EXPECT_THROW(twice.Add("id", &Row::id), std::logic_error);
}

}  // namespace
}  // namespace engine::test
