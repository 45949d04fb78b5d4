// The match's free spot near a point: searched at once against the camps' colliders, the same
// while the physics step runs queued.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/match/MatchCharacterServices.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/SimulationServerCommunicator.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/physics/TDPhysics2D.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/GridFile.h"

namespace match {
namespace {

using sim::FP;
using sim::TDVector2;

// Cell (3, 2) gives (3.5, 2.5); flooring both coordinates gives the cell back.
TDVector2 PlacementCentre(int x, int z) { return {FP(x) + FP::Half, FP(z) + FP::Half}; }

class MatchPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &world.AddScene("Level");
    sim::AuthoredGrid grid;
    // 500 thousandths is 0.5 on each axis, the same point as PlacementCentre(0, 0).
    grid.originThousandths = {500, 500};
    sim::AuthoredGraph g;
    g.width = 7;
    g.depth = 5;
    // All 35 nodes are walkable, so the grid rules out no cell and only the rocks can make a spot
    // unfree.
    g.walkable.assign(static_cast<std::size_t>(g.width * g.depth), 1);
    grid.graphs.push_back(std::move(g));
    path = std::make_unique<sim::AstarPath>(grid);
  }
  // Fills one cell exactly with a box collider; the layer decides whether the search takes notice
  // of it.
  void Rock(int x, int z, int layer) {
    engine::GameObject& o = world.World().CreateObject("Rock" + std::to_string(x), *scene);
    o.SetLayer(layer);
    o.AddComponent<sim::TDTransform2D>().SetPosition(PlacementCentre(x, z));
    o.AddComponent<sim::TDBoxCollider2D>().size = TDVector2(FP(1), FP(1));
  }
  void Start() {
    engine::GameObject& o = world.World().CreateObject("Manager", *scene);
    o.AddComponent<sim::MySimulationServerCommunicator>();
    manager = &o.AddComponent<sim::MyTandemManager>();
    manager->services.room = &room;
    // The room and its player are in place before the frame below runs the manager.
    room.players = {{1, "me", true}};
    world.Frame();
  }
  // The cell of the spot the match gives for a one-cell object at the centre of cell (x, 2).
  std::pair<int, int> Spot(int x) {
    TDVector2 spot;
    EXPECT_TRUE(characters.CalculateLegalPosition(PlacementCentre(x, 2), TDVector2(FP(1), FP(1)), spot));
    // The spot is a position, not a cell: x 4.5 floors to 4.
    return {FP::Floor(spot.x).AsInt(), FP::Floor(spot.y).AsInt()};
  }

  // Declared before the world and so destroyed after it, because the manager living in that world
  // keeps a pointer to this room.
  sim::test::FakeRoom room;
  sim::test::TestWorld world;
  engine::Scene* scene = nullptr;
  sim::MyTandemManager* manager = nullptr;
  std::unique_ptr<sim::AstarPath> path;
  MatchCharacterServices characters;
};

TEST_F(MatchPlacement, AFreeSpotAvoidsTheCampsCollidersAtOnceEvenWhileThePhysicsIsQueued) {
  Rock(1, 2, 9);  // a layer outside the camps' collider mask
  Rock(3, 2, 0);
  Start();
  EXPECT_EQ(Spot(1), std::make_pair(1, 2)) << "the centre, free for the camps";
  // The rock on layer 0 covers the wanted cell, so the answer moves one cell along x, from 3 to 4.
  EXPECT_EQ(Spot(3), std::make_pair(4, 2)) << "the first neighbour of facing 0";
  manager->Lockstep()->WaitPhysics();
  // Confirms the premise of the last check: if physics were not queueing here, asking again would
  // only repeat the earlier case.
  ASSERT_TRUE(sim::TDPhysics2D::Instance()->ShouldQueue());
  EXPECT_EQ(Spot(3), std::make_pair(4, 2)) << "answered at once, not queued to the next step";
}

}  // namespace
}  // namespace match
