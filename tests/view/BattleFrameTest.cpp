// A battle frame of the demo's characters in their looks (idle, hit, dead, in a height zone),
// rendered offscreen and compared with the checked-in image. GAME_UPDATE_GOLDEN=1 rewrites it.

#include "view/ViewTestSupport.h"

#include "battle/characters/PropertyHolder.h"
#include "platform/render/Camera.h"
#include "platform/window/Png.h"
#include "platform/window/Screenshot.h"
#include "view/render/CharacterLooks.h"
#include "view/render/RenderControllers.h"
#include "common/TreePaths.h"

namespace view::test {
namespace {

class BattleFrame : public CharacterWorld {
protected:
    // The looks have to be loaded before the first Put, which expects Dress to succeed for its
    // row.
    void SetUp() override {
        SetUpCharacters();
        CharacterLooks::Load(ReadSourceFile("assets/View/Looks.json"));
    }
    // Looks and sprites are held statically, so they would outlive this fixture's world and reach
    // later tests if they were not cleared.
    void TearDown() override {
        CharacterLooks::Clear();
        engine::SpriteLibrary::Clear();
        ViewWorld::TearDown();
    }
    // The row is both the object's name and its property id. The id must be set before Dress,
    // which gets nothing but the holder to work from. Put does not add the controller itself; it
    // must be on the object once Dress returns.
    AnimatorCharacterRenderController& Put(const std::string& row, float x, float y) {
        engine::GameObject& o = world.CreateObject(row);
        o.GetTransform().SetPosition({x, y, 0});
        auto& h = o.AddComponent<battle::PropertyHolder>();
        h.propertyConfigId = row;
        EXPECT_TRUE(CharacterLooks::Dress(h));
        return *o.GetComponent<AnimatorCharacterRenderController>();
    }
};

TEST_F(BattleFrame, TheDemoCharactersInTheirLooksMatchTheCheckedInImage) {
    engine::GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 0, -10});
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.orthographicSize = 4;
    camera.backgroundColor = engine::Color{0.09f, 0.11f, 0.16f, 1};
    engine::GameObject& zone = world.CreateObject("Plateau");
    zone.GetTransform().SetPosition({3, 2, 0});
    auto& trigger = zone.AddComponent<HeightTrigger>();
    trigger.height = SpriteSortingLayer::Mountain;
    // Wolf is put at the zone's own position, (3, 2), while the other characters stand at least 2
    // units away from it.
    trigger.size = {2, 2};
    Put("BloodMage", -3, 0);
    Put("Bowman", -1.5f, -1);
    auto& hit = Put("Slime", 1, 0);
    auto& dead = Put("Wolf", 3, 2);
    Put("Samael", 0, 2);
    // The lengths of this run and the next decide how far the animations have got, so changing
    // either can change the picture.
    Run(0.1f);
    battle::DamageParam p;
    hit.OnHurt(p, 1);
    // The dead look comes from setting the animator's parameter directly, with no damage dealt.
    dead.GetGameObject().GetComponentInChildren<engine::Animator>()->SetInteger("param", 2);
    Run(0.05f);
    EXPECT_EQ(SpriteSortingLayerUtil::GetSpriteSortingLayer(*dead.characterSpriteRenderer()), SpriteSortingLayer::Mountain);
    const auto image = engine::RenderOffscreen(world, 320, 180);
    const std::filesystem::path golden = std::filesystem::path(tree_paths::SourceDir()) / "tests/view/golden/battle_frame.png";
    // Only the variable's presence counts, so even a value of 0 rewrites the image. The test then
    // ends without comparing anything.
    if (std::getenv("GAME_UPDATE_GOLDEN")) {
        ASSERT_TRUE(engine::SavePng(*image, golden.string()));
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing: run with GAME_UPDATE_GOLDEN=1";
    const auto expected = engine::LoadPng(golden.string());
    const engine::ImageDiff diff = engine::Compare(*image, *expected);
    if (!diff.Identical()) {
        const auto actual = std::filesystem::temp_directory_path() / "actual-battle_frame.png";
        // Saved in the temporary directory, so that the checked-in image stays untouched.
        engine::SavePng(*image, actual.string());
        ADD_FAILURE() << diff.differentPixels << " pixels differ; this run's image is " << actual;
    }
}

}  // namespace
}  // namespace view::test
