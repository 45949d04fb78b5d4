#include <gtest/gtest.h>

#include "sim/physics/PhysicsTestScene.h"
#include "sim/physics/World.h"

namespace sim {
namespace {

using test::P;
using test::Pq;
using test::Q;
using test::RecordingListener;
using test::Scene;

std::vector<std::string> Filter(const std::vector<std::string>& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& line : log) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

// A kinematic mover passes through a sensor (or bumps a wall and backs off), in both delivery
// modes; the report sequence is the same.
class ContactSequenceTest : public ::testing::TestWithParam<bool> {};

TEST_P(ContactSequenceTest, TriggerEnterStayExit) {
  Scene s(GetParam());
  std::vector<std::string> log;
  RecordingListener zone("zone", &log), mover("mover", &log);
  s.AddBox(P(0, 0), P(2, 2), test::Opt().Trigger().Listen(std::vector<ITandemCollideProcess*>{&zone}));
  Collider2D& m = s.AddCircle(P(-3, 0), Q(1, 2), test::Opt().Rb(test::Kinematic()).Listen(std::vector<ITandemCollideProcess*>{&mover}));
  // 0.02 s per tick at 50 units per second: one unit per tick.
  m.GetBody()->SetLinearVelocity(P(50, 0));
  std::vector<std::size_t> sizes;
  for (int i = 0; i < 8; ++i) {
    s.Tick();
    sizes.push_back(log.size());
  }
  // A step reports the positions it starts from: the circle starts step 3 at x = -1 (overlapping),
  // steps 4 and 5 at 0 and 1, and step 6 at 2, clear of the zone.
  EXPECT_EQ(Filter(log, "zone"), (std::vector<std::string>{"zone:TriggerEnter:2", "zone:TriggerStay:2",
                                                            "zone:TriggerStay:2", "zone:TriggerExit:2"}));
  EXPECT_EQ(Filter(log, "mover").size(), 4u);
  EXPECT_EQ(log[0], "zone:TriggerEnter:2") << "the first body's listeners run first";
  EXPECT_EQ(log[1], "mover:TriggerEnter:1");
  EXPECT_EQ(sizes[1], 0u);
  EXPECT_EQ(sizes[2], 2u) << "enter in the first step that starts with the shapes overlapping";
  EXPECT_EQ(sizes[5], 8u) << "exit in the step they part";
  EXPECT_EQ(sizes[7], 8u);
}

TEST_P(ContactSequenceTest, CollisionEnterStayExit) {
  Scene s(GetParam());
  std::vector<std::string> log;
  RecordingListener wall("wall", &log), ball("ball", &log);
  s.AddBox(P(0, 0), P(2, 10), test::Opt().Listen(std::vector<ITandemCollideProcess*>{&wall}));
  Collider2D& b = s.AddCircle(P(-3, 0), Q(1, 2), test::Opt().Rb(test::Dynamic()).Listen(std::vector<ITandemCollideProcess*>{&ball}));
  Body* body = b.GetBody();
  for (int i = 0; i < 5; ++i) s.Tick([&] { body->SetLinearVelocity(P(25, 0)); });
  for (int i = 0; i < 5; ++i) s.Tick([&] { body->SetLinearVelocity(P(-25, 0)); });
  auto wallLog = Filter(log, "wall");
  ASSERT_GE(wallLog.size(), 3u);
  EXPECT_EQ(wallLog.front(), "wall:CollisionEnter:2");
  EXPECT_EQ(wallLog.back(), "wall:CollisionExit:2");
  for (std::size_t i = 1; i + 1 < wallLog.size(); ++i) EXPECT_EQ(wallLog[i], "wall:CollisionStay:2") << i;
  EXPECT_LT(body->GetPosition().x, FP(-1)) << "the wall stopped the ball";
  // Reports carry the other object, the contact normal from the first fixture to the second and
  // the relative velocity of the first body minus the second.
  const TDCollision2D& first = ball.reports.front();
  EXPECT_EQ(first.gameObject, 1u);
  ASSERT_EQ(first.contacts.size(), 1u);
  EXPECT_EQ(first.contacts[0].normal, wall.reports.front().contacts[0].normal);
  // The wall's polygon is the first fixture; its normal points at the ball.
  EXPECT_EQ(FP::Round(first.contacts[0].normal.x), FP(-1));
  EXPECT_EQ(first.relativeVelocity, wall.reports.front().relativeVelocity);
}

// A listener that removes another body outside the step ends that body's contacts, whose
// reports are delivered while the first delivery is still going: the rest of the first
// delivery's listeners still run, with its own report.
TEST_P(ContactSequenceTest, ListenerRemovingABodyDeliversInsideADelivery) {
  Scene s(GetParam());
  std::vector<std::string> log;
  RecordingListener a("a", &log), b("b", &log), c("c", &log), d("d", &log);
  s.AddBox(P(0, 0), P(2, 2), test::Opt().Trigger().Listen(std::vector<ITandemCollideProcess*>{&a, &b}));
  s.AddBox(P(10, 0), P(2, 2), test::Opt().Trigger().Listen(std::vector<ITandemCollideProcess*>{&c, &d}));
  Collider2D& m1 = s.AddCircle(P(0, 0), FP(1), test::Opt().Rb(test::Kinematic()));
  Collider2D& m2 = s.AddCircle(P(10, 0), FP(1), test::Opt().Rb(test::Kinematic()));
  s.Tick();
  ASSERT_EQ(log.size(), 4u);
  log.clear();
  a.onEvent = [&] {
    if (m2.IsBodyInitialized()) s.manager->RemoveBody(m2.BodyIfCreated());
  };
  // Queued reports of the ended contact are delivered in the next tick.
  s.manager->RemoveBody(m1.BodyIfCreated());
  if (GetParam()) s.Tick();
  ASSERT_GE(log.size(), 4u);
  const std::string other = std::to_string(a.reports.back().gameObject);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
            (std::vector<std::string>{"a:TriggerExit:" + other, "c:TriggerExit:4", "d:TriggerExit:4",
                                      "b:TriggerExit:" + other}));
  ASSERT_EQ(b.reports.size(), 2u);
  EXPECT_EQ(b.reports.back().gameObject, a.reports.back().gameObject);
  ASSERT_EQ(b.reports.back().contacts.size(), 1u);
  EXPECT_EQ(b.reports.back().contacts[0].point, a.reports.back().contacts[0].point);
}

// Forty pairs at once, more than the first blocks of contacts and queued reports hold: every
// pair is its own contact and its reports name its own objects; after the probes go, a new set
// of probes (new bodies, new objects) takes the freed contacts and reports and is named rightly.
TEST_P(ContactSequenceTest, PairsPastEachBlockOfContactsAndReportsStayTheirOwn) {
  Scene s(GetParam());
  constexpr int kPairs = 40;
  std::vector<std::vector<std::string>> logs(kPairs);
  std::vector<std::unique_ptr<RecordingListener>> zones;
  for (int i = 0; i < kPairs; ++i) {
    zones.push_back(std::make_unique<RecordingListener>("zone", &logs[static_cast<std::size_t>(i)]));
    s.AddBox(P(4 * i, 0), P(2, 2), test::Opt().Trigger().Listen(std::vector<ITandemCollideProcess*>{zones.back().get()}));
  }
  for (int round = 0; round < 3; ++round) {
    std::vector<Collider2D*> probes;
    for (int i = 0; i < kPairs; ++i) probes.push_back(&s.AddCircle(P(4 * i, 0), FP(1), test::Opt().Rb(test::Kinematic())));
    const std::uint64_t firstProbe = s.owners.size() - kPairs + 1;
    s.Tick();
    EXPECT_EQ(s.GetWorld().GetContactCount(), kPairs) << "round " << round;
    for (int i = 0; i < kPairs; ++i) {
      const auto& log = logs[static_cast<std::size_t>(i)];
      const RecordingListener& zone = *zones[static_cast<std::size_t>(i)];
      ASSERT_FALSE(log.empty()) << "round " << round << ", pair " << i;
      EXPECT_EQ(log.back(), "zone:TriggerEnter:" + std::to_string(firstProbe + static_cast<std::uint64_t>(i)))
          << "round " << round << ", pair " << i;
      ASSERT_EQ(zone.reports.back().contacts.size(), 1u);
      EXPECT_EQ(zone.reports.back().relativeVelocity, TDVector2(FP::Zero, FP::Zero));
    }
    for (Collider2D* probe : probes) s.manager->RemoveBody(probe->BodyIfCreated());
    s.Tick();
    s.Tick();
    EXPECT_EQ(s.GetWorld().GetContactCount(), 0) << "round " << round;
    for (int i = 0; i < kPairs; ++i) {
      EXPECT_EQ(logs[static_cast<std::size_t>(i)].back().rfind("zone:TriggerExit:", 0), 0u)
          << "round " << round << ", pair " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Delivery, ContactSequenceTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? std::string("Queued") : std::string("Immediate"); });

TEST(ContactReportTest, QueuedReportsWaitForTheMainThreadAndKeepListenerOrder) {
  Scene s(true);
  std::vector<std::string> log;
  RecordingListener a1("a1", &log), a2("a2", &log), b1("b1", &log), b2("b2", &log);
  s.AddBox(P(0, 0), P(2, 2), test::Opt().Trigger().Listen(std::vector<ITandemCollideProcess*>{&a1, &a2}));
  s.AddCircle(P(0, 0), FP(1), test::Opt().Rb(test::Kinematic()).Listen(std::vector<ITandemCollideProcess*>{&b1, &b2}));
  s.manager->ExecuteRemovedBody();
  s.manager->UpdateStep();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(s.manager->PendingReports(), 1u);
  s.manager->LateUpdateInMainThread();
  EXPECT_EQ(log, (std::vector<std::string>{"a1:TriggerEnter:2", "a2:TriggerEnter:2", "b1:TriggerEnter:1",
                                           "b2:TriggerEnter:1"}));
}

TEST(ContactReportTest, EventsFollowTheOrderPairsWereFound) {
  Scene s;
  std::vector<std::string> log;
  RecordingListener probe("probe", &log);
  // Zones created in this order; one kinematic probe overlaps all three from the first step.
  s.AddBox(P(0, 0), P(1, 1), test::Opt().Trigger());
  s.AddBox(P(1, 0), P(1, 1), test::Opt().Trigger());
  s.AddBox(P(2, 0), P(1, 1), test::Opt().Trigger());
  s.AddBox(P(1, 0), P(4, 1), test::Opt().Rb(test::Kinematic()).Listen(std::vector<ITandemCollideProcess*>{&probe}));
  s.Tick();
  s.Tick();
  std::vector<std::string> twice = log;
  Scene again;
  std::vector<std::string> log2;
  RecordingListener probe2("probe", &log2);
  again.AddBox(P(0, 0), P(1, 1), test::Opt().Trigger());
  again.AddBox(P(1, 0), P(1, 1), test::Opt().Trigger());
  again.AddBox(P(2, 0), P(1, 1), test::Opt().Trigger());
  again.AddBox(P(1, 0), P(4, 1), test::Opt().Rb(test::Kinematic()).Listen(std::vector<ITandemCollideProcess*>{&probe2}));
  again.Tick();
  again.Tick();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log, log2) << "same scene, same order";
  // Stays come in the same order as the enters.
  for (int i = 0; i < 3; ++i) {
    const std::string& enter = log[static_cast<std::size_t>(i)];
    const std::string& stay = log[static_cast<std::size_t>(i + 3)];
    EXPECT_EQ(enter.substr(enter.rfind(':')), stay.substr(stay.rfind(':')));
  }
}

TEST(ContactReportTest, IgnoredLayersNeverPair) {
  Scene s;
  s.matrix.Ignore(3, 4);
  std::vector<std::string> log;
  RecordingListener l("l", &log);
  s.AddBox(P(0, 0), P(2, 2), test::Opt().Layer(3).Trigger().Listen(std::vector<ITandemCollideProcess*>{&l}));
  s.AddBox(P(0, 0), P(2, 2), test::Opt().Layer(4).Rb(test::Kinematic()).Listen(std::vector<ITandemCollideProcess*>{&l}));
  s.AddBox(P(0, 0), P(2, 2), test::Opt().Layer(5).Rb(test::Kinematic()));
  s.Tick();
  EXPECT_EQ(log, (std::vector<std::string>{"l:TriggerEnter:3"}));
  // Moving the third body onto an ignored layer ends its contact without an event.
  s.colliders[2]->BodyIfCreated()->SetLayer(4);
  s.Tick();
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(s.GetWorld().GetContactCount(), 0);
}

TEST(ContactReportTest, StaticAndKinematicSolidsDoNotPair) {
  Scene s;
  s.AddBox(P(0, 0), P(2, 2));
  s.AddBox(P(0, 0), P(2, 2));
  s.AddBox(P(0, 0), P(2, 2), test::Opt().Rb(test::Kinematic()));
  s.AddBox(P(0, 0), P(2, 2), test::Opt().Rb(test::Kinematic()));
  s.Tick();
  EXPECT_EQ(s.GetWorld().GetContactCount(), 0);
  s.AddBox(P(0, 0), P(2, 2), test::Opt().Trigger());
  s.Tick();
  EXPECT_EQ(s.GetWorld().GetContactCount(), 2) << "a sensor pairs with both kinematic bodies";
}

TEST(BodyLifecycleTest, RemovedBodyIsDestroyedOneStepLater) {
  Scene s;
  std::vector<std::string> log;
  RecordingListener zone("zone", &log);
  s.AddBox(P(0, 0), P(2, 2), test::Opt().Trigger().Listen(std::vector<ITandemCollideProcess*>{&zone}));
  Collider2D& m = s.AddCircle(P(0, 0), FP(1), test::Opt().Rb(test::Kinematic()));
  std::vector<std::uint32_t> heard;
  s.Tick();
  ASSERT_EQ(log.size(), 1u);

  s.manager->RemoveBody(m.BodyIfCreated());
  EXPECT_FALSE(m.IsBodyInitialized());
  EXPECT_EQ(log.back(), "zone:TriggerExit:2") << "a touching contact ends with the body";
  EXPECT_TRUE(s.host.destroyed.empty()) << "the object stays until the next step begins";
  EXPECT_EQ(s.manager->PendingRemovedBodies(), 1u);
  s.Tick();
  EXPECT_EQ(s.host.destroyed, std::vector<std::uint64_t>{2});
  EXPECT_EQ(s.manager->PendingRemovedBodies(), 0u);
  EXPECT_EQ(s.GetWorld().GetBodies().size(), 1u);
}

TEST(BodyLifecycleTest, DisablingInsideAListenerWaitsForTheStepEnd) {
  Scene s;
  std::vector<std::string> log;
  RecordingListener zone("zone", &log);
  Collider2D& m = s.AddCircle(P(0, 0), FP(1), test::Opt().Rb(test::Kinematic()));
  s.AddBox(P(0, 0), P(2, 2), test::Opt().Trigger().Listen(std::vector<ITandemCollideProcess*>{&zone}));
  s.AddBox(P(0, 0), P(2, 2), test::Opt().Trigger().Listen(std::vector<ITandemCollideProcess*>{&zone}));
  zone.onEvent = [&] {
    if (log.size() == 1) m.BodyIfCreated()->SetEnabled(false);
  };
  s.Tick();
  // Both enters are reported; the exits follow once the step is over.
  EXPECT_EQ(log, (std::vector<std::string>{"zone:TriggerEnter:1", "zone:TriggerEnter:1", "zone:TriggerExit:1",
                                           "zone:TriggerExit:1"}));
  EXPECT_FALSE(m.BodyIfCreated()->IsEnabled());
}

// After a step the broadphase holds the shape's box where a body rests, and the box swept from
// where it started to where it ended while it moves.
TEST(BodyLifecycleTest, BroadphaseBoxIsTheBoxSweptOverTheStep) {
  Scene s(false);
  Collider2D& c = s.AddCircle(P(0, 0), Q(1, 2), test::Opt().Rb(test::Kinematic()));
  Body* body = c.GetBody();
  const Fixture& f = *body->GetFirstFixture();
  const Shape& shape = *c.GetShape();
  s.Tick();
  const AABB rest = shape.ComputeAABB(body->GetTransform());
  EXPECT_EQ(f.GetAABB().LowerBound, rest.LowerBound);
  EXPECT_EQ(f.GetAABB().UpperBound, rest.UpperBound);
  body->SetLinearVelocity(P(50, 0));
  s.Tick();
  const AABB end = shape.ComputeAABB(body->GetTransform());
  ASSERT_GT(end.LowerBound.x - rest.LowerBound.x, Q(9, 10)) << "about one unit per tick";
  EXPECT_EQ(f.GetAABB().LowerBound, rest.LowerBound);
  EXPECT_EQ(f.GetAABB().UpperBound, end.UpperBound);
  body->SetLinearVelocity(P(0, 0));
  s.Tick();
  EXPECT_EQ(f.GetAABB().LowerBound, end.LowerBound);
  EXPECT_EQ(f.GetAABB().UpperBound, end.UpperBound);
}

TEST(HierarchyTest, ChildColliderFollowsItsParent) {
  Scene s;
  Collider2D& parent = s.AddBox(P(1, 1), P(1, 1), test::Opt().Rb(test::Dynamic()));
  Collider2D& child = s.AddCircle(P(3, 2), Q(1, 4), test::Opt().Rb(test::Dynamic()).Parent(&parent));
  Body* pb = parent.GetBody();
  Body* cb = child.GetBody();
  pb->SetLinearVelocity(TDVector2(Q(7, 2), FP(-3)));
  cb->SetLinearVelocity(P(-40, 9));
  for (int i = 0; i < 10; ++i) {
    s.Tick();
    EXPECT_EQ(cb->GetPosition(), pb->GetPosition() + P(2, 1)) << "step " << i;
  }
  EXPECT_NE(pb->GetPosition(), P(1, 1));
}

// Destroying a parent or a constrained child ends only its own constraints: the others still
// hold at every step, also for a body made later in the freed body's place.
TEST(HierarchyTest, OtherConstraintsHoldAfterAParentOrAChildIsDestroyed) {
  World world(P(0, 0));
  BodyDef def;
  def.type = BodyType::Kinematic;
  Body* parentA = world.CreateBody(def);
  Body* parentB = world.CreateBody(def);
  Body* childA = world.CreateBody(def);
  Body* childB = world.CreateBody(def);
  childA->AddHierarchyConstraint(parentA, P(1, 0));
  childB->AddHierarchyConstraint(parentB, P(0, 1));
  parentB->SetLinearVelocity(P(5, 0));
  const FP dt = Q(1, 50);

  world.DestroyBody(parentA);
  const TDVector2 childAStays = childA->GetPosition();
  for (int i = 0; i < 3; ++i) {
    world.Step(dt);
    EXPECT_EQ(childB->GetPosition(), parentB->GetPosition() + P(0, 1)) << "step " << i;
  }
  EXPECT_EQ(childA->GetPosition(), childAStays);

  world.DestroyBody(childB);
  Body* childC = world.CreateBody(def);
  EXPECT_TRUE(childC->GetHierarchyConstraints().empty()) << "a new body starts with no constraint";
  for (int i = 0; i < 2; ++i) world.Step(dt);
  EXPECT_EQ(childC->GetPosition(), P(0, 0)) << "no constraint of the destroyed child moved the new body";
  childC->AddHierarchyConstraint(parentB, P(2, 2));
  world.Step(dt);
  EXPECT_EQ(childC->GetPosition(), parentB->GetPosition() + P(2, 2));
  EXPECT_EQ(world.GetBodies(), (std::vector<Body*>{parentB, childA, childC}));
}

// A pointer kept past its body's destruction may be handed back: the world must not free the
// place a second time, or two later bodies would share it. Ids stay unique where places do not.
TEST(BodyLifecycleTest, ABodyDestroyedTwiceFreesItsPlaceOnce) {
  World world(P(0, 0));
  std::vector<Body*> made;
  for (int i = 0; i < 40; ++i) made.push_back(world.CreateBody(BodyDef{}));  // past the first growths
  Body* gone = made[7];
  const std::uint32_t goneId = gone->Id();
  world.DestroyBody(gone);
  world.DestroyBody(gone);
  made.erase(made.begin() + 7);
  EXPECT_EQ(world.GetBodies(), made);
  EXPECT_EQ(world.FindBody(goneId), nullptr);
  Body* a = world.CreateBody(BodyDef{});
  Body* b = world.CreateBody(BodyDef{});
  EXPECT_NE(a, b);
  made.push_back(a);
  made.push_back(b);
  EXPECT_EQ(world.GetBodies(), made);
  for (Body* body : made) EXPECT_EQ(world.FindBody(body->Id()), body);
  EXPECT_EQ(world.FindBody(goneId), nullptr) << "an id is never given again";
}

TEST(ColliderTest, SettingsBeforeAndAfterTheBody) {
  Scene s;
  test::TestOwner& owner = s.NewOwner(P(4, 4), {});
  BoxCollider2D box(&owner, P(2, 3));
  box.SetIsTrigger(true);
  box.lossyScale = TDVector(FP(2), FP(2), FP(1));
  box.center = P(1, 0);
  EXPECT_FALSE(box.IsBodyInitialized());
  EXPECT_EQ(box.size(), P(2, 3));
  s.manager->AddBody(box);
  ASSERT_TRUE(box.IsBodyInitialized());
  EXPECT_TRUE(box.BodyIfCreated()->IsSensor()) << "trigger set before the body";
  EXPECT_EQ(box.BodyIfCreated()->GetPosition(), P(6, 4)) << "position plus scaled centre";
  EXPECT_EQ(box.size(), P(2, 3)) << "read back from the shape";
  EXPECT_EQ(box.trueSize(), P(4, 6));
  box.SetSize(P(1, 1));
  EXPECT_EQ(box.size(), P(1, 1));
  // The broadphase follows the new size: a query beside the old extent no longer finds it.
  bool found = true;
  s.Queries().OverlapBoxAll(P(8, 4), Pq(1, 1, 10), FP(0), [&](const std::vector<Collider2D*>* c) { found = c; }, -1);
  EXPECT_FALSE(found);
  box.SetIsTrigger(false);
  EXPECT_FALSE(box.isTrigger());

  test::TestOwner& owner2 = s.NewOwner(P(0, 0), {});
  CircleCollider2D circle(&owner2, FP(1));
  Body* created = circle.GetBody();
  EXPECT_NE(created, nullptr);
  EXPECT_EQ(created, circle.BodyIfCreated()) << "reading the body creates it";
  EXPECT_EQ(owner2.errors.size(), 1u) << "and logs the object's name";
  circle.SetRadius(FP(2));
  EXPECT_EQ(circle.radius(), FP(2));
  EXPECT_EQ(circle.GetShape()->Radius(), FP(2));
  s.manager->RemoveBody(box.BodyIfCreated());
  s.manager->RemoveBody(circle.BodyIfCreated());
}

TEST(ColliderTest, RigidBodySettingsReachTheBody) {
  Scene s;
  RigidBody2DSettings rb = test::Dynamic(FP(0), false);
  rb.linearDrag = FP(2);
  Collider2D& c = s.AddBox(P(0, 0), P(1, 1), test::Opt().Rb(rb));
  Body* b = c.GetBody();
  EXPECT_EQ(b->GetType(), BodyType::Dynamic);
  EXPECT_EQ(b->GetMass(), FP(1)) << "a mass not above zero becomes one";
  EXPECT_EQ(b->GetLinearDamping(), FP(2));
  EXPECT_TRUE(b->IgnoresGravity());
  EXPECT_FALSE(b->IsFixedRotation());
  Collider2D& k = s.AddBox(P(5, 0), P(1, 1), test::Opt().Rb(test::Kinematic()).Listen({}));
  EXPECT_EQ(k.GetBody()->GetType(), BodyType::Kinematic);
  Collider2D& w = s.AddBox(P(9, 0), P(1, 1));
  EXPECT_EQ(w.GetBody()->GetType(), BodyType::Static);
  EXPECT_EQ(w.GetBody()->GetLayer(), 0);
  test::TestOwner& owner = s.NewOwner(P(12, 0), test::Opt().Layer(7));
  BoxCollider2D hooked(&owner);
  hooked.hookLayer = 30;
  s.manager->AddBody(hooked);
  EXPECT_EQ(hooked.BodyIfCreated()->GetLayer(), 30) << "the hook layer wins over the object's";
  s.manager->RemoveBody(hooked.BodyIfCreated());
}

}  // namespace
}  // namespace sim
