// A broadphase item's size and offset in a template file: read to the exact thousandth, and a
// cell that is not two numbers is refused with the field named.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneFile.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace sim::test {
namespace {

FP Thousandths(int n) { return FP(n / 1000) + FP(n % 1000) / FP(1000); }

TEST(BroadphaseItemInAFile, SizeAndOffsetReadToTheExactThousandth) {
    engine::ComponentRegistry::Global().TypeOf<FastPhysicsItem>();
    TestWorld world;
    engine::GameObject& t = engine::BuildTemplate(
        world.World(), R"({"name": "Pistol", "components": [{"type": "FastPhysicsItem", "fields": {"size": [0.6, 2.25], "offset": [-1.5, 0.001]}}]})",
        "Pistol.prefab");
    const auto* item = t.GetComponent<FastPhysicsItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->size.x.RawValue(), Thousandths(600).RawValue());
    EXPECT_EQ(item->size.y.RawValue(), Thousandths(2250).RawValue());
    EXPECT_EQ(item->offset.x.RawValue(), (-Thousandths(1500)).RawValue());
    EXPECT_EQ(item->offset.y.RawValue(), Thousandths(1).RawValue());
    // A copy keeps the values.
    EXPECT_EQ(world.World().Instantiate(t).GetComponent<FastPhysicsItem>()->size, item->size);

    for (const char* bad : {R"(["a", 1])", "[1]", "0.5", "[1e9, 1]"}) {
        SCOPED_TRACE(bad);
        const std::string text = std::string(R"({"name": "Bad", "components": [{"type": "FastPhysicsItem", "fields": {"size": )") + bad + "}}]}";
        try {
            (void)engine::BuildTemplate(world.World(), text, "Bad.prefab");
            ADD_FAILURE() << "read";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("size"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace sim::test
