/*
 * Checks that animator parameters and transform poses can be captured and written back.
 * SaveAnimatorParam reads the Animator on its own object: a snapshot comes from SaveParam or, with
 * autoSaveWhenDisable set, from deactivation, and reactivating the object writes it back.
 * SaveTransformData is a plain holder, filled from one transform and applied to another, in world
 * or local terms. Each case builds its own objects in a world driven by a manual clock.
 */
#include "view/effects/SavedState.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/Logger.h"

namespace view {
namespace {

// Has one parameter of each type, so a snapshot must keep three and leave the trigger out. Each
// call returns a new controller with default values, attackSpeed 1 and the rest unset.
std::shared_ptr<engine::AnimatorController> WeaponController() {
    auto idle = std::make_shared<engine::AnimationClip>(engine::AnimationClip{"idle", 1.0f, true, {}});
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "weapon";
    c->parameters = {{"attackSpeed", engine::AnimatorParameterType::Float, 1.0f},
                     {"combo", engine::AnimatorParameterType::Int},
                     {"charged", engine::AnimatorParameterType::Bool},
                     {"attack", engine::AnimatorParameterType::Trigger}};
    engine::AnimatorLayer base;
    base.states = {{"Idle", idle, 1.0f, "", {}}};
    c->layers = {base};
    return c;
}

class SavedStateTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Logger::SetConsoleOutput(false); }
    engine::ManualClock clock;
    // Built from clock, so clock must stay declared above it: members are initialised in
    // declaration order and destroyed in reverse.
    engine::World world{clock};
};

TEST_F(SavedStateTest, AnAnimatorGetsItsLastSnapshotBackWhenItsObjectComesBack) {
    engine::GameObject& weapon = world.CreateObject("Weapon");
    auto& animator = weapon.AddComponent<engine::Animator>();
    animator.SetController(WeaponController());
    auto& save = weapon.AddComponent<SaveAnimatorParam>();
    animator.SetFloat("attackSpeed", 1.5f);
    animator.SetInteger("combo", 2);
    save.SaveParam();
    animator.SetFloat("attackSpeed", 2.5f);
    animator.SetInteger("combo", 3);
    animator.SetBool("charged", true);
    save.SaveParam();  // only the second snapshot counts
    ASSERT_EQ(save.saveParamList.size(), 3u);  // no trigger

    weapon.SetActive(false);
    // Without this swap the animator would still hold 2.5 and 3, and the checks below would pass
    // with no restore at all.
    animator.SetController(WeaponController());  // the parameters start over, as after a reload
    animator.SetTrigger("attack");
    weapon.SetActive(true);
    EXPECT_EQ(animator.GetFloat(engine::Animator::StringToHash("attackSpeed")), 2.5f);
    EXPECT_EQ(animator.GetInteger(engine::Animator::StringToHash("combo")), 3);
    EXPECT_TRUE(animator.GetBool(engine::Animator::StringToHash("charged")));

    // From here no SaveParam call is made: deactivating captures combo 7, the 0 written while
    // inactive is overwritten on reactivation.
    save.autoSaveWhenDisable = true;
    animator.SetInteger("combo", 7);
    weapon.SetActive(false);
    animator.SetInteger("combo", 0);
    weapon.SetActive(true);
    EXPECT_EQ(animator.GetInteger(engine::Animator::StringToHash("combo")), 7);

    // An object with no Animator has nothing to capture, and SaveParam reports that by throwing.
    engine::GameObject& bare = world.CreateObject("Bare");
    EXPECT_THROW(bare.AddComponent<SaveAnimatorParam>().SaveParam(), std::logic_error);
}

TEST_F(SavedStateTest, AWorldSnapshotPlacesAnotherTransformAlike) {
    engine::GameObject& parent = world.CreateObject("Parent");
    parent.GetTransform().SetPosition({5, 1, 0});
    parent.GetTransform().SetRotation(engine::Quaternion::Euler(0, 0, 90));
    engine::GameObject& child = world.CreateObject("Child");
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    // The parent's 90 degree turn maps local (2, 0) to (0, 2), so the child stands at world (5,
    // 3).
    child.GetTransform().SetLocalPosition({2, 0, 0});
    child.GetTransform().SetLocalScale({3, 3, 1});
    SaveTransformData data;
    data.WorldCopy(child.GetTransform());
    engine::GameObject& other = world.CreateObject("Other");
    data.Set(other.GetTransform());
    EXPECT_NEAR(other.GetTransform().Position().x, child.GetTransform().Position().x, 1e-5f);
    EXPECT_NEAR(other.GetTransform().Position().y, child.GetTransform().Position().y, 1e-5f);
    EXPECT_NEAR(other.GetTransform().EulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(other.GetTransform().LocalScale().x, 3.0f);

    SaveTransformData local;
    // The local copy must carry x 2, not the world x of 5.
    local.LocalCopy(child.GetTransform());
    local.LocalSet(other.GetTransform());
    EXPECT_EQ(other.GetTransform().LocalPosition().x, 2.0f);
}

}  // namespace
}  // namespace view
