// The editor's markers: each aid marks the objects its trigger acts on, with the radius the
// objects' size gives.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "battle/level/SerializeData.h"
#include "battle/levelobjects/EditingAids.h"
#include "battle/levelobjects/ScriptedObjects.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDCollider2D.h"

namespace battle::level::test {
namespace {

using Sphere = std::tuple<float, float, float, float>;  // x, y, radius, red

// Stands in for the editor's drawing and keeps the calls in order. The tuple holds only the red
// part of the colour, so the full colour is kept beside it for exact comparison.
class Recorder final : public IGizmoDraw {
public:
    void DrawWireSphere(const engine::Vector3& c, float radius, const sim::DrawColor& color) override {
        spheres.emplace_back(c.x, c.y, radius, color.r);
        colors.push_back(color);
    }
    void DrawWireCube(const engine::Vector3&, const engine::Vector3&, const sim::DrawColor&) override { ++cubes; }
    int cubes = 0;
    std::vector<Sphere> spheres;
    std::vector<sim::DrawColor> colors;
};

class EditingAids : public ::testing::Test {
protected:
    void SetUp() override { Gizmos::drawer = &recorder; }
    // The drawer is shared by the whole process and points into this fixture, so it is cleared
    // before the recorder is gone.
    void TearDown() override { Gizmos::drawer = nullptr; }
    engine::GameObject& At(const char* name, float x, float y) {
        engine::GameObject& o = world.World().CreateObject(name, scene);
        o.GetTransform().SetPosition(engine::Vector3{x, y, 0.0f});
        return o;
    }
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("Aids");
    Recorder recorder;
};

TEST_F(EditingAids, TriggerHelpersMarkTheirTargetsInRed) {
    engine::GameObject& one = At("One", 1, 2);
    engine::GameObject& two = At("Two", 3, 4);
    engine::GameObject& trigger = At("Trigger", 0, 0);
    // The "Other" entry holds text and no objects, so it must add no sphere to those of One and
    // Two.
    trigger.AddComponent<BuilderCreateSerializeData>().SetObjects("Active", {&one, &two}).Set("Other", "x");
    engine::GameObject& delay = At("Delay", 0, 0);
    delay.AddComponent<DelayTrigger>().objectArray = {engine::Ref<engine::GameObject>(two)};

    auto& active = At("ActiveAid", 0, 0).AddComponent<ActiveTriggerHelper>();
    active.ActiveTriggerObj = engine::Ref<engine::GameObject>(trigger);
    active.DrawGizmos();
    auto& delayed = At("DelayAid", 0, 0).AddComponent<DelayTriggerHelper>();
    delayed.delayTriggerObj = engine::Ref<engine::GameObject>(delay);
    delayed.DrawGizmos();
    // The first two spheres come from the active aid and the third from the delay aid. None of the
    // targets has a collider, so each gets the radius of 0.5.
    EXPECT_EQ(recorder.spheres, (std::vector<Sphere>{{1, 2, 0.5f, 1}, {3, 4, 0.5f, 1}, {3, 4, 0.5f, 1}}));
    for (const auto& c : recorder.colors) EXPECT_EQ(c, Gizmos::kRed);

    // An aid without its trigger (or one of the wrong kind) draws nothing.
    recorder.spheres.clear();
    // The delay object has a DelayTrigger but no serialized data, which makes it the wrong kind
    // for this aid. The second case leaves the reference empty.
    active.ActiveTriggerObj = engine::Ref<engine::GameObject>(delay);
    active.DrawGizmos();
    delayed.delayTriggerObj = {};
    delayed.DrawGizmos();
    EXPECT_TRUE(recorder.spheres.empty());
}

TEST_F(EditingAids, SphereRadiusIsHalfTheSolidBoxWidthElseHalfAUnit) {
    engine::GameObject& solid = At("Solid", 5, 0);
    auto& sensor = solid.AddComponent<sim::TDBoxCollider2D>();
    // The sensor is added before the solid box, so a search that took the first collider would
    // give 8 / 2 = 4 and fail.
    sensor.isTrigger = true;
    sensor.size = sim::TDVector2(sim::FP(8), sim::FP(8));
    // Half the width of 3 gives 1.5. The height of 1 differs on purpose of the check: using it
    // would give 0.5.
    solid.AddComponent<sim::TDBoxCollider2D>().size = sim::TDVector2(sim::FP(3), sim::FP(1));
    engine::GameObject& sensorOnly = At("SensorOnly", 6, 0);
    // With only a sensor the object counts as having no solid box and falls back to 0.5.
    auto& s = sensorOnly.AddComponent<sim::TDBoxCollider2D>();
    s.isTrigger = true;
    s.size = sim::TDVector2(sim::FP(8), sim::FP(8));
    engine::GameObject& bare = At("Bare", 7, 0);
    const sim::DrawColor green{0, 1, 0, 1};
    // The null entry is skipped: four entries give three spheres, and those after it are still
    // drawn.
    TriggerHelperUtil::GizmosDrawWireSphere({&solid, nullptr, &sensorOnly, &bare}, green);
    EXPECT_EQ(recorder.spheres, (std::vector<Sphere>{{5, 0, 1.5f, 0}, {6, 0, 0.5f, 0}, {7, 0, 0.5f, 0}}));
    for (const auto& c : recorder.colors) EXPECT_EQ(c, green);
    EXPECT_EQ(recorder.cubes, 0);
}

}  // namespace
}  // namespace battle::level::test
