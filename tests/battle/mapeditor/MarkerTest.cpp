// Map-editor markers on two peers: the objects they create at match start, weighted
// alternatives and random layouts, and the areas held back under shadows until the path graph
// joins them to the lit area.

#include <tuple>

#include "battle/level/LevelObjects.h"
#include "battle/level/LevelPeers.h"
#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "battle/mapeditor/ShadowContainerManager.h"
#include "battle/mapeditor/SizeRandomMapEditorPrefabInit.h"
#include "config/tables/PrefabInitConfig.h"
#include "sim/lockstep/LegalPosition.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/AstarPath.h"

namespace battle::mapeditor::test {
namespace {

using level::test::LevelPeers;
using level::test::Peer;
using sim::FP;
using sim::TDVector2;

// A PrefabInitConfig row with only its id and its alternatives (columns 37 and 38).
std::string Row(const std::string& id, const std::string& chances = "", const std::string& paths = "") {
    // The id is column 0, so 37 separators put the chances in column 37 and one more puts the
    // paths in 38. With the defaults both columns exist but are empty.
    return id + std::string(37, '$') + chances + "$" + paths + "\n";
}

// (tick, template, raw x, raw y, custom index) of one created object.
using Created = std::tuple<int, std::string, std::int64_t, std::int64_t, int>;

// Adds markers to the two-peer level and logs what each peer's markers create. A test builds both
// scenes in Start, lays the blocked row if it needs areas, then advances with RunTo and compares
// the two logs, which must match entry for entry.
class Markers : public LevelPeers {
protected:
    void SetUp() override {
        LevelPeers::SetUp();
        // Loaded after the base set-up, so this is the table in force. In the weighted row, draws
        // 0 to 199 give Barrel, 200 to 499 give Monster_Slime, and higher ones the row's own id,
        // which is why Crate_Or_Slime needs a template too.
        config::PrefabInitConfig::LoadInstance(Row("Monster_Slime") + Row("Crate") + Row("Barrel") + Row("Layout") +
                                               Row("Crate_Or_Slime", "200;300", "Barrel;Monster_Slime"));
        for (const char* name : {"Crate", "Barrel", "Crate_Or_Slime"}) {
            engine::GameObject& t = world.World().CreateTemplate(name);
            t.AddComponent<sim::TDTransform2D>();
            templates[name] = &t;
        }
    }
    void TearDown() override {
        // A static hook would outlast the test, so it is cleared before the path objects and the
        // peers go.
        sim::LegalPosition::updateShadow = nullptr;
        path.reset();
        finder.reset();
        LevelPeers::TearDown();
    }

    // Connects the recorder before handing the marker back, so no creation is missed. The caller
    // may still set further fields, such as the index, through the returned reference.
    MapEditorPrefabInit& Marker(Peer& p, engine::Scene& scene, const std::string& name, const std::string& id, TDVector2 pos) {
        engine::GameObject& o = Add(p, scene, name, pos);
        auto& m = o.AddComponent<MapEditorPrefabInit>();
        m.prefabInitId = id;
        Record(p, m);
        return m;
    }
    void Record(Peer& p, MapEditorPrefabInit& m) {
        // The handler keeps this reference for the whole run. That holds because a std::map does
        // not move its elements when another peer's entry is added.
        std::vector<Created>& out = created[&p];
        m.onCreateObj.Connect([&out](engine::GameObject& obj) {
            const TDVector2 at = level::SimulatedPosition(obj);
            const auto* holder = obj.GetComponent<PropertyHolder>();
            // The template's name without the copy's suffix.
            std::string name = obj.Name();
            // For a slime the search starts at position 8, past the underscore at 7 in
            // "Monster_Slime", and so cuts at the bracket. A name like "Barrel(Clone)" is searched
            // from its start.
            if (const auto cut = name.find_first_of("(_", name.rfind("Slime") != std::string::npos ? 8 : 0); cut != std::string::npos) {
                name.erase(cut);
            }
            // Raw fixed-point values make the comparison between peers exact. An index of -1 marks
            // an object without a PropertyHolder.
            out.emplace_back(sim::TandemManager::Ticks(), name, at.x.RawValue(), at.y.RawValue(), holder ? holder->customIndex : -1);
        });
    }

