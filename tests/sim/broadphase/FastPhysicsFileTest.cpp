// A broadphase item's box from a template file: exact thousandths, kept by copies, and clear
// errors for values that are not a pair of numbers.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/FPFields.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace sim {
namespace {

// Builds a one-object template around a JSON field block and reads back the item's fixed-point
// fields. Valid blocks are checked on the built object and on an instantiated copy; faulty ones go
// through ErrorOf, which turns the exception into text to search.
class FastPhysicsFile : public ::testing::Test {
protected:
    FastPhysicsFile() { engine::ComponentRegistry::Global().TypeOf<FastPhysicsItem>(); }
    // The block is pasted in as it is, so it must be a complete JSON object.
    engine::GameObject& Build(const std::string& fields) {
        return engine::BuildTemplate(world.World(), R"({"name": "Gate", "components": [{"type": "FastPhysicsItem", "fields": )" + fields + "}]}",
                                     "Gate.prefab");
    }
    // An empty result means the build went through, so the searches for the file and field names
    // then fail; exceptions other than ContentError escape and fail the test.
    std::string ErrorOf(const std::string& fields) {
        try {
            Build(fields);
        } catch (const engine::ContentError& e) {
            return e.what();
        }
        return "";
    }
    test::TestWorld world;
};

TEST_F(FastPhysicsFile, SizeAndOffsetAreExactThousandthsAndCopiesKeepThem) {
    engine::GameObject& gate = Build(R"({"size": [2, 2.5], "offset": [-0.125, 0.3334], "isStatic": true})");
    world.World().SetActiveScene(world.AddScene("Level"));
    engine::GameObject& copy = world.World().Instantiate(gate);
    for (engine::GameObject* o : {&gate, &copy}) {
        const auto* item = o->GetComponent<FastPhysicsItem>();
        ASSERT_NE(item, nullptr);
        // Raw values are compared, so a difference of one fixed-point unit fails.
        EXPECT_EQ(item->size.x.RawValue(), FP(2).RawValue());
        EXPECT_EQ(item->size.y.RawValue(), (FP(5) / FP(2)).RawValue());
        EXPECT_EQ(item->offset.x.RawValue(), (-FP(1) / FP(8)).RawValue());
        // 0.3334 is 333.4 thousandths, kept as 333.
        EXPECT_EQ(item->offset.y.RawValue(), (FP(333) / FP(1000)).RawValue()) << "rounded to thousandths";
        EXPECT_TRUE(item->isStatic);
    }
    EXPECT_EQ(engine::FieldTraits<TDVector2>::Write(copy.GetComponent<FastPhysicsItem>()->size, nullptr), nlohmann::json::parse("[2, 2.5]"));
}

TEST_F(FastPhysicsFile, ASizeThatIsNotTwoNumbersIsAnErrorNamingTheFile) {
    // The last pair holds two well-formed numbers; 1e12 must be refused as well.
    for (const char* bad : {R"({"size": [1]})", R"({"size": "2x2"})", R"({"size": [1, "a"]})", R"({"size": [1, 1e12]})"}) {
        const std::string error = ErrorOf(bad);
        EXPECT_NE(error.find("Gate.prefab"), std::string::npos) << bad << ": " << error;
        EXPECT_NE(error.find("size"), std::string::npos) << bad << ": " << error;
    }
}

}  // namespace
}  // namespace sim
