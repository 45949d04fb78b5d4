// The debug components: what they log each frame, the time scale they set, and the buttons of
// the developer menu; nothing at all outside developer builds.
#include <gtest/gtest.h>

#include "battle/match/console/DebugComponents.h"
#include "net/debug/NetGuiConsole.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/DebugDraw.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace match {
namespace {

// Each component is put on a probe object, the world runs a frame, and the effect is read from the
// log, the world's time scale or the list of wire shapes. The constant kDebugComponentsOn selects
// the expectations, so the same tests also check that the components stay silent when it is off.
// The menu test instead presses the buttons directly and watches the shared network console.
class DebugTools : public ::testing::Test {
protected:
    engine::GameObject& Object() {
        engine::GameObject& o = world.World().CreateObject("Probe", scene);
        // The position is fixed because the first test looks for it in the log, printed with two
        // decimals.
        o.GetTransform().SetPosition({1.5f, -2.0f, 0.0f});
        return o;
    }
    sim::test::LogRecorder log;
    sim::test::TestWorld world;
    // This initialiser uses the world, so the world has to be declared above it.
    engine::Scene& scene = world.AddScene("Debug");
};

TEST_F(DebugTools, PositionIsLoggedAndTheTimeScaleSetEveryFrameInDeveloperBuilds) {
    engine::GameObject& o = Object();
    o.AddComponent<DebugPosition>();
    o.AddComponent<DebugTimeScale>().timeScale = 0.5f;
    world.Frame();
    // Outside a template both branches are still compiled, so the expectations for either build
    // must remain valid code.
    if constexpr (kDebugComponentsOn) {
        EXPECT_TRUE(log.Contains("(1.50, -2.00, 0.00)"));
        EXPECT_FLOAT_EQ(world.World().TimeScale(), 0.5f);
    } else {
        EXPECT_FALSE(log.Contains("(1.50, -2.00, 0.00)"));
        EXPECT_FLOAT_EQ(world.World().TimeScale(), 1.0f);
    }
}

TEST_F(DebugTools, JoystickAxesAreLoggedAndWireShapesListedEveryFrameInDeveloperBuilds) {
    engine::GameObject& o = Object();
    o.GetTransform().SetLocalScale({2.0f, 3.0f, 1.0f});
    o.AddComponent<DebugETCInput>();
    o.AddComponent<DrawBox>();
    o.AddComponent<DrawCircle>().radius = 4.0f;
    engine::DebugDraw::enabled = true;
    // Taking the list empties it, so shapes left from earlier do not add to the count of two
    // below.
    engine::DebugDraw::Take();
    world.Frame();
    const std::vector<engine::WireShape> shapes = engine::DebugDraw::Take();
    // Switched off before the assertions, since a failing ASSERT leaves the test at once and would
    // otherwise leave drawing enabled for later tests.
    engine::DebugDraw::enabled = false;
    if constexpr (kDebugComponentsOn) {
        EXPECT_TRUE(log.Contains("0_0"));  // no joystick on screen
        ASSERT_EQ(shapes.size(), 2u);
        // Shapes come in the order the components were added: the box takes its size from the
        // object's scale, the circle its radius from its own field.
        EXPECT_EQ(shapes[0].kind, engine::WireShape::Kind::Cube);
        EXPECT_EQ(shapes[0].center, (engine::Vector3{1.5f, -2.0f, 0.0f}));
        EXPECT_EQ(shapes[0].size, (engine::Vector3{2.0f, 3.0f, 1.0f}));
        EXPECT_EQ(shapes[0].color, engine::kWireGreen);
        EXPECT_EQ(shapes[1].kind, engine::WireShape::Kind::Sphere);
        EXPECT_EQ(shapes[1].radius, 4.0f);
    } else {
        EXPECT_FALSE(log.Contains("0_0"));
        EXPECT_TRUE(shapes.empty());
    }
    // Nothing is listed while no scene view draws.
    world.Frame();
    EXPECT_TRUE(engine::DebugDraw::Shapes().empty());
}

TEST_F(DebugTools, TheMenusButtonsToggleTheNetworkLog) {
    DebugManager& menu = Object().AddComponent<DebugManager>();
    net::NetGuiConsole& console = net::NetGuiConsole::Instance();
    // The console is shared by the whole process, so its starting state is remembered and not
    // assumed; the two presses bring it back to that state.
    const bool shown = console.show;
    menu.PressDebug();
    EXPECT_TRUE(menu.isDebug);
    menu.PressNetworkMessages();
    EXPECT_NE(console.show, shown);
    menu.PressNetworkMessages();
    EXPECT_EQ(console.show, shown);
    DebugNetParam::roundTripTime = [] { return 42; };
    EXPECT_EQ(DebugNetParam::Label(), "Ping：42");
    // The hook is static and is cleared so that later tests do not see the 42.
    DebugNetParam::roundTripTime = nullptr;
}

}  // namespace
}  // namespace match
