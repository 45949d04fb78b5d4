// The effect carpet of a moving trap: the area covered cell by cell, lines added at the front
// and recycled at the back as the trap moves, and a jump that keeps the carpet's length.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "battle/level/Gizmos.h"
#include "battle/traps/EffectTrapRenderController.h"
#include "platform/engine/Transform.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace battle::traps::test {
namespace {

using Centre = std::pair<float, float>;

class EffectCarpet : public ::testing::Test {
protected:
    void SetUp() override {
        scene = &world.AddScene("Carpet");
        CreateEffectTrapRenderController::loadEffect = [this](const std::string& path) {
            ++loaded;
            return &world.World().CreateObject(path, *scene);
        };
    }
    void TearDown() override { CreateEffectTrapRenderController::loadEffect = nullptr; }

    // A trap at `at` with a carpet of `size`, moving toward `toward`.
    CreateEffectTrapRenderController& Make(engine::Vector3 at, engine::Vector2 size, engine::Vector3 toward) {
        trap = &world.World().CreateObject("Trap", *scene);
        trap->GetTransform().SetPosition(at);
        engine::GameObject& target = world.World().CreateObject("Target", *scene);
        target.GetTransform().SetPosition(toward);
        auto& c = trap->AddComponent<CreateEffectTrapRenderController>();
        c.size = size;
        c.moveTra = engine::Ref<engine::GameObject>(target);
        world.Frame();
        return c;
    }
    // Moves the trap and runs past one check.
    void MoveTo(engine::Vector3 at) {
        trap->GetTransform().SetPosition(at);
        for (int i = 0; i < 6; ++i) world.Frame();
    }
    // Cell centres of the shown effects, in the carpet's order.
    static std::vector<Centre> Shown(const CreateEffectTrapRenderController& c) {
        std::vector<Centre> out;
        for (const auto& ref : c.curUsingObj) {
            const engine::GameObject* o = ref.Get();
            if (!o || !o->ActiveSelf()) continue;
            const engine::Vector3 p = o->GetTransform().Position();
            out.emplace_back(p.x, p.y);
        }
        return out;
    }
    static std::vector<Centre> Rows(float x0, int w, std::vector<float> ys) {
        std::vector<Centre> out;
        for (float y : ys) {
            for (int i = 0; i < w; ++i) out.emplace_back(x0 + static_cast<float>(i), y);
        }
        return out;
    }

    sim::test::TestWorld world;
    engine::Scene* scene = nullptr;
    engine::GameObject* trap = nullptr;
    int loaded = 0;
};

TEST_F(EffectCarpet, AnUpwardCarpetGrowsToItsLengthThenRecyclesItsBackLines) {
    auto& c = Make({0.5F, 1, 0}, {3, 2}, {0.5F, 5, 0});
    // Rows from the bottom, each from the left.
    EXPECT_EQ(Shown(c), Rows(-0.5F, 3, {0.5F, 1.5F}));
    EXPECT_EQ(c.exactlyShowEffectLength, CreateEffectTrapRenderController::ShowEffectLength);
    MoveTo({0.5F, 1.4F, 0});
    EXPECT_EQ(Shown(c).size(), 6u) << "less than half a cell into the next row";
    MoveTo({0.5F, 2, 0});
    EXPECT_EQ(Shown(c), Rows(-0.5F, 3, {0.5F, 1.5F, 2.5F}));
    MoveTo({0.5F, 3, 0});
    EXPECT_EQ(Shown(c), Rows(-0.5F, 3, {0.5F, 1.5F, 2.5F, 3.5F}));
    MoveTo({0.5F, 4, 0});
    EXPECT_EQ(Shown(c), Rows(-0.5F, 3, {1.5F, 2.5F, 3.5F, 4.5F}));
    EXPECT_EQ(loaded, 12) << "the back line's objects make the new front line";
    // Faster than the carpet is long: it jumps and keeps its four lines.
    MoveTo({0.5F, 14, 0});
    EXPECT_EQ(Shown(c), Rows(-0.5F, 3, {11.5F, 12.5F, 13.5F, 14.5F}));
    EXPECT_EQ(loaded, 12);
    MoveTo({0.5F, 14, 0});
    EXPECT_EQ(Shown(c).size(), 12u) << "standing still adds nothing";
}

// The editor's marker of the carpet's area: whole cells around the trap, purple.
TEST_F(EffectCarpet, TheEditorMarksTheAreaAsAPurpleBox) {
    struct Boxes final : level::IGizmoDraw {
        void DrawWireSphere(const engine::Vector3&, float, const sim::DrawColor&) override { ++spheres; }
        void DrawWireCube(const engine::Vector3& c, const engine::Vector3& size, const sim::DrawColor& color) override {
            centre = c;
            area = size;
            colour = color;
        }
        engine::Vector3 centre, area;
        sim::DrawColor colour;
        int spheres = 0;
    } boxes;
    auto& c = Make({0.5F, 1, 0}, {2.6F, 2.2F}, {0.5F, 5, 0});
    level::Gizmos::drawer = &boxes;
    c.DrawGizmos();
    level::Gizmos::drawer = nullptr;
    EXPECT_EQ(boxes.centre.x, 0.5F);
    EXPECT_EQ(boxes.centre.y, 1.0F);
    EXPECT_EQ(boxes.area.x, 3.0F);
    EXPECT_EQ(boxes.area.y, 2.0F);
    EXPECT_EQ(boxes.area.z, 1.0F);
    EXPECT_EQ(boxes.colour, level::Gizmos::kPurple);
    EXPECT_EQ(boxes.spheres, 0);
    c.DrawGizmos();  // without a drawer: nothing, no crash
}

struct DirectionCase {
    const char* name;
    engine::Vector3 toward;
    std::vector<Centre> first;  // the first two effects placed
    std::vector<Centre> afterStep;  // the newest two after moving one cell that way
    engine::Vector3 step;
};

class CarpetDirections : public EffectCarpet, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(CarpetDirections, TheCarpetFillsFromItsBackAndGrowsTowardTheMovingTransform) {
    const DirectionCase& d = GetParam();
    auto& c = Make({1, 1, 0}, {2, 2}, d.toward);
    std::vector<Centre> shown = Shown(c);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(std::vector<Centre>(shown.begin(), shown.begin() + 2), d.first);
    MoveTo(d.step);
    shown = Shown(c);
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(std::vector<Centre>(shown.end() - 2, shown.end()), d.afterStep);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CarpetDirections,
    ::testing::Values(
        DirectionCase{"Down", {1, -5, 0}, {{0.5F, 1.5F}, {1.5F, 1.5F}}, {{0.5F, -0.5F}, {1.5F, -0.5F}}, {1, 0, 0}},
        DirectionCase{"Right", {5, 1, 0}, {{0.5F, 0.5F}, {0.5F, 1.5F}}, {{2.5F, 0.5F}, {2.5F, 1.5F}}, {2, 1, 0}},
        DirectionCase{"Left", {-5, 1, 0}, {{1.5F, 0.5F}, {1.5F, 1.5F}}, {{-0.5F, 0.5F}, {-0.5F, 1.5F}}, {0, 1, 0}}),
    [](const ::testing::TestParamInfo<DirectionCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace battle::traps::test