    // One row of ten cells, cells 4 and 7 blocked: areas 1 (cells 0-3), 2 (5-6) and 3 (8-9).
    void BlockedRow() {
        sim::AuthoredGrid grid;
        // An origin of 0.5 is the middle of cell 0, so cell x spans x to x + 1, which OpenCell
        // counts on.
        grid.originThousandths = {500, 500};
        sim::AuthoredGraph g;
        g.width = 10;
        g.depth = 1;
        g.walkable = {1, 1, 1, 1, 0, 1, 1, 0, 1, 1};
        grid.graphs.push_back(std::move(g));
        // The old path goes first, so it is never left standing while the finder it was made with
        // is replaced. Both new ones are built from the same grid and agree on the blocked cells.
        path.reset();
        finder = std::make_unique<sim::AstarFindNode>(grid);
        path = std::make_unique<sim::AstarPath>(grid);
    }
    static void OpenCell(int x) {
        // The box stays 0.2 inside the cell's edges: cell 4 is opened by 4.2 to 4.8, which touches
        // neither cell 3 nor cell 5.
        const FP lo = FP(x) + FP(2) / FP(10);
        const FP hi = FP(x) + FP(8) / FP(10);
        sim::LegalPosition::ApplyPathFinderGraph(sim::AABB(TDVector2(lo, FP(2) / FP(10)), TDVector2(hi, FP(8) / FP(10))), true, true);
    }

