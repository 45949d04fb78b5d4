/*
 * Builds throwaway asset trees and pins when a day/night switch is refused: the build must throw
 * if the object carrying DayActiveController or NightActiveController, or a child of it, also
 * carries a simulated component such as TDTransform2D or FastPhysicsItem. The first test runs
 * prefabs from a table, the second a scene whose error text is read as well.
 */
#include <gtest/gtest.h>

#include "ContentBuilder.h"
#include "common/TempFolder.h"

namespace contentbuild {
namespace {

TEST(DayNightTemplates, RefusedWithSimulatedPartsAndBuiltWithout) {
    struct Case {
        const char* name;
        const char* prefab;
        bool refused;
    };
    // The rule reaches down from the switch, not up: Stall's switch has a simulated child and is
    // refused, while Yard is simulated itself but only its child Moon is switched, so it builds.
    const std::vector<Case> cases = {
        {"view only", R"({"name": "Lamp", "components": [{"type": "NightActiveController"}, {"type": "SpriteRenderer"}]})", false},
        {"simulated on the object",
         R"({"name": "Gate", "components": [{"type": "DayActiveController"}, {"type": "TDTransform2D"}]})", true},
        {"simulated in a child",
         R"({"name": "Stall", "components": [{"type": "NightActiveController"}],
             "children": [{"name": "Box", "components": [{"type": "FastPhysicsItem"}]}]})", true},
        {"simulated beside an unswitched child",
         R"({"name": "Yard", "components": [{"type": "TDTransform2D"}],
             "children": [{"name": "Moon", "components": [{"type": "NightActiveController"}]}]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testcommon::TempFolder src{"dn_src"};
        testcommon::TempFolder out{"dn_out"};
        src.Write("Prefab/Dress/Thing.prefab", c.prefab);
        if (c.refused) {
            EXPECT_THROW(BuildContent(src.Path(), out.Path(), false), std::runtime_error);
        } else {
            // One prefab in, one bundle out: a size of 1 shows the template was built, not
            // silently skipped.
            EXPECT_EQ(BuildContent(src.Path(), out.Path(), false).size(), 1u);
        }
    }
}

TEST(DayNightTemplates, SceneObjectsAreCheckedToo) {
    testcommon::TempFolder src{"dn_scene_src"};
    testcommon::TempFolder out{"dn_scene_out"};
    src.Write("Scenes/Square.scene", R"({"objects": [{"name": "Stand", "components": [{"type": "DayActiveController"},
                                         {"type": "PropertyHolder"}]}]})");
    // Caught by hand because EXPECT_THROW would not let the message be searched for the object and
    // the component.
    try {
        BuildContent(src.Path(), out.Path(), false);
        ADD_FAILURE() << "built";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Stand"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("PropertyHolder"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace contentbuild
