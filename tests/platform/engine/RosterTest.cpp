#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Probe.h"
#include "platform/engine/Roster.h"
#include "platform/engine/ScratchList.h"

namespace engine::test {
namespace {

class RosterMark : public Behaviour {
public:
    std::string label;
    static void DescribeFields(FieldList<RosterMark>& f) { f.Add("label", &RosterMark::label); }

private:
    Roster<RosterMark> roster_{*this};
};

class RosterOrder : public WorldTest {
protected:
    GameObject& Make(const char* name, GameObject* parent, int marks = 1) {
        GameObject& go = world.CreateObject(name);
        if (parent) go.SetParent(parent);
        for (int i = 0; i < marks; ++i) go.AddComponent<RosterMark>().label = name + std::to_string(i);
        return go;
    }
    // The roster in the scene's order, with each one's root index, against the walk's own order
    // and the index of each one's root among the scene's roots.
    void ExpectWalkOrder() {
        std::vector<RosterMark*> marks;
        Roster<RosterMark>::AppendAll(marks);
        std::vector<int> roots;
        order.Sort(world.ActiveScene(), marks, roots);
        const std::vector<RosterMark*> walked = world.ActiveScene().GetComponents<RosterMark>(false);
        ASSERT_EQ(Labels(marks), Labels(walked));
        std::vector<int> walkedRoots;
        const std::vector<GameObject*> sceneRoots = world.ActiveScene().Roots();
        for (RosterMark* m : walked) {
            GameObject* root = &m->GetGameObject().Root();
            walkedRoots.push_back(static_cast<int>(std::find(sceneRoots.begin(), sceneRoots.end(), root) - sceneRoots.begin()));
        }
        EXPECT_EQ(roots, walkedRoots);
    }
    static std::vector<std::string> Labels(const std::vector<RosterMark*>& marks) {
        std::vector<std::string> out;
        for (const RosterMark* m : marks) out.push_back(m->label);
        return out;
    }
    SceneOrder order;
};

TEST_F(RosterOrder, LiveComponentsComeInTheWalksOrderThroughChangesOfTheHierarchy) {
    // R: A (two marks; A1, A2), B (B1 (B11)); S; T (made first as a template)
    GameObject& tmpl = world.CreateTemplate("T");
    tmpl.AddComponent<RosterMark>().label = "T";
    GameObject& r = Make("R", nullptr, 0);
    GameObject& a = Make("A", &r, 2);
    GameObject& a1 = Make("A1", &a);
    Make("A2", &a);
    GameObject& b = Make("B", &r);
    GameObject& b1 = Make("B1", &b);
    Make("B11", &b1);
    GameObject& s = Make("S", nullptr);
    ExpectWalkOrder();

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"a child moved first", [&] { b.SetAsFirstSibling(); }},
        {"a subtree made inactive", [&] { b.SetActive(false); }},
        {"back again", [&] { b.SetActive(true); }},
        {"a child made a root", [&] { a1.SetParent(nullptr); }},
        {"a root moved first", [&] { s.SetAsFirstSibling(); }},
        {"a root moved under a leaf", [&] { s.SetParent(&a1); }},
        {"an object instantiated", [&] { world.Instantiate(tmpl, &b1); }},
        {"an object destroyed", [&] {
             world.Destroy(a);
             Frame();
         }},
        {"a component destroyed", [&] {
             world.Destroy(*b.GetComponent<RosterMark>());
             Frame();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ExpectWalkOrder();
    }
}

// A walk inside a walk (a callback destroying objects) must not share the outer walk's list;
// later walks get the storage back.
TEST(ScratchLists, ANestedListIsItsOwnAndStorageComesBack) {
    {
        ScratchList<int> outer;
        outer.list.assign({1, 2, 3});
        {
            ScratchList<int> inner;
            EXPECT_TRUE(inner.list.empty());
            inner.list.assign(100, 7);
        }
        EXPECT_EQ(outer.list, (std::vector<int>{1, 2, 3}));
    }
    // Both lists' storage is kept: two walks at once get two of them, empty and distinct.
    ScratchList<int> first;
    ScratchList<int> second;
    EXPECT_TRUE(first.list.empty());
    EXPECT_TRUE(second.list.empty());
    EXPECT_GE(std::min(first.list.capacity(), second.list.capacity()), 3u);
    EXPECT_NE(first.list.data(), second.list.data());
}

}  // namespace
}  // namespace engine::test
