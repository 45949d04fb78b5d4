// Level objects from a scene file: their data entries (strings and object references), the clear
// errors of bad entries, and the placement of simulated objects before the lockstep starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/level/LevelObjects.h"
#include "battle/level/LevelScene.h"
#include "battle/level/SerializeData.h"
#include "battle/level/SimpleTriggers.h"
#include "common/LogCapture.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle::level {
namespace {

using sim::FP;

// Fixture for scene files given as JSON text: Build turns the text into objects under the file
// name "Test.scene", and the tests then instantiate copies of those objects into a scene. Each
// test gets its own world, while the component registry is the process-wide one.
class LevelSceneFile : public ::testing::Test {
protected:
    // The scene texts name components by type string, so the types have to be known to the
    // registry before Build runs. Only the types shared by several tests are listed here; a test
    // that uses trigger or box types asks for them itself before its own Build.
    LevelSceneFile() {
        auto& r = engine::ComponentRegistry::Global();
        r.TypeOf<sim::TDTransform2D>();
        r.TypeOf<BuilderCreateSerializeData>();
        r.TypeOf<SceneSerializeData>();
    }
    std::vector<engine::GameObject*> Build(const std::string& json) { return engine::BuildSceneObjects(world.World(), json, "Test.scene"); }
    // Wraps the entries in a minimal scene of one object and returns the message of the content
    // error. A build that succeeds returns an empty string, and an exception of another type is
    // not caught and fails the test.
    std::string ErrorOf(const std::string& entries) {
        try {
            Build(R"({"objects": [{"name": "T", "id": "t", "components": [{"type": "BuilderCreateSerializeData", "fields": {"entries": )" +
                  entries + "}}]}]}");
        } catch (const engine::ContentError& e) {
            return e.what();
        }
        return "";
    }
    sim::test::TestWorld world;
};

// Checks entry order, the difference between a missing and a given value, and that object
// references are remapped when the level is copied.
TEST_F(LevelSceneFile, EntriesKeepTheirOrderStringsAndReferencesIntoTheCopy) {
    const auto roots = Build(R"({"objects": [
      {"name": "Level", "children": [
        {"name": "Spawner", "id": "s", "components": [{"type": "TDTransform2D"}]},
        {"name": "Gate", "components": [{"type": "BuilderCreateSerializeData", "fields": {"entries": [
          {"key": "PropertyHolderKey", "objects": ["s"]}, {"key": "BoolKey", "value": "1"}, {"key": "Empty"}]}}]}]}]})");
    // Instantiate is given no scene, so the active scene is set before the copy is made.
    engine::Scene& scene = world.AddScene("Level");
    world.World().SetActiveScene(scene);
    engine::GameObject& level = world.World().Instantiate(*roots[0]);
    const auto* data = level.Child(1).GetComponent<BuilderCreateSerializeData>();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->entries.size(), 3u);
    EXPECT_EQ(data->entries[0].key, "PropertyHolderKey");
    EXPECT_EQ(data->entries[2].key, "Empty");
    // An entry with only a key leaves both its value and its object list unset, and is still kept
    // as an entry.
    EXPECT_FALSE(data->entries[2].value || data->entries[2].objects);
    EXPECT_EQ(data->FindValue("BoolKey"), std::optional<std::string>("1"));
    // The reference names the instantiated spawner, not the one of the file.
    const auto objs = data->FindObjs("PropertyHolderKey");
    // The lookup may give nothing, so this has to hold before the result is dereferenced. The id
    // "s" belongs to a sibling of the gate, which is child 0 of the copy.
    ASSERT_TRUE(objs);
    EXPECT_EQ(*objs, (std::vector<engine::GameObject*>{&level.Child(0)}));
}

TEST_F(LevelSceneFile, BadEntriesAreErrorsThatSayWhatIsWrong) {
    const struct {
        const char* entries;
        const char* says;
    } cases[] = {
        {R"([{"value": "x"}])", "an entry needs a \"key\""},
        {R"([{"key": "A", "text": "x"}])", "unknown key \"text\""},
        {R"([{"key": "A", "value": 3}])", "item 0"},
        {R"([{"key": "A", "objects": ["nobody"]}])", "nobody"},
        {R"(["A"])", "an object with \"key\""},
    };
    // The bad inputs each fail for a different reason: missing key, unknown key, a number as
    // value, an id that no object has, and an entry that is no object.
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.entries);
        // An input accepted by mistake gives an empty message; neither search can then find its
        // text, so both checks fail.
        EXPECT_NE(error.find("Test.scene"), std::string::npos) << c.entries << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.entries << ": " << error;
    }
}

