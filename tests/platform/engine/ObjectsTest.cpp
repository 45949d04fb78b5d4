/*
 * Covers the object model: hierarchy lookups, reparenting, names and tags, transforms, copies, and
 * storage that is handed on to later objects. Most cases start from the small tree R that the
 * fixture builds, with one labelled probe per object, so a lookup's result can be compared as a
 * list of labels. Lifecycle effects are read from the same journal the probes write to. The
 * storage cases make an object, destroy it and make another of the same shape, then check both
 * that the storage came back and that nothing of the former object shows.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Probe.h"
#include "platform/engine/Sanitizers.h"

namespace engine::test {
namespace {

class Objects : public WorldTest {
protected:
    // R
    // ├─ A (inactive)
    // │  └─ A1
    // └─ B
    //    ├─ B1
    //    └─ B2
    void SetUp() override {
        r = &Make("R", nullptr);
        GameObject& a = Make("A", r);
        Make("A1", &a);
        GameObject& b = Make("B", r);
        Make("B1", &b);
        Make("B2", &b);
        // A is switched off last, so A and A1 have already had their Awake. Cases below rely on
        // this: enabling A1 again gives OnEnable without a second Awake.
        a.SetActive(false);
        // Drops the lines of the build-up, so a case sees just what it causes itself.
        TakeJournal();
    }
    GameObject& Make(const char* name, GameObject* parent) {
        GameObject& go = world.CreateObject(name);
        // A null parent leaves the object a root of the active scene.
        if (parent) go.SetParent(parent);
        go.AddComponent<Probe>().label = name;
        return go;
    }
    static Lines Labels(const std::vector<Probe*>& probes) {
        Lines out;
        for (const Probe* p : probes) out.push_back(p->label);
        return out;
    }
    GameObject* r = nullptr;
};

TEST_F(Objects, LookupsInChildrenAndParentsFollowTheHierarchyOrder) {
    // An object comes before its children and siblings keep their order; the argument decides
    // whether inactive objects count.
    EXPECT_EQ(Labels(r->GetComponentsInChildren<Probe>(true)), (Lines{"R", "A", "A1", "B", "B1", "B2"}));
    EXPECT_EQ(Labels(r->GetComponentsInChildren<Probe>(false)), (Lines{"R", "B", "B1", "B2"}));
    // The search includes the object it starts from, and A is inactive itself, so without inactive
    // ones nothing is left.
    EXPECT_EQ(r->Find("A")->GetComponentInChildren<Probe>(false), nullptr);
    EXPECT_EQ(r->Find("A")->GetComponentInChildren<Probe>(true)->label, "A");
    GameObject& a1 = *r->Find("A/A1");
    // The search upwards begins at the object itself and ends at the root.
    EXPECT_EQ(Labels(a1.GetComponentsInParent<Probe>(true)), (Lines{"A1", "A", "R"}));
    // A1's own switch is on, but it is inactive through A; R is the nearest active one.
    EXPECT_EQ(Labels(a1.GetComponentsInParent<Probe>(false)), (Lines{"R"}));  // inactive ones skipped
    EXPECT_EQ(Labels(r->Find("B/B2")->GetComponentsInParent<Probe>(false)), (Lines{"B2", "B", "R"}));
    EXPECT_EQ(r->GetComponent<Transform>(), &r->GetTransform());
    // The scene's lookup includes inactive objects, the world's lookup below does not.
    EXPECT_EQ(Labels(world.ActiveScene().GetComponents<Probe>()), (Lines{"R", "A", "A1", "B", "B1", "B2"}));
    EXPECT_EQ(Labels(world.FindComponents<Probe>()), (Lines{"R", "B", "B1", "B2"}));
}

// Lookups answer as dynamic_cast does, the first time and every time after (the answer per class is
// kept): bases at an offset, a cross-cast to an interface that is no component, classes that
// are not a T.
struct CastMark {
    virtual ~CastMark() = default;
    int mark = 7;
};
// Its component part does not sit at the start of the object, so a pointer that was merely
// reinterpreted would be wrong.
struct CastMarkFirst : CastMark, Behaviour {};  // the interface before the component part
struct CastPlain : Behaviour {
    int plain = 1;
};
struct CastPlainMarked : CastPlain, CastMark {};

TEST_F(Objects, LookupsAnswerAsDynamicCastForEveryClassEveryTime) {
    GameObject& go = world.CreateObject("Mixed");
    auto& first = go.AddComponent<CastMarkFirst>();
    auto& plain = go.AddComponent<CastPlain>();
    auto& both = go.AddComponent<CastPlainMarked>();
    GameObject& other = world.CreateObject("Other");
    auto& both2 = other.AddComponent<CastPlainMarked>();
    // The first round finds the answer for each class and the later ones use what was kept; all
    // must agree.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(go.GetComponent<CastMark>(), static_cast<CastMark*>(&first));
        EXPECT_EQ(go.GetComponents<CastMark>(), (std::vector<CastMark*>{&first, &both}));
        EXPECT_EQ(go.GetComponents<CastPlain>(), (std::vector<CastPlain*>{&plain, &both}));
        EXPECT_EQ(go.GetComponent<CastPlainMarked>(), &both);
        // Another object of a class already looked up: the kept answer has to be applied to this
        // object's address, not return the earlier pointer.
        EXPECT_EQ(other.GetComponent<CastMark>(), static_cast<CastMark*>(&both2));
        // Reading the value through the pointer shows that it really points at the CastMark part.
        EXPECT_EQ(other.GetComponent<CastMark>()->mark, 7);
        // That a class is not a T must come out the same in each round too.
        EXPECT_EQ(other.GetComponent<CastMarkFirst>(), nullptr);
        EXPECT_EQ(other.GetComponent<Probe>(), nullptr);
        EXPECT_EQ(go.GetComponents<Behaviour>().size(), 3u);
    }
}

// The lifecycle finds a component's Behaviour part as dynamic_cast does, also where that part
// does not start the object, and finds none in a component that is no behaviour.
struct CastNone : Component {
    int none = 2;
};

TEST_F(Objects, TheBehaviourPartIsWhatDynamicCastFinds) {
    GameObject& go = world.CreateObject("Parts");
    auto& first = go.AddComponent<CastMarkFirst>();
    go.AddComponent<CastPlain>();
    go.AddComponent<CastPlainMarked>();
    go.AddComponent<CastNone>();
    // The case rests on this offset: if the Behaviour part began at the object's own address, a
    // missing adjustment would go unnoticed.
    ASSERT_NE(static_cast<void*>(static_cast<Behaviour*>(&first)), static_cast<void*>(&first));
    // The transform and the four components added above; the transform is at index 0 and CastNone
    // at index 4.
    ASSERT_EQ(go.ComponentCount(), 5u);
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        SCOPED_TRACE(go.ComponentAt(i).TypeName());
        Component& c = go.ComponentAt(i);
        EXPECT_EQ(c.AsBehaviour(), dynamic_cast<Behaviour*>(&c));
        EXPECT_EQ(std::as_const(c).AsBehaviour(), dynamic_cast<const Behaviour*>(&c));
    }
    EXPECT_EQ(go.ComponentAt(0).AsBehaviour(), nullptr);  // the transform
    EXPECT_EQ(go.ComponentAt(4).AsBehaviour(), nullptr);
    EXPECT_TRUE(first.IsActiveAndEnabled());  // woken and enabled through the part at its offset
    go.SetActive(false);
    EXPECT_FALSE(first.IsActiveAndEnabled());
}

TEST_F(Objects, SiblingOrderAndReparentingChangeTheEnumeration) {
    GameObject& b = *r->Find("B");
    b.Find("B2")->SetAsFirstSibling();
    EXPECT_EQ(b.Child(0).Name(), "B2");
    EXPECT_EQ(b.Find("B1")->SiblingIndex(), 1);
    // B moves in front of A, and its subtree moves with it: B's children are now B2, B1.
    b.SetSiblingIndex(0);
    EXPECT_EQ(Labels(r->GetComponentsInChildren<Probe>(true)), (Lines{"R", "B", "B2", "B1", "A", "A1"}));
    GameObject* b1 = b.Find("B1");
    b1->SetParent(nullptr);
    EXPECT_EQ(world.ActiveScene().RootCount(), 2u);
    // A child detached to no parent is put after the existing roots.
    EXPECT_EQ(world.ActiveScene().Roots(), (std::vector<GameObject*>{r, b1}));
    EXPECT_EQ(Labels(world.ActiveScene().GetComponents<Probe>()), (Lines{"R", "B", "B2", "A", "A1", "B1"}));
    // Either call would close a loop in the hierarchy, in which a walk to the root would not end,
    // so both throw.
    EXPECT_THROW(r->SetParent(&b), std::logic_error);  // under its own descendant
    EXPECT_THROW(r->SetParent(r), std::logic_error);
}

TEST_F(Objects, ReparentingUnderAnInactiveParentDisablesAndBackEnables) {
    GameObject& b1 = *r->Find("B/B1");
    b1.SetParent(r->Find("A"));
    // The object's own switch has not changed; losing an active parent alone disables it, and
    // gaining one enables it again.
    EXPECT_EQ(TakeJournal(), (Lines{"B1.OnDisable"}));
    b1.SetParent(r);
    EXPECT_EQ(TakeJournal(), (Lines{"B1.OnEnable"}));
    GameObject& a1 = *r->Find("A/A1");
    a1.SetParent(nullptr);
    EXPECT_EQ(TakeJournal(), (Lines{"A1.OnEnable"}));  // awoken before A was switched off
    GameObject& late = world.CreateObject("Late");
    late.SetParent(r->Find("A"));
    late.AddComponent<Probe>();
    // Late was active when created but got its probe under the inactive A, so the probe has not
    // woken yet.
    EXPECT_EQ(TakeJournal(), Lines{});
    late.SetParent(r);  // first time active: Awake now
    EXPECT_EQ(TakeJournal(), (Lines{"Late.Awake", "Late.OnEnable"}));
}

TEST_F(Objects, FindByNameOrPath) {
    EXPECT_EQ(r->Find("B/B2")->Name(), "B2");
    EXPECT_EQ(r->Find("A/A1")->Name(), "A1");  // inactive children are found from their parent
    EXPECT_EQ(r->Find("B/Nope"), nullptr);
    // An empty part between slashes matches no child; it is not skipped.
    EXPECT_EQ(r->Find("B//B2"), nullptr);
    // A bare name is found at any depth by the world's search, while a path starts at a root, with
    // or without a leading slash.
    EXPECT_EQ(world.Find("B2"), r->Find("B/B2"));
    EXPECT_EQ(world.Find("R/B/B1"), r->Find("B/B1"));
    EXPECT_EQ(world.Find("/R/B/B1"), r->Find("B/B1"));
    EXPECT_EQ(world.Find("A1"), nullptr);  // global find sees active objects only
    // The path itself is right, but A1 is inactive through A.
    EXPECT_EQ(world.Find("R/A/A1"), nullptr);
}

TEST_F(Objects, NameTagLayerAndAddByClassName) {
    GameObject& go = world.CreateObject("N");
    go.SetTag("Player");
    EXPECT_TRUE(go.CompareTag("Player"));
    go.SetLayer(31);
    EXPECT_EQ(go.Layer(), 31);
    // Valid layers are 0 to 31; the values next to both ends are refused.
    EXPECT_THROW(go.SetLayer(32), std::out_of_range);
    EXPECT_THROW(go.SetLayer(-1), std::out_of_range);
    Component& added = go.AddComponent("Probe");
    EXPECT_NE(dynamic_cast<Probe*>(&added), nullptr);
    EXPECT_EQ(added.TypeName(), "Probe");
    EXPECT_THROW(go.AddComponent("NoSuchComponent"), std::invalid_argument);
    // An object already has its one transform, so this known name fails with a different error
    // from the unknown name above.
    EXPECT_THROW(go.AddComponent("Transform"), std::logic_error);
}

TEST_F(Objects, KeptObjectsMoveToTheKeptScene) {
    GameObject& keep = world.CreateObject("Keep");
    world.KeepAcrossLoads(keep);
    EXPECT_TRUE(keep.GetScene()->IsKeptScene());
    // Objects in the kept scene are still found by the world's search.
    EXPECT_EQ(world.Find("Keep"), &keep);
    Logger::SetConsoleOutput(false);
    // The refusal is logged and not thrown, so the console is silenced around the call, and B must
    // still be in the active scene.
    world.KeepAcrossLoads(*r->Find("B"));  // not a root: refused with an error
    Logger::SetConsoleOutput(true);
    EXPECT_EQ(r->Find("B")->GetScene(), &world.ActiveScene());
}

// ---- transforms ----

void ExpectNear(const Vector3& a, const Vector3& b) {
    // Compares each axis within a tolerance, since turning by sines and cosines leaves small
    // rounding errors.
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(Objects, WorldPoseComposesThroughTheParentChain) {
    GameObject& parent = world.CreateObject("Parent");
    GameObject& child = world.CreateObject("Child");
    Transform& p = parent.GetTransform();
    Transform& c = child.GetTransform();
    p.SetPosition({10, 0, 0});
    p.SetEulerAngles({0, 0, 90});
    p.SetLocalScale({2, 2, 1});
    // With false the local values stay as they are and the world pose follows from the new parent.
    child.SetParent(&parent, false);
    c.SetLocalPosition({1, 0, 0});
    c.SetLocalEulerAngles({0, 0, 30});
    c.SetLocalScale({0.5f, 1, 1});
    // The local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees to (0, 2, 0) and moved by
    // (10, 0, 0): scale first, then rotation, then position.
    ExpectNear(c.Position(), {10, 2, 0});
    EXPECT_NEAR(c.EulerAngles().z, 120.0f, 1e-3f);
    // Parent (2, 2, 1) times local (0.5, 1, 1), axis by axis.
    ExpectNear(c.LossyScale(), {1, 2, 1});
    ExpectNear(p.InverseTransformPoint(c.Position()), {1, 0, 0});

    c.SetPosition({10, 4, 0});
    // The way back: (10, 4, 0) minus (10, 0, 0) is (0, 4, 0), turned by -90 degrees (4, 0, 0),
    // divided by the scale 2 gives (2, 0, 0).
    ExpectNear(c.LocalPosition(), {2, 0, 0});
    c.SetWorldScale({4, 4, 1});
    // The wanted (4, 4, 1) divided by the parent's (2, 2, 1).
    ExpectNear(c.LocalScale(), {2, 2, 1});
    c.SetEulerAngles({0, 0, 45});
    // 45 - 90 = -45, which is reported as 315.
    EXPECT_NEAR(c.LocalEulerAngles().z, 315.0f, 1e-3f);
}

TEST_F(Objects, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    GameObject& parent = world.CreateObject("Parent");
    parent.GetTransform().SetPosition({5, 5, 0});
    parent.GetTransform().SetEulerAngles({0, 0, 180});
    GameObject& kept = world.CreateObject("Kept");
    kept.GetTransform().SetPosition({6, 5, 1});
    kept.SetParent(&parent, true);
    ExpectNear(kept.GetTransform().Position(), {6, 5, 1});
    // The offset from the parent is (1, 0, 1); undoing the parent's half turn about z flips x and
    // leaves z alone.
    ExpectNear(kept.GetTransform().LocalPosition(), {-1, 0, 1});
    EXPECT_NEAR(kept.GetTransform().EulerAngles().z, 0.0f, 1e-3f);

    GameObject& local = world.CreateObject("Local");
    local.GetTransform().SetPosition({1, 0, 0});
    local.SetParent(&parent, false);
    ExpectNear(local.GetTransform().LocalPosition(), {1, 0, 0});
    // The local (1, 0, 0) becomes (-1, 0, 0) under the half turn, added to (5, 5, 0).
    ExpectNear(local.GetTransform().Position(), {4, 5, 0});
    local.GetTransform().SetParent(nullptr, true);
    ExpectNear(local.GetTransform().Position(), {4, 5, 0});
}

// Destroyed objects leave their component lists and long names for the next objects: every copy
// made after them has its own name and components only, whatever the sizes before it were.
TEST_F(Objects, CopiesMadeAfterDestroyedOnesHaveOnlyTheirOwnNamesAndComponents) {
    struct Case {
        const char* name;
        int probes;
    };
    // Long and short names alternate and the number of probes goes up and down, so a list or name
    // taken over is sometimes too large and sometimes too small for its next owner.
    const Case cases[] = {{"A rather long name for an object", 3}, {"B", 1}, {"Short", 0},
                          {"Another name well past the inline buffer", 2}, {"C", 4}};
    std::vector<GameObject*> originals;
    for (const Case& c : cases) {
        GameObject& o = world.CreateObject(c.name);
        for (int i = 0; i < c.probes; ++i) o.AddComponent<Probe>().label = std::string(c.name) + std::to_string(i);
        originals.push_back(&o);
    }
    for (int round = 0; round < 3; ++round) {
        std::vector<GameObject*> copies;
        for (std::size_t i = 0; i < originals.size(); ++i) {
            // Shifting the start by the round gives the i-th copy a different original each time:
            // with five originals, copy 0 is made from A, then B, then Short.
            GameObject& copy = world.Instantiate(*originals[(i + static_cast<std::size_t>(round)) % originals.size()]);
            copies.push_back(&copy);
        }
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const Case& c = cases[(i + static_cast<std::size_t>(round)) % originals.size()];
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            EXPECT_EQ(copies[i]->Name(), std::string(c.name) + "(Clone)");
            // One more than the probes, for the transform.
            ASSERT_EQ(copies[i]->ComponentCount(), static_cast<std::size_t>(c.probes) + 1);
            EXPECT_EQ(copies[i]->GetComponent<Transform>(), &copies[i]->GetTransform());
            Lines labels;
            for (const Probe* p : copies[i]->GetComponents<Probe>()) labels.push_back(p->label);
            Lines expected;
            for (int k = 0; k < c.probes; ++k) expected.push_back(std::string(c.name) + std::to_string(k));
            // The labels carry the original's name and a running number, so a component left from
            // another object, a missing one or a changed order would show.
            EXPECT_EQ(labels, expected);
        }
        for (GameObject* copy : copies) world.Destroy(*copy);
        // The destroy is deferred; the objects are really gone after this frame, before the next
        // round makes its copies.
        Frame();
    }
}

// Everything a caller reads of an object, its transform and its components, ids aside; floats
// written exactly.
std::string Observed(const GameObject& go) {
    std::ostringstream out;
    // Hexadecimal floats lose no digits, so two equal strings mean equal values and not merely
    // equal rounded ones.
    out << std::hexfloat;
    const auto vector = [&out](const Vector3& v) { out << v.x << ',' << v.y << ',' << v.z << ' '; };
    const Transform& t = go.GetTransform();
    out << go.Name() << '|' << go.Tag() << '|' << go.Layer() << '|' << go.ActiveSelf() << go.ActiveInHierarchy()
        << go.IsDestroying() << go.IsTemplate() << (go.Parent() != nullptr) << (go.GetScene() != nullptr) << '|'
        << go.SiblingIndex() << '|' << go.ChildCount() << '|';
    vector(t.LocalPosition());
    const Quaternion q = t.LocalRotation();
    out << q.x << ',' << q.y << ',' << q.z << ',' << q.w << ' ';
    vector(t.LocalScale());
    vector(t.Position());
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        const Component& c = go.ComponentAt(i);
        out << c.TypeName() << '{' << (&c.GetGameObject() == &go) << c.IsDestroying();
        if (const auto* b = dynamic_cast<const Behaviour*>(&c)) out << b->Enabled() << b->IsActiveAndEnabled();
        // A hook cannot be compared, so just whether one is set is written down.
        if (const auto* p = dynamic_cast<const Probe*>(&c)) out << static_cast<bool>(p->hook);
        // Goes through the fields registered for the class, so another registered field is covered
        // without a change here.
        for (const auto& f : c.Type().Fields().All()) out << ' ' << f.name << '=' << f.Write(c).dump();
        out << '}';
    }
    return out.str();
}

// The storage of each object, component and child of the subtree.
std::set<const void*> Storage(const GameObject& root) {
    std::set<const void*> out;
    root.VisitHierarchy([&out](GameObject& go) {
        out.insert(&go);
        // These are the addresses of the Component parts. Two objects of the same shape have those
        // parts at the same offsets, so their sets can be compared.
        for (std::size_t i = 0; i < go.ComponentCount(); ++i) out.insert(&go.ComponentAt(i));
    });
    return out;
}

// A component about the size of a bullet's.
class Cargo : public Behaviour {
public:
    std::array<char, 1200> load{};
};

TEST_F(Objects, ADestroyedObjectsStorageServesTheObjectsMadeNext) {
#ifdef ENGINE_SANITIZED
    GTEST_SKIP() << "this build passes objects' storage through to the heap";
#endif
    struct Case {
        const char* how;
        bool immediate;
        int probes;
        int children;
        bool cargo;
    };
    const Case cases[] = {{"destroyed at the frame's end", false, 2, 0, false},
                          {"destroyed at once", true, 3, 0, false},
                          {"with its children", false, 1, 2, false},
                          {"with a component past a kilobyte", false, 1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Called twice per case, so the old and the new object need blocks of the same sizes and
        // in the same number.
        const auto make = [this, &c]() -> GameObject& {
            GameObject& go = world.CreateObject("Bullet");
            for (int i = 0; i < c.probes; ++i) go.AddComponent<Probe>();
            for (int i = 0; i < c.children; ++i) Make("Part", &go);
            if (c.cargo) go.AddComponent<Cargo>();
            return go;
        };
        GameObject& old = make();
        // Taken while the object is alive; after the destroy the addresses are compared but not
        // followed.
        const std::set<const void*> freed = Storage(old);
        if (c.immediate) {
            world.DestroyImmediate(old);
        } else {
            world.Destroy(old);
            Frame();
        }
        // The heap's own free blocks of those sizes are taken meanwhile: only storage the
        // engine kept can come back.
        std::vector<void*> heapBlocks;
        // In the first case freed holds four addresses (object, transform, two probes), so four
        // heap blocks of each of the four sizes are taken.
        for (std::size_t size : {sizeof(GameObject), sizeof(Transform), sizeof(Probe), sizeof(Cargo)}) {
            for (std::size_t i = 0; i < freed.size(); ++i) heapBlocks.push_back(::operator new(size));
        }
        GameObject& next = make();
        const std::set<const void*> taken = Storage(next);
        for (void* block : heapBlocks) ::operator delete(block);
        // Compared as sets, because which probe gets which of the equally large blocks does not
        // matter.
        EXPECT_EQ(taken, freed);
        world.DestroyImmediate(next);
    }
}

TEST_F(Objects, AnObjectMadeInADestroyedOnesStorageIsAsFreshAsAnyOther) {
    struct Case {
        const char* how;
        // The second argument is an object the change may use as a parent; the cases that do not
        // need it ignore it.
        std::function<void(GameObject&, GameObject& parent)> change;
        bool immediate;
    };
    const Case cases[] = {
        {"renamed past a short name, tagged, on another layer",
         [](GameObject& go, GameObject&) {
             go.SetName("A name well past what a string holds in its own buffer");
             go.SetTag("Enemy");
             go.SetLayer(9);
         },
         false},
        {"made inactive", [](GameObject& go, GameObject&) { go.SetActive(false); }, true},
        {"moved, turned and scaled",
         [](GameObject& go, GameObject&) {
             go.GetTransform().SetLocalPosition({1.5f, -2.0f, 3.25f});
             go.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 33.0f});
             go.GetTransform().SetLocalScale({2.0f, 0.5f, 1.0f});
         },
         false},
        {"with children and a parent",
         [this](GameObject& go, GameObject& parent) {
             Make("Part1", &go);
             Make("Part2", &go);
             go.SetParent(&parent);
         },
         true},
        {"its behaviours changed, one disabled, one more added",
         [](GameObject& go, GameObject&) {
             auto probes = go.GetComponents<Probe>();
             probes[0]->label = "changed";
             probes[1]->SetEnabled(false);
             probes[1]->hook = [](Probe&, const char*) {};
             go.AddComponent<Probe>().label = "third";
         },
         false},
    };
    const auto make = [this]() -> GameObject& {
        GameObject& go = world.CreateObject("Bullet");
        go.AddComponent<Probe>();
        go.AddComponent<Probe>();
        return go;
    };
    // The highest id on one object, its components included. A component added late can have a
    // higher id than anything made with the object.
    const auto lastId = [](const GameObject& go) {
        std::uint64_t id = go.InstanceId();
        for (std::size_t i = 0; i < go.ComponentCount(); ++i) id = std::max(id, go.ComponentAt(i).InstanceId());
        return id;
    };
    // Ids are taken in creation order: the object, its transform, then each component added.
    const auto expectIdsAfter = [](const GameObject& go, std::uint64_t before) {
        // With before = 20 the object gets 21, its transform 22 and the two probes 23 and 24.
        EXPECT_EQ(go.InstanceId(), before + 1);
        for (std::size_t i = 0; i < go.ComponentCount(); ++i) EXPECT_EQ(go.ComponentAt(i).InstanceId(), before + 2 + i);
    };
    // Otherwise their Start lines would turn up in the first case's journal and in no later one.
    Frame();  // the fixture's objects start
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Drops the teardown lines of the previous case's last object.
        TakeJournal();
        GameObject& fresh = make();
        const std::string madeFresh = Observed(fresh);
        const Lines madeJournal = TakeJournal();
        Frame();
        const std::string frameFresh = Observed(fresh);
        const Lines frameJournal = TakeJournal();
        // Gone before the next one is made, so that both stand at the same sibling index;
        // Observed() writes that index down.
        world.DestroyImmediate(fresh);

        GameObject& old = make();
        // The frame below lets the changed object live through its passes, and a probe added by
        // the change gets its Start there.
        c.change(old, *r);
        Frame();
        const Ref<GameObject> oldRef(old);
        const Ref<Probe> oldProbe(old.GetComponent<Probe>());
        LinkedRef<GameObject> oldLink;
        oldLink = &old;
        std::uint64_t highest = 0;
        // Goes over the children too: in the case with two parts the last id belongs to the second
        // part's probe, not to the object itself.
        old.VisitHierarchy([&](GameObject& go) { highest = std::max(highest, lastId(go)); });
        if (c.immediate) {
            world.DestroyImmediate(old);
        } else {
            world.Destroy(old);
            Frame();
        }
        TakeJournal();

        GameObject& reused = make();
        // Reused storage must still get new ids that directly follow the last one handed out, not
        // the ids of the former object.
        expectIdsAfter(reused, highest);
        EXPECT_EQ(Observed(reused), madeFresh);
        EXPECT_EQ(TakeJournal(), madeJournal);
        // The old references may now point at storage in which a live object of the same type
        // sits. They must still read null, so the address alone cannot decide.
        EXPECT_FALSE(oldRef);
        EXPECT_FALSE(oldProbe);
        EXPECT_FALSE(oldLink);
        EXPECT_EQ(Ref<GameObject>(reused).Get(), &reused);
        EXPECT_EQ(world.Find("Bullet"), &reused);
        Frame();
        // Compared again after a frame, because something left over, such as a started flag, might
        // show in the passes and not right after creation.
        EXPECT_EQ(Observed(reused), frameFresh);
        EXPECT_EQ(TakeJournal(), frameJournal);
        world.DestroyImmediate(reused);
    }
}

// A part that takes another object with it when it is freed (as an owner of a pooled helper may).
class Tether : public Behaviour {
public:
    ~Tether() override {
        // Runs while the world is freeing this component, so the world's destroy is entered again
        // from inside itself. Without a world and target the destructor just counts.
        if (world && target) world->DestroyImmediate(*target);
        ++freed;
    }
    World* world = nullptr;
    GameObject* target = nullptr;
    // Shared by all tethers because it is read after they are gone; each case sets it back to
    // zero.
    static inline int freed = 0;
};

// What a destroy's freeing destroys is freed in the same flush, however deep the chain, and the
// world goes on making and destroying objects after it.
TEST_F(Objects, AnObjectDestroyedWhileAnotherIsFreedIsFreedToo) {
    struct Case {
        const char* how;
        bool immediate;
        int chain;
    };
    const Case cases[] = {{"at once, one tethered", true, 1}, {"at the frame's end, one tethered", false, 1}, {"at once, a chain of three", true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Tether::freed = 0;
        GameObject& head = Make("Head", nullptr);
        std::vector<Ref<GameObject>> refs{Ref<GameObject>(head)};
        GameObject* last = &head;
        // Links each object to the next: a chain of three is four objects and three tethers, and
        // the last object carries none.
        for (int i = 0; i < c.chain; ++i) {
            GameObject& next = Make("Tethered", nullptr);
            auto& tether = last->AddComponent<Tether>();
            tether.world = &world;
            tether.target = &next;
            refs.emplace_back(next);
            last = &next;
        }
        Frame();
        TakeJournal();
        if (c.immediate) {
            world.DestroyImmediate(head);
        } else {
            world.Destroy(head);
            Frame();
        }
        // One per tether, so this equals the chain length and not the number of objects.
        EXPECT_EQ(Tether::freed, c.chain);
        for (const Ref<GameObject>& ref : refs) EXPECT_FALSE(ref);
        const Lines journal = TakeJournal();
        // The head writes under its own label and is not counted; each tethered object must get
        // its OnDestroy exactly once.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "Tethered.OnDestroy"), c.chain);
        EXPECT_EQ(world.Find("Tethered"), nullptr);
        // An object made, run for a frame and destroyed shows that the nested destroys left the
        // world in working order.
        GameObject& after = Make("After", nullptr);
        Frame();
        world.DestroyImmediate(after);
        EXPECT_EQ(world.Find("After"), nullptr);
    }
}

TEST(Math, EulerRoundTripsAndTurnsCounterClockwise) {
    // A quarter turn about z takes the x axis to the y axis, which fixes the direction of positive
    // angles.
    const Vector3 turned = Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0};
    ExpectNear(turned, {0, 1, 0});
    for (const Vector3 e : {Vector3{0, 0, 0}, Vector3{0, 0, 270}, Vector3{10, 20, 30}, Vector3{350, 100, 5}}) {
        const Quaternion q = Quaternion::Euler(e);
        // Rotations are compared and not angles, because different angle triples can describe the
        // same rotation.
        EXPECT_TRUE(ApproximatelyEqual(Quaternion::Euler(q.EulerAngles()), q)) << e.x << " " << e.y << " " << e.z;
    }
    // Angles are read back without a negative sign: -90 comes out as 270.
    EXPECT_NEAR(Quaternion::Euler(0, 0, -90).EulerAngles().z, 270.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::test