    std::map<Peer*, std::vector<Created>> created;
    std::unique_ptr<sim::AstarFindNode> finder;
    std::unique_ptr<sim::AstarPath> path;
};

TEST(MarkerAlternatives, RunningSumsOfTheWeightsPickTheAlternative) {
    config::PrefabInitConfig::LoadInstance(Row("Own", "200;300", "A;B") + Row("NoPaths", "200;300"));
    const auto& row = *config::PrefabInitConfig::Current().Get("Own");
    const auto& noPaths = *config::PrefabInitConfig::Current().Get("NoPaths");
    // The draws sit on both sides of each running sum: 200 ends A's share and 200 + 300 = 500 ends
    // B's. From 500 on, the row's own id is kept.
    const struct {
        int draw;
        const char* id;
    } cases[] = {{0, "A"}, {199, "A"}, {200, "B"}, {499, "B"}, {500, "Own"}, {999, "Own"}};
    for (const auto& c : cases) EXPECT_EQ(MapEditorPrefabInit::AlternativeFor(row, "Own", c.draw), c.id) << c.draw;
    // A draw of 10 falls within the first weight, but there is no path to go with it. The 700
    // below lies beyond the sum of 500, so the missing paths do not matter.
    EXPECT_EQ(MapEditorPrefabInit::AlternativeFor(noPaths, "NoPaths", 10), "") << "an absent path list gives no object";
    EXPECT_EQ(MapEditorPrefabInit::AlternativeFor(noPaths, "NoPaths", 700), "NoPaths");
}

TEST_F(Markers, MarkersCreateTheirObjectsIdenticallyOnTwoPeers) {
    Start([this](Peer& p, engine::Scene& scene) {
        // The index 7 is how the created slime is found again through Hero(7).
        Marker(p, scene, "SlimeMarker", "Monster_Slime", TDVector2(FP(5), FP(3))).customIndex = 7;
        // Each of the six makes its own weighted choice, so peers whose random draws diverged
        // would be likely to show it in the logs.
        for (int i = 0; i < 6; ++i) {
            Marker(p, scene, "Weighted" + std::to_string(i), "Crate_Or_Slime", TDVector2(FP(i), FP(6)));
        }
        engine::GameObject& o = Add(p, scene, "Layouts", TDVector2(FP(0), FP(9)));
        auto& layouts = o.AddComponent<SizeRandomMapEditorPrefabInit>();
        layouts.prefabInitId = "Layout";
        // Two layouts with pieces at different places, so the log shows which was chosen. The
        // first also holds a weighted id, putting one random choice inside another.
        layouts.dataList = {
            {{{TDVector2(FP(1), FP(1)), TDVector2(FP(1), FP(1)), "Crate"}, {TDVector2(FP(2), FP(2)), TDVector2(FP(1), FP(1)), "Crate_Or_Slime"}}},
            {{{TDVector2(FP(3), FP(3)), TDVector2(FP(1), FP(1)), "Barrel"}}},
        };
        Record(p, layouts);
    });
    RunTo(10);
    // Two empty logs would also be equal, so the comparison below needs something to have been
    // created.
    ASSERT_FALSE(created[&a].empty());
    EXPECT_EQ(created[&a], created[&b]);
    // The slime came at the marker's place with its index, on the first ticks.
    const auto found = std::find_if(created[&a].begin(), created[&a].end(), [](const Created& c) {
        return std::get<2>(c) == FP(5).RawValue() && std::get<3>(c) == FP(3).RawValue();
    });
    ASSERT_NE(found, created[&a].end());
    const Created& slime = *found;
    EXPECT_EQ(std::get<1>(slime), "Monster_Slime");
    EXPECT_EQ(std::get<2>(slime), FP(5).RawValue());
    EXPECT_EQ(std::get<3>(slime), FP(3).RawValue());
    EXPECT_EQ(std::get<4>(slime), 0) << "told before its index is copied";
    // The holder took the marker's index as its fixed one.
    PropertyHolder* fixed = A().Hero(7);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(level::SimulatedPosition(fixed->GetGameObject()), TDVector2(FP(5), FP(3)));
    EXPECT_LE(std::get<0>(slime), 2);
    // Every marker is gone; none creates twice.
    for (const char* name : {"SlimeMarker", "Weighted0", "Weighted5", "Layouts"}) {
        EXPECT_EQ(A().Get<MapEditorPrefabInit>(name), nullptr) << name;
    }
    const std::size_t count = created[&a].size();
    RunTo(30);
    EXPECT_EQ(created[&a].size(), count);
}

TEST_F(Markers, AreaShadowsLiftAsTheAreasJoinTheLitOne) {
    // Cell 4 separates areas 1 and 2, cell 7 areas 2 and 3, so the lit area grows rightwards in
    // two steps.
    script = [](Peer&, int tick) {
        if (tick == 40) OpenCell(4);
        if (tick == 80) OpenCell(7);
    };
    std::map<Peer*, engine::GameObject*> covers, far, single;
    Start([&, this](Peer& p, engine::Scene& scene) {
        Marker(p, scene, "Free", "Crate", TDVector2(FP(1), FP(0)));
        MapEditorPrefabInit& middle = Marker(p, scene, "Middle", "Crate", TDVector2(FP(6), FP(0)));
        MapEditorPrefabInit& farMarker = Marker(p, scene, "Far", "Barrel", TDVector2(FP(9), FP(0)));
        MapEditorPrefabInit& alone = Marker(p, scene, "Alone", "Barrel", TDVector2(FP(2), FP(0)));
        engine::GameObject& container = world.World().CreateObject("Shadows", scene);
        // Kept inactive until its data, covers and manager are all in place, so the manager does
        // not start on a half-built container.
        container.SetActive(false);
        container.AddComponent<level::SerializeData>()
            .Set("ShadowData", "0")
            .SetObjects("AreaIdAIObjMap", {&middle.GetGameObject()})
            .SetObjects("AreaIdAIObjMap", {&farMarker.GetGameObject()})
            .SetObjects("AreaIdAIObjMap", {&alone.GetGameObject()});
        auto& entries = container.GetComponent<level::SerializeData>()->entries;
        // SetObjects gives no value, so the node numbers are filled in by position. Entry 0 is
        // ShadowData, the lit node, and 1 to 3 are the markers in the order added; an entry put in
        // between would shift them.
        entries[1].value = "6";
        entries[2].value = "9";
        entries[3].value = "7";
        // The name lists the nodes a cover belongs to, here 6 in area 2 and 8 in area 3. Either
        // area joining the lit one is enough to lift it.
        covers[&p] = &world.World().CreateObject("6_8_Shadow", scene);
        covers[&p]->SetParent(&container);
        far[&p] = &world.World().CreateObject("9_Shadow", scene);
        far[&p]->SetParent(&container);
        // Already inactive and named Single for node 7, the value given to the Alone marker, which
        // therefore does not wait for any area to join.
        single[&p] = &world.World().CreateObject("7_Single", scene);
        single[&p]->SetParent(&container);
        single[&p]->SetActive(false);
        container.AddComponent<ShadowContainerManager>();
        container.SetActive(true);
    });
    BlockedRow();
    RunTo(30);
    // The free marker and the one whose area is marked "Single" created theirs; the others wait.
    for (Peer* p : {&a, &b}) {
        ASSERT_EQ(created[p].size(), 2u);
        std::vector<std::string> names{std::get<1>(created[p][0]), std::get<1>(created[p][1])};
        // Sorted because the order in which these two were created is not part of this check.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Barrel", "Crate"}));
    }
    RunTo(60);
    // Cell 4 opened at tick 40: area 2 joined, its cover went and the middle marker created.
    for (Peer* p : {&a, &b}) {
        ASSERT_EQ(created[p].size(), 3u);
        // The marker creates in the very tick in which the cell opens, not on a later one.
        EXPECT_EQ(std::get<0>(created[p][2]), 40);
        EXPECT_EQ(std::get<2>(created[p][2]), FP(6).RawValue());
        EXPECT_FALSE(covers[p]->ActiveSelf());
        EXPECT_TRUE(far[p]->ActiveSelf());
    }
    // Instance() names no peer, so A's managers are made current before it is asked.
    a.manager->Activate();
    EXPECT_EQ(ShadowContainerManager::Instance()->nodeIndexShadowDic.count(6), 0u);
    EXPECT_EQ(ShadowContainerManager::Instance()->nodeIndexShadowDic.count(8), 1u) << "node 8's key waits for its own area";
    RunTo(100);
    for (Peer* p : {&a, &b}) {
        ASSERT_EQ(created[p].size(), 4u);
        EXPECT_EQ(std::get<0>(created[p][3]), 80);
        EXPECT_FALSE(far[p]->ActiveSelf());
    }
    EXPECT_EQ(created[&a], created[&b]);
    a.manager->Activate();
    // Nodes 8 and 9 are both in area 3, so opening cell 7 removes the last two keys together.
    EXPECT_TRUE(ShadowContainerManager::Instance()->nodeIndexShadowDic.empty());
}

// The lit node on blocked ground: the first living player's place decides, and with every
// player dead the bottom-left node.
TEST_F(Markers, WithoutALitNodeThePlayersAndThenTheBottomLeftNodeDecide) {
    script = [](Peer& p, int tick) {
        if (tick == 30) {
            // Both players go to x = 9, in area 3. The move alone lifts nothing; the shadows are
            // looked at again when cell 7 opens at tick 40.
            for (int id : {1, 2}) p.Hero(id)->GetComponent<sim::TDTransform2D>()->SetPosition(TDVector2(FP(9), FP(0)));
        }
        if (tick == 40) OpenCell(7);
        if (tick == 50) {
            // With both players gone no place is left to decide by, which brings in the
            // bottom-left node at the next look.
            for (int id : {1, 2}) p.Hero(id)->DestroyProperty(true, false);
        }
        if (tick == 60) OpenCell(9);  // changes nothing, but the shadows are looked at again
    };
    std::map<Peer*, engine::GameObject*> near, far;
    Start([&, this](Peer& p, engine::Scene& scene) {
        MapEditorPrefabInit& farMarker = Marker(p, scene, "Far", "Barrel", TDVector2(FP(8), FP(0)));
        engine::GameObject& container = world.World().CreateObject("Shadows", scene);
        container.SetActive(false);
        // The lit node is 4, a blocked cell of the row, so it belongs to no area and the fallbacks
        // are used.
        container.AddComponent<level::SerializeData>().Set("ShadowData", "4").SetObjects("AreaIdAIObjMap", {&farMarker.GetGameObject()});
        container.GetComponent<level::SerializeData>()->entries[1].value = "8";
        // Node 2 lies in area 1, and cell 4 stays shut throughout this test. This cover can
        // therefore lift only when area 1 itself becomes the lit one.
        near[&p] = &world.World().CreateObject("2_Shadow", scene);
        near[&p]->SetParent(&container);
        far[&p] = &world.World().CreateObject("8_Shadow", scene);
        far[&p]->SetParent(&container);
        container.AddComponent<ShadowContainerManager>();
        container.SetActive(true);
    });
    BlockedRow();
    RunTo(45);
    for (Peer* p : {&a, &b}) {
        EXPECT_FALSE(far[p]->ActiveSelf()) << "the players stand in the joined right-hand areas";
        EXPECT_TRUE(near[p]->ActiveSelf());
        ASSERT_EQ(created[p].size(), 1u);
        // Created at tick 40 with the opening of cell 7, which joins area 2 to the players' area
        // 3.
        EXPECT_EQ(std::get<0>(created[p][0]), 40);
    }
    RunTo(70);
    // Node 0 is the bottom-left one and lies in area 1 with node 2, so the look at tick 60 lifts
    // this cover.
    for (Peer* p : {&a, &b}) EXPECT_FALSE(near[p]->ActiveSelf()) << "no one lives: the bottom-left node's area is lit";
    EXPECT_EQ(created[&a], created[&b]);
}

}  // namespace
}  // namespace battle::mapeditor::test