// Covers both jobs of PrepareLevelScene: simulated positions taken from the transforms, and scene
// data handed from its own object to the manager.
TEST_F(LevelSceneFile, PlacingGivesExactThousandthsAndMovesTheSceneDataToTheManager) {
    const auto roots = Build(R"({"objects": [
      {"name": "SceneData", "components": [{"type": "SceneSerializeData", "fields": {"entries": [{"key": "NextScene", "value": "B"}]}}]},
      {"name": "Level", "transform": {"position": [1, 0, 0]}, "children": [
        {"name": "A", "transform": {"position": [2.5, -0.125, 0]}, "components": [{"type": "TDTransform2D"}]},
        {"name": "B", "transform": {"position": [-7, 3, 0]}, "components": [{"type": "TDTransform2D"}]}]}]})");
    engine::Scene& scene = world.AddScene("Level");
    world.World().SetActiveScene(scene);
    std::vector<engine::GameObject*> made;
    for (engine::GameObject* r : roots) made.push_back(&world.World().Instantiate(*r));
    engine::GameObject& manager = world.World().CreateObject("Manager", scene);
    // Needs the instantiated copies and an existing manager. The order of the list follows the
    // file: made[0] is SceneData and made[1] is Level.
    PrepareLevelScene(made, manager);
    const auto pos = [&](std::size_t i) { return made[1]->Child(i).GetComponent<sim::TDTransform2D>()->position(); };
    // World positions: the parent's offset counts; 3.5 and -0.125 are exact in fixed point.
    EXPECT_EQ(pos(0).x, FP(7) / FP(2));
    EXPECT_EQ(pos(0).y, -FP(1) / FP(8));
    // The parent stands at x = 1, so B's local -7 becomes -6; the parent's y is 0, so 3 stays 3.
    EXPECT_EQ(pos(1).x, FP(-6));
    EXPECT_EQ(pos(1).y, FP(3));
    EXPECT_EQ(NextSceneOf(manager), "B");
    // The entries are moved, not copied: the manager now answers "B", while the source object is
    // left with an empty list and an empty next scene.
    EXPECT_TRUE(made[0]->GetComponent<SceneSerializeData>()->entries.empty());
    EXPECT_EQ(NextSceneOf(*made[0]), "");
}

// The trigger kinds carry the base trigger's fields, and a drawn box its size: read from a file
// and kept by a copy.
TEST_F(LevelSceneFile, TriggerKindsAndBoxesReadAndCopyTheirFields) {
    engine::ComponentRegistry::Global().TypeOf<OnceTrigger>();
    engine::ComponentRegistry::Global().TypeOf<SwitchTrigger>();
    engine::ComponentRegistry::Global().TypeOf<SizeSerialize>();
    const auto roots = Build(R"({"objects": [
      {"name": "ForcePutPlayerTogether", "components": [{"type": "SizeSerialize", "fields": {"size": [6, 2.5]}}]},
      {"name": "Chest", "components": [{"type": "OnceTrigger", "fields": {"triggerType": 3, "ResetTreasureID": "T1", "RestTreasureTime": 500, "RestAnimatorID": "Closed"}}]},
      {"name": "Switch", "components": [{"type": "SwitchTrigger", "fields": {"triggerType": 12, "triggerWay": 1}}]}]})");
    engine::Scene& scene = world.AddScene("Level");
    world.World().SetActiveScene(scene);
    for (engine::GameObject* file : roots) {
        // Once from the file, once more from that copy.
        engine::GameObject& copy = world.World().Instantiate(world.World().Instantiate(*file));
        if (const auto* box = copy.GetComponent<SizeSerialize>()) {
            EXPECT_EQ(box->size, sim::TDVector2(FP(6), FP(5) / FP(2)));
            // The box object carries no trigger, so it must leave the loop before the trigger
            // checks.
            continue;
        }
        const auto* t = copy.GetComponent<BaseTrigger>();
        ASSERT_NE(t, nullptr) << file->Name();
        if (file->Name() == "Chest") {
            // The lookup goes through the base type; the cast proves that the copy is still the
            // concrete kind.
            EXPECT_NE(dynamic_cast<const OnceTrigger*>(t), nullptr);
            EXPECT_EQ(t->triggerType, TriggerType::Treasure);
            EXPECT_EQ(t->ResetTreasureID, "T1");
            EXPECT_EQ(t->RestTreasureTime, 500);
            EXPECT_EQ(t->RestAnimatorID, "Closed");
        } else {
            EXPECT_NE(dynamic_cast<const SwitchTrigger*>(t), nullptr);
            // The file gives enum fields as plain numbers: 12 here, and 3 for the chest's
            // Treasure. Renumbering the enum would change what existing scene files mean.
            EXPECT_EQ(t->triggerType, TriggerType::SpecialCreateWarpGate);
            EXPECT_EQ(static_cast<int>(t->triggerWay), 1);
        }
    }
}

}  // namespace
}  // namespace battle::level

namespace battle::level {
namespace {

// The trigger's designer fields come from the scene file: its delays (seconds, raw fixed-point
// values as the file's numbers give them), the triggers it depends on and its gathering box,
// both references into the copy.
TEST_F(LevelSceneFile, TriggerDesignerFieldsAreReadWithReferencesIntoTheCopy) {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<SwitchTrigger>();
    r.TypeOf<SizeSerialize>();
    const auto roots = Build(R"({"objects": [
      {"name": "Level", "children": [
        {"name": "First", "id": "first", "components": [{"type": "SwitchTrigger"}]},
        {"name": "Box", "id": "box", "components": [{"type": "SizeSerialize", "fields": {"size": [4, 2]}}]},
        {"name": "Second", "components": [{"type": "SwitchTrigger", "fields": {"triggerType": 8, "triggerWay": 1,
          "triggerDelayTime": 1.5, "triggerDelayActiveTime": 2, "dependTrigger": ["first"],
          "forecePutPlayerTogetherSizeSerialize": "box"}}]}]}]})");
    engine::Scene& scene = world.AddScene("Level");
    world.World().SetActiveScene(scene);
    engine::GameObject& level = world.World().Instantiate(*roots[0]);
    const auto* second = level.Child(2).GetComponent<SwitchTrigger>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->triggerType, TriggerType::ShowBanner);
    EXPECT_EQ(second->triggerWay, TriggerWay::PlayerInsideAutoTrigger);
    // Raw values are compared, so 1.5 from the file must equal 3/2 to the last bit and not just
    // roughly.
    EXPECT_EQ(second->triggerDelayTime.RawValue(), (FP(3) / FP(2)).RawValue());
    EXPECT_EQ(second->triggerDelayActiveTime.RawValue(), FP(2).RawValue());
    ASSERT_EQ(second->dependTrigger.size(), 1u);
    // The file names an object by id, but the field holds that object's SwitchTrigger, taken from
    // the copied level.
    EXPECT_EQ(second->dependTrigger[0].Get(), level.Child(0).GetComponent<SwitchTrigger>());
    EXPECT_EQ(second->forecePutPlayerTogetherSizeSerialize.Get(), level.Child(1).GetComponent<SizeSerialize>());
}

// A chest that closes again shows the first frame of its RestAnimatorID state on the animator of
// its "Sprite" child and stops there; without that child or its animator it logs and changes nothing.
TEST_F(LevelSceneFile, AClosingChestShowsItsRestStateOnItsSpriteAnimator) {
    engine::Scene& scene = world.AddScene("Level");
    engine::GameObject& chest = world.World().CreateObject("Chest", scene);
    auto& trigger = chest.AddComponent<OnceTrigger>();
    trigger.RestAnimatorID = "Closed";
    // Keeps error entries only. Comparing the whole list then demands exactly one error, whatever
    // else was logged.
    const auto errors = [](const testcommon::LogCapture& log) {
        std::vector<std::string> out;
        for (const auto& [type, message] : log.Entries()) {
            if (type == engine::LogType::Error) out.push_back(message);
        }
        return out;
    };
    {
        // Each capture has its own block, so the second one starts without the first one's
        // messages.
        testcommon::LogCapture log;
        trigger.ResetAnimator();
        EXPECT_EQ(errors(log), std::vector<std::string>{"找到Sprite,请检查是否包含有Sprite"});
    }
    // The child now exists but has only a renderer, so the next call gets past the first error and
    // stops at the missing animator.
    engine::GameObject& sprite = world.World().CreateObject("Sprite", scene);
    sprite.GetTransform().SetParent(&chest.GetTransform());
    sprite.AddComponent<engine::SpriteRenderer>();
    {
        testcommon::LogCapture log;
        trigger.ResetAnimator();
        EXPECT_EQ(errors(log), std::vector<std::string>{"该Sprite不包含Animator 动画"});
    }
    auto& animator = sprite.AddComponent<engine::Animator>();
    auto clip = std::make_shared<engine::AnimationClip>(engine::AnimationClip{"chest", 1.0f, false, {}});
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::AnimatorLayer layer;
    // Both states share one clip, so only the state name can tell which one is shown.
    layer.states = {{"Open", clip, 1.0f, "", {}}, {"Closed", clip, 1.0f, "", {}}};
    controller->layers = {layer};
    animator.SetController(controller);
    // The same trigger now succeeds without being rebuilt, so it must look for the child and its
    // animator on each call.
    trigger.ResetAnimator();
    const engine::AnimatorStateInfo shown = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(shown.IsName("Closed"));
    EXPECT_EQ(shown.normalizedTime, 0.0f);
    // A disabled animator does not advance, which holds the chest on the first frame, at
    // normalized time 0.
    EXPECT_FALSE(animator.Enabled());
}

}  // namespace
}  // namespace battle::level
